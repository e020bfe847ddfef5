/*
 * Checks the recipe book against recipe files written into each test's temporary directory and
 * against the shipped data. Loading turns the SECTIONS list into one recipe per named section,
 * keyed by ingredient id, plus an index from each ingredient to the recipes using it, in section
 * order. Dropped sections and pairs leave log lines, which the tests count after SetUp clears the
 * log history. Lookup, saving and crafting are driven through addRecipe with no file. Crafting
 * lowers amounts in the item vector it is given, and removing emptied stacks is a separate
 * Inventory step.
 */
#include "game/rules/recipe_book.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "game/data/eid.h"
#include "game/rules/inventory.h"
#include "tests/test_support.h"
#include "vestrel/log.h"

namespace {

namespace fs = std::filesystem;
using caves_test::countLogged;
using Names = std::vector<std::string>;

// Relative name given to loadFrom and readSection; writeRecipes puts the file under dat/eid/ in
// the temporary directory, and the shipped-file test copies the real dat/eid there so the same
// name reaches the shipped recipes.
const char* const kFixtureFile = "items/crafting_recipes.eid";

// Name equals id and the item is stackable, so craft tests can match stacks by id and read their
// amounts back.
Item stackOf(const std::string& id, int32_t amount) {
  Item item;
  item.id = id;
  item.name = id;
  item.stackable = true;
  item.amount = amount;
  return item;
}

class RecipeBookTest : public caves_test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // Cleared so countLogged counts only lines from this test's own loading.
    vestrel::logHistory.clear();
  }

  void writeRecipes(const std::string& text) { writeFile(std::string("dat/eid/") + kFixtureFile, text); }

  RecipeBook book;
};

// ---------------------------------------------------------------------------------------------
// Loading

TEST_F(RecipeBookTest, ARecipeFileGivesEachSectionsPairsByIngredient) {
  writeRecipes(
      "SECTIONS {\n  sections : [TORCH, CAMPFIRE];\n}\n"
      "TORCH {\n  recipe : [STICK, 1, PLANT_FIBER, 2, STICK, 4];\n}\n"
      "CAMPFIRE {\n  recipe : [STICK, 3, ROCK, 2];\n}\n");
  book.loadFrom(kFixtureFile);
  ASSERT_EQ(book.recipes.size(), 2u);
  // STICK appears twice in TORCH and the second count, 4, is kept; the expected recipe is also in
  // id order, not file order.
  EXPECT_EQ(book.recipes["TORCH"], (Recipe{{"PLANT_FIBER", 2}, {"STICK", 4}})) << "a later pair replaces";
  EXPECT_EQ(book.recipes["CAMPFIRE"], (Recipe{{"ROCK", 2}, {"STICK", 3}}));
  // usedIn follows section order, and TORCH is listed once for STICK despite its two STICK pairs.
  EXPECT_EQ(book.usedIn["STICK"], (Names{"TORCH", "CAMPFIRE"}));
  EXPECT_EQ(book.usedIn["ROCK"], (Names{"CAMPFIRE"}));
}

// A recipe of nothing would make its item for free: a section named but missing, or one whose
// every pair is unusable, is left out with a line in the log.
TEST_F(RecipeBookTest, AMissingOrEmptySectionIsLeftOutWithALogLine) {
  writeRecipes(
      "SECTIONS {\n  sections : [GONE, NOTHING, ROPE];\n}\n"
      "NOTHING {\n  recipe : [];\n}\n"
      "ROPE {\n  recipe : [PLANT_FIBER, 3];\n}\n");
  book.loadFrom(kFixtureFile);
  // GONE has no section in the file and NOTHING has an empty list; both get the same log line.
  EXPECT_EQ(book.recipes.count("GONE"), 0u);
  EXPECT_EQ(book.recipes.count("NOTHING"), 0u);
  EXPECT_EQ(book.recipes.count("ROPE"), 1u);
  EXPECT_EQ(countLogged("Recipe GONE has no ingredients"), 1);
  EXPECT_EQ(countLogged("Recipe NOTHING has no ingredients"), 1);
}

