#include "game/rules/recipe_book.h"

#include <algorithm>

#include "game/data/eid.h"
#include "game/rules/world.h"
#include "vestrel/log.h"

namespace {

// Reads one recipe section's ingredient list: id, count, id, count, ... A later pair of the same
// ingredient replaces the earlier count. Pairs that cannot be made are skipped with a log line.
Recipe readRecipe(const std::string& file, const std::string& name) {
  EidSection section;
  readSection(file, name, section);
  const std::vector<std::string> list = section.getList("recipe");
  Recipe recipe;
  for (size_t i = 0; i < list.size(); i += 2) {
    const std::string& ingredient = list[i];
    int32_t count = 0;
    if (i + 1 >= list.size() || !parseLeadingInt(list[i + 1], count)) {
      vestrel::log("Recipe " + name + ": the count of " + ingredient + " is missing or not a whole number in range; skipped.",
                   vestrel::kYellow, __LINE__);
      continue;
    }
    if (count < 1) {
      vestrel::log("Recipe " + name + ": " + ingredient + " needs a count of at least 1, not " +
                       std::to_string(count) + "; skipped.",
                   vestrel::kYellow, __LINE__);
      continue;
    }
    recipe[ingredient] = count;
  }
  return recipe;
}

}  // namespace

void RecipeBook::loadFrom(const std::string& file) {
  EidSection sections;
  readSection(file, "SECTIONS", sections);
  for (const std::string& name : sections.getList("sections")) {
    Recipe recipe = readRecipe(file, name);
    // A recipe of nothing would make its item for free.
    if (recipe.empty()) {
      vestrel::log("Recipe " + name + " has no ingredients; it is left out.", vestrel::kYellow, __LINE__);
      continue;
    }
    addRecipe(name, std::move(recipe));
  }
}

void World::loadRecipes() { recipeBook.loadFrom("items/crafting_recipes.eid"); }

void RecipeBook::addRecipe(std::string name, Recipe recipe) {
  for (const auto& [ingredient, count] : recipe) usedIn[ingredient].push_back(name);
  recipes.emplace(std::move(name), std::move(recipe));
}

std::string RecipeBook::craft(const std::string& name, std::vector<Item>& items) {
  auto found = recipes.find(name);
  if (found == recipes.end() || found->second.empty()) return "none";
  const Recipe& recipe = found->second;
  // Each ingredient comes from the first stack of its id alone; amounts of several stacks of one
  // id are not added up.
  std::vector<Item*> sources;
  for (const auto& [ingredient, count] : recipe) {
    auto stack = std::find_if(items.begin(), items.end(),
                              [&wanted = ingredient](const Item& item) { return item.id == wanted; });
    if (stack == items.end() || stack->amount < count) return "none";
    sources.push_back(&*stack);
  }
  size_t next = 0;
  for (const auto& [ingredient, count] : recipe) sources[next++]->amount -= count;
  return name;
}

std::vector<std::string> RecipeBook::getIngredientLabels(const std::string& name) const {
  std::vector<std::string> labels;
  auto found = recipes.find(name);
  if (found == recipes.end()) return labels;
  for (const auto& [ingredient, count] : found->second)
    labels.push_back(ingredient + " x " + std::to_string(count));
  return labels;
}

std::vector<std::string> RecipeBook::getRelatedRecipes(const std::string& id) const {
  std::vector<std::string> related;
  if (recipes.count(id)) related.push_back(id);
  auto uses = usedIn.find(id);
  if (uses != usedIn.end()) related.insert(related.end(), uses->second.begin(), uses->second.end());
  return related;
}

void RecipeBook::saveRecipe(const std::string& name) { savedRecipes.insert(name); }
void RecipeBook::unsaveRecipe(const std::string& name) { savedRecipes.erase(name); }
