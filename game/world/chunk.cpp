/*
 * Builds chunks and gives access to their tiles and containers.
 */
#include "game/world/chunk.h"

#include <algorithm>

Chunk::Chunk() {
  for (int32_t localX = 0; localX < kChunkSize; ++localX)
    for (int32_t localY = 0; localY < kChunkSize; ++localY) {
      // Each tile records its own local position, matching its index in the x-major array.
      Tile& tile = tiles[tileIndex(localX, localY)];
      tile.x = localX;
      tile.y = localY;
    }
}

namespace {

bool insideChunk(int32_t coordinate) { return coordinate >= 0 && coordinate < kChunkSize; }

}  // namespace

const Tile* Chunk::getTile(int32_t localX, int32_t localY) const {
  // Null only when both coordinates are outside; with one inside, the other is clamped, so (-3, 5)
  // gives tile (0, 5).
  if (!insideChunk(localX) && !insideChunk(localY)) return nullptr;
  localX = std::clamp(localX, 0, kChunkSize - 1);
  localY = std::clamp(localY, 0, kChunkSize - 1);
  return &tiles[tileIndex(localX, localY)];
}

Tile* Chunk::getTile(int32_t localX, int32_t localY) {
  // The writable overload reuses the const one and casts its result back.
  return const_cast<Tile*>(static_cast<const Chunk&>(*this).getTile(localX, localY));
}

Container& Chunk::addContainer(Tile& tile) {
  // Held through unique_ptr, so the address the tile keeps survives the vector growing.
  containers.push_back(std::make_unique<Container>());
  // The tile points at the new container, which the chunk owns.
  tile.container = containers.back().get();
  return *containers.back();
}
