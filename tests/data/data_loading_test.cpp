/*
 * Tests loadGameData, which fills the global tile and item registries and the caller's item-sprite
 * and tile-glyph maps from the files under "dat/eid". The fixture clears those registries in both
 * SetUp and TearDown, so each test starts empty and leaves nothing behind for the next.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "game/data/data_loading.h"
#include "game/data/item.h"
#include "game/data/tile.h"
#include "tests/test_support.h"
#include "vestrel/log.h"

namespace {

class DataLoadingTest : public caves_test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    clearRegistries();
  }

  void TearDown() override {
    clearRegistries();
    TempDirTest::TearDown();
  }

  // These four globals are what the loaders fill; clearing them at both ends keeps one test's data
  // out of another's.
  static void clearRegistries() {
    tileRegistry.clear();
    tileNamesById.clear();
    itemRegistry.clear();
    itemColors.clear();
  }
};

// Both loaders and the glyph read run at once; under ThreadSanitizer this shows that they share
// nothing but the log.
TEST_F(DataLoadingTest, LoadersAndGlyphsRunTogether) {
  // The smallest data set: a tile list naming one file with a single tile of id 1, an item list
  // with ROCK, and a glyph table giving id 1 the glyph "g".
  writeFile("dat/eid/tiles/tile_lists.eid", "LISTS {\n  t.eid : true;\n}\n");
  writeFile("dat/eid/tiles/t.eid",
            "SECTIONS {\n  sections : [TILE_GRASS];\n}\n"
            "TILE_GRASS {\n  id : 1;\n  color : [0, 1, 0];\n}\n");
  writeFile("dat/eid/items/item_lists.eid", "LISTS {\n  i.eid : true;\n}\n");
  writeFile("dat/eid/items/i.eid",
            "SECTIONS {\n  sections : [ROCK];\n}\n"
            "ROCK {\n  sprite : \"o\";\n  spriteColor : [0.5, 0.5, 0.5];\n}\n");
  writeFile("dat/eid/tiles.eid", "TILES {\n  grass : [g, 1];\n}\n");

  // The registries are not cleared between rounds, so each load runs on top of the previous one
  // and must still give the same values.
  for (int round = 0; round < 5; ++round) {
    std::map<std::string, std::string> itemSprites;
    std::map<int32_t, std::string> tileGlyphs;
    bool ranMeanwhile = false;
    // The callback is run while loading is under way; the test only checks that it ran.
    loadGameData(itemSprites, tileGlyphs, [&] { ranMeanwhile = true; });
    EXPECT_TRUE(ranMeanwhile);
    EXPECT_EQ(tileRegistry["TILE_GRASS"].id, 1);
    EXPECT_EQ(tileNamesById[1], "TILE_GRASS");
    EXPECT_EQ(itemColors["ROCK"], (Rgb{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(itemSprites, (std::map<std::string, std::string>{{"ROCK", "o"}}));
    EXPECT_EQ(tileGlyphs, (std::map<int32_t, std::string>{{1, "g"}}));
  }
}

TEST_F(DataLoadingTest, NoDataFilesStillFinishes) {
  std::map<std::string, std::string> itemSprites;
  std::map<int32_t, std::string> tileGlyphs;
  loadGameData(itemSprites, tileGlyphs);
  EXPECT_TRUE(tileRegistry.empty());
  EXPECT_TRUE(itemRegistry.empty());
  EXPECT_TRUE(itemSprites.empty());
  EXPECT_TRUE(tileGlyphs.empty());
}

}  // namespace
