#pragma once
#include <array>
#include <cstdint>

class Map;
struct Chunk;
struct Tile;

// The tiles a screen reaches by position relative to the current chunk, with the chunks looked
// up once: the current chunk and, with `reachNeighbours`, the eight around it in the current
// layer. A position beyond those chunks, or in one that is not loaded, has no tile.
class ViewTiles {
 public:
  ViewTiles(const Map& map, bool reachNeighbours);
  Tile* at(int32_t x, int32_t y) const;

 private:
  std::array<Chunk*, 9> chunks{};  // by (chunk x offset + 1) * 3 + (chunk y offset + 1)
  bool reachNeighbours;
};
