#include <algorithm>
#include <memory>

#include "game/rules/dice.h"
#include "game/world/chunk_manager.h"

namespace {

bool insideGrid(int32_t x, int32_t y) { return x >= 0 && x < kChunkSize && y >= 0 && y < kChunkSize; }

// The depth-first fill of spreadLight over one chunk. A tile is lit by the first path that
// reaches it, not the shortest; a wall takes the light of the step that reaches it but passes
// none on and is not marked, so a later path may set it again.
void fillLight(Chunk& chunk, int32_t x, int32_t y, float level, float step, int32_t radius,
               bool flicker, bool first) {
  if (!insideGrid(x, y)) return;
  Tile& tile = chunk.tiles[tileIndex(x, y)];
  if (tile.lit) return;
  const float value = std::max(level + step, 0.1f);
  if (!tile.walkable && !first) {
    tile.darkness = std::min(value, 1.0f);
    return;
  }
  if (radius <= 0) return;
  tile.darkness = std::min(value, 1.0f);
  if (flicker) tile.darkness -= static_cast<float>(roll(3) + 3) / 100.0f;
  tile.lit = true;
  fillLight(chunk, x, y + 1, value, step, radius - 1, flicker, false);
  fillLight(chunk, x, y - 1, value, step, radius - 1, flicker, false);
  fillLight(chunk, x + 1, y, value, step, radius - 1, flicker, false);
  fillLight(chunk, x - 1, y, value, step, radius - 1, flicker, false);
}

}  // namespace

void Map::spreadLight(int32_t x, int32_t y, float level, float step, int32_t radius, bool flicker,
                      bool first) {
  if (std::shared_ptr<Chunk> chunk = getCurrentChunk())
    fillLight(*chunk, x, y, level, step, radius, flicker, first);
}

void Map::addLight(int32_t x, int32_t y, int32_t radius, bool flicker) {
  spreadLight(x, y, 0.0f, 0.1f, radius, flicker, true);
}

void Map::resetLighting() {
  std::shared_ptr<Chunk> chunk = getCurrentChunk();
  if (!chunk) return;
  for (Tile& tile : chunk->tiles) {
    tile.darkness = 1.0f;
    tile.lit = false;
  }
}
