#include "game/world/chunk_file.h"

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "game/data/atomic_file.h"
#include "game/data/item.h"
#include "game/data/kept_aside.h"
#include "game/world/chunk.h"
#include "game/world/save_queue.h"
#include "game/world/world_generation.h"
#include "vestrel/log.h"

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------------
// Little-endian encoding

namespace {

// Puts `count` little-endian bytes of the value at `at` and returns the position after them.
char* putBytes(char* at, uint64_t value, int count) {
  for (int n = 0; n < count; ++n) *at++ = static_cast<char>((value >> (8 * n)) & 0xffu);
  return at;
}

char* putInt32(char* at, int32_t value) { return putBytes(at, static_cast<uint32_t>(value), 4); }

void appendBytes(std::string& out, uint64_t value, int count) {
  char bytes[8];
  const char* end = putBytes(bytes, value, count);
  out.append(bytes, static_cast<size_t>(end - bytes));
}

void appendInt32(std::string& out, int32_t value) { appendBytes(out, static_cast<uint32_t>(value), 4); }

void appendText(std::string& out, const std::string& text) {
  appendBytes(out, text.size(), 8);
  out += text;
}

uint64_t decode(const char* bytes, size_t count) {
  uint64_t value = 0;
  for (size_t n = 0; n < count; ++n) value |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[n])) << (8 * n);
  return value;
}

}  // namespace

bool ChunkFileReader::refill() {
  auto got = in.rdbuf()->sgetn(block.data(), static_cast<std::streamsize>(block.size()));
  blockAt = 0;
  blockEnd = got > 0 ? static_cast<size_t>(got) : 0;
  return blockEnd > 0;
}

bool ChunkFileReader::readBytes(char* bytes, size_t count) {
  if (count > left) return false;
  while (count > 0) {
    if (blockAt == blockEnd && !refill()) return false;
    size_t piece = std::min(count, blockEnd - blockAt);
    std::memcpy(bytes, block.data() + blockAt, piece);
    blockAt += piece;
    bytes += piece;
    count -= piece;
    left -= piece;
  }
  return true;
}

bool ChunkFileReader::readInt32(int32_t& value) {
  char bytes[4];
  if (!readBytes(bytes, 4)) return false;
  value = static_cast<int32_t>(static_cast<uint32_t>(decode(bytes, 4)));
  return true;
}

bool ChunkFileReader::readInt16(int16_t& value) {
  char bytes[2];
  if (!readBytes(bytes, 2)) return false;
  value = static_cast<int16_t>(static_cast<uint16_t>(decode(bytes, 2)));
  return true;
}

bool ChunkFileReader::readByte(uint8_t& value) {
  char byte;
  if (!readBytes(&byte, 1)) return false;
  value = static_cast<uint8_t>(byte);
  return true;
}

bool ChunkFileReader::readUint64(uint64_t& value) {
  char bytes[8];
  if (!readBytes(bytes, 8)) return false;
  value = decode(bytes, 8);
  return true;
}

bool ChunkFileReader::readText(std::string& text) {
  uint64_t length = 0;
  if (!readUint64(length) || length > kMaxStoredTextLength || length > left) return false;
  text.resize(static_cast<size_t>(length));
  return readBytes(text.data(), text.size());
}

// ---------------------------------------------------------------------------------------------
// One record

void TileSave::write(std::string& out) const {
  // The fixed part is put together first and appended at once: a save encodes its chunks in the
  // frame of the click.
  char fixed[kTileSaveFixedBytes];
  char* at = fixed;
  at = putInt32(at, id);
  at = putInt32(at, liquid);
  at = putInt32(at, burnCount);
  at = putInt32(at, growthTicks);
  at = putInt32(at, growthTarget);
  at = putInt32(at, liquidAge);
  *at++ = hasItem ? 1 : 0;
  at = putInt32(at, x);
  at = putInt32(at, y);
  at = putBytes(at, static_cast<uint16_t>(biome), 2);
  *at = hasContainer ? 1 : 0;
  out.append(fixed, sizeof fixed);
  if (hasContainer) {
    appendBytes(out, containerItems.size(), 8);
    for (const std::string& itemId : containerItems) appendText(out, itemId);
    appendInt32(out, containerX);
    appendInt32(out, containerY);
  }
  appendText(out, itemName);
}

