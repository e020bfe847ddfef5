#include "game/world/chunk_file.h"

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>

#include "game/data/atomic_file.h"
#include "game/world/chunk.h"
#include "game/world/chunk_saves.h"
#include "game/data/item.h"
#include "vestrel/log.h"

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------------
// Little-endian encoding

namespace {

void appendBytes(std::string& out, uint64_t value, int count) {
  for (int n = 0; n < count; ++n) out.push_back(static_cast<char>((value >> (8 * n)) & 0xffu));
}

void appendInt32(std::string& out, int32_t value) { appendBytes(out, static_cast<uint32_t>(value), 4); }

void appendInt16(std::string& out, int16_t value) { appendBytes(out, static_cast<uint16_t>(value), 2); }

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
  appendInt32(out, id);
  appendInt32(out, liquid);
  appendInt32(out, burnCount);
  appendInt32(out, growthTicks);
  appendInt32(out, growthTarget);
  appendInt32(out, liquidAge);
  out.push_back(hasItem ? 1 : 0);
  appendInt32(out, x);
  appendInt32(out, y);
  appendInt16(out, biome);
  out.push_back(hasContainer ? 1 : 0);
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
  return "dat/map/" + std::to_string(chunk.x) + "_" + std::to_string(chunk.y) + ".chunk";
}

std::string legacyChunkFilePath(Position chunk) {
  return "dat/map/" + std::to_string(chunk.x) + std::to_string(chunk.y) + ".chunk";
}

namespace {

bool threeDigits(int32_t coordinate) { return coordinate >= 100 && coordinate <= 999; }

bool entryExists(const std::string& path) {
  std::error_code error;
  return fs::exists(path, error);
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

bool Chunk::saveToFile(bool flushTheFolder) const {
  std::string bytes;
  bytes.reserve(kChunkTiles * (kTileSaveFixedBytes + 12));  // 12: the name "NULL" and its length
  for (const Tile& tile : tiles) makeTileSave(tile).write(bytes);
  // The file at the path is always the previous complete file or the new one, even after a kill
  // or a power cut.
  std::string error;
  if (writeFileAtomically(chunkFilePath({x, y}), bytes, error, flushTheFolder)) return true;
  vestrel::log("Could not write chunk file " + chunkFilePath({x, y}) + ": " + error, vestrel::kRed, -1);
  return false;
}

// ---------------------------------------------------------------------------------------------
// Reading

namespace {

Position ownPosition(int32_t index) { return {index / kChunkSize, index % kChunkSize}; }

bool knownLiquid(int32_t liquid) { return liquid >= 0 && liquid <= static_cast<int32_t>(Liquid::Mud); }

// A record whose values are out of place is kept with them put right; the first problem is noted.
void repairRecord(TileSave& record, int32_t index, std::string& damage) {
  Position own = ownPosition(index);
  if (record.x != own.x || record.y != own.y) {
    if (damage.empty()) damage = "record " + std::to_string(index) + " holds the position of another tile";
    record.x = own.x;
    record.y = own.y;
  }
  if (!knownLiquid(record.liquid)) {
    if (damage.empty()) damage = "record " + std::to_string(index) + " holds an unknown liquid";
    record.liquid = 0;
  }
}

// Reads the records a file holds; records it does not hold keep their defaults. Returns the
// first damage found, empty when the file is whole.
std::string readRecords(const std::string& path, std::vector<TileSave>& records) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) return "it cannot be opened";
  std::streamoff size = file.tellg();
  file.seekg(0);
  if (size < 0 || !file) return "it cannot be read";
  ChunkFileReader reader(file, static_cast<uint64_t>(size));
  std::string damage;
  for (int32_t index = 0; index < kChunkTiles; ++index) {
    TileSave record;
    if (!record.read(reader)) return "it breaks off in record " + std::to_string(index);
    repairRecord(record, index, damage);
    records[index] = std::move(record);
  }
  if (damage.empty() && reader.bytesLeft() > 0) damage = "it has bytes after the last record";
  return damage;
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

}  // namespace

void Chunk::loadFromFile(Position position) {
  std::vector<TileSave> records(kChunkTiles);
  for (int32_t index = 0; index < kChunkTiles; ++index) {
    records[index].x = ownPosition(index).x;
    records[index].y = ownPosition(index).y;
  }
  if (std::optional<std::string> path = existingChunkFile(position)) {
    std::string damage = readRecords(*path, records);
    if (!damage.empty())
      vestrel::log("Chunk file " + *path + " is damaged: " + damage + "; the tiles not read are left blank.",
                   vestrel::kRed, -1);
  }
  x = position.x;
  y = position.y;
  for (int32_t index = 0; index < kChunkTiles; ++index) {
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
}

// ---------------------------------------------------------------------------------------------
// A new world

void deleteMapFiles() {
  waitForPendingSaves();
  try {
    fs::path folder = fs::current_path() / "dat" / "map";
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      if (!entry.is_regular_file()) continue;
      fs::remove(entry.path());
      std::cout << "Deleted: " << std::quoted(entry.path().string()) << std::endl;
    }
  } catch (const fs::filesystem_error& error) {
    std::cerr << "Error deleting files: " << error.what() << std::endl;
  }
}
