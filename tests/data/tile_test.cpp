/*
 * Tests the tile data loaders against files written into a temporary directory. loadTile parses
 * one named section, and loadTiles reads every file named in tile_lists.eid into tileRegistry and
 * tileNamesById. makeTile copies from tileRegistry, the liquid helpers and setLiquid handle
 * recolouring, and loadTileGlyphs builds the glyph map. Both registries and the log history are
 * globals, so the fixture empties them around each test, and the countLogged checks rely on that.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/data/tile.h"
#include "game/data/tile_glyphs.h"
#include "game/data/tile_loader.h"
#include "tests/test_support.h"
#include "vestrel/lerp_stack.h"
#include "vestrel/log.h"
#include "vestrel/vestrel.h"

namespace {

using caves_test::countLogged;

class TileTest : public caves_test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // Without this, countLogged and the empty-log checks would also count messages from earlier
    // tests.
    vestrel::logHistory.clear();
    // Emptied before and after each test, so no tile from one test can be seen by another.
    tileRegistry.clear();
    tileNamesById.clear();
  }

  void TearDown() override {
    tileRegistry.clear();
    tileNamesById.clear();
    TempDirTest::TearDown();
  }

};

// A definition section with every key; `extra` lines replace or add keys (the later one wins).
std::string definition(const std::string& name, int id, const std::string& extra = "") {
  // The colour values are exact binary fractions, so the equality checks on color need no
  // tolerance.
  return name + " {\n  id : " + std::to_string(id) +
         ";\n  direction : 2;\n  liquid : 0;\n  collectible : true;\n"
         "  collectibleName : \"STICK\";\n  replacement : \"TILE_GRASS\";\n"
         "  itemName : \"NULL\";\n  hasItem : false;\n  walkable : false;\n"
         "  changesOverTime : true;\n  timedReplacement : \"TILE_SAPLING\";\n"
         "  double_size : true;\n  color : [0.25, 0.5, 0.75];\n" +
         extra + "}\n";
}

// For example, {"A", "B"} gives "sections : [A, B];" and an empty vector gives "sections : [];".
std::string sectionList(const std::vector<std::string>& names) {
  std::string list;
  // The separator is added only once list already holds a name, so there is no leading comma.
  for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
  return "SECTIONS {\n  sections : [" + list + "];\n}\n";
}

// growthTarget and darkness are not keys in the file, so the checks of 1 and 1.0 come from the
// Tile defaults.
TEST_F(TileTest, ParsesEveryKey) {
  writeFile("dat/eid/tiles/a.eid", definition("TILE_TREE", 11));
  const Tile tile = loadTile("tiles/a.eid", "TILE_TREE");
  EXPECT_EQ(tile.id, 11);
  EXPECT_EQ(tile.direction, 2);
  EXPECT_EQ(tile.liquid, Liquid::None);
  EXPECT_TRUE(tile.collectible);
  EXPECT_EQ(tile.collectibleName, "STICK");
  EXPECT_EQ(tile.replacement, "TILE_GRASS");
  EXPECT_EQ(tile.itemName, "NULL");
  EXPECT_FALSE(tile.hasItem);
  EXPECT_FALSE(tile.walkable);
  EXPECT_TRUE(tile.changesOverTime);
  EXPECT_EQ(tile.timedReplacement, "TILE_SAPLING");
  EXPECT_TRUE(tile.double_size);
  EXPECT_EQ(tile.color, (Rgb{0.25f, 0.5f, 0.75f}));
  // The loader copies the parsed colour into baseColor as well.
  EXPECT_EQ(tile.baseColor, tile.color);
  EXPECT_EQ(tile.growthTarget, 1);
  EXPECT_FLOAT_EQ(tile.darkness, 1.0f);
  // An empty log shows that no getter had to fall back.
  EXPECT_TRUE(vestrel::logHistory.empty());
}

// Only color is present: id, direction and liquid fall back to -1 and each logs the getInt error,
// hence the count of 3, while the strings fall back to empty and walkable to false.
TEST_F(TileTest, AbsentKeysTakeTheGetterFallbacks) {
  writeFile("dat/eid/tiles/a.eid", "T {\n  color : [0.1, 0.2, 0.3];\n}\n");
  const Tile tile = loadTile("tiles/a.eid", "T");
  EXPECT_EQ(tile.id, -1);
  EXPECT_EQ(tile.direction, -1);
  EXPECT_EQ(static_cast<int32_t>(tile.liquid), -1);
  EXPECT_EQ(tile.itemName, "");
  EXPECT_EQ(tile.collectibleName, "");
  EXPECT_FALSE(tile.walkable);
  EXPECT_EQ(countLogged("Error: getInt requires the value to be an int."), 3);
}

// The extra line overrides liquid 0, yet the tile keeps the colour from its file instead of taking
// a liquid colour.
TEST_F(TileTest, LiquidInADefinitionKeepsItsColour) {
  writeFile("dat/eid/tiles/a.eid", definition("LAKE", 20, "  liquid : 1;\n"));
  const Tile tile = loadTile("tiles/a.eid", "LAKE");
  EXPECT_EQ(tile.liquid, Liquid::Water);
  EXPECT_EQ(tile.color, (Rgb{0.25f, 0.5f, 0.75f}));
}

// The cases are a missing key, too few elements and a non-numeric element; each logs once and
// leaves black, and the id is still read.
TEST_F(TileTest, BadColourListsAreReportedAndBlack) {
  const std::vector<std::string> colours = {"", "  color : [0.1, 0.2];\n",
                                            "  color : [0.1, green, 0.3];\n"};
  for (const std::string& colour : colours) {
    // Logs pile up across iterations, so each case clears them to make its count exactly 1.
    vestrel::logHistory.clear();
    writeFile("dat/eid/tiles/a.eid", "T {\n  id : 3;\n" + colour + "}\n");
    const Tile tile = loadTile("tiles/a.eid", "T");
    EXPECT_EQ(tile.id, 3) << colour;
    EXPECT_EQ(tile.color, (Rgb{0.0f, 0.0f, 0.0f})) << colour;
    EXPECT_EQ(countLogged("Couldn't find color parameter for tile 'T'"), 1) << colour;
  }
}

// "0.5x" reads as 0.5 and "1e-1" as 0.1: trailing text is ignored and exponent form is accepted.
TEST_F(TileTest, ColourElementsNeedOnlyALeadingNumber) {
  writeFile("dat/eid/tiles/a.eid", "T {\n  color : [0.5x, 1e-1, 1];\n}\n");
  EXPECT_EQ(loadTile("tiles/a.eid", "T").color, (Rgb{0.5f, 0.1f, 1.0f}));
}

// A listed file that does not exist is reported once and the other files still load.
TEST_F(TileTest, LoaderFillsBothRegistriesLaterDefinitionsWinning) {
  writeFile("dat/eid/tiles/tile_lists.eid",
            "LISTS {\n  a.eid : true;\n  b.eid : true;\n  missing.eid : true;\n}\n");
  writeFile("dat/eid/tiles/a.eid", sectionList({"TILE_GRASS", "TILE_DUP", "TILE_OLD"}) +
                                       definition("TILE_GRASS", 1) + definition("TILE_DUP", 5) +
                                       definition("TILE_OLD", 9));
  // b.eid sorts after a.eid: its TILE_DUP replaces the first, and TILE_NEW takes id 9.
  writeFile("dat/eid/tiles/b.eid", sectionList({"TILE_DUP", "TILE_NEW"}) +
                                       definition("TILE_DUP", 6, "  walkable : true;\n") +
                                       definition("TILE_NEW", 9));
  loadTiles();

  // The four entries are GRASS, DUP, OLD and NEW; the second TILE_DUP replaces the first instead
  // of adding an entry.
  EXPECT_EQ(tileRegistry.size(), 4u);
  EXPECT_EQ(tileRegistry["TILE_DUP"].id, 6);
  EXPECT_TRUE(tileRegistry["TILE_DUP"].walkable);
  EXPECT_EQ(tileNamesById[1], "TILE_GRASS");
  // Id 5 still names TILE_DUP even though the registry entry now holds id 6: nothing removes the
  // earlier id mapping.
  EXPECT_EQ(tileNamesById[5], "TILE_DUP");
  EXPECT_EQ(tileNamesById[6], "TILE_DUP");
  // TILE_NEW takes id 9 from TILE_OLD because b.eid loads later.
  EXPECT_EQ(tileNamesById[9], "TILE_NEW");
  EXPECT_EQ(countLogged("Attempting to read from file 'dat/eid/tiles/missing.eid'"), 1);
  ASSERT_FALSE(vestrel::logHistory.empty());
  // The first and last log lines bracket the whole load.
  EXPECT_NE(vestrel::logHistory.front().find("Loading Tiles from files..."), std::string::npos);
  EXPECT_NE(vestrel::logHistory.back().find("Loaded Tiles!"), std::string::npos);
}

// The temporary directory holds no tile_lists.eid at all.
TEST_F(TileTest, MissingListsLoadNothingAndStillFinish) {
  loadTiles();
  EXPECT_TRUE(tileRegistry.empty());
  EXPECT_EQ(countLogged("Loaded Tiles!"), 1);
}

// A section named in the list but never defined still gets a registry entry, with the fallback id
// -1.
TEST_F(TileTest, SectionNamedButAbsentMapsIdMinusOne) {
  writeFile("dat/eid/tiles/tile_lists.eid", "LISTS {\n  a.eid : true;\n}\n");
  writeFile("dat/eid/tiles/a.eid", sectionList({"TILE_GHOST"}));
  loadTiles();
  EXPECT_EQ(tileNamesById[-1], "TILE_GHOST");
  EXPECT_EQ(tileRegistry["TILE_GHOST"].id, -1);
}

// The test uses count, not operator[], so it does not insert NOWHERE itself.
TEST_F(TileTest, MakeTileOfAnUnknownNameIsTheDefaultAndIsNotKept) {
  const Tile tile = makeTile("NOWHERE");
  EXPECT_EQ(tile.id, -1);
  // The default Tile is walkable, unlike a loaded tile whose walkable key is absent.
  EXPECT_TRUE(tile.walkable);
  EXPECT_EQ(tile.growthTarget, 1);
  EXPECT_FLOAT_EQ(tile.darkness, 1.0f);
  EXPECT_EQ(tile.collectibleName, "NULL");
  EXPECT_EQ(tile.itemName, "NULL");
  EXPECT_EQ(tile.replacement, "");
  EXPECT_EQ(tile.mob, nullptr);
  EXPECT_EQ(tile.container, nullptr);
  EXPECT_FALSE(tile.collectible || tile.hasItem || tile.changesOverTime || tile.lit);
  EXPECT_EQ(tile.color, (Rgb{0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(tileRegistry.count("NOWHERE"), 0u);
}

TEST_F(TileTest, MakeTileCopiesTheDefinition) {
  // operator[] creates the entry here; makeTile returns a copy, so changing that copy leaves the
  // registry alone.
  tileRegistry["TILE_SAND"].id = 3;
  Tile tile = makeTile("TILE_SAND");
  tile.id = 99;
  EXPECT_EQ(tileRegistry["TILE_SAND"].id, 3);
}

// ---------------------------------------------------------------------------------------------
// Liquids

TEST(Liquid, NamesAndFixedColours) {
  struct Case {
    int32_t liquid;
    std::string name;
    Rgba color;
  };
  // Ids 6 and -1 lie outside the named liquids and give an empty name and white; Fire (3) is left
  // out because its colour is random.
  const std::vector<Case> cases = {
      {0, "", {1.0f, 1.0f, 1.0f, 1.0f}},        {1, "Water", {0.0f, 0.6f, 1.0f, 1.0f}},
      {2, "Blood", {1.0f, 0.15f, 0.0f, 1.0f}},  {4, "Guts", {0.65f, 0.1f, 0.0f, 1.0f}},
      {5, "Mud", {0.6f, 0.4f, 0.3f, 1.0f}},     {6, "", {1.0f, 1.0f, 1.0f, 1.0f}},
      {-1, "", {1.0f, 1.0f, 1.0f, 1.0f}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(liquidName(static_cast<Liquid>(c.liquid)), c.name) << c.liquid;
    EXPECT_EQ(liquidColor(static_cast<Liquid>(c.liquid)), c.color) << c.liquid;
  }
  EXPECT_EQ(liquidName(Liquid::Fire), "Fire");
}

TEST(Liquid, FireFlickersThroughFourShades) {
  // Reseeding with the same value replays the draws; the test assumes each liquidColor call takes
  // exactly one std::rand() % 5.
  std::srand(1234);
  std::vector<int> draws;
  for (int i = 0; i < 200; ++i) draws.push_back(std::rand() % 5);
  std::srand(1234);
  // Draws 3 and 4 share 0.35, so five draws give four shades.
  const float greens[] = {0.65f, 0.15f, 1.0f, 0.35f, 0.35f};
  for (int draw : draws) {
    const Rgba color = liquidColor(Liquid::Fire);
    EXPECT_EQ(color, (Rgba{1.0f, greens[draw], 0.0f, 1.0f}));
  }
}

// A permanent liquid sets liquidAge to -1 and a temporary one sets it to 0. Permanent water is
// recoloured in biomes 3 and 4 but keeps the shown colour in biome 5, and Fire and Mud never
// change it.
TEST(Liquid, SetLiquidRecolours) {
  struct Case {
    Liquid liquid;
    bool permanent;
    int16_t biome;
    Rgb expected;
  };
  const Rgb base = {0.2f, 0.6f, 0.2f};
  const Rgb shown = {0.3f, 0.3f, 0.3f};
  const std::vector<Case> cases = {
      {Liquid::Water, true, 3, {0.0f, 0.5f, 0.4f}},
      {Liquid::Water, true, 4, {0.0f, 0.5f, 1.0f}},
      {Liquid::Water, true, 5, shown},
      {Liquid::Water, false, 5, {0.1f, 0.675f, 0.85f}},
      {Liquid::Blood, false, 0, {1.0f, 0.0f, 0.0f}},
      {Liquid::Guts, true, 0, {0.45f, 0.0f, 0.0f}},
      {Liquid::Fire, false, 4, shown},
      {Liquid::Mud, true, 3, shown},
  };
  for (const Case& c : cases) {
    Tile tile;
    tile.baseColor = base;
    tile.color = shown;
    tile.biome = c.biome;
    // Set to a nonzero value to show that setLiquid overwrites it.
    tile.liquidAge = 37;
    tile.setLiquid(c.liquid, c.permanent);
    EXPECT_EQ(tile.liquid, c.liquid);
    EXPECT_EQ(tile.liquidAge, c.permanent ? -1 : 0);
    // Compared channel by channel with FLOAT_EQ because the blended values need not be exact.
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(tile.color[i], c.expected[i]);
  }
}

TEST(Liquid, RemovingALiquidEasesBackToTheBaseColourOfTheCall) {
  vestrel::LerpStack& easings = vestrel::Engine::instance().lerpStack;
  // The lerp stack belongs to the engine singleton, so easings left by other tests would change
  // the size check.
  easings.clear();
  Tile tile;
  tile.baseColor = {0.2f, 0.6f, 0.2f};
  tile.color = {1.0f, 0.0f, 0.0f};
  tile.liquid = Liquid::Blood;
  tile.liquidAge = 12;
  tile.setLiquid(Liquid::None, false);
  EXPECT_EQ(tile.liquid, Liquid::None);
  EXPECT_EQ(tile.liquidAge, 0);
  // Three easings are pushed, one more than the two checked after the second step.
  EXPECT_EQ(easings.size(), 3u);
  tile.baseColor = {0.9f, 0.9f, 0.9f};  // a later change of the base does not move the goal

  // Red eases from 1.0 toward 0.2, and 1.0 + (0.2 - 1.0) * 0.5 = 0.6, so 250 ms is half its
  // course.
  vestrel::stepLerpStack(easings, 250.0);
  EXPECT_NEAR(tile.color[0], 0.6f, 1e-5f);
  vestrel::stepLerpStack(easings, 250.0);
  // The goal is the base colour at the time of the call, not the 0.9 grey set afterwards.
  EXPECT_EQ(tile.color, (Rgb{0.2f, 0.6f, 0.2f}));
  EXPECT_TRUE(easings.empty());
}

// ---------------------------------------------------------------------------------------------
// Glyphs

TEST_F(TileTest, GlyphsFirstKeyWinsAndShortEntriesAreSkipped) {
  // Both grass keys map id 1, and a_grass's G wins although b_grass comes first in the file. short
  // has too few elements and wordy a non-numeric id, so both are skipped.
  writeFile("dat/eid/tiles.eid",
            "TILES {\n  b_grass : [g, 1];\n  a_grass : [G, 1];\n  sand : [s, 3];\n"
            "  short : [x];\n  wordy : [y, many];\n  cyrillic : [Г, 104];\n}\n");
  std::map<int32_t, std::string> glyphs;
  loadTileGlyphs(glyphs);
  // The multi-byte Cyrillic glyph is kept whole as a string.
  EXPECT_EQ(glyphs, (std::map<int32_t, std::string>{{1, "G"}, {3, "s"}, {104, "Г"}}));
  EXPECT_EQ(countLogged("Skipped tile glyph 'short'"), 1);
  EXPECT_EQ(countLogged("Skipped tile glyph 'wordy'"), 1);
}

// No tiles.eid is written here, so the loader logs that it cannot find the file and leaves the map
// empty.
TEST_F(TileTest, MissingGlyphFileGivesNoGlyphs) {
  std::map<int32_t, std::string> glyphs;
  loadTileGlyphs(glyphs);
  EXPECT_TRUE(glyphs.empty());
  EXPECT_EQ(countLogged("can't find file."), 1);
}

}  // namespace
