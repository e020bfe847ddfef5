/*
 * Checks the colour and glyph functions the map draws with. The fixture builds a World and a Tile,
 * and each test changes them field by field. The cellColor cases give its lighting rule: the tile
 * colour is divided by darkTime times darkness, unlit cells go black at deep night or in the cave,
 * and a zero divisor gives full intensity. Glyphs and colours are also checked for creatures,
 * liquids, items and the player's clothes. The random fire and grey draws are checked on the set
 * of values they reach, and flashlightFactor on a cone of cells around a fixed player.
 */
#include "game/screens/map_colors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>

#include "game/rules/mob.h"
#include "game/rules/world.h"
#include "game/screens/map_glyphs.h"

namespace {

::testing::AssertionResult isFinite(const ImVec4& c) {
  // Passes only when all four components are finite, and prints the colour otherwise, so a NaN
  // from a zero divisor shows its values in the failure.
  if (std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z) && std::isfinite(c.w))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << c.x << ", " << c.y << ", " << c.z << ", " << c.w << ")";
}

void expectColor(const ImVec4& actual, const ImVec4& expected) {
  EXPECT_TRUE(isFinite(actual));
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
  EXPECT_NEAR(actual.z, expected.z, 1e-5f);
  EXPECT_NEAR(actual.w, expected.w, 1e-5f);
}

class MapColorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tile's blue channel is 0, so the full-intensity cases expect it to stay 0 while red and
    // green go to 1.
    tile.id = 1;
    tile.color = {0.4f, 0.2f, 0.0f};
  }
  // The tile points at the fixture's own mob, so the mob outlives every call that reads the tile.
  void placeMob(MobKind kind, float health) {
    mob.kind = kind;
    mob.health = health;
    tile.mob = &mob;
  }
  World world;
  Tile tile;
  Mob mob;
};

struct LightCase {
  float hour;
  bool inCave;
  float darkTime;
  float darkness;
  ImVec4 expected;
};

TEST_F(MapColorsTest, CellColourDimsByNightAndCaveAndGoesBlackWhereUnlit) {
  // Each expected colour is the tile colour divided by darkTime times darkness: 0.4 / (5 × 1) =
  // 0.08, 0.4 / (10 × 0.5) = 0.08, and 10 × 0.1 = 1 leaves it unchanged. Hour 5.9 still counts as
  // night (0.4 / 2 = 0.2), while 6.0 is day.
  const LightCase cases[] = {
      {12, false, 10, 1.0f, {0.4f, 0.2f, 0, 1}},       // by day the tile's own colour
      {22, false, 10, 1.0f, {0, 0, 0, 1}},             // deep night, unlit: black
      {22, false, 5, 1.0f, {0.08f, 0.04f, 0, 1}},       // dusk: divided
      {22, false, 10, 0.1f, {0.4f, 0.2f, 0, 1}},        // lit to 0.1 at darkTime 10
      {22, false, 10, 0.5f, {0.08f, 0.04f, 0, 1}},
      {12, true, 4, 1.0f, {0, 0, 0, 1}},               // cave, unlit: black at any hour
      {12, true, 4, 0.25f, {0.4f, 0.2f, 0, 1}},         // cave, lit to 0.25: unchanged
      {5.9f, false, 2, 1.0f, {0.2f, 0.1f, 0, 1}},
      {6.0f, false, 10, 1.0f, {0.4f, 0.2f, 0, 1}},
      {22, false, 10, 0.0f, {1, 1, 0, 1}},             // nothing to divide by: full or 0
      {22, false, 0, 0.5f, {1, 1, 0, 1}},
  };
  for (const LightCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "hour " << c.hour << " cave " << c.inCave << " darkTime " << c.darkTime
                                      << " darkness " << c.darkness);
    world.hour = c.hour;
    world.map.inCave = c.inCave;
    world.darkTime = c.darkTime;
    expectColor(cellColor(world, tile, c.darkness), c.expected);
  }
}

struct MobCase {
  MobKind kind;
  float health;
  std::string glyph;
  ImVec4 dayColor;
};

