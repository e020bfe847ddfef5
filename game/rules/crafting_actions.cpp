/*
 * Carries out the crafting window's buttons: crafting a recipe through the recipe book, and saving
 * or unsaving a recipe.
 */
#include "game/rules/crafting_actions.h"

bool craftRecipe(RecipeBook& book, Inventory& inventory, const std::string& recipe,
                 int32_t& selectedIndex) {
  const std::string made = book.craft(recipe, inventory.items);
  // The book returns "none" when it crafted nothing; only then are the inventory and the selection
  // left as they were.
  if (made == "none") return false;
  selectedIndex = 0;
  inventory.removeEmpty();
  inventory.addItem(makeItem(made));
  return true;
}

bool isRecipeSaved(const RecipeBook& book, const std::string& recipe) {
  return book.savedRecipes.count(recipe) > 0;
}

std::string saveButtonCaption(const RecipeBook& book, const std::string& recipe) {
  return (isRecipeSaved(book, recipe) ? "Unsave " : "Save ") + recipe + " Recipe";
}

void toggleSavedRecipe(RecipeBook& book, const std::string& recipe) {
  if (isRecipeSaved(book, recipe))
    book.unsaveRecipe(recipe);
  else
    book.saveRecipe(recipe);
}