// Counts are read by the checked parser: a count out of range no longer ends the game at start,
// and a count below 1 can no longer make crafting give items.
TEST_F(RecipeBookTest, APairWithABadCountIsSkippedWithALogLine) {
  writeRecipes(
      "SECTIONS {\n  sections : [KNIFE];\n}\n"
      "KNIFE {\n  recipe : [GLASS, 99999999999, STICK, -2, ROCK, 0, CLOTH, x, LEATHER, 2 pieces, "
      "SCRAP, 1, TWINE];\n}\n");
  book.loadFrom(kFixtureFile);
  // Only LEATHER and SCRAP survive, with 2 pieces read as 2; 99999999999, x and the missing count
  // after TWINE are refused, and -2 and 0 fall below 1.
  EXPECT_EQ(book.recipes["KNIFE"], (Recipe{{"LEATHER", 2}, {"SCRAP", 1}}));
  EXPECT_EQ(countLogged("Recipe KNIFE: the count of GLASS is missing or not a whole number"), 1);
  EXPECT_EQ(countLogged("Recipe KNIFE: STICK needs a count of at least 1, not -2"), 1);
  EXPECT_EQ(countLogged("Recipe KNIFE: ROCK needs a count of at least 1, not 0"), 1);
  EXPECT_EQ(countLogged("Recipe KNIFE: the count of CLOTH is missing or not a whole number"), 1);
  EXPECT_EQ(countLogged("Recipe KNIFE: the count of TWINE is missing or not a whole number"), 1);
  // A skipped pair adds no usedIn entry either.
  EXPECT_EQ(book.usedIn.count("STICK"), 0u);
}

TEST_F(RecipeBookTest, AMissingFileAddsNoRecipes) {
  book.loadFrom(kFixtureFile);
  EXPECT_TRUE(book.recipes.empty());
  EXPECT_TRUE(book.usedIn.empty());
}

TEST_F(RecipeBookTest, LoadingAgainKeepsTheFirstRecipesAndListsEachUseTwice) {
  writeRecipes("SECTIONS {\n  sections : [ROPE];\n}\nROPE {\n  recipe : [PLANT_FIBER, 3];\n}\n");
  book.loadFrom(kFixtureFile);
  writeRecipes("SECTIONS {\n  sections : [ROPE];\n}\nROPE {\n  recipe : [PLANT_FIBER, 9];\n}\n");
  book.loadFrom(kFixtureFile);
  EXPECT_EQ(book.recipes["ROPE"], (Recipe{{"PLANT_FIBER", 3}}));
  // The second load keeps ROPE's first recipe but appends ROPE to the use list again; PLANT_FIBER
  // is no recipe, so only the doubled list comes back.
  EXPECT_EQ(book.getRelatedRecipes("PLANT_FIBER"), (Names{"ROPE", "ROPE"}));
}

TEST_F(RecipeBookTest, TheShippedFileListsEveryRecipeThatUsesAStick) {
  fs::create_directories("dat");
  fs::copy(caves_test::sourcePath("dat/eid"), "dat/eid", fs::copy_options::recursive);
  book.loadFrom(kFixtureFile);

  EidSection sections;
  ASSERT_TRUE(readSection(kFixtureFile, "SECTIONS", sections));
  Names expected;
  for (const std::string& name : sections.getList("sections")) {
    EidSection recipe;
    readSection(kFixtureFile, name, recipe);
    const Names list = recipe.getList("recipe");
    // Steps by two because the list alternates id and count, so only ids are compared with STICK.
    for (size_t i = 0; i < list.size(); i += 2)
      if (list[i] == "STICK") expected.push_back(name);
  }
  // Stops the comparison below from passing on an empty or near-empty list.
  ASSERT_GE(expected.size(), 3u);
  EXPECT_EQ(book.getRelatedRecipes("STICK"), expected);
  EXPECT_EQ(book.recipes.size(), sections.getList("sections").size()) << "every shipped recipe loads";
  // Every recipe log line begins with Recipe, so zero means nothing was dropped.
  EXPECT_EQ(countLogged("Recipe "), 0) << "and without complaint";
}

// ---------------------------------------------------------------------------------------------
// Looking up

TEST_F(RecipeBookTest, RelatedRecipesStartWithTheRecipeItselfThenItsUsesInOrder) {
  book.addRecipe("MATCH", {{"STICK", 1}, {"ROCK", 1}});
  book.addRecipe("LIGHTER", {{"MATCH", 1}, {"SCRAP", 2}});
  book.addRecipe("TORCH", {{"MATCH", 2}});
  // MATCH is itself a recipe, so it comes first, then its users in the order they were added;
  // LIGHTER is used by none and gives only itself.
  EXPECT_EQ(book.getRelatedRecipes("MATCH"), (Names{"MATCH", "LIGHTER", "TORCH"}));
  EXPECT_EQ(book.getRelatedRecipes("LIGHTER"), (Names{"LIGHTER"}));
  EXPECT_TRUE(book.getRelatedRecipes("match").empty()) << "ids match exactly";
  EXPECT_TRUE(book.getRelatedRecipes("FEATHER").empty());
}