namespace {

bool readFlag(ChunkFileReader& reader, bool& flag) {
  uint8_t byte = 0;
  if (!reader.readByte(byte)) return false;
  flag = byte != 0;
  return true;
}

// Each stored id takes at least its 8-byte length, so a count the file cannot hold is damage.
bool readContainerBlock(ChunkFileReader& reader, TileSave& record) {
  uint64_t count = 0;
  if (!reader.readUint64(count) || count > kMaxStoredEntries || count > reader.bytesLeft() / 8) return false;
  record.containerItems.resize(static_cast<size_t>(count));
  for (std::string& itemId : record.containerItems)
    if (!reader.readText(itemId)) return false;
  return reader.readInt32(record.containerX) && reader.readInt32(record.containerY);
}

}  // namespace

bool TileSave::read(ChunkFileReader& reader) {
  bool fixedPart = reader.readInt32(id) && reader.readInt32(liquid) && reader.readInt32(burnCount) &&
                   reader.readInt32(growthTicks) && reader.readInt32(growthTarget) &&
                   reader.readInt32(liquidAge) && readFlag(reader, hasItem) && reader.readInt32(x) &&
                   reader.readInt32(y) && reader.readInt16(biome) && readFlag(reader, hasContainer);
  if (!fixedPart) return false;
  if (hasContainer && !readContainerBlock(reader, *this)) return false;
  return reader.readText(itemName);
}

TileSave makeTileSave(const Tile& tile) {
  TileSave record;
  record.id = tile.id;
  record.liquid = static_cast<int32_t>(tile.liquid);
  record.burnCount = tile.burnCount;
  record.growthTicks = tile.growthTicks;
  record.growthTarget = tile.growthTarget;
  record.liquidAge = tile.liquidAge;
  record.hasItem = tile.hasItem;
  record.itemName = tile.itemName;
  record.x = tile.x;
  record.y = tile.y;
  record.biome = tile.biome;
  if (tile.container) {
    record.hasContainer = true;
    record.containerX = tile.x;
    record.containerY = tile.y;
    for (const Item& item : tile.container->items) record.containerItems.push_back(item.id);
  }
  return record;
}

// ---------------------------------------------------------------------------------------------
// Restoring cells

namespace {

// The definition of a tile id, looked up without adding entries; a blank tile when there is none.
const Tile& definitionOfId(int32_t id) {
  static const Tile blank;
  const std::string* name = findTileName(id);
  const Tile* definition = name ? findTile(*name) : nullptr;
  return definition ? *definition : blank;
}

// The item a stored id stands for; an id without a definition keeps its id (and shows it as its
// name), so writing the chunk again does not lose it.
Item storedItem(const std::string& id) {
  if (const Item* definition = findItem(id)) return *definition;
  Item unknown;
  unknown.id = id;
  unknown.name = id;
  return unknown;
}

}  // namespace

void restoreTile(Tile& tile, const TileSave& record) {
  const Tile& definition = definitionOfId(record.id);
  tile.id = record.id;
  tile.burnCount = record.burnCount;
  tile.growthTicks = record.growthTicks;
  tile.growthTarget = record.growthTarget;
  tile.liquidAge = record.liquidAge;
  tile.hasItem = record.hasItem;
  tile.itemName = record.itemName;
  tile.x = record.x;
  tile.y = record.y;
  tile.biome = record.biome;
  tile.walkable = definition.walkable;
  tile.collectible = definition.collectible;
  tile.collectibleName = definition.collectibleName;
  tile.replacement = definition.replacement;
  tile.baseColor = definition.baseColor;
  // Not stored in the file, but needed for a reloaded chunk to keep growing and moving things.
  tile.direction = definition.direction;
  tile.changesOverTime = definition.changesOverTime;
  tile.timedReplacement = definition.timedReplacement;
  tile.double_size = definition.double_size;
}

// ---------------------------------------------------------------------------------------------
// File names

std::string chunkFilePath(Position chunk) {
  return std::string(kChunkFolder) + "/" + std::to_string(chunk.x) + "_" + std::to_string(chunk.y) + ".chunk";
}

