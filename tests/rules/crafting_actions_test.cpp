/*
 * Checks the crafting rules against one fixture recipe, MATCH from one ROCK and one STICK, which
 * is added to the recipe book before each test. craftRecipe gets the recipe book, the inventory
 * and a selected index it may rewrite. The tests compare item counts, stack counts and the
 * inventory's display labels after each craft. The save button's caption follows the saved-recipe
 * set, which toggleSavedRecipe adds to and removes from.
 */
#include "game/rules/crafting_actions.h"

#include <gtest/gtest.h>

#include "tests/rules/hands_fixture.h"

namespace caves_test {
namespace {

// Every test starts with the hands fixture's world plus the MATCH recipe. The tests never add the
// recipe themselves.
class CraftingActionsTest : public HandsTest {
 protected:
  void SetUp() override {
    HandsTest::SetUp();
    // One of each ingredient makes one MATCH, so two rocks and five sticks allow exactly two
    // crafts.
    world().recipeBook.addRecipe("MATCH", {{"ROCK", 1}, {"STICK", 1}});
  }
};

// Crafting takes exactly the ingredients and gives one result; a short ingredient changes nothing.
TEST_F(CraftingActionsTest, CraftTakesIngredientsAndGivesTheResult) {
  // One row per starting inventory, with the expected craft result and the counts and stack total
  // that should follow.
  struct Case {
    int32_t rocks, sticks;
    bool crafted;
    ItemCounts rocksAfter, sticksAfter, matchesAfter;
    size_t stacksAfter;
  };
  // With 2 rocks and 3 sticks, one craft leaves 1 rock, 2 sticks and 1 match in three stacks. With
  // 0 rocks nothing changes, and only the stick stack exists.
  const Case cases[] = {
      {1, 1, true, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, 1},
      {2, 3, true, {1, 0, 0, 0, 0}, {2, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, 3},
      {0, 3, false, {0, 0, 0, 0, 0}, {3, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rocks) + " rocks, " + std::to_string(c.sticks) + " sticks");
    world().inventory.items.clear();
    world().inventory.labels.clear();
    world().inventory.addItems("ROCK", c.rocks);
    world().inventory.addItems("STICK", c.sticks);
    // Starting at 1 shows the index being rewritten: a craft resets it to 0, and a refused craft
    // leaves it at 1.
    int32_t index = 1;
    EXPECT_EQ(craftRecipe(world().recipeBook, world().inventory, "MATCH", index), c.crafted);
    EXPECT_EQ(index, c.crafted ? 0 : 1);
    EXPECT_EQ(counts("ROCK"), c.rocksAfter);
    EXPECT_EQ(counts("STICK"), c.sticksAfter);
    EXPECT_EQ(counts("MATCH"), c.matchesAfter);
    EXPECT_EQ(world().inventory.items.size(), c.stacksAfter);
    EXPECT_EQ(world().inventory.labels.size(), c.stacksAfter);
  }
}

// Crafting takes its ingredients from the stacks directly; every line shows the new count after.
TEST_F(CraftingActionsTest, EveryLineShowsItsStacksCountAfterCrafting) {
  Inventory& inventory = world().inventory;
  inventory.addItems("ROCK", 2);
  inventory.addItems("STICK", 5);
  int32_t index = 0;
  ASSERT_TRUE(craftRecipe(world().recipeBook, inventory, "MATCH", index));
  // A stack that falls to one drops its count from the label, as with Rock. A stack used up
  // disappears, as Rock does after the second craft. The new match joins the existing Match stack.
  EXPECT_EQ(inventory.labels, (std::vector<std::string>{"Rock", "Stick x 4", "Match"}));
  ASSERT_TRUE(craftRecipe(world().recipeBook, inventory, "MATCH", index));
  EXPECT_EQ(inventory.labels, (std::vector<std::string>{"Stick x 3", "Match x 2"}));
}

TEST_F(CraftingActionsTest, SaveButtonTogglesTheSavedRecipe) {
  RecipeBook& book = world().recipeBook;
  EXPECT_EQ(saveButtonCaption(book, "MATCH"), "Save MATCH Recipe");
  toggleSavedRecipe(book, "MATCH");
  EXPECT_TRUE(isRecipeSaved(book, "MATCH"));
  EXPECT_EQ(saveButtonCaption(book, "MATCH"), "Unsave MATCH Recipe");
  toggleSavedRecipe(book, "MATCH");
  EXPECT_TRUE(book.savedRecipes.empty());
}

}  // namespace
}  // namespace caves_test