TEST_F(RecipeBookTest, AddingAKnownNameKeepsTheFirstRecipeButListsTheUse) {
  book.addRecipe("ROPE", {{"PLANT_FIBER", 3}});
  book.addRecipe("ROPE", {{"LEATHER", 1}});
  EXPECT_EQ(book.recipes["ROPE"], (Recipe{{"PLANT_FIBER", 3}}));
  EXPECT_EQ(book.usedIn["LEATHER"], (Names{"ROPE"}));
}

TEST_F(RecipeBookTest, IngredientLabelsComeInIdOrder) {
  book.addRecipe("CAMPFIRE", {{"STICK", 1}, {"ROCK", 2}});
  // Labels read id x count and come out ROCK before STICK, though STICK was given first.
  EXPECT_EQ(book.getIngredientLabels("CAMPFIRE"), (Names{"ROCK x 2", "STICK x 1"}));
}

// A name that is no recipe (a saved recipe the file no longer has) has no labels and makes
// nothing, and asking adds no empty recipe to the book.
TEST_F(RecipeBookTest, AnUnknownNameHasNoLabelsCraftsNothingAndIsNotAdded) {
  std::vector<Item> items = {stackOf("STICK", 5)};
  EXPECT_TRUE(book.getIngredientLabels("OLD_RECIPE").empty());
  EXPECT_EQ(book.craft("OLD_RECIPE", items), "none");
  EXPECT_TRUE(book.recipes.empty());
  book.addRecipe("FREEBIE", {});
  // An empty recipe added directly is still refused, and the stick stack stays at 5.
  EXPECT_EQ(book.craft("FREEBIE", items), "none") << "a recipe of nothing makes nothing";
  EXPECT_EQ(items[0].amount, 5);
}

TEST_F(RecipeBookTest, SavedRecipesAreKeptInByteOrder) {
  for (const char* name : {"rope", "TORCH", "CAMPFIRE", "TORCH"}) book.saveRecipe(name);
  // Iteration is in byte order, so capitals sort before lowercase rope and the repeated TORCH is
  // kept once.
  EXPECT_EQ(Names(book.savedRecipes.begin(), book.savedRecipes.end()), (Names{"CAMPFIRE", "TORCH", "rope"}));
  book.unsaveRecipe("TORCH");
  EXPECT_EQ(book.savedRecipes.count("TORCH"), 0u);
}

// ---------------------------------------------------------------------------------------------
// Crafting

TEST_F(RecipeBookTest, CraftingTakesFromTheFirstStackOfEachIngredient) {
  book.addRecipe("CAMPFIRE", {{"STICK", 2}, {"ROCK", 1}});
  Inventory inventory;
  inventory.addItem(stackOf("STICK", 4));
  inventory.addItem(stackOf("ROCK", 1));
  inventory.addItem(stackOf("STICK", 1));
  // The first STICK stack (4) pays 2 and the ROCK stack pays 1; the later STICK stack of 1 is
  // untouched.
  EXPECT_EQ(book.craft("CAMPFIRE", inventory.items), "CAMPFIRE");
  EXPECT_EQ(inventory.items[0].amount, 3);
  EXPECT_EQ(inventory.items[1].amount, 0);
  // What crafting does next: the emptied stack goes and every line is labelled by its count.
  inventory.removeEmpty();
  EXPECT_EQ(inventory.items.size(), 1u);
  EXPECT_EQ(inventory.labels, (std::vector<std::string>{"STICK x 3"}));
}

TEST_F(RecipeBookTest, StacksOfOneIdAreNotAddedUp) {
  book.addRecipe("SPEAR", {{"STICK", 2}, {"ROCK", 1}});
  std::vector<Item> items = {stackOf("STICK", 1), stackOf("ROCK", 3), stackOf("STICK", 1)};
  EXPECT_EQ(book.craft("SPEAR", items), "none");
  EXPECT_EQ(items[0].amount, 1);
  EXPECT_EQ(items[1].amount, 3) << "nothing is taken when an ingredient is short";
  items[2].amount = 4;
  // The third stack holds 4, but only items[0], with 1, is checked against the need of 2.
  EXPECT_EQ(book.craft("SPEAR", items), "none") << "only the first stick stack counts";
  items[0].amount = 2;
  EXPECT_EQ(book.craft("SPEAR", items), "SPEAR");
  // Taking 2 from the first stack empties it while the third keeps its 4.
  EXPECT_EQ(items[0].amount, 0);
  EXPECT_EQ(items[2].amount, 4);
}

}  // namespace
