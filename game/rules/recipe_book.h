#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/data/item.h"

// Ingredient id to required count, ordered by id.
using Recipe = std::map<std::string, int32_t>;

// The crafting recipes by the id of the item each makes, the recipes each ingredient is used in,
// and the recipes the player saved.
class RecipeBook {
 public:
  // Adds every recipe that the file's SECTIONS list names and that has ingredients.
  void loadFrom(const std::string& file);
  // Adds a recipe; a name already known keeps its first recipe.
  void addRecipe(std::string name, Recipe recipe);
  // Takes the recipe's ingredients from the first stack of each; the name when it crafted, else
  // "none" (also for a name that is no recipe). Leaves emptied stacks for removeEmpty.
  std::string craft(const std::string& name, std::vector<Item>& items);
  // "ID x COUNT" per ingredient of the recipe, by id; none for a name that is no recipe.
  std::vector<std::string> getIngredientLabels(const std::string& name) const;
  // The recipes that use the item id.
  std::vector<std::string> getRelatedRecipes(const std::string& id) const;
  void saveRecipe(const std::string& name);
  void unsaveRecipe(const std::string& name);

  std::set<std::string> savedRecipes;
  std::unordered_map<std::string, Recipe> recipes;
  std::unordered_map<std::string, std::vector<std::string>> usedIn;
};
