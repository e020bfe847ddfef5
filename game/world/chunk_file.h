#pragma once
#include <array>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "game/world/geometry.h"
#include "game/data/tile.h"

struct Chunk;

// The chunk file: 900 records in tile order (x outer, y inner), little-endian, packed, no header.
// A record is a fixed 36-byte part, the container block when hasContainer is set (a uint64 count,
// that many uint64-length-prefixed item ids, then containerX and containerY as int32), and last
// the uint64-length-prefixed name of the item lying on the tile.
inline constexpr size_t kTileSaveFixedBytes = 36;
// Limits the reader holds a record to: a container stores at most 999 entries, and no item id
// comes near this length. Anything beyond them is damage, not data.
inline constexpr uint64_t kMaxStoredEntries = 999;
inline constexpr uint64_t kMaxStoredTextLength = 4096;

// Reads little-endian values from a chunk file, never past the bytes the file has left. Reads
// the file in blocks of its own, so a record's dozen small reads stay cheap.
class ChunkFileReader {
 public:
  ChunkFileReader(std::istream& in, uint64_t size) : in(in), left(size) {}

  bool readInt32(int32_t& value);
  bool readInt16(int16_t& value);
  bool readByte(uint8_t& value);
  bool readUint64(uint64_t& value);
  // A uint64 length, then that many bytes; false when the length is above the limit or the file.
  bool readText(std::string& text);
  uint64_t bytesLeft() const { return left; }

 private:
  bool readBytes(char* bytes, size_t count);
  bool refill();

  std::istream& in;
  uint64_t left;  // bytes of the file not yet handed out
  std::array<char, 8192> block;
  size_t blockAt = 0;
  size_t blockEnd = 0;
};

// One record of a chunk file in memory.
struct TileSave {
  int32_t id = -1;
  int32_t liquid = 0;
  int32_t burnCount = 0;
  int32_t growthTicks = 0;
  int32_t growthTarget = 1;
  int32_t liquidAge = 0;
  bool hasItem = false;
  std::string itemName = "NULL";
  int32_t x = 0;
  int32_t y = 0;
  int16_t biome = 0;
  bool hasContainer = false;
  int32_t containerX = 0;
  int32_t containerY = 0;
  std::vector<std::string> containerItems;

  // Appends the record's bytes.
  void write(std::string& out) const;
  // Reads one record; false when the file ends inside it or a length or count cannot be right.
  bool read(ChunkFileReader& reader);
};

// The record of one chunk cell.
TileSave makeTileSave(const Tile& tile);

// Fills one chunk cell from its record and from its definition (found by the record's id).
void restoreTile(Tile& tile, const TileSave& record);

// Replaces `bytes` with the bytes of the chunk's file, its 900 records in tile order; a buffer
// that already holds enough memory is filled without allocating.
void encodeChunkFile(const Chunk& chunk, std::string& bytes);
// Replaces the file of the chunk at `chunk` with `bytes`, whole or not at all; false (logged in
// red) when it cannot. With flushTheFolder false the rename is durable only once the caller
// flushes the folder.
bool writeChunkFile(Position chunk, const std::string& bytes, bool flushTheFolder = true);

// Whether the file that a read of the chunk's position finds (existingChunkFile) holds the
// chunk's bytes exactly, so that nothing of it would be lost if the program ended now.
bool chunkFileHolds(const Chunk& chunk);

// The folder that holds the chunk files.
inline constexpr const char* kChunkFolder = "dat/map";

// "dat/map/<x>_<y>.chunk": the file a chunk is written to.
std::string chunkFilePath(Position chunk);
// "dat/map/<x><y>.chunk": the name older versions used, in which (1, 12) and (11, 2) coincide.
std::string legacyChunkFilePath(Position chunk);
// The file to read a chunk from: its own file when there is one; else, for a position whose
// coordinates both lie in 100..999 (where the old names never coincide), a file with the old name.
std::optional<std::string> existingChunkFile(Position chunk);

// Makes sure that whatever stands at "dat/map" is a folder (a link to one is), after every pending
// chunk save has finished: anything else there (a file, a link to nothing or one that loops, a
// FIFO) is moved aside whole to a free ".damaged" name beside it, never deleted, and an empty
// folder is made in its place, with a red line saying what was found and where it is kept. Nothing
// there is no fault: the first write makes the folder. False, with a red line that ends by saying
// `ifItStays`, when what is in the way cannot be looked at or moved aside, or no folder can be made.
bool mendChunkFolder(const std::string& ifItStays);

// Removes every regular file of "dat/map" (after every pending chunk save has finished), printing
// each path removed. A missing folder has nothing to delete and says nothing; any other
// file-system error stops it and is printed on standard error and logged in red.
void deleteMapFiles();
