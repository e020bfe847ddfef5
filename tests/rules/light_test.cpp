#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/rules/dice.h"
#include "game/world/chunk_manager.h"
#include "tests/test_support.h"

namespace {

// A map whose current chunk is one hand-built surface chunk of open ground.
class LightTest : public ::testing::Test {
 protected:
  void SetUp() override {
    chunk = std::make_shared<Chunk>();
    chunk->x = map.chunkX;
    chunk->y = map.chunkY;
    map.surfaceChunks[{map.chunkX, map.chunkY}] = chunk;
  }

  Tile& at(int32_t x, int32_t y) { return chunk->tiles[tileIndex(x, y)]; }

  // The darkness of the cells around (x, y), in tenths, rounded: rows x - 5 .. x + 5, each
  // column y - 5 .. y + 5 as one character, '.' for an unlit 1.0 and '#' for a wall.
  std::string tenthsAround(int32_t x, int32_t y) {
    std::string grid;
    for (int32_t row = x - 5; row <= x + 5; ++row) {
      for (int32_t column = y - 5; column <= y + 5; ++column) {
        const Tile& tile = at(row, column);
        const int tenths = static_cast<int>(tile.darkness * 10.0f + 0.5f);
        grid += !tile.walkable ? '#' : tenths >= 10 ? '.' : static_cast<char>('0' + tenths);
      }
      grid += '\n';
    }
    return grid;
  }

  Map map;
  std::shared_ptr<Chunk> chunk;
};

TEST_F(LightTest, AFlickeringSourceOfRadiusThreeLightsTwoStepsWithItsOwnFlickerPerTile) {
  // Thirteen tiles are lit, each drawing its own flicker of 0.03 to 0.05.
  caves_test::ScriptedRolls rolls({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
  map.spreadLight(10, 10, 0.0f, 0.1f, 3, true, true);
  EXPECT_EQ(scriptedRollsLeft(), 0u);
  EXPECT_NEAR(at(10, 10).darkness, 0.1f - 0.05f, 1e-6);
  // The first path goes toward +y: its first tile 0.2, its second 0.3, each less 0.03.
  EXPECT_NEAR(at(10, 11).darkness, 0.2f - 0.03f, 1e-6);
  EXPECT_NEAR(at(10, 12).darkness, 0.3f - 0.03f, 1e-6);
  EXPECT_FLOAT_EQ(at(10, 13).darkness, 1.0f);
  EXPECT_NEAR(at(8, 10).darkness, 0.3f - 0.04f, 1e-6);  // the last tile lit, flicker 1
  EXPECT_FLOAT_EQ(at(7, 10).darkness, 1.0f);
  EXPECT_NEAR(at(9, 9).darkness, 0.3f - 0.03f, 1e-6);
  EXPECT_FLOAT_EQ(at(8, 9).darkness, 1.0f);  // three steps away
  EXPECT_TRUE(at(10, 10).lit);
  EXPECT_FALSE(at(10, 13).lit);
}

TEST_F(LightTest, AWallAtTheThirdStepTakesThatStepsLightUnmarked) {
  at(10, 13).walkable = false;
  map.spreadLight(10, 10, 0.0f, 0.1f, 3, false, true);
  EXPECT_NEAR(at(10, 13).darkness, 0.4f, 1e-6);
  EXPECT_FALSE(at(10, 13).lit);
}

TEST_F(LightTest, FlickerIsAFractionOfAHundredthNotAWholeNumber) {
  for (int32_t draw : {0, 1, 2}) {
    chunk->tiles[tileIndex(4, 4)] = Tile{};
    caves_test::ScriptedRolls rolls({draw});
    map.addLight(4, 4, 1, true);
    EXPECT_NEAR(at(4, 4).darkness, 0.1f - static_cast<float>(draw + 3) / 100.0f, 1e-6) << draw;
  }
}

// The fill is depth first toward +y, -y, +x, -x: a tile takes the value of the first path that
// reaches it, so the four diagonal neighbours, reached around two corners, get 0.5, not 0.3.
TEST_F(LightTest, AFireOfRadiusFiveLightsByTheFirstPathNotTheShortest) {
  map.spreadLight(10, 10, 0.0f, 0.1f, 5, false, true);
  EXPECT_EQ(tenthsAround(10, 10),
            "...........\n"
            ".....5.....\n"
            "....545....\n"
            "...54345...\n"
            "..5452545..\n"
            ".543212345.\n"
            "..5452545..\n"
            "...54345...\n"
            "....545....\n"
            ".....5.....\n"
            "...........\n");
}

// Walls stop the fill: the tiles behind stay dark, and the paths bent by the wall leave tiles
// that the open fill lights, such as (12, 9), unlit.
TEST_F(LightTest, WallsStopTheFillAndTheTilesBehindStayDark) {
  for (int32_t x = 0; x < kChunkSize; ++x) at(x, 12).walkable = false;
  map.spreadLight(10, 10, 0.0f, 0.1f, 5, false, true);
  EXPECT_EQ(tenthsAround(10, 10),
            ".......#...\n"
            ".......#...\n"
            "......5#...\n"
            "...5.54#...\n"
            "..54543#...\n"
            ".543212#...\n"
            "..54543#...\n"
            "...5.54#...\n"
            "......5#...\n"
            ".......#...\n"
            ".......#...\n");
  EXPECT_NEAR(at(10, 12).darkness, 0.3f, 1e-6);
  EXPECT_NEAR(at(7, 12).darkness, 0.6f, 1e-6);  // reached last from (7, 11) at 0.5
  EXPECT_FLOAT_EQ(at(14, 12).darkness, 1.0f);
}

TEST_F(LightTest, ATileAlreadyLitIsNotLitAgainUntilItsMarkIsCleared) {
  map.spreadLight(10, 10, 0.0f, 0.1f, 3, false, true);
  map.spreadLight(10, 11, 0.0f, 0.1f, 3, false, true);
  EXPECT_NEAR(at(10, 11).darkness, 0.2f, 1e-6);
  map.resetLighting();
  for (const Tile& tile : chunk->tiles) {
    ASSERT_FLOAT_EQ(tile.darkness, 1.0f);
    ASSERT_FALSE(tile.lit);
  }
  map.spreadLight(10, 11, 0.0f, 0.1f, 3, false, true);
  EXPECT_NEAR(at(10, 11).darkness, 0.1f, 1e-6);
}

TEST_F(LightTest, LightAtTheEdgeStaysInsideTheGridAndASourceOutsideDoesNothing) {
  map.spreadLight(0, 29, 0.0f, 0.1f, 2, false, true);
  EXPECT_NEAR(at(0, 29).darkness, 0.1f, 1e-6);
  EXPECT_NEAR(at(1, 29).darkness, 0.2f, 1e-6);
  EXPECT_NEAR(at(0, 28).darkness, 0.2f, 1e-6);
  EXPECT_FLOAT_EQ(at(1, 0).darkness, 1.0f);  // not the next row's first tile
  map.spreadLight(-1, 5, 0.0f, 0.1f, 5, false, true);
  map.spreadLight(30, 5, 0.0f, 0.1f, 5, false, true);
  EXPECT_FLOAT_EQ(at(0, 5).darkness, 1.0f);
  EXPECT_FLOAT_EQ(at(29, 5).darkness, 1.0f);
}

TEST_F(LightTest, WithoutACurrentChunkNothingIsLit) {
  map.surfaceChunks.clear();
  map.spreadLight(10, 10, 0.0f, 0.1f, 5, false, true);
  map.resetLighting();
  EXPECT_FLOAT_EQ(at(10, 10).darkness, 1.0f);
}

}  // namespace
