#pragma once
// What the buttons of the "Crafting" window do to the recipe book and the inventory.
#include <cstdint>
#include <string>

#include "game/rules/inventory.h"
#include "game/rules/recipe_book.h"

// "Craft Item": takes the recipe's ingredients and adds one copy of the result's definition;
// the selection goes back to the first stack. False, and nothing changes, when an ingredient
// is missing or short.
bool craftRecipe(RecipeBook& book, Inventory& inventory, const std::string& recipe,
                 int32_t& selectedIndex);

bool isRecipeSaved(const RecipeBook& book, const std::string& recipe);
// The caption of the button that saves the recipe, or unsaves it once saved.
std::string saveButtonCaption(const RecipeBook& book, const std::string& recipe);
// Saves the recipe, or unsaves it when it is saved.
void toggleSavedRecipe(RecipeBook& book, const std::string& recipe);
