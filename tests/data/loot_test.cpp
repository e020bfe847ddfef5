/*
 * Tests that rollLoot uses its first rand() draw to choose between a table's COMMON and RARE lists
 * and its second to choose the item, by replaying each seed through drawsFor to predict both
 * draws.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "game/data/loot.h"
#include "tests/test_support.h"

namespace {

class LootTest : public caves_test::TempDirTest {};

const char* const kTable =
    "COMMON {\n  items : [MATCH, BANDAGE, SCRAP];\n}\n"
    "RARE {\n  items : [LIGHTER, RAINCOAT];\n}\n";

// The two draws rollLoot makes, taken from the same seed.
std::pair<int, int> drawsFor(unsigned seed) {
  std::srand(seed);
  const int first = std::rand();
  const int second = std::rand();
  return {first, second};
}

TEST_F(LootTest, FirstDrawPicksTheListSecondTheElement) {
  writeFile("dat/eid/loot_tables/house.eid", kTable);
  const std::vector<std::string> common = {"MATCH", "BANDAGE", "SCRAP"};
  const std::vector<std::string> rare = {"LIGHTER", "RAINCOAT"};
  bool sawRare = false;
  bool sawCommon = false;
  for (unsigned seed = 1; seed <= 60; ++seed) {
    const auto [first, second] = drawsFor(seed);
    // One first draw in five, those leaving remainder 3, selects RARE; a second draw of 7 then
    // gives RAINCOAT, since 7 % 2 is 1.
    const bool isRare = first % 5 == 3;
    const std::vector<std::string>& list = isRare ? rare : common;
    std::srand(seed);
    EXPECT_EQ(rollLoot("house.eid"), list[static_cast<std::size_t>(second) % list.size()]) << seed;
    (isRare ? sawRare : sawCommon) = true;
  }
  // The sixty seeds must reach both lists, or one branch went untested.
  EXPECT_TRUE(sawRare && sawCommon);
}

TEST_F(LootTest, MissingOrEmptyTableYieldsNoItem) {
  // COMMON has an empty items list and RARE no items key; both, like a missing file, give no item.
  writeFile("dat/eid/loot_tables/empty.eid", "COMMON {\n  items : [];\n}\nRARE {\n}\n");
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::srand(seed);
    EXPECT_EQ(rollLoot("empty.eid"), std::nullopt);
    EXPECT_EQ(rollLoot("no_such_table.eid"), std::nullopt);
  }
}

}  // namespace
