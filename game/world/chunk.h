#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/world/container.h"
#include "game/world/geometry.h"
#include "game/data/tile.h"

struct TerrainFields;

// Edge length of a chunk in tiles, and its tile count.
inline constexpr int32_t kChunkSize = 30;
inline constexpr int32_t kChunkTiles = kChunkSize * kChunkSize;

// The index of local position (x, y) in a chunk's x-major tile array; both must lie in 0..29.
inline constexpr int32_t tileIndex(int32_t x, int32_t y) { return x * kChunkSize + y; }

// 30 by 30 tiles with the containers and creatures on them. Always held through a shared
// reference: the chunk maps and a chunk-save thread may hold it at once. Never copied.
struct Chunk {
  std::vector<std::unique_ptr<Container>> containers;  // each referred to by exactly one tile
  bool generated = false;
  int32_t x = 0;  // chunk position, set by whoever makes the chunk
  int32_t y = 0;
  std::array<Tile, kChunkTiles> tiles;    // x-major: (x, y) is tiles[x * 30 + y]
  std::vector<std::shared_ptr<Mob>> mobs;  // the creatures in this chunk

  // 900 default tiles, each holding its own local position.
  Chunk();
  Chunk(const Chunk&) = delete;
  Chunk& operator=(const Chunk&) = delete;

  // The tile at (x, y), each coordinate clamped to 0..29; none only when both lie outside 0..29.
  Tile* getTile(int32_t localX, int32_t localY);
  const Tile* getTile(int32_t localX, int32_t localY) const;

  // Puts a new empty container on the tile (which must belong to this chunk) and lists it.
  Container& addContainer(Tile& tile);

  // Writes the chunk file of this chunk's position; false (logged in red) when it cannot.
  // With flushTheFolder false the rename is durable only once the caller flushes the folder.
  bool saveToFile(bool flushTheFolder = true) const;
  // Fills a newly made chunk from the file of `position`. A file that does not read whole is
  // reported in red: the records it holds whole are kept, with values the game never writes put
  // right, and every other tile is generated from `fields`, as for a chunk never visited. The
  // chunk so made is written to its file at once, and what did not read whole (a file, or a
  // folder or anything else in the way of one) is kept aside; until the new file is on disk the
  // old one stays where the next read finds it.
  void loadFromFile(Position position, const TerrainFields& fields);
};
