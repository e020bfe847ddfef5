#include "game/rules/inventory_actions.h"

#include <gtest/gtest.h>

#include "game/rules/block_actions.h"

#include "tests/rules/hands_fixture.h"

namespace caves_test {
namespace {

class InventoryActionsTest : public HandsTest {};

// A stack counts as selected only with a label, an index among the stacks and a unit in it.
TEST_F(InventoryActionsTest, SelectionNeedsLabelIndexAndAUnit) {
  world().inventory.addItems("ROCK", 2);
  world().inventory.addItems("KNIFE", 1);
  world().inventory.items[1].amount = 0;  // as crafting leaves a stack before it is cleared away
  struct Case {
    std::string name;
    int32_t index;
    bool selected;
  };
  const Case cases[] = {
      {"Rock x 2", 0, true}, {"", 0, false},   {"Rock x 2", -1, false},
      {"Rock x 2", 2, false}, {"Glass Knife", 1, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(selectedStack(world().inventory, c.name, c.index) != nullptr, c.selected)
        << "'" << c.name << "' at " << c.index;
}

// Using up the last unit of a stack removes the stack: nothing stays listed at 0 to be dropped
// or put away afterwards, and the selection moves up with the stacks.
TEST_F(InventoryActionsTest, LastUnitLeavesTheListWhicheverWayItIsUsed) {
  struct Case {
    const char* what;
    bool consume;
    std::string id;
  };
  for (const Case& c : {Case{"Consume", true, "MEAT"}, Case{"Body (Self)", false, "BANDAGE"}}) {
    SCOPED_TRACE(c.what);
    world().inventory.items.clear();
    world().inventory.labels.clear();
    world().inventory.addItems("ROCK", 1);
    world().inventory.addItems(c.id, 1);
    int32_t index = 1;
    const std::string label = world().inventory.labels[1];
    if (c.consume)
      EXPECT_TRUE(consumeSelected(world(), label, index).applied);
    else
      EXPECT_TRUE(useSelectedOnSelf(world(), label, index));
    EXPECT_EQ(counts(c.id).total(), 0);
    ASSERT_EQ(world().inventory.items.size(), 1u);
    EXPECT_EQ(world().inventory.labels.size(), 1u);
    EXPECT_EQ(index, 0);
  }
}

// Every line shows its stack's count: a stack of three taken whole from a corpse, then one of
// them used with "Body (Self)" and another consumed from a second stack.
TEST_F(InventoryActionsTest, EveryLineShowsItsStacksCountAfterTakingAndUsing) {
  Inventory& inventory = world().inventory;
  Item bandages = makeItem("BANDAGE");
  bandages.amount = 3;
  Item meat = makeItem("MEAT");
  meat.amount = 2;
  std::vector<Item> corpse = {bandages, meat};
  ASSERT_TRUE(takeEntry(corpse, 0, inventory));
  ASSERT_TRUE(takeEntry(corpse, 0, inventory));
  EXPECT_EQ(inventory.labels, (std::vector<std::string>{"Bandage x 3", "Raw Meat x 2"}));
  int32_t index = 0;
  EXPECT_TRUE(useSelectedOnSelf(world(), inventory.labels[0], index));
  EXPECT_EQ(inventory.labels, (std::vector<std::string>{"Bandage x 2", "Raw Meat x 2"}));
  index = 1;
  EXPECT_TRUE(consumeSelected(world(), inventory.labels[1], index).applied);
  EXPECT_EQ(inventory.labels, (std::vector<std::string>{"Bandage x 2", "Raw Meat"}));
}

// The consume text is the consumed item's, even when its stack has gone before the message.
TEST_F(InventoryActionsTest, ConsumeReportsTheItemItRemoved) {
  world().inventory.addItems("MEAT", 1);
  int32_t index = 0;
  const float hunger = world().player.hunger = 50.0f;
  const ConsumeOutcome outcome = consumeSelected(world(), "Raw Meat", index);
  EXPECT_TRUE(outcome.applied);
  EXPECT_EQ(outcome.sound, "crunch");
  EXPECT_EQ(world().player.hunger, hunger + 10.0f);
  EXPECT_TRUE(world().inventory.items.empty());
  EXPECT_EQ(index, -1);
  EXPECT_EQ(selectedStack(world().inventory, "Raw Meat", index), nullptr);
  ASSERT_FALSE(world().actionLog.empty());
  EXPECT_EQ(world().actionLog.back(), "You chew the raw meat.");
}

TEST_F(InventoryActionsTest, RefusedEffectsChangeNothingAndNameTheItem) {
  world().inventory.addItems("ROCK", 3);
  int32_t index = 0;
  EXPECT_FALSE(consumeSelected(world(), "Rock x 3", index).applied);
  EXPECT_FALSE(useSelectedOnSelf(world(), "Rock x 3", index));
  EXPECT_EQ(counts("ROCK").carried, 3);
  EXPECT_EQ(index, 0);
  ASSERT_EQ(world().actionLog.size(), 2u);
  EXPECT_EQ(world().actionLog[0], "You can't consume Rock.");
  EXPECT_EQ(world().actionLog[1], "You can't use Rock.");
}

TEST_F(InventoryActionsTest, EquipMovesOneUnitAndSelectsTheFirstStack) {
  world().inventory.addItems("ROCK", 1);
  world().inventory.addItems("STICK", 4);
  int32_t index = 1;
  equipSelected(world().inventory, "Stick x 4", index);
  EXPECT_EQ(counts("STICK"), (ItemCounts{3, 1, 0, 0, 0}));
  EXPECT_EQ(index, 0);
  // An item without a slot stays where it is.
  equipSelected(world().inventory, "Rock", index);
  EXPECT_EQ(counts("ROCK"), (ItemCounts{1, 0, 0, 0, 0}));
}

TEST_F(InventoryActionsTest, TickRateSetsBothIntervals) {
  changeTickRate(world(), 0.25f);
  EXPECT_FLOAT_EQ(world().tickInterval, 250.0f);
  EXPECT_FLOAT_EQ(world().rainInterval, 25.0f);
  changeTickRate(world(), 0.0f);
  EXPECT_EQ(world().tickInterval, 0.0f);
  EXPECT_EQ(world().rainInterval, 0.0f);
}

}  // namespace
}  // namespace caves_test
