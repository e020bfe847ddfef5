/*
 * Tests the crafting window and the selected-block window by driving them with the fixture's mouse
 * helpers (click, select, shows) and then checking the game state held in caves. Each test starts
 * with three windows placed side by side and a recipe book holding MATCH and CAMPFIRE, both made
 * from ROCK and STICK. Most selected-block actions run as rows of one parameterised test. Each row
 * gives a setup, an optional inventory line to select, the clicks in order, and the per-item
 * counts before and after. The counts cover five places: carried, equipped, on the ground, in
 * containers and on corpses.
 */
#include "game/screens/crafting_windows.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game/screens/player_windows.h"
#include "tests/screens/windows_fixture.h"

namespace caves_test {
namespace {

class CraftingWindowsTest : public WindowsTest {
 public:
  // The base setup runs first. The three windows do not overlap: inventory spans x 0 to 400,
  // crafting 410 to 910, and selected block 920 to 1330.
  void SetUp() override {
    WindowsTest::SetUp();
    windows = {
        {drawInventoryWindow, {0, 0}, {400, 300}},
        {drawCraftingWindow, {410, 0}, {500, 700}},
        {drawSelectedBlockWindow, {920, 0}, {410, 700}},
    };
    // Both recipes use ROCK and STICK, so searching either material lists both; for STICK the
    // related order is MATCH and then CAMPFIRE.
    caves.world.recipeBook.addRecipe("MATCH", {{"ROCK", 1}, {"STICK", 1}});
    caves.world.recipeBook.addRecipe("CAMPFIRE", {{"ROCK", 2}, {"STICK", 3}});
  }

  void search(const std::string& material) {
    // strncpy copies at most size minus one bytes and zero-pads the rest of that span. So "MATCH"
    // typed after "LILYPAD" leaves no trailing "AD", and a longer material is cut short.
    std::strncpy(caves.recipeSearch, material.c_str(), sizeof caves.recipeSearch - 1);
  }

  // Opens the crafting window and picks the recipe from the search list, with the mouse.
  void pickRecipe(const std::string& material, const std::string& recipe, int n = 0) {
    // The ASSERTs here only return from this helper on failure; the calling test goes on, with
    // gtest marking it failed.
    caves.craftingOpen = true;
    search(material);
    ASSERT_TRUE(click("Crafting", "Search for Recipes"));
    ASSERT_TRUE(click("Crafting", recipe, n));
  }