std::string legacyChunkFilePath(Position chunk) {
  return std::string(kChunkFolder) + "/" + std::to_string(chunk.x) + std::to_string(chunk.y) + ".chunk";
}

namespace {

bool threeDigits(int32_t coordinate) { return coordinate >= 100 && coordinate <= 999; }

// Anything at the path counts, even an entry that cannot be examined (a link that loops, a
// folder that cannot be searched): the reader then says why it cannot read it.
bool entryExists(const std::string& path) {
  std::error_code error;
  return fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

}  // namespace

std::optional<std::string> existingChunkFile(Position chunk) {
  std::string path = chunkFilePath(chunk);
  if (entryExists(path)) return path;
  if (threeDigits(chunk.x) && threeDigits(chunk.y)) {
    std::string legacy = legacyChunkFilePath(chunk);
    if (entryExists(legacy)) return legacy;
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Writing

namespace {

// The length of the tile's record as TileSave::write writes it.
size_t recordLength(const Tile& tile) {
  size_t length = kTileSaveFixedBytes + 8 + tile.itemName.size();
  if (tile.container) {
    length += 8 + 2 * 4;  // the count, containerX and containerY
    for (const Item& item : tile.container->items) length += 8 + item.id.size();
  }
  return length;
}

// Writes a chunk file's bytes; false, with the reason in `error`, when it cannot. The file at the
// path is always the previous complete file or the new one, even after a kill or a power cut.
// Nothing may escape: on a chunk-save thread an exception would end the program.
bool writeChunkBytes(Position chunk, const std::string& bytes, std::string& error, bool flushTheFolder) {
  try {
    return writeFileAtomically(chunkFilePath(chunk), bytes, error, flushTheFolder);
  } catch (const std::exception& failure) {
    error = failure.what();
    return false;
  }
}

void reportWriteFailure(Position chunk, const std::string& error) {
  vestrel::log("Could not write chunk file " + chunkFilePath(chunk) + ": " + error, vestrel::kRed, -1);
}

// Encodes and writes the chunk's file; false, with the reason in `error`, when it cannot.
bool writeChunkFile(const Chunk& chunk, std::string& error, bool flushTheFolder) {
  std::string bytes;
  try {
    encodeChunkFile(chunk, bytes);
  } catch (const std::exception& failure) {
    error = failure.what();
    return false;
  }
  return writeChunkBytes({chunk.x, chunk.y}, bytes, error, flushTheFolder);
}

}  // namespace

void encodeChunkFile(const Chunk& chunk, std::string& bytes) {
  // Sized once: a save encodes its chunks in the frame of the click, where growing the buffer
  // (copying it, and faulting in its new pages) would cost more than the records themselves.
  size_t length = 0;
  for (const Tile& tile : chunk.tiles) length += recordLength(tile);
  bytes.clear();
  bytes.reserve(length);
  for (const Tile& tile : chunk.tiles) makeTileSave(tile).write(bytes);
}

bool writeChunkFile(Position chunk, const std::string& bytes, bool flushTheFolder) {
  std::string error;
  if (writeChunkBytes(chunk, bytes, error, flushTheFolder)) return true;
  reportWriteFailure(chunk, error);
  return false;
}

bool chunkFileHolds(const Chunk& chunk) {
  const std::optional<std::string> path = existingChunkFile({chunk.x, chunk.y});
  if (!path) return false;
  std::string bytes;
  encodeChunkFile(chunk, bytes);
  return fileHolds(*path, bytes);
}

bool Chunk::saveToFile(bool flushTheFolder) const {
  std::string error;
  if (writeChunkFile(*this, error, flushTheFolder)) return true;
  reportWriteFailure({x, y}, error);
  return false;
}

// ---------------------------------------------------------------------------------------------
// Reading

namespace {

Position ownPosition(int32_t index) { return {index / kChunkSize, index % kChunkSize}; }

bool knownLiquid(int32_t liquid) { return liquid >= 0 && liquid <= static_cast<int32_t>(Liquid::Mud); }

// Brings a counter into lowest..highest; true when it lay outside.
bool bringIntoRange(int32_t& counter, int32_t lowest, int32_t highest) {
  const int32_t inRange = std::clamp(counter, lowest, highest);
  const bool outside = inRange != counter;
  counter = inRange;
  return outside;
}

// Puts right the values of a record that the game never writes: another tile's position, an
// unknown liquid, and counters outside the ranges the tile rules keep them in (so that no rule
// can overflow on them). Returns what the record held, the first thing found; empty when nothing.
std::string repairRecord(TileSave& record, int32_t index) {
  std::string wrong;
  auto note = [&wrong](bool found, const char* what) {
    if (found && wrong.empty()) wrong = what;
  };
  const Position own = ownPosition(index);
  note(record.x != own.x || record.y != own.y, "the position of another tile");
  record.x = own.x;
  record.y = own.y;
  const bool unknownLiquid = !knownLiquid(record.liquid);
  note(unknownLiquid, "an unknown liquid");
  if (unknownLiquid) record.liquid = 0;
  note(bringIntoRange(record.burnCount, 0, kMaxStoredBurnCount), "a burn count out of range");
  note(bringIntoRange(record.growthTarget, 1, kMaxGrowthTarget), "a growth target out of range");
  note(bringIntoRange(record.growthTicks, 0, kMaxGrowthTarget), "a growth count out of range");
  // -1 marks a permanent liquid; an age below it is read as a fresh temporary one.
  const bool ageBelowPermanent = record.liquidAge < -1;
  if (ageBelowPermanent) record.liquidAge = 0;
  note(bringIntoRange(record.liquidAge, -1, kDriedAge - 1) || ageBelowPermanent, "a liquid age out of range");
  return wrong.empty() ? wrong : "record " + std::to_string(index) + " holds " + wrong;
}

// What a chunk file's path holds: nothing, a file, or anything else (a folder, a link that loops,
// an entry that cannot be looked at).
enum class Found { nothing, file, other };

// What reading a chunk file found.
struct FileRead {
  std::string problem;          // what is wrong with the file, said after its path; empty when whole
  Found found = Found::other;   // what the path holds
  int32_t wholeRecords = 0;     // records 0 .. wholeRecords - 1 were read whole
  int32_t repairedRecords = 0;  // of those, the records whose values were put right
};

// Reads the records of a file in tile order, as far as they read whole.
FileRead readRecords(const std::string& path, std::vector<TileSave>& records) {
  FileRead read;
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (fs::is_directory(status)) {
    read.problem = "cannot be read: it is a folder";
    return read;
  }
  if (!fs::is_regular_file(status)) {
    read.problem = "cannot be read: " + (error ? error.message() : std::string("it is not a file"));
    // Only a path that holds nothing at all is missing: a link to nothing is in the way as well.
    if (!entryExists(path)) read.found = Found::nothing;
    return read;
  }
  read.found = Found::file;
  // A file that fails while being read throws from the stream whatever its exception mask.
  try {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : -1;
    file.seekg(0);
    if (size < 0 || !file) {
      read.problem = "cannot be read: it cannot be opened";
      return read;
    }
    ChunkFileReader reader(file, static_cast<uint64_t>(size));
    for (int32_t index = 0; index < kChunkTiles; ++index) {
      TileSave record;
      if (!record.read(reader)) {
        read.problem = "is damaged: it breaks off in record " + std::to_string(index);
        return read;
      }
      const std::string wrong = repairRecord(record, index);
      if (!wrong.empty() && read.repairedRecords++ == 0) read.problem = "is damaged: " + wrong;
      records[index] = std::move(record);
      read.wholeRecords = index + 1;
    }
    if (read.problem.empty() && reader.bytesLeft() > 0) read.problem = "is damaged: it has bytes after the last record";
  } catch (const std::exception& failure) {
    read.problem = std::string("cannot be read: ") + failure.what();
  }
  return read;
}

// Swamp and forest grass is stored with the plain grass colour; it gets its biome's tint back.
void retintGrass(Tile& tile) {
  if (tile.id != 1) return;
  if (tile.biome == 3) {
    tile.baseColor = {0.5f, 0.55f, 0.35f};
  } else if (tile.biome == 4) {
    tile.baseColor[2] = 0.35f;
  } else {
    return;
  }
  int r = std::rand() % 30 + 1;
  tile.baseColor[1] += static_cast<float>(r - 15) / 100.0f;
}

// Generates the chunk afresh, as for a chunk never visited, and takes its tiles from `first` on.
void generateTilesFrom(Chunk& chunk, int32_t first, const TerrainFields& fields) {
  auto fresh = std::make_unique<Chunk>();
  fresh->x = chunk.x;
  fresh->y = chunk.y;
  generateTerrain(*fresh, fields);
  std::copy(fresh->tiles.begin() + first, fresh->tiles.end(), chunk.tiles.begin() + first);
}

// What became of an entry that did not read whole, and of the chunk's file.
struct Replacement {
  std::string kept;          // the name the entry is kept under; empty when it is not kept aside
  std::string keptFailure;   // why it could not be kept aside
  bool written = false;      // a whole file of the chunk is where the next read looks
  std::string writeFailure;  // why that file could not be written
};

// Writes the chunk as it now stands where the next read looks for it, and keeps the entry that
// did not read whole aside under a name of its own. A file is never moved before its replacement
// is on disk: it gets its second name first and is then replaced in one step, so that a kill or
// a power cut at any moment leaves either it, whose whole records the next read finds again, or
// the whole new file. Anything else in the way (a folder with all it holds, a link that loops)
// has no records to lose, and is moved aside so that a file can be written there at all.
Replacement replaceDamaged(const Chunk& chunk, const std::string& path, const FileRead& read) {
  Replacement result;
  if (read.found == Found::nothing) return result;
  std::error_code error;
  const std::string kept = freeKeptName(path, error);
  if (!error) {
    if (read.found == Found::file) {
      fs::create_hard_link(path, kept, error);
    } else {
      fs::rename(path, kept, error);
    }
  }
  // A file left in place is read again, whole records and all, until a save replaces it;
  // anything else left in the way stops the saves of this chunk, as the red line says.
  if (error) {
    result.keptFailure = error.message();
    return result;
  }
  result.kept = kept;
  result.written = writeChunkFile(chunk, result.writeFailure, true);
  // A file of the old name stays under the kept name; the chunk's own name is read from now on.
  const bool oldName = path != chunkFilePath({chunk.x, chunk.y});
  if (result.written && read.found == Found::file && oldName) fs::remove(path, error);
  return result;
}

// "a, b and c".
std::string listed(const std::vector<std::string>& parts) {
  std::string text;
  for (size_t n = 0; n < parts.size(); ++n) {
    if (n > 0) text += n + 1 == parts.size() ? " and " : ", ";
    text += parts[n];
  }
  return text;
}

// The red line for a file that did not read whole: what is wrong, what became of it, of the
// chunk's tiles and of its file.
void reportDamage(const std::string& path, const FileRead& read, const Replacement& replacement) {
  const bool file = read.found == Found::file;
  std::vector<std::string> parts;
  if (!replacement.kept.empty()) {
    parts.push_back("it is kept as " + replacement.kept);
  } else if (!replacement.keptFailure.empty()) {
    parts.push_back(file ? "it cannot be kept aside (" + replacement.keptFailure +
                               ") and stays in place until a save of this chunk replaces it"
                         : "it cannot be moved aside (" + replacement.keptFailure +
                               "), so this chunk cannot be saved until it is moved away");
  }
  if (read.wholeRecords > 0) {
    std::string records = read.wholeRecords == kChunkTiles ? "its 900 records are kept"
                                                           : "its first " + std::to_string(read.wholeRecords) + " records are kept";
    if (read.repairedRecords > 0)
      records += " (" + std::to_string(read.repairedRecords) + " with values out of range put right)";
    parts.push_back(records);
  }
  const int32_t lost = kChunkTiles - read.wholeRecords;
  if (lost == kChunkTiles) {
    parts.push_back("all 900 tiles are generated anew");
  } else if (lost > 0) {
    parts.push_back("the other " + std::to_string(lost) + " tiles are generated anew");
  }
  if (replacement.written) {
    parts.push_back("a whole chunk file is written in its place");
  } else if (!replacement.kept.empty()) {
    parts.push_back((file ? "it stays in place until a save replaces it, as no file can be written now ("
                          : "no file can be written in its place now (") +
                    replacement.writeFailure + ")");
  }
  vestrel::log("Chunk file " + path + " " + read.problem + "; " + listed(parts) + ".", vestrel::kRed, -1);
}

}  // namespace

void Chunk::loadFromFile(Position position, const TerrainFields& fields) {
  std::vector<TileSave> records(kChunkTiles);
  // A file that is gone by now reads as one that cannot be read, and the chunk is generated.
  const std::string path = existingChunkFile(position).value_or(chunkFilePath(position));
  const FileRead read = readRecords(path, records);
  x = position.x;
  y = position.y;
  for (int32_t index = 0; index < read.wholeRecords; ++index) {
    Tile& tile = tiles[index];
    const TileSave& record = records[index];
    restoreTile(tile, record);
    retintGrass(tile);
    tile.color = tile.baseColor;
    if (record.liquid != 0) tile.setLiquid(static_cast<Liquid>(record.liquid), tile.liquidAge == -1);
    if (record.hasContainer) {
      Container& container = addContainer(tile);
      for (const std::string& itemId : record.containerItems) container.addItem(storedItem(itemId), 1);
    }
  }
  if (read.problem.empty()) return;
  if (read.wholeRecords < kChunkTiles) generateTilesFrom(*this, read.wholeRecords, fields);
  reportDamage(path, read, replaceDamaged(*this, path, read));
}

// ---------------------------------------------------------------------------------------------
// The chunk folder

bool mendChunkFolder(const std::string& ifItStays) {
  waitForPendingSaves();
  const std::string folder = kChunkFolder;
  std::error_code error;
  const fs::file_status own = fs::symlink_status(folder, error);
  // Nothing in the way: the first write makes the folder.
  if (own.type() == fs::file_type::not_found) return true;
  if (error) {
    vestrel::log("Chunk folder " + folder + " cannot be looked at (" + error.message() + "), so " + ifItStays + ".",
                 vestrel::kRed, -1);
    return false;
  }
  std::error_code followError;
  const fs::file_status followed = fs::status(folder, followError);
  if (fs::is_directory(followed)) return true;
  const std::string found =
      "Chunk folder " + folder + " is " + whatIsInTheWay(own, followed, followError) + ", not a folder; ";
  // Renamed, not copied: a link stays the link it was, and a file keeps its bytes, whatever its size.
  const std::string kept = freeKeptName(folder, error);
  if (!error) fs::rename(folder, kept, error);
  if (error) {
    vestrel::log(found + "it cannot be moved aside (" + error.message() + "), so " + ifItStays + ".", vestrel::kRed,
                 -1);
    return false;
  }
  // The new folder is made durable before any chunk file goes into it, so that a power cut cannot
  // leave a saved game whose chunk files are gone with their folder.
  std::string failure;
  fs::create_directory(folder, error);
  if (error) {
    failure = error.message();
  } else {
    flushFolder(fs::path(folder).parent_path().string(), failure);
  }
  if (!failure.empty()) {
    vestrel::log(found + "it is kept as " + kept + ", but no folder can be made in its place (" + failure + "), so " +
                     ifItStays + ".",
                 vestrel::kRed, -1);
    return false;
  }
  vestrel::log(found + "it is kept as " + kept + " and an empty folder is made in its place.", vestrel::kRed, -1);
  return true;
}

// ---------------------------------------------------------------------------------------------
// A new world

void deleteMapFiles() {
  waitForPendingSaves();
  try {
    fs::path folder = fs::current_path() / "dat" / "map";
    // A world that never wrote a chunk has no folder, and nothing to delete.
    std::error_code unknown;
    if (!fs::exists(folder, unknown) && !unknown) return;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      if (!entry.is_regular_file()) continue;
      fs::remove(entry.path());
      std::cout << "Deleted: " << std::quoted(entry.path().string()) << std::endl;
    }
  } catch (const fs::filesystem_error& error) {
    std::cerr << "Error deleting files: " << error.what() << std::endl;
    vestrel::log(std::string("Could not delete the chunk files: ") + error.what(), vestrel::kRed, -1);
  }
}
