#include "tests/window_test_world.h"

#include <cstdlib>
#include <map>
#include <memory>

#include "game/data/data_loading.h"
#include "game/rules/world.h"
#include "game/save_game.h"
#include "game/world/save_queue.h"

namespace caves_test {

namespace {

Tile placed(const char* name, int32_t x, int32_t y) {
  Tile tile = makeTile(name);
  tile.x = x;
  tile.y = y;
  tile.biome = static_cast<int16_t>(Biome::Grassland);
  return tile;
}

// Trees, not stone: the walk to the second corner passes over one of its walls, and a stone tile
// entered is a cave entrance.
void buildWall(Chunk& chunk, int32_t x, int32_t y) { chunk.tiles[tileIndex(x, y)] = placed("TILE_TREE_BASE", x, y); }

// The walls that shelter local (0, 0) of `corner`: those beside it, and the tiles of the chunks
// above and to the left from which a creature would cross onto them.
void shelterCorner(std::map<Position, std::unique_ptr<Chunk>>& chunks, Position corner) {
  buildWall(*chunks.at(corner), 1, 0);
  buildWall(*chunks.at(corner), 0, 1);
  buildWall(*chunks.at({corner.x, corner.y - 1}), 1, kChunkSize - 1);
  buildWall(*chunks.at({corner.x - 1, corner.y}), kChunkSize - 1, 1);
}

}  // namespace

bool writeTestWorld() {
  // The saved game's other draws (none of which reach the files) the same on every run.
  std::srand(1);
  World world;
  loadGameData(world.itemSprites, world.tileGlyphs);

  std::map<Position, std::unique_ptr<Chunk>> chunks;
  for (int32_t dx = -kTestWorldReach; dx <= kTestWorldReach; ++dx)
    for (int32_t dy = -kTestWorldReach; dy <= kTestWorldReach; ++dy) {
      auto chunk = std::make_unique<Chunk>();
      chunk->x = kTestWorldStart.x + dx;
      chunk->y = kTestWorldStart.y + dy;
      for (int32_t x = 0; x < kChunkSize; ++x)
        for (int32_t y = 0; y < kChunkSize; ++y) chunk->tiles[tileIndex(x, y)] = placed("TILE_GRASS", x, y);
      chunks[{chunk->x, chunk->y}] = std::move(chunk);
    }
  shelterCorner(chunks, kTestWorldStart);
  shelterCorner(chunks, kTestWorldWalkEnd);
  for (const auto& [position, chunk] : chunks)
    if (!chunk->saveToFile()) return false;

  // The game as "Start" leaves it, at noon, standing in the first shelter: the start reads the
  // chunks just written, and the save writes them back as read.
  world.map.chunkX = kTestWorldStart.x;
  world.map.chunkY = kTestWorldStart.y;
  world.startGame(0, 0, 0.5f, kTestWorldLandSeed, kTestWorldBiomeSeed);
  world.inventory.addItems("BANDAGE", 1);
  world.inventory.addItems("MATCH", 1);
  world.inventory.addItems("MATCH", 1);
  world.hour = 12.0f;
  const bool saved = saveWorld(world, SavedSettings{}).get();
  waitForPendingSaves();
  return saved;
}

}  // namespace caves_test
