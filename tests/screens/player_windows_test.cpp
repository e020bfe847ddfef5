/*
 * Checks the player windows by drawing them through the windows fixture and clicking their texts.
 * The fixture's windows list gives each draw function a fixed place and size. Its helpers carry
 * and select stacks, click a label (by occurrence when repeated), read a window's drawn text and
 * return an item's counts. A parameterised suite runs inventory actions as data: a setup, an
 * optional selection and clicks, then the counts and last log line expected before and after. The
 * remaining tests cover repeated lines, the selection after consuming or equipping, percentage
 * bars, number formats, verbatim data texts, the console line and the log and help windows.
 */
#include "game/screens/player_windows.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game/console.h"
#include "game/rules/action_log.h"
#include "game/screens/crafting_windows.h"
#include "tests/screens/windows_fixture.h"

namespace caves_test {
namespace {

class PlayerWindowsTest : public WindowsTest {
 public:
  void SetUp() override {
    WindowsTest::SetUp();
    // The six windows sit side by side without overlap, so a click on a label reaches the window
    // it names.
    windows = {
        {drawInventoryWindow, {0, 0}, {400, 300}},
        {drawCurrentItemWindow, {410, 0}, {400, 420}},
        {drawEquipmentWindow, {820, 0}, {500, 300}},
        {drawSelectedBlockWindow, {0, 310}, {400, 400}},
        {drawStatsWindow, {820, 310}, {500, 200}},
        {drawDebugWindow, {410, 430}, {400, 280}},
    };
  }
};

// The same label twice in one list: the second line is a line of its own, for the mouse too.
TEST_F(PlayerWindowsTest, SecondOfTwoEqualInventoryLinesIsClickable) {
  carry("KNIFE", 2);
  ASSERT_EQ(caves.world.inventory.labels[0], caves.world.inventory.labels[1]);
  // The third argument picks which occurrence of a repeated label is clicked, and the selection
  // index follows it.
  ASSERT_TRUE(click("Inventory", "Glass Knife", 1));
  EXPECT_EQ(caves.selectedItemIndex, 1);
  EXPECT_EQ(caves.selectedItemName, "Glass Knife");
  ASSERT_TRUE(click("Inventory", "Glass Knife", 0));
  EXPECT_EQ(caves.selectedItemIndex, 0);
}

TEST_F(PlayerWindowsTest, SecondOfTwoEqualContainerEntriesIsTaken) {
  Tile& tile = tileAt(4, 4);
  Container& container = chunk->addContainer(tile);
  container.addItem(makeItem("MEAT"), 1);
  container.addItem(makeItem("MEAT"), 1);
  container.items[1].coveredIn = Liquid::Blood;  // tells the two entries apart afterwards
  caves.selectedTile = &tile;
  ASSERT_TRUE(click("Selected Block", "Container"));
  // Opening the Container view lists the entries, and the second "Raw Meat" is picked by
  // occurrence.
  ASSERT_TRUE(click("Selected Block", "Raw Meat", 1));
  EXPECT_EQ(caves.selectedContainerItemIndex, 1);
  ASSERT_TRUE(click("Selected Block", "Take Item"));
  ASSERT_EQ(container.items.size(), 1u);
  EXPECT_EQ(container.items[0].coveredIn, Liquid::None);
  // The Blood-covered second entry was taken: the one left is uncovered. The counts show one
  // carried and one in the fourth field.
  EXPECT_EQ(counts("MEAT"), (ItemCounts{1, 0, 0, 1, 0}));
}

// A stack that has lost its last unit is not listed to be used again: "Body (Self)" takes the
// unit through the inventory, and "Drop" then has nothing to make an item of.
TEST_F(PlayerWindowsTest, BodySelfOnTheLastUnitLeavesNothingToDrop) {
  carry("BANDAGE", 1);
  caves.world.player.health = 50.0f;
  caves.selectedTile = &tileAt(3, 3);
  ASSERT_TRUE(select("Bandage"));
  ASSERT_TRUE(click("Current Item", "Use"));
  ASSERT_TRUE(click("Current Item", "Body (Self)"));
  // The bandage heals 25 points, from 50 to 75.
  EXPECT_EQ(caves.world.player.health, 75.0f);
  EXPECT_EQ(lastMessage(), "You bandage your wounds.");
  EXPECT_TRUE(caves.world.inventory.items.empty());
  EXPECT_TRUE(caves.world.inventory.labels.empty());
  EXPECT_FALSE(shows("Current Item", "Bandage"));
  // With nothing left to drop, the counts stay all zero and the tile gets no item.
  ASSERT_TRUE(click("Selected Block", "Drop Selected Item"));
  EXPECT_EQ(counts("BANDAGE"), ItemCounts{});
  EXPECT_FALSE(tileAt(3, 3).hasItem);
}

TEST_F(PlayerWindowsTest, ConsumingTheLastUnitMovesTheSelectionUp) {
  for (const char* id : {"ROCK", "STICK", "SCRAP", "MEAT"}) carry(id, 1);
  ASSERT_TRUE(select("Raw Meat"));
  // Meat is the last of four stacks. Consuming its only unit removes the line, so the selection
  // moves up to index 2, Scrap.
  ASSERT_EQ(caves.selectedItemIndex, 3);
  ASSERT_TRUE(click("Current Item", "Use"));
  ASSERT_TRUE(click("Current Item", "Consume"));
  EXPECT_EQ(caves.selectedItemIndex, 2);
  EXPECT_EQ(lastMessage(), "You chew the raw meat.");
  EXPECT_FALSE(caves.useMode);
  EXPECT_TRUE(shows("Current Item", "Scrap"));
}

TEST_F(PlayerWindowsTest, ConsumingTheOnlyStackClosesCurrentItem) {
  carry("MEAT", 1);
  ASSERT_TRUE(select("Raw Meat"));
  ASSERT_TRUE(click("Current Item", "Use"));
  ASSERT_TRUE(click("Current Item", "Consume"));
  // With no stack left the index becomes -1 and Current Item draws nothing.
  EXPECT_EQ(caves.selectedItemIndex, -1);
  EXPECT_EQ((show(), textOf("Current Item")), "");
}

// One action of the player windows on the inventory, with the counts of the items it touches
// before and after.
struct CountChange {
  std::string id;
  ItemCounts before;
  ItemCounts after;
};

// One inventory action as data; name is also the generated test's suffix.
struct InventoryCase {
  std::string name;
  // Builds the starting inventory through the fixture.
  std::function<void(PlayerWindowsTest&)> setUp;
  std::string selectLine;  // the inventory line clicked first; empty: none
  std::vector<std::pair<std::string, std::string>> clicks;  // window, text
  // Checked once before the selection and clicks and once after.
  std::vector<CountChange> changes;
  std::string message;  // the last action-log line afterwards; empty: no line
};

// gtest prints a failing parameter through this, so the case name appears instead of raw bytes.
void PrintTo(const InventoryCase& c, std::ostream* out) { *out << c.name; }

class InventoryActionTest : public PlayerWindowsTest,
                            public ::testing::WithParamInterface<InventoryCase> {};

TEST_P(InventoryActionTest, CountsBeforeAndAfter) {
  const InventoryCase& c = GetParam();
  c.setUp(*this);
  // The before counts confirm that setUp produced the intended state, so a later mismatch comes
  // from the clicks.
  for (const CountChange& change : c.changes) {
    EXPECT_EQ(counts(change.id), change.before) << change.id;
  }
  if (!c.selectLine.empty()) {
    ASSERT_TRUE(select(c.selectLine));
  }
  for (const auto& clicked : c.clicks) {
    ASSERT_TRUE(click(clicked.first, clicked.second));
  }
  // One more frame shows the result before counts and the log are read.
  show();
  for (const CountChange& change : c.changes) {
    EXPECT_EQ(counts(change.id), change.after) << change.id;
  }
  EXPECT_EQ(lastMessage(), c.message);
  // Each action keeps items and labels the same length.
  EXPECT_EQ(caves.world.inventory.items.size(), caves.world.inventory.labels.size());
}

// The first ItemCounts field is the carried count and the second the equipped count.
ItemCounts carried(int n) { return {n, 0, 0, 0, 0}; }
ItemCounts equipped(int n) { return {0, n, 0, 0, 0}; }

// Equipping one stick of three moves one unit: 3 carried become 2 carried and 1 equipped.
INSTANTIATE_TEST_SUITE_P(
    PlayerWindows, InventoryActionTest,
    ::testing::Values(
        InventoryCase{"ConsumeOneOfTwo", [](PlayerWindowsTest& t) { t.carry("MEAT", 2); },
                      "Raw Meat x 2",
                      {{"Current Item", "Use"}, {"Current Item", "Consume"}},
                      {{"MEAT", carried(2), carried(1)}},
                      "You chew the raw meat."},
        InventoryCase{"ConsumeRefused", [](PlayerWindowsTest& t) { t.carry("ROCK", 1); },
                      "Rock",
                      {{"Current Item", "Use"}, {"Current Item", "Consume"}},
                      {{"ROCK", carried(1), carried(1)}},
                      "You can't consume Rock."},
        InventoryCase{"BodySelfRefused", [](PlayerWindowsTest& t) { t.carry("ROCK", 1); },
                      "Rock",
                      {{"Current Item", "Use"}, {"Current Item", "Body (Self)"}},
                      {{"ROCK", carried(1), carried(1)}},
                      "You can't use Rock."},
        InventoryCase{"BodySelfOneOfThree", [](PlayerWindowsTest& t) { t.carry("BANDAGE", 3); },
                      "Bandage x 3",
                      {{"Current Item", "Use"}, {"Current Item", "Body (Self)"}},
                      {{"BANDAGE", carried(3), carried(2)}},
                      "You bandage your wounds."},
        InventoryCase{"EquipHat", [](PlayerWindowsTest& t) { t.carry("LEATHER_HAT", 1); },
                      "Leather Hat",
                      {{"Current Item", "Equip"}},
                      {{"LEATHER_HAT", carried(1), equipped(1)}},
                      ""},
        InventoryCase{"EquipOneStickOfThree", [](PlayerWindowsTest& t) { t.carry("STICK", 3); },
                      "Stick x 3",
                      {{"Current Item", "Equip"}},
                      {{"STICK", carried(3), {2, 1, 0, 0, 0}}},
                      ""},
        InventoryCase{"UnequipHat",
                      [](PlayerWindowsTest& t) {
                        t.carry("LEATHER_HAT", 1);
                        // Index 0 is the hat just carried; equipmentOpen lets the Equipment window
                        // draw its Unequip button.
                        t.caves.world.inventory.equip(0);
                        t.caves.equipmentOpen = true;
                      },
                      "",
                      {{"Equipment", "Unequip Hat"}},
                      {{"LEATHER_HAT", equipped(1), carried(1)}},
                      ""},
        InventoryCase{"UnequipWeaponWhileEquippingAnother",
                      [](PlayerWindowsTest& t) {
                        t.carry("KNIFE", 1);
                        // The knife is equipped first, so equipping the spear must send the knife
                        // back to the carried stacks.
                        t.caves.world.inventory.equip(0);
                        t.carry("SPEAR", 1);
                      },
                      "Spear",
                      {{"Current Item", "Equip"}},
                      {{"KNIFE", equipped(1), carried(1)}, {"SPEAR", carried(1), equipped(1)}},
                      ""}),
    [](const ::testing::TestParamInfo<InventoryCase>& info) { return info.param.name; });

// Bars divide in floating point; a total of 0 shows an empty bar instead of dividing by zero.
TEST_F(PlayerWindowsTest, CoveringBarIsTheShareStillToRun) {
  // The share still to run is (duration − ticks) / duration: 10 of 50 gives 80% and 25 of 50 gives
  // 50%. A duration of 0 or below shows 0%.
  Player& player = caves.world.player;
  player.coveredIn = Liquid::Blood;
  struct Case {
    int32_t ticks, duration;
    const char* shown;
  };
  for (const Case& c : {Case{10, 50, "Blood80%"}, Case{25, 50, "Blood50%"}, Case{0, 0, "Blood0%"},
                        Case{3, -5, "Blood0%"}}) {
    player.coveredTicks = c.ticks;
    player.coveredDuration = c.duration;
    EXPECT_TRUE(shows("Stats", c.shown)) << textOf("Stats");
  }
  player.coveredIn = Liquid::None;
  // With nothing covering the player the "Covered in" line is not drawn.
  EXPECT_FALSE(shows("Stats", "Covered in"));
}

TEST_F(PlayerWindowsTest, DryingBarIsTheShareStillToRun) {
  carry("ROCK", 1);
  Item& rock = caves.world.inventory.items[0];
  rock.coveredIn = Liquid::Water;
  ASSERT_TRUE(select("Rock"));
  struct Case {
    int32_t ticks, initial;
    const char* shown;
  };
  // The shown share is ticks / initial: 30 of 60 gives 50% and 60 of 60 gives 100%. An initial
  // time of 0 shows 0%.
  for (const Case& c : {Case{30, 60, "Timeuntildry:50%"}, Case{60, 60, "Timeuntildry:100%"},
                        Case{30, 0, "Timeuntildry:0%"}}) {
    rock.ticksUntilDry = c.ticks;
    rock.initialTickTime = c.initial;
    EXPECT_TRUE(shows("Current Item", c.shown)) << textOf("Current Item");
  }
}

TEST_F(PlayerWindowsTest, TickBarShowsTheTimeToTheNextUpdate) {
  caves.debugOpen = true;
  World& world = caves.world;
  struct Case {
    float interval;
    double elapsed;
    const char* shown;
  };
  // The shown share is (interval − elapsed) / interval: (500 − 125) / 500 = 75%. An interval of 0
  // shows 0%.
  for (const Case& c : {Case{500.0f, 125.0, "Timeuntilnextupdate:75%"},
                        Case{0.0f, 16.0, "Timeuntilnextupdate:0%"}}) {
    world.tickInterval = c.interval;
    world.tickElapsed = c.elapsed;
    EXPECT_TRUE(shows("Debug Window", c.shown)) << textOf("Debug Window");
  }
}

TEST_F(PlayerWindowsTest, BodyTemperatureToOneDecimal) {
  struct Case {
    float warmth;
    const char* shown;
  };
  // Warmth is rounded to one decimal and printed with six. 98.46 becomes 98.5, and 98.44 becomes
  // 98.4, whose nearest float prints as 98.400002.
  for (const Case& c : {Case{98.46f, "BodyTemperature:98.500000"},
                        Case{98.44f, "BodyTemperature:98.400002"}}) {
    caves.world.player.warmth = c.warmth;
    EXPECT_TRUE(shows("Stats", c.shown)) << textOf("Stats");
  }
}

// With no chunk at the current position the creature list is empty, not a crash.
TEST_F(PlayerWindowsTest, DebugWindowListsTheCurrentChunksCreatures) {
  caves.debugOpen = true;
  windows = {{drawDebugWindow, {0, 0}, {600, 700}}};
  placeMob(MobKind::Chicken, 2, 3, 10.0f);
  placeMob(MobKind::Zombie, 4, 5, 0.0f);
  // The count comes first, then each creature's kind and position, with the dead zombie still
  // listed.
  EXPECT_TRUE(shows("Debug Window", "Entities:2Chicken23Zombie45")) << textOf("Debug Window");
  caves.world.map.chunkX += 1;
  EXPECT_TRUE(shows("Debug Window", "Entities:0")) << textOf("Debug Window");
  EXPECT_FALSE(shows("Debug Window", "Chicken"));
}

TEST_F(PlayerWindowsTest, ChangeTickrateButtonSetsTheIntervals) {
  caves.debugOpen = true;
  caves.newTickRate = 0.25f;
  ASSERT_TRUE(click("Debug Window", "Change Tickrate"));
  // A rate of 0.25 becomes a tick interval of 250 and a rain interval of 25.
  EXPECT_FLOAT_EQ(caves.world.tickInterval, 250.0f);
  EXPECT_FLOAT_EQ(caves.world.rainInterval, 25.0f);
}

// Texts from data are drawn as they are: "%" and "##" are no markup in a name or a label.
TEST_F(PlayerWindowsTest, DataTextsAreDrawnVerbatim) {
  Item odd = makeItem("ROCK");
  odd.id = "ODD_%s";
  odd.name = "50% ##odd %d";
  odd.description = "%s%n";
  caves.world.inventory.addItem(odd);
  ASSERT_TRUE(select("50% ##odd %d"));
  EXPECT_EQ(caves.selectedItemIndex, 0);
  // drawnText drops spaces, so the name is matched without them, with its "%" and "##" intact.
  EXPECT_TRUE(shows("Current Item", "50%##odd%d")) << textOf("Current Item");
  EXPECT_TRUE(shows("Current Item", "%s%n"));
  EXPECT_TRUE(shows("Current Item", "CraftingID::ODD_%s"));
}

// Equipping sends the selection back to the first stack, whatever label was clicked.
TEST_F(PlayerWindowsTest, EquippingShowsTheFirstStackNext) {
  carry("ROCK", 1);
  carry("LEATHER_HAT", 1);
  ASSERT_TRUE(select("Leather Hat"));
  ASSERT_TRUE(click("Current Item", "Equip"));
  // The index returns to 0 and Current Item shows the rock, while the stored name stays the
  // clicked label.
  EXPECT_EQ(caves.selectedItemIndex, 0);
  EXPECT_EQ(caves.selectedItemName, "Leather Hat");
  EXPECT_TRUE(shows("Current Item", "CraftingID::ROCK"));
}

TEST_F(PlayerWindowsTest, CurrentItemShowsLiquidAndDurability) {
  carry("CANTEEN", 1);
  Item& canteen = caves.world.inventory.items[0];
  canteen.heldLiquid = Liquid::Water;
  canteen.liquidAmount = 75.0f;
  ASSERT_TRUE(select("Canteen"));
  std::string shown = (show(), textOf("Current Item"));
  // The canteen shows its liquid share and type. With no maximum set it shows no durability line
  // and no "Holding" line.
  EXPECT_NE(shown.find("[DOESNOTSTACK]Liquid:75%LiquidType:Water"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Durability"), std::string::npos);
  EXPECT_EQ(shown.find("Holding"), std::string::npos);
  canteen.maxDurability = 40.0f;
  canteen.durability = 10.0f;
  shown = (show(), textOf("Current Item"));
  // Durability 10 of 40 shows as 25%.
  EXPECT_NE(shown.find("--Durability--25%"), std::string::npos) << shown;
}

// "Use" stays on while another stack is selected, until a choice or "Use" turns it off.
TEST_F(PlayerWindowsTest, UseModeOutlivesTheSelection) {
  carry("ROCK", 1);
  carry("MEAT", 1);
  ASSERT_TRUE(select("Rock"));
  ASSERT_TRUE(click("Current Item", "Use"));
  ASSERT_TRUE(select("Raw Meat"));
  // Use mode carries over to the newly selected meat, and a second Use turns it off.
  EXPECT_TRUE(shows("Current Item", "On what?"));
  ASSERT_TRUE(click("Current Item", "Use"));
  EXPECT_FALSE(shows("Current Item", "On what?"));
}

TEST_F(PlayerWindowsTest, EquipmentShowsOccupiedSlotsOnly) {
  caves.equipmentOpen = true;
  carry("KNIFE", 1);
  caves.world.inventory.equip(0);
  const std::string shown = (show(), textOf("Equipment"));
  // Only the occupied weapon slot is listed, with its damage. The empty hat slot gets neither a
  // line nor an Unequip button.
  EXPECT_NE(shown.find("Weapon:GlassKnife"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Damage:"), std::string::npos);
  EXPECT_EQ(shown.find("Hat:"), std::string::npos);
  EXPECT_EQ(shown.find("UnequipHat"), std::string::npos);
}

TEST_F(PlayerWindowsTest, ConsoleWindowEditsTheConsoleLine) {
  caves.consoleOpen = true;
  // consoleInput is a shared buffer, cleared so no earlier text remains in it.
  std::memset(consoleInput, 0, sizeof consoleInput);
  windows = {{drawConsoleWindow, {0, 0}, {600, 100}}};
  const auto declare = [this] { drawConsoleWindow(caves); };
  // Clicking the hint text focuses the input field.
  ASSERT_TRUE(click("Console", "enter commands"));
  gui->type("give ROCK 2", declare);
  show();
  EXPECT_STREQ(consoleInput, "give ROCK 2");
  // Enter: the field lets go of the line, which the frame's update runs and empties.
  gui->pressKey(257, declare);
  // Called here as the frame would. It gives two rocks and empties the line, so the hint shows
  // again.
  submitConsoleLine(caves.consoleHistory, caves.world);
  EXPECT_EQ(counts("ROCK").carried, 2);
  EXPECT_TRUE(shows("Console", "enter commands"));
}

// Up while a new line is being typed: the field shows the recalled line, and a further key
// does not write the typed text back over it.
TEST_F(PlayerWindowsTest, ConsoleWindowShowsARecalledLine) {
  caves.consoleOpen = true;
  std::memset(consoleInput, 0, sizeof consoleInput);
  caves.consoleHistory = {"give ROCK 2"};
  // historyIndex is shared state as well, reset before the recall.
  historyIndex = -1;
  windows = {{drawConsoleWindow, {0, 0}, {600, 100}}};
  const auto declare = [this] { drawConsoleWindow(caves); };
  ASSERT_TRUE(click("Console", "enter commands"));
  gui->type("se", declare);
  show();
  ASSERT_STREQ(consoleInput, "se");
  recallConsoleLine(caves.consoleHistory);
  show();
  EXPECT_TRUE(shows("Console", "give ROCK 2")) << textOf("Console");
  gui->type("t", declare);
  show();
  EXPECT_STREQ(consoleInput, "give ROCK 2");
}

TEST_F(PlayerWindowsTest, ActionLogAndHelpShowTheirLines) {
  windows = {{drawActionLogWindow, {0, 0}, {600, 300}}, {drawHelpWindow, {610, 0}, {700, 300}}};
  // The "%" in the log line is drawn as it stands.
  pushMessage(caves.world.actionLog, "100% sure");
  EXPECT_TRUE(shows("Action Log", "100% sure"));
  EXPECT_TRUE(shows("Help Menu", "` to open/close the console"));
  caves.helpOpen = false;
  // With helpOpen false the Help Menu draws nothing.
  EXPECT_EQ((show(), textOf("Help Menu")), "");
}

}  // namespace
}  // namespace caves_test
