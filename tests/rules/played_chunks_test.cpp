// What play leaves in a chunk is what the chunk reader takes: a world played over many updates
// writes chunk files that read back with no record repaired and none different.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "game/rules/block_actions.h"
#include "game/rules/world.h"
#include "game/world/chunk_file.h"
#include "tests/world/world_test_support.h"
#include "vestrel/vestrel.h"

namespace fs = std::filesystem;

namespace {

constexpr Position kHere{250, 250};

class PlayedChunksTest : public caves_test::WorldTest {
 protected:
  void TearDown() override {
    vestrel::Engine::instance().lerpStack.clear();
    caves_test::WorldTest::TearDown();
  }

  Chunk& here() { return *world.map.surfaceChunks.at(kHere); }
  Tile& at(int32_t x, int32_t y) { return here().tiles[tileIndex(x, y)]; }

  void update() {
    vestrel::Engine::instance().deltaTimeMs = world.tickInterval;
    world.tick();
  }

  // A burnt tile with nothing on it, the one at the end of its count when there is one.
  Tile* burntGround() {
    Tile* found = nullptr;
    for (Tile& tile : here().tiles) {
      if (tile.burnCount < kBurnedOut + 1 || tile.hasItem || tile.container || tile.liquid == Liquid::Fire) continue;
      if (!found || tile.burnCount == kBurntTicksEnd - 1) found = &tile;
    }
    return found;
  }

  void dropCampfireOn(Tile& tile) {
    for (int32_t index = 0; index < static_cast<int32_t>(world.inventory.items.size()); ++index) {
      const Item& stack = world.inventory.items[static_cast<size_t>(index)];
      if (stack.id != "CAMPFIRE") continue;
      int32_t selected = index;
      dropSelectedItem(world, tile, stack.name, selected);
      return;
    }
  }

  // Writes the chunk and reads it back: no red line, nothing kept aside, every record the same.
  void expectReadsBackUnchanged(const Chunk& chunk, const std::string& when) {
    ASSERT_TRUE(chunk.saveToFile()) << when;
    const size_t from = vestrel::logHistory.size();
    auto back = std::make_unique<Chunk>();
    back->loadFromFile({chunk.x, chunk.y}, world.map.terrainFields());
    for (size_t n = from; n < vestrel::logHistory.size(); ++n) ADD_FAILURE() << when << ": " << vestrel::logHistory[n];
    ASSERT_FALSE(fs::exists(chunkFilePath({chunk.x, chunk.y}) + ".damaged")) << when;
    for (int32_t index = 0; index < kChunkTiles; ++index)
      ASSERT_EQ(caves_test::recordAsReadBack(back->tiles[index]), caves_test::recordAsReadBack(chunk.tiles[index]))
          << when << ", chunk (" << chunk.x << ", " << chunk.y << "), tile " << index;
  }

  World world;
};

TEST_F(PlayedChunksTest, EveryChunkPlayWritesReadsBackWithNoRecordRepairedOrDifferent) {
  std::srand(20261216);
  world.startGame(15, 15, 0.5f, 1234, 5678);
  world.map.setWeather(1);  // rain, so that puddles fall on burnt ground too
  world.inventory.equipment[EquipSlot::Weapon] = makeItem("LIGHTER");
  world.inventory.addItems("CAMPFIRE", 8);
  // Items riding a line of movers into a corner, saplings about to grow, and a fire.
  for (int32_t y = 12; y < 17; ++y) at(0, y) = makeTile("TILE_MOVER_RIGHT");
  at(0, 17) = makeTile("TILE_MOVER_CORNER_DOWN_RIGHT");
  for (int32_t x = 20; x < 24; ++x) at(x, 3) = makeTile("TILE_SAPLING");
  for (int32_t index = 0; index < kChunkTiles; ++index) {
    here().tiles[index].x = index / kChunkSize;
    here().tiles[index].y = index % kChunkSize;
  }
  burnTile(world, at(15, 20));

  int burntGroundLit = 0;
  int campfiresLit = 0;
  for (int32_t step = 1; step <= 320; ++step) {
    if (step % 4 == 0 && !at(0, 12).hasItem) {
      at(0, 12).hasItem = true;
      at(0, 12).itemName = step % 8 == 0 ? "ROCK" : "STICK";
    }
    if (step % 9 == 0) {
      if (Tile* burnt = burntGround()) {
        burnTile(world, *burnt);
        ++burntGroundLit;
        expectReadsBackUnchanged(here(), "burnt ground lit again at step " + std::to_string(step));
      }
    }
    if (step % 40 == 0) {
      if (Tile* burnt = burntGround()) {
        dropCampfireOn(*burnt);
        burnTile(world, *burnt);
        ++campfiresLit;
      }
    }
    update();
    if (step % 5 == 0) expectReadsBackUnchanged(here(), "step " + std::to_string(step));
    if (step % 80 == 0)
      for (const auto& [position, chunk] : world.map.surfaceChunks) expectReadsBackUnchanged(*chunk, "step " + std::to_string(step));
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(burntGroundLit, 20);
  EXPECT_GE(campfiresLit, 5);
}

}  // namespace