TEST_F(MapColorsTest, CreaturesHaveTheirLetterAndColourAndAtNightShowAtFullIntensity) {
  const MobCase cases[] = {
      {MobKind::Zombie, 10, "B", {0, 1, 0, 1}},  {MobKind::Chicken, 10, "D", {1, 1, 1, 1}},
      {MobKind::Human, 10, "C", {1, 1, 1, 1}},   {MobKind::Frog, 10, "F", {0, 0.7f, 0, 1}},
      {MobKind::Cat, 10, "G", {1, 1, 1, 1}},     {MobKind::Bull, 10, "a", {1, 1, 1, 1}},
      {MobKind::Frog, 0, "F", {1, 0, 0, 1}},
  };
  for (const MobCase& c : cases) {
    SCOPED_TRACE(c.glyph);
    placeMob(c.kind, c.health);
    world.hour = 12;
    EXPECT_EQ(tileGlyph(world, tile), c.glyph);
    // At noon a living creature shows its kind's colour, and the frog with health 0 shows red
    // instead.
    expectColor(cellColor(world, tile, 0.0f), c.dayColor);
    // The creature layer asks with darkness 0: every component above 0 at full intensity.
    world.hour = 23;
    world.darkTime = 10;
    ImVec4 night = cellColor(world, tile, 0.0f);
    expectColor(night, ImVec4(c.dayColor.x > 0 ? 1.f : 0.f, c.dayColor.y > 0 ? 1.f : 0.f,
                              c.dayColor.z > 0 ? 1.f : 0.f, 1));
  }
}

TEST_F(MapColorsTest, TileGlyphsComeFromTheGlyphTableWithPermanentWaterAndAMissingId) {
  // Water with a non-negative age still shows the table glyph, age -1 shows "?", and an id absent
  // from the table gives an empty glyph.
  world.tileGlyphs[1] = "g";
  EXPECT_EQ(tileGlyph(world, tile), "g");
  tile.liquid = Liquid::Water;
  tile.liquidAge = 3;
  EXPECT_EQ(tileGlyph(world, tile), "g");
  tile.liquidAge = -1;
  EXPECT_EQ(tileGlyph(world, tile), "?");
  tile.liquid = Liquid::None;
  tile.id = 77;
  EXPECT_EQ(tileGlyph(world, tile), "");
}

TEST_F(MapColorsTest, ItemGlyphAndColour) {
  world.itemSprites["SCRAP"] = "%";
  // itemColors is a global map, so its entries are erased at the end.
  itemColors["SCRAP"] = {0.3f, 0.6f, 0.9f};
  // Before hasItem is set the tile has no item, which yields red and the "!" mark.
  expectColor(itemColor(world, tile), ImVec4(1, 0, 0, 1));
  EXPECT_EQ(itemGlyph(world, tile), "!");
  tile.hasItem = true;
  tile.itemName = "SCRAP";
  EXPECT_EQ(itemGlyph(world, tile), "%");
  world.darkTime = 1;
  tile.darkness = 1;
  expectColor(itemColor(world, tile), ImVec4(0.3f, 0.6f, 0.9f, 1));
  world.darkTime = 10;
  tile.darkness = 0.1f;  // never black, even at night, unlike the tile under it
  expectColor(itemColor(world, tile), ImVec4(0.3f, 0.6f, 0.9f, 1));
  tile.darkness = 0.0f;
  // Darkness 0 is the zero-divisor case: each channel above 0 becomes 1.
  expectColor(itemColor(world, tile), ImVec4(1, 1, 1, 1));
  tile.itemName = "NO_SPRITE";
  EXPECT_EQ(itemGlyph(world, tile), "!");
  itemColors.erase("SCRAP");
  itemColors.erase("NO_SPRITE");
}

TEST_F(MapColorsTest, PlayerColourIsTheClothesTintedByWhatCoversThem) {
  world.inventory.clothesColor = {0.2f, 0.4f, 0.6f};
  expectColor(playerColor(world), ImVec4(0.2f, 0.4f, 0.6f, 1));
  // Each expected value is the mean of the clothes and a tint: water gives 0.1 = (0.2 + 0) / 2 and
  // 0.7 = (0.6 + 0.8) / 2, and blood gives 0.325 = (0.2 + 0.45) / 2. Mud leaves the clothes
  // unchanged.
  world.player.coveredIn = Liquid::Water;
  expectColor(playerColor(world), ImVec4(0.1f, 0.2f, 0.7f, 1));
  world.player.coveredIn = Liquid::Blood;
  expectColor(playerColor(world), ImVec4(0.325f, 0.2f, 0.3f, 1));
  world.player.coveredIn = Liquid::Mud;
  expectColor(playerColor(world), ImVec4(0.2f, 0.4f, 0.6f, 1));
}

