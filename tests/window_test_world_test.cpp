// The window tests' own world (tests/window_test_world.h): "Continue Game" finds it where the
// tests expect it, on open ground, and in either sheltered corner no hostile creature ever comes
// beside the player, however many stand about and however long the world runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

#include "game/data/item.h"
#include "game/data/tile.h"
#include "game/rules/creatures.h"
#include "game/rules/mob.h"
#include "game/rules/world.h"
#include "game/save_game.h"
#include "game/world/chunk_file.h"
#include "tests/test_support.h"
#include "tests/window_test_world.h"
#include "vestrel/vestrel.h"

namespace {

namespace fs = std::filesystem;
using caves_test::kTestWorldStart;
using caves_test::kTestWorldWalkEnd;

class TestWorldTest : public caves_test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    fs::create_directories("dat");
    fs::copy(caves_test::sourcePath("dat/eid"), "dat/eid", fs::copy_options::recursive);
    tileRegistry.clear();
    tileNamesById.clear();
    itemRegistry.clear();
    itemColors.clear();
    ASSERT_TRUE(caves_test::writeTestWorld());
  }
};

TEST_F(TestWorldTest, ContinuesInTheFirstShelterAmongChunksOfOpenGround) {
  const std::optional<SavedGame> saved = readSavedGame();
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ((Position{saved->x, saved->y}), (Position{0, 0}));
  EXPECT_EQ((Position{saved->chunkX, saved->chunkY}), kTestWorldStart);
  EXPECT_EQ(saved->landSeed, caves_test::kTestWorldLandSeed);
  EXPECT_EQ(saved->biomeSeed, caves_test::kTestWorldBiomeSeed);

  // Every chunk within reach is on disk, grass to walk on but for the two shelters' walls of
  // trees (none of them a cave entrance, which would take the walk over them underground).
  World world;
  int walls = 0;
  const int32_t reach = caves_test::kTestWorldReach;
  for (int32_t x = kTestWorldStart.x - reach; x <= kTestWorldStart.x + reach; ++x)
    for (int32_t y = kTestWorldStart.y - reach; y <= kTestWorldStart.y + reach; ++y) {
      SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
      ASSERT_TRUE(existingChunkFile({x, y}).has_value());
      Chunk chunk;
      chunk.x = x;
      chunk.y = y;
      chunk.loadFromFile({x, y}, world.map.terrainFields());
      for (const Tile& tile : chunk.tiles) {
        if (!tile.walkable) {
          ++walls;
          EXPECT_EQ(tile.id, makeTile("TILE_TREE_BASE").id);
          continue;
        }
        EXPECT_EQ(tile.id, makeTile("TILE_GRASS").id);
        EXPECT_EQ(tile.liquid, Liquid::None);
        EXPECT_FALSE(tile.hasItem);
      }
    }
  EXPECT_EQ(walls, 8);
}

// Zombies on every tile where one could spawn near the corner, walls included, in the corner's
// chunk and in the three chunks that meet it there.
void crowdAround(World& world, Position corner) {
  const int32_t far = kChunkSize - 8;
  struct Block {
    Position chunk;
    int32_t fromX, fromY;
  };
  for (const Block& block : {Block{corner, 1, 1}, Block{{corner.x, corner.y - 1}, 1, far},
                             Block{{corner.x - 1, corner.y}, far, 1}, Block{{corner.x - 1, corner.y - 1}, far, far}}) {
    Chunk& chunk = *world.map.surfaceChunks.at(block.chunk);
    for (int32_t x = block.fromX; x < block.fromX + 8; ++x)
      for (int32_t y = block.fromY; y < block.fromY + 8; ++y) chunk.mobs.push_back(makeMob(MobKind::Zombie, x, y));
    refreshOccupancy(chunk);
  }
}

bool besidePlayer(const Mob& mob, const Player& player) {
  return std::abs(mob.x - player.x) + std::abs(mob.y - player.y) == 1;
}

class ShelterTest : public TestWorldTest, public ::testing::WithParamInterface<Position> {};

TEST_P(ShelterTest, NoHostileCreatureEverComesBesideThePlayer) {
  std::optional<SavedGame> saved = readSavedGame();
  ASSERT_TRUE(saved.has_value());
  saved->chunkX = GetParam().x;
  saved->chunkY = GetParam().y;
  vestrel::Engine::instance().deltaTimeMs = 0.0;
  for (unsigned draws : {1u, 2u, 3u}) {
    SCOPED_TRACE("draws from " + std::to_string(draws));
    std::srand(draws);
    World world;
    startSavedGame(world, *saved);
    world.tickInterval = 0.0f;           // a world update every tick
    world.map.weatherTicks = 1 << 30;    // and no rain to chill the player
    crowdAround(world, GetParam());
    std::map<const Mob*, Position> start;
    for (const auto& [position, chunk] : world.map.surfaceChunks)
      for (const auto& mob : chunk->mobs) start[mob.get()] = {mob->x, mob->y};
    for (int update = 0; update < 150; ++update) {
      world.tick();
      for (const auto& mob : world.map.getCurrentChunk()->mobs)
        ASSERT_FALSE(mob->health > 0.0f && mob->hostile && besidePlayer(*mob, world.player))
            << "a zombie at " << mob->x << "," << mob->y << " after update " << update;
    }
    // The crowd did walk about, toward the player too.
    int moved = 0;
    for (const auto& [position, chunk] : world.map.surfaceChunks)
      for (const auto& mob : chunk->mobs)
        if (start.count(mob.get()) && start[mob.get()] != Position{mob->x, mob->y}) ++moved;
    EXPECT_GT(moved, 100) << "the crowd hardly moved";
    EXPECT_EQ(world.player.health, 100.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(BothCorners, ShelterTest, ::testing::Values(kTestWorldStart, kTestWorldWalkEnd),
                         [](const ::testing::TestParamInfo<Position>& info) {
                           return info.param == kTestWorldStart ? "Start" : "WalkEnd";
                         });

}  // namespace
