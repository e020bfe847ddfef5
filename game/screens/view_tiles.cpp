/*
 * Looks up the current chunk, and on request its eight neighbours, once at construction. It then
 * maps positions relative to the current chunk onto their tiles. The chunk pointers are taken from
 * the layer's map at that moment, so lookups reflect the chunks loaded then.
 */
#include "game/screens/view_tiles.h"

#include "game/world/chunk_manager.h"

namespace {

// The chunk offset of a position: floor(coordinate / 30).
int32_t chunkOffset(int32_t coordinate) {
  // Rounds down for negatives: -1 gives -1, -30 gives -1 and -31 gives -2, where plain division
  // would give 0 for -1.
  return coordinate >= 0 ? coordinate / kChunkSize : -((-coordinate + kChunkSize - 1) / kChunkSize);
}

}  // namespace

ViewTiles::ViewTiles(const Map& map, bool reachNeighbours) : reachNeighbours(reachNeighbours) {
  const ChunkMap& layer = map.inCave ? map.caveChunks : map.surfaceChunks;
  for (int32_t dx = -1; dx <= 1; ++dx)
    for (int32_t dy = -1; dy <= 1; ++dy) {
      if (!reachNeighbours && (dx != 0 || dy != 0)) continue;
      auto found = layer.find(Position{map.chunkX + dx, map.chunkY + dy});
      // Slot (dx + 1) * 3 + dy + 1, so the current chunk is slot 4; a chunk that is not loaded
      // leaves its slot null.
      if (found != layer.end()) chunks[static_cast<size_t>((dx + 1) * 3 + dy + 1)] = found->second.get();
    }
}

Tile* ViewTiles::at(int32_t x, int32_t y) const {
  int32_t dx = chunkOffset(x);
  int32_t dy = chunkOffset(y);
  if (dx < -1 || dx > 1 || dy < -1 || dy > 1) return nullptr;
  if (!reachNeighbours && (dx != 0 || dy != 0)) return nullptr;
  Chunk* chunk = chunks[static_cast<size_t>((dx + 1) * 3 + dy + 1)];
  if (!chunk) return nullptr;
  // Shifts back to local coordinates: x = -1 has dx -1 and local x 29, in the left neighbour.
  return &chunk->tiles[static_cast<size_t>(tileIndex(x - dx * kChunkSize, y - dy * kChunkSize))];
}