TEST_F(MapColorsTest, FireAndGreyShadesAreDrawnFromTheirTables) {
  // A fixed seed makes the draws repeat from run to run. With it, 400 draws reach each entry of
  // both tables.
  std::srand(7);
  std::set<float> fire, grey;
  for (int i = 0; i < 400; ++i) {
    ImVec4 f = randomFireColor();
    EXPECT_EQ(f.x, 1.0f);
    EXPECT_EQ(f.z, 0.0f);
    fire.insert(f.y);
    ImVec4 g = randomGrayColor();
    EXPECT_TRUE(g.x == g.y && g.y == g.z);
    grey.insert(g.x);
  }
  EXPECT_EQ(fire, (std::set<float>{0.65f, 0.15f, 1.0f, 0.35f}));
  EXPECT_EQ(grey, (std::set<float>{0.5f, 0.55f, 0.6f, 0.35f}));
  tile.liquid = Liquid::Fire;
  EXPECT_TRUE(fire.count(cellColor(world, tile, 1.0f).y));
  tile.liquid = Liquid::None;
  // A burnt tile is drawn in a grey of 0.45, not in its own colour.
  tile.burnCount = 2;
  expectColor(cellColor(world, tile, 1.0f), ImVec4(0.45f, 0.45f, 0.45f, 1));
}

struct ConeCase {
  int32_t facing;
  int32_t row, column;
  float factor;
};

TEST(FlashlightTest, TheConeReachesTenCellsInTheFacingDirection) {
  const int32_t px = 15, py = 15;
  // Inside the cone the factor is the forward distance over 10. For example, (10,10) facing 0 is 5
  // ahead and 5 aside, giving 0.5. A cell that is further aside than ahead, such as (10,9), or
  // behind, or 10 or more ahead gets 1, and the player's own cell gets 0.
  const ConeCase cases[] = {
      {0, 15, 15, 0.0f}, {0, 14, 15, 0.1f}, {0, 10, 10, 0.5f}, {0, 10, 9, 1.0f},  {0, 5, 15, 1.0f},
      {0, 5, 5, 1.0f},   {0, 4, 15, 1.0f},  {0, 16, 15, 1.0f}, {1, 16, 15, 0.1f}, {1, 25, 25, 1.0f},
      {1, 20, 11, 0.5f}, {1, 14, 15, 1.0f}, {2, 15, 12, 0.3f}, {2, 12, 12, 0.3f}, {2, 11, 12, 1.0f},
      {2, 15, 16, 1.0f}, {3, 15, 24, 0.9f}, {3, 15, 26, 1.0f}, {3, 18, 18, 0.3f}, {3, 15, 14, 1.0f},
  };
  for (const ConeCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "facing " << c.facing << " at " << c.row << "," << c.column);
    EXPECT_FLOAT_EQ(flashlightFactor(true, c.facing, px, py, c.row, c.column), c.factor);
    // With the flashlight off each case gets 1, the unlit value.
    EXPECT_EQ(flashlightFactor(false, c.facing, px, py, c.row, c.column), 1.0f);
  }
}

TEST(FlashlightTest, AtDeepNightTheConeShowsDistanceOneInDayColoursAndFarCellsBlack) {
  World world;
  world.hour = 23;
  world.darkTime = 10;
  Tile tile;
  tile.color = {0.05f, 0.05f, 0.05f};
  tile.darkness = 1.0f;
  // Facing 1 from (0,0), row n gets factor n / 10, so the divisor 10 × n / 10 is n and the colour
  // is 0.05 / n. From n = 10 the factor is 1, equal to the tile's darkness, and the cell is black.
  for (int32_t n = 1; n <= 11; ++n) {
    float f = flashlightFactor(true, 1, 0, 0, n, 0);
    ImVec4 c = cellColor(world, tile, std::min(f, tile.darkness));
    SCOPED_TRACE(n);
    EXPECT_NEAR(c.x, n >= 10 ? 0.0f : 0.05f / static_cast<float>(n), 1e-5f);
  }
}

}  // namespace
