#include "game/rules/recipe_book.h"

void RecipeBook::addRecipe(std::string, Recipe) {}
std::string RecipeBook::craft(const std::string&, std::vector<Item>&) { return "none"; }
std::vector<std::string> RecipeBook::getIngredientLabels(const std::string&) const { return {}; }
std::vector<std::string> RecipeBook::getRelatedRecipes(const std::string&) const { return {}; }
void RecipeBook::saveRecipe(const std::string& name) { savedRecipes.insert(name); }
void RecipeBook::unsaveRecipe(const std::string& name) { savedRecipes.erase(name); }
