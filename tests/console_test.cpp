/*
 * Tests the console through a fixture game: each test drives runCommand, submitConsoleLine or
 * recallConsoleLine against the fixture's world, then checks the player's needs, the inventory,
 * the weather, the history vector and the log. runCommand is given the fixture's `history` and
 * appends each line it accepts; a refused line leaves the history as it was. consoleInput and
 * historyIndex are globals shared by submit and recall, so the last test depends on the order in
 * which it calls them.
 */
#include "game/console.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "tests/caves_fixture.h"

namespace {

using Lines = std::vector<std::string>;

class ConsoleTest : public caves_test::CavesTest {
 protected:
  // Adds up `amount` over every inventory item with this id, so several stacks of one id count
  // together; with none carried it gives 0.
  int32_t carried(const std::string& id) const {
    int32_t total = 0;
    for (const Item& item : caves->inventory->items)
      if (item.id == id) total += item.amount;
    return total;
  }
  World& world() { return caves->world; }
  Lines history;
};

// One console line with the health, thirst and hunger expected after it, starting from 100 each,
// and whether the line is kept in the history.
struct NeedCase {
  std::string line;
  float health, thirst, hunger;
  bool stored;
};

TEST_F(ConsoleTest, SetReadsTheLeadingIntegerOfEachNeedAndRefusesWhatIsNotOne) {
  // "50.7" gives 50 and "1e3" gives 1, because only the leading integer is used. In "set thirst 20
  // set health nope" the thirst is still set to 20 even though the line is refused. "set mood 5"
  // changes nothing, yet the line is stored.
  const NeedCase cases[] = {
      {"set health 50", 50, 100, 100, true},
      {"set health 50.7", 50, 100, 100, true},
      {"set health 1e3", 1, 100, 100, true},
      {"set thirst 20 set hunger 30", 100, 20, 30, true},
      {"set health -5", -5, 100, 100, true},
      {"set health x", 100, 100, 100, false},
      {"set hunger 99999999999", 100, 100, 100, false},
      {"set thirst 20 set health nope", 100, 20, 100, false},
      {"set health", 100, 100, 100, false},
      {"set mood 5", 100, 100, 100, true},
  };
  for (const NeedCase& c : cases) {
    SCOPED_TRACE(c.line);
    // Every need is reset before each case, so the expected values are measured from 100.
    world().player.health = world().player.thirst = world().player.hunger = 100;
    history.clear();
    runCommand(history, c.line, world());
    EXPECT_EQ(world().player.health, c.health);
    EXPECT_EQ(world().player.thirst, c.thirst);
    EXPECT_EQ(world().player.hunger, c.hunger);
    EXPECT_EQ(history, c.stored ? Lines{c.line} : Lines{});
  }
}

// A number beyond the int32 range is refused with one line, whether it is written with digits alone
// or with decimals or an exponent, for a need and for a count alike; nothing changes and the line
// is not stored.
TEST_F(ConsoleTest, EveryNumberOutOfRangeIsRefusedTheSameWay) {
  // Each number falls outside int32 once read whole: "-2147483648.5" lies just below the minimum,
  // "2147483648" is one past the maximum, and "1e400" is beyond even a double.
  const char* const numbers[] = {"-1e308", "1e308", "1e10", "-2147483648.5", "2147483648", "-99999999999", "1e400"};
  const char* const commands[] = {"set health ", "set thirst ", "set hunger ", "give STICK "};
  for (const char* command : commands) {
    for (const char* number : numbers) {
      const std::string line = std::string(command) + number;
      SCOPED_TRACE(line);
      const std::string refusal =
          "\"" + std::string(number) + "\" is not a whole number from -2147483648 to 2147483647.";
      // countLogged counts over the whole log, and the same refusal is logged again for each
      // command, so the test compares against the count taken before this command.
      const int refusalsBefore = caves_test::countLogged(refusal);
      world().player.health = world().player.thirst = world().player.hunger = 100;
      history.clear();
      runCommand(history, line, world());
      EXPECT_EQ(world().player.health, 100);
      EXPECT_EQ(world().player.thirst, 100);
      EXPECT_EQ(world().player.hunger, 100);
      EXPECT_EQ(carried("STICK"), 0);
      EXPECT_EQ(history, Lines{});
      EXPECT_EQ(caves_test::countLogged(refusal), refusalsBefore + 1);
    }
  }
  // The extremes of the range itself are numbers like any other.
  runCommand(history, "set health -2147483648 set thirst 2147483647", world());
  EXPECT_EQ(world().player.health, -2147483648.0f);
  EXPECT_EQ(world().player.thirst, 2147483647.0f);
}

TEST_F(ConsoleTest, GiveAddsOnlyDefinedIdsAndCapsHugeCounts) {
  ASSERT_NE(itemRegistry.find("STICK"), itemRegistry.end());
  runCommand(history, "give STICK 5", world());
  EXPECT_EQ(carried("STICK"), 5);
  EXPECT_EQ(history, Lines{"give STICK 5"});

  // The id lookup is case-sensitive: "stick" is refused, is not stored, and must not be added to
  // the registry.
  runCommand(history, "give stick 5", world());
  EXPECT_EQ(caves_test::countLogged("Item \"stick\" cannot be found."), 1);
  EXPECT_EQ(itemRegistry.find("stick"), itemRegistry.end()) << "the test must not add to the registry";
  EXPECT_EQ(history, Lines{"give STICK 5"});

  // 2000000000 is in range, so the line is accepted and stored, but no more than kMaxItemsPerAdd
  // knives end up carried.
  runCommand(history, "give KNIFE 2000000000", world());
  EXPECT_LE(carried("KNIFE"), kMaxItemsPerAdd);
  // An out-of-range count, a word and a missing count are each refused, so STICK stays at 5 and
  // none of these lines is stored.
  runCommand(history, "give STICK 3000000000", world());
  runCommand(history, "give STICK many", world());
  runCommand(history, "give STICK", world());
  EXPECT_EQ(carried("STICK"), 5);
  EXPECT_EQ(history, (Lines{"give STICK 5", "give KNIFE 2000000000"}));
}

// Play looks ids up without defining them: "NULL" is the item of every tile without one, a
// damaged chunk can name anything. Looking them up must not make them items the console gives.
TEST_F(ConsoleTest, GiveRefusesUnknownIdsThatAWorldUpdateHasLookedUp) {
  const std::string unknown[] = {"NULL", "FROM_A_DAMAGED_CHUNK", "stick"};
  Chunk& chunk = addChunk();
  for (std::size_t i = 0; i < std::size(unknown); ++i) {
    chunk.tiles[i].itemName = unknown[i];
    chunk.tiles[i].hasItem = true;
  }
  // The tile update runs before any give, so every lookup that play makes of these ids happens
  // first.
  caves->map->updateTiles({chunk.x, chunk.y}, *caves->player);
  for (const std::string& id : unknown) {
    SCOPED_TRACE(id);
    history.clear();
    runCommand(history, "give " + id + " 1", world());
    EXPECT_EQ(caves_test::countLogged("Item \"" + id + "\" cannot be found."), 1);
    // Only the "cannot be found" refusal is expected, not the add step's own message, so the
    // unknown id is refused before any add is tried.
    EXPECT_EQ(caves_test::countLogged("There is no item " + id + " to add."), 0);
    EXPECT_EQ(history, Lines{});
    EXPECT_EQ(carried(id), 0);
  }
}

TEST_F(ConsoleTest, WeatherTakesThreeNamesAndIgnoresOthers) {
  // "rain" and "snow" both expect weather 1 and "clear" expects 0, and all three lines are stored.
  runCommand(history, "set weather rain", world());
  EXPECT_EQ(world().map.weather, 1);
  runCommand(history, "set weather snow", world());
  EXPECT_EQ(world().map.weather, 1);
  runCommand(history, "set weather clear", world());
  EXPECT_EQ(world().map.weather, 0);
  EXPECT_EQ(history, (Lines{"set weather rain", "set weather snow", "set weather clear"}));
}

TEST_F(ConsoleTest, HistoryKeepsSixDifferentLinesDroppingTheOldest) {
  for (int i = 1; i <= 6; ++i) runCommand(history, "line " + std::to_string(i), world());
  runCommand(history, "line 7", world());
  EXPECT_EQ(history, (Lines{"line 2", "line 3", "line 4", "line 5", "line 6", "line 7"}));
  // Running a line the history already holds is expected to drop the oldest entry without adding a
  // second copy, so five entries remain.
  runCommand(history, "line 5", world());
  EXPECT_EQ(history, (Lines{"line 3", "line 4", "line 5", "line 6", "line 7"}));
  // An empty line is still stored, as the last entry.
  runCommand(history, "", world());
  EXPECT_EQ(history.back(), "");
}

TEST_F(ConsoleTest, EnterRunsAndEmptiesTheLineAndUpWrapsFromTheOldest) {
  for (const char* line : {"one", "two", "three"}) {
    std::strcpy(consoleInput, line);
    submitConsoleLine(history, world());
    EXPECT_STREQ(consoleInput, "");
  }
  // -1 means no recall is in progress after submitting.
  EXPECT_EQ(historyIndex, -1);
  std::vector<std::string> shown;
  // The first recall shows the oldest line, "one"; the fourth wraps back to it.
  for (int i = 0; i < 4; ++i) {
    recallConsoleLine(history);
    shown.push_back(consoleInput);
  }
  EXPECT_EQ(shown, (Lines{"one", "two", "three", "one"}));
  // Recall puts a line back in the input without running it, so "two" is logged only once, from
  // its submit.
  EXPECT_EQ(caves_test::countLogged("two"), 1);
}

}  // namespace