  // The pointer stored in selectedTile refers into the chunk, so the tile must stay in place for
  // as long as the selection is used.
  Tile& pick(int32_t x, int32_t y) {
    caves.selectedTile = &tileAt(x, y);
    return tileAt(x, y);
  }
};

// The same recipe listed twice (a second game start adds its name again): the second line is
// its own line for the mouse.
TEST_F(CraftingWindowsTest, SecondOfTwoEqualRecipeLinesIsClickable) {
  // Adding an existing name appends another entry instead of replacing it, which gives the related
  // list a third line, at index 2.
  caves.world.recipeBook.addRecipe("MATCH", {{"ROCK", 1}, {"STICK", 1}});
  ASSERT_EQ(caves.world.recipeBook.getRelatedRecipes("STICK"),
            (std::vector<std::string>{"MATCH", "CAMPFIRE", "MATCH"}));
  // n = 1 clicks the second line whose text is "MATCH"; the recorded index is its place in the
  // related list (2), not 1.
  pickRecipe("STICK", "MATCH", 1);
  EXPECT_EQ(caves.selectedRecipeIndex, 2);
  EXPECT_EQ(caves.selectedRecipe, "MATCH");
}

TEST_F(CraftingWindowsTest, CraftTakesTheIngredientsAndGivesTheResult) {
  carry("ROCK", 3);
  carry("STICK", 1);
  pickRecipe("ROCK", "MATCH");
  EXPECT_TRUE(shows("Crafting", "-RequiredComponents-ROCKx1STICKx1"));
  ASSERT_TRUE(click("Crafting", "Craft Item"));
  // The counts fields run carried, equipped, on ground, in containers, on corpses. One ROCK of
  // three is used, leaving 2 carried.
  EXPECT_EQ(counts("ROCK"), (ItemCounts{2, 0, 0, 0, 0}));
  EXPECT_EQ(counts("STICK"), ItemCounts{});
  EXPECT_EQ(counts("MATCH"), (ItemCounts{1, 0, 0, 0, 0}));
  // Once the STICK stack is used up, the item selection is back at index 0.
  EXPECT_EQ(caves.selectedItemIndex, 0);
  // items and labels are parallel vectors and must stay the same length after every change to the
  // inventory.
  EXPECT_EQ(caves.world.inventory.items.size(), caves.world.inventory.labels.size());
  // Short of a stick now: nothing changes.
  ASSERT_TRUE(click("Crafting", "Craft Item"));
  EXPECT_EQ(counts("ROCK"), (ItemCounts{2, 0, 0, 0, 0}));
  EXPECT_EQ(counts("MATCH"), (ItemCounts{1, 0, 0, 0, 0}));
}

TEST_F(CraftingWindowsTest, SavingARecipeListsItAndTurnsTheButtonToUnsave) {
  pickRecipe("ROCK", "CAMPFIRE");
  ASSERT_TRUE(click("Crafting", "Save CAMPFIRE Recipe"));
  EXPECT_TRUE(caves.world.recipeBook.savedRecipes.count("CAMPFIRE"));
  EXPECT_TRUE(shows("Crafting", "Unsave CAMPFIRE Recipe"));
  // Clearing the selection means the check further down proves that clicking the saved line is
  // what sets it again.
  caves.selectedRecipe.clear();
  ASSERT_TRUE(click("Crafting", "Saved Recipes"));
  ASSERT_TRUE(click("Crafting", "CAMPFIRE"));
  EXPECT_EQ(caves.selectedRecipe, "CAMPFIRE");
  ASSERT_TRUE(click("Crafting", "Unsave CAMPFIRE Recipe"));
  EXPECT_TRUE(caves.world.recipeBook.savedRecipes.empty());
}

TEST_F(CraftingWindowsTest, CloseButtonClosesTheWindow) {
  caves.craftingOpen = true;
  ASSERT_TRUE(click("Crafting", "Close Crafting Window"));
  EXPECT_FALSE(caves.craftingOpen);
  // The comma operator draws a frame first and then reads the window's text; a closed window
  // contributes no text.
  EXPECT_EQ((show(), textOf("Crafting")), "");
}

// One action of the selected-block window, with the counts of the items it touches before and
// after: nothing made from nothing, nothing lost.
struct CountChange {
  std::string id;
  ItemCounts before;
  ItemCounts after;
};

struct BlockCase {
  std::string name;
  // Runs after the tile at (5, 6) is picked and receives that tile, so items, containers and
  // creatures land on the selected place.
  std::function<void(CraftingWindowsTest&, Tile&)> setUp;
  std::string selectLine;  // the inventory line clicked first; empty: none
  std::vector<std::string> clicks;  // texts clicked in "Selected Block", in order
  std::vector<CountChange> changes;
  std::string message;  // the last action-log line afterwards; empty: no line
};

// gtest calls this to name a failing parameter by its case name instead of printing the struct's
// bytes.
void PrintTo(const BlockCase& c, std::ostream* out) { *out << c.name; }

class BlockActionTest : public CraftingWindowsTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(BlockActionTest, CountsBeforeAndAfter) {
  const BlockCase& c = GetParam();
  Tile& tile = pick(5, 6);
  c.setUp(*this, tile);
  // The before counts are checked first, so a setup that does not produce the intended state fails
  // here rather than hiding behind the after counts.
  for (const CountChange& change : c.changes) {
    EXPECT_EQ(counts(change.id), change.before) << change.id;
  }
  // With an empty line nothing is selected, so the action runs with whatever selection the
  // inventory starts with.
  if (!c.selectLine.empty()) {
    ASSERT_TRUE(select(c.selectLine));
  }
  for (const std::string& text : c.clicks) {
    ASSERT_TRUE(click("Selected Block", text));
  }
  // One more frame is drawn after the last click, before the after counts and the log line are
  // read.
  show();
  for (const CountChange& change : c.changes) {
    EXPECT_EQ(counts(change.id), change.after) << change.id;
  }
  EXPECT_EQ(lastMessage(), c.message);
  EXPECT_EQ(caves.world.inventory.items.size(), caves.world.inventory.labels.size());
}

// Each helper fills one of the five places, e.g. plus(carried(1), onGround(1)) gives {1, 0, 1, 0,
// 0}.
ItemCounts carried(int n) { return {n, 0, 0, 0, 0}; }
ItemCounts equipped(int n) { return {0, n, 0, 0, 0}; }
ItemCounts onGround(int n) { return {0, 0, n, 0, 0}; }
ItemCounts inContainer(int n) { return {0, 0, 0, n, 0}; }
ItemCounts onCorpse(int n) { return {0, 0, 0, 0, n}; }
ItemCounts plus(ItemCounts a, ItemCounts b) {
  return {a.carried + b.carried, a.equipped + b.equipped, a.onGround + b.onGround,
          a.inContainers + b.inContainers, a.onCorpses + b.onCorpses};
}

// Marks the tile as holding one collectible ground item of that id, with no container attached.
void groundItem(Tile& tile, const std::string& id) {
  tile.hasItem = true;
  tile.itemName = id;
  tile.collectible = true;
}

// The name generator uses each case's name, so names must be unique and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    SelectedBlock, BlockActionTest,
    ::testing::Values(
        BlockCase{"DropOneOfTwo", [](CraftingWindowsTest& t, Tile&) { t.carry("ROCK", 2); },
                  "Rock x 2", {"Drop Selected Item"},
                  {{"ROCK", carried(2), plus(carried(1), onGround(1))}}, ""},
        BlockCase{"DropOnAnItem",
                  [](CraftingWindowsTest& t, Tile& tile) {
                    t.carry("ROCK", 1);
                    groundItem(tile, "SCRAP");
                  },
                  "Rock", {"Drop Selected Item"},
                  {{"ROCK", carried(1), carried(1)}, {"SCRAP", onGround(1), onGround(1)}},
                  "There is already an item on that space."},
        BlockCase{"DropWithNothingSelected", [](CraftingWindowsTest& t, Tile&) { t.carry("ROCK", 1); },
                  "", {"Drop Selected Item"}, {{"ROCK", carried(1), carried(1)}}, ""},
        BlockCase{"PutOneOfTwo",
                  [](CraftingWindowsTest& t, Tile& tile) {
                    t.carry("MEAT", 2);
                    // addContainer returns the new container by reference, which lets
                    // TakeFromContainer fill it in the same expression.
                    t.chunk->addContainer(tile);
                  },
                  "Raw Meat x 2", {"Container", "Put selected item in Container"},
                  {{"MEAT", carried(2), plus(carried(1), inContainer(1))}}, ""},
        BlockCase{"PutTheLast",
                  [](CraftingWindowsTest& t, Tile& tile) {
                    t.carry("MEAT", 1);
                    t.chunk->addContainer(tile);
                  },
                  "Raw Meat", {"Container", "Put selected item in Container"},
                  {{"MEAT", carried(1), inContainer(1)}}, ""},
        BlockCase{"TakeFromContainer",
                  [](CraftingWindowsTest& t, Tile& tile) {
                    t.chunk->addContainer(tile).addItem(makeItem("LEATHER"), 2);
                  },
                  "", {"Container", "Leather x 2", "Take Item"},
                  {{"LEATHER", inContainer(2), carried(2)}}, ""},
        BlockCase{"TakeFromCorpse",
                  [](CraftingWindowsTest& t, Tile& tile) {
                    // A frog at health 0 is a corpse; it carries MEAT and LEATHER, and only the
                    // clicked Raw Meat moves to the inventory.
                    t.placeMob(MobKind::Frog, tile.x, tile.y, 0.0f);
                  },
                  "", {"Corpse", "Raw Meat", "Take Item"},
                  {{"MEAT", onCorpse(1), carried(1)}, {"LEATHER", onCorpse(1), onCorpse(1)}}, ""},
        BlockCase{"CollectGroundItem",
                  [](CraftingWindowsTest&, Tile& tile) { groundItem(tile, "ROCK"); }, "",
                  {"Collect"}, {{"ROCK", onGround(1), carried(1)}},
                  "You collect an item off the ground."},
        BlockCase{"CollectHarvest",
                  [](CraftingWindowsTest&, Tile& tile) {
                    // The whole tile is replaced, so the picked tile's coordinates are copied onto
                    // the fresh grass tile first; otherwise the replacement would take the fresh
                    // tile's own coordinates.
                    Tile grass = makeTile("TILE_TALLGRASS");
                    grass.x = tile.x;
                    grass.y = tile.y;
                    tile = grass;
                  },
                  "", {"Collect"}, {{"PLANT_FIBER", ItemCounts{}, carried(1)}},
                  "You collect an item off the ground."},
        BlockCase{"CollectFullChest",
                  [](CraftingWindowsTest& t, Tile& tile) {
                    // A chest still holding a rock refuses collection; both the chest and the rock
                    // stay where they are.
                    groundItem(tile, "CHEST");
                    t.chunk->addContainer(tile).addItem(makeItem("ROCK"), 1);
                  },
                  "", {"Collect"},
                  {{"CHEST", onGround(1), onGround(1)}, {"ROCK", inContainer(1), inContainer(1)}},
                  "This container still contains items."},
        BlockCase{"CollectEmptyChest",
                  [](CraftingWindowsTest& t, Tile& tile) {
                    groundItem(tile, "CHEST");
                    t.chunk->addContainer(tile);
                  },
                  "", {"Collect"}, {{"CHEST", onGround(1), carried(1)}},
                  "You collect an item off the ground."},
        BlockCase{"BurnWithAMatch",
                  [](CraftingWindowsTest& t, Tile&) {
                    t.carry("MATCH", 2);
                    // equip(0) takes one MATCH of the two-item stack into the hand, which is why
                    // the before counts show one carried and one equipped; Burn uses up only the
                    // equipped one.
                    t.caves.world.inventory.equip(0);
                  },
                  "", {"Burn"}, {{"MATCH", plus(carried(1), equipped(1)), carried(1)}}, ""},
        BlockCase{"BurnWithALighter",
                  [](CraftingWindowsTest& t, Tile&) {
                    // A lighter survives burning: it is still equipped afterwards.
                    t.carry("LIGHTER", 1);
                    t.caves.world.inventory.equip(0);
                  },
                  "", {"Burn"}, {{"LIGHTER", equipped(1), equipped(1)}}, ""},
        BlockCase{"PlaceWall", [](CraftingWindowsTest& t, Tile&) { t.carry("ROCK", 2); }, "",
                  {"Building Options", "Place Wall ( 1 x Rock )"},
                  {{"ROCK", carried(2), carried(1)}}, ""},
        BlockCase{"PlaceFloorOnAnItem",
                  [](CraftingWindowsTest& t, Tile& tile) {
                    t.carry("ROCK", 1);
                    groundItem(tile, "SCRAP");
                  },
                  "", {"Building Options", "Place Floor ( 1 x Rock )"},
                  {{"ROCK", carried(1), carried(1)}, {"SCRAP", onGround(1), onGround(1)}},
                  "You can't build there: something is in the way."},
        BlockCase{"PlaceWallOnACreature",
                  [](CraftingWindowsTest& t, Tile& tile) {
                    t.carry("ROCK", 1);
                    // A chicken at health 10 is alive, yet the counts still report its MEAT in the
                    // corpse field, both before and after the refused build.
                    t.placeMob(MobKind::Chicken, tile.x, tile.y, 10.0f);
                  },
                  "", {"Building Options", "Place Wall ( 1 x Rock )"},
                  {{"ROCK", carried(1), carried(1)}, {"MEAT", onCorpse(1), onCorpse(1)}},
                  "You can't build there: something is in the way."}),
    [](const ::testing::TestParamInfo<BlockCase>& info) { return info.param.name; });

// A dropped item leaves the ground marked collectible. Once it is picked up again, "Collect"
// offers the bare ground, whose harvest is not defined: it gives nothing and keeps the tile.
TEST_F(CraftingWindowsTest, GroundOfAPickedUpItemGivesNothing) {
  carry("ROCK", 1);
  Tile& tile = pick(2, 2);
  ASSERT_TRUE(select("Rock"));
  ASSERT_TRUE(click("Selected Block", "Drop Selected Item"));
  // Collecting the dropped rock clears the selection, so the tile must be picked again before the
  // second Collect.
  ASSERT_TRUE(click("Selected Block", "Collect"));
  EXPECT_EQ(counts("ROCK"), (ItemCounts{1, 0, 0, 0, 0}));
  EXPECT_EQ(caves.selectedTile, nullptr);
  // The tile's id after pickup is kept so the failed second Collect can be shown to leave the tile
  // unchanged.
  const int32_t grass = tile.id;
  const size_t stacks = caves.world.inventory.items.size();
  pick(2, 2);
  ASSERT_TRUE(click("Selected Block", "Collect"));
  EXPECT_EQ(lastMessage(), "You can't collect that.");
  EXPECT_EQ(caves.world.inventory.items.size(), stacks);
  EXPECT_EQ(counts("ROCK"), (ItemCounts{1, 0, 0, 0, 0}));
  EXPECT_EQ(tile.id, grass);
  EXPECT_EQ(tile.x, 2);
  EXPECT_EQ(tile.y, 2);
}

TEST_F(CraftingWindowsTest, DroppedChestBecomesAnEmptyContainer) {
  carry("CHEST", 1);
  Tile& tile = pick(7, 8);
  ASSERT_TRUE(select("Chest"));
  ASSERT_TRUE(click("Selected Block", "Drop Selected Item"));
  ASSERT_NE(tile.container, nullptr);
  // Dropping the chest adds exactly one container to the chunk and links it from the tile.
  EXPECT_EQ(chunk->containers.size(), 1u);
  EXPECT_TRUE(shows("Selected Block", "Itemontile:CHEST"));
  EXPECT_TRUE(shows("Selected Block", "Container"));
  EXPECT_TRUE(shows("Selected Block", "Collect"));
}

// A wall stays where it was built: "Burn" afterwards lights the wall's place, not (0, 0).
TEST_F(CraftingWindowsTest, BuiltWallKeepsItsPlace) {
  carry("ROCK", 1);
  Tile& tile = pick(12, 17);
  // A non-default biome shows that building a wall replaces the tile's id but keeps its biome and
  // coordinates.
  tile.biome = 4;
  ASSERT_TRUE(click("Selected Block", "Building Options"));
  ASSERT_TRUE(click("Selected Block", "Place Wall ( 1 x Rock )"));
  EXPECT_EQ(tile.id, makeTile("TILE_STONE").id);
  EXPECT_EQ(tile.x, 12);
  EXPECT_EQ(tile.y, 17);
  EXPECT_EQ(tile.biome, 4);
  // Once the tile is a wall, Building Options is no longer offered.
  EXPECT_FALSE(shows("Selected Block", "Building Options"));
  carry("LIGHTER", 1);
  caves.world.inventory.equip(0);
  ASSERT_TRUE(click("Selected Block", "Burn"));
  EXPECT_EQ(tile.liquid, Liquid::Fire);
  EXPECT_LT(tile.darkness, 1.0f);
  // The origin stays fully dark, so the fire was lit at (12, 17) and not at a default place.
  EXPECT_EQ(tileAt(0, 0).darkness, 1.0f);
}

TEST_F(CraftingWindowsTest, BurnWithAMatchUsesItUp) {
  // A single equipped match leaves nothing behind after burning: the weapon slot is empty and Burn
  // is no longer offered.
  carry("MATCH", 1);
  caves.world.inventory.equip(0);
  Tile& tile = pick(3, 20);
  ASSERT_TRUE(click("Selected Block", "Burn"));
  EXPECT_EQ(tile.liquid, Liquid::Fire);
  EXPECT_LT(tile.darkness, 1.0f);
  EXPECT_EQ(counts("MATCH"), ItemCounts{});
  EXPECT_FALSE(caves.world.inventory.hasEquipped(EquipSlot::Weapon));
  EXPECT_FALSE(shows("Selected Block", "Burn"));
}

// A crafted result that stacks joins the carried stack of its id.
TEST_F(CraftingWindowsTest, CraftedResultJoinsItsCarriedStack) {
  carry("MATCH", 2);
  // The stacks are MATCH at 0, ROCK at 1 and STICK at 2. Crafting removes the last two and adds
  // one MATCH to the first, giving one stack of 3.
  carry("ROCK", 1);
  carry("STICK", 1);
  pickRecipe("STICK", "MATCH");
  ASSERT_TRUE(select("Stick"));
  ASSERT_EQ(caves.selectedItemIndex, 2);
  ASSERT_TRUE(click("Crafting", "Craft Item"));
  ASSERT_EQ(caves.world.inventory.items.size(), 1u);
  EXPECT_EQ(caves.world.inventory.labels[0], "Match x 3");
  EXPECT_EQ(caves.selectedItemIndex, 0);
}

TEST_F(CraftingWindowsTest, SearchListsOnlyRecipesOfTheMaterial) {
  caves.craftingOpen = true;
  // LILYPAD is in neither recipe, so neither name is listed.
  search("LILYPAD");
  ASSERT_TRUE(click("Crafting", "Search for Recipes"));
  EXPECT_FALSE(shows("Crafting", "MATCH"));
  EXPECT_FALSE(shows("Crafting", "CAMPFIRE"));
  search("MATCH");
  EXPECT_TRUE(shows("Crafting", "MATCH"));
  EXPECT_FALSE(shows("Crafting", "CAMPFIRE"));
}

TEST_F(CraftingWindowsTest, LivingCreatureOverAContainerShowsTheContainer) {
  Tile& tile = pick(9, 9);
  chunk->addContainer(tile);
  // A creature at health 35 is alive, so the container shows and no corpse does; setting its
  // health to 0 makes Corpse appear.
  placeMob(MobKind::Human, 9, 9, 35.0f);
  EXPECT_TRUE(shows("Selected Block", "Container"));
  EXPECT_FALSE(shows("Selected Block", "Corpse"));
  tile.mob->health = 0.0f;
  EXPECT_TRUE(shows("Selected Block", "Corpse"));
}

TEST_F(CraftingWindowsTest, CorpseWithoutItemsOffersNothingToTake) {
  pick(9, 9);
  // A human at health 0 is a corpse with no items, so opening it offers no Take Item.
  placeMob(MobKind::Human, 9, 9, 0.0f);
  ASSERT_TRUE(click("Selected Block", "Corpse"));
  EXPECT_FALSE(shows("Selected Block", "Take Item"));
}

}  // namespace
}  // namespace caves_test
