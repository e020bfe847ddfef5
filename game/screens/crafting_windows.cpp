/*
 * Draws the two windows through which the player acts on the world, reading and writing selection
 * state kept on Caves. The "Crafting" window lists saved recipes and search results, and picking
 * one sets selectedRecipe and selectedRecipeIndex; the selected recipe's section then shows its
 * ingredients, crafts it from the inventory, or toggles it as saved. The "Selected Block" window
 * acts on caves.selectedTile, showing a corpse or container section, the tile's glyph, and the
 * drop, collect, burn and build actions. keepCraftingInFront reorders windows after all of them
 * are declared, so it must run after every draw call of the frame.
 */
#include "game/screens/crafting_windows.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <set>
#include <string>
#include <vector>

#include "game/caves.h"
#include "game/rules/block_actions.h"
#include "game/rules/crafting_actions.h"
#include "game/rules/mob.h"
#include "game/screens/map_colors.h"
#include "game/screens/map_glyphs.h"
#include "game/screens/window_widgets.h"
#include "vestrel/vestrel.h"

namespace {

void text(const std::string& line) { ImGui::TextUnformatted(line.c_str()); }

// Lines of a list box; clicking one makes its position the selection.
void selectableLines(const std::vector<std::string>& lines, int32_t& selectedIndex) {
  // The selection is a position in this list only, so it indexes whatever lines are shown now.
  for (size_t k = 0; k < lines.size(); ++k) {
    const int position = static_cast<int>(k);
    if (listLine(position, lines[k], position == selectedIndex)) selectedIndex = position;
  }
}

// ---------------------------------------------------------------------------------------------
// Crafting

void recipeLines(Caves& caves, const std::vector<std::string>& names) {
  // The name and the position are kept together; recipeSection reads only the name, so the
  // position serves just for highlighting.
  for (size_t k = 0; k < names.size(); ++k) {
    const int position = static_cast<int>(k);
    if (listLine(position, names[k], position == caves.selectedRecipeIndex)) {
      caves.selectedRecipe = names[k];
      caves.selectedRecipeIndex = position;
    }
  }
}

void savedRecipesSection(Caves& caves) {
  if (!ImGui::CollapsingHeader("Saved Recipes")) return;
  const std::set<std::string>& saved = caves.world.recipeBook.savedRecipes;
  // EndListBox is called only when BeginListBox returned true, as Dear ImGui requires; a clipped
  // or collapsed box returns false.
  if (!ImGui::BeginListBox("Saved")) return;
  // The set is copied into a vector in its sorted order, so saved recipes appear alphabetically.
  recipeLines(caves, std::vector<std::string>(saved.begin(), saved.end()));
  ImGui::EndListBox();
}

void searchSection(Caves& caves) {
  if (!ImGui::CollapsingHeader("Search for Recipes")) return;
  if (!ImGui::BeginListBox("Recipes")) return;
  // The search text is edited in place; the related recipes are looked up again every frame from
  // it.
  ImGui::InputText("Material", caves.recipeSearch, sizeof caves.recipeSearch);
  recipeLines(caves, caves.world.recipeBook.getRelatedRecipes(caves.recipeSearch));
  ImGui::EndListBox();
}

void resultGlyph(const World& world, const std::string& recipe) {
  auto sprite = world.itemSprites.find(recipe);
  // A recipe with no sprite still gets the leading newline, so the glyph area keeps its height.
  largeItemGlyph("\n" + (sprite == world.itemSprites.end() ? "" : sprite->second));
}

void recipeSection(Caves& caves) {
  const std::string recipe = caves.selectedRecipe;
  // With no recipe picked, the section (ingredients and both buttons) is not drawn.
  if (recipe.empty()) return;
  RecipeBook& book = caves.world.recipeBook;
  resultGlyph(caves.world, recipe);
  ImGui::TextUnformatted(" - Required Components - ");
  for (const std::string& line : book.getIngredientLabels(recipe)) text(line);
  if (ImGui::Button("Craft Item")) {
    const bool crafted = craftRecipe(book, caves.world.inventory, recipe, caves.selectedItemIndex);
    // The sound tells success from failure; craftRecipe's result is not otherwise shown.
    playSoundEffect(caves, crafted ? "craft" : "fail");
  }
  if (captionButton("##saveRecipe", saveButtonCaption(book, recipe))) {
    playSoundEffect(caves, "ui_select");
    toggleSavedRecipe(book, recipe);
  }
}

void closeButton(Caves& caves) {
  ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.5f, 0.0f, 0.0f, 1.0f));
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4(0.8f, 0.0f, 0.0f, 1.0f));
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, ImVec4(1.0f, 0.7f, 0.7f, 1.0f));
  const bool pressed = ImGui::Button("Close Crafting Window");
  // Pops exactly the three colours pushed above, keeping Dear ImGui's style stack balanced.
  ImGui::PopStyleColor(3);
  if (!pressed) return;
  playSoundEffect(caves, "fail");
  // Next frame drawCraftingWindow returns at once, and keepCraftingInFront stops acting.
  caves.craftingOpen = false;
}

// ---------------------------------------------------------------------------------------------
// Selected Block

void corpseSection(Caves& caves, Mob& corpse) {
  if (!ImGui::CollapsingHeader("Corpse")) return;
  const std::vector<std::string> names = corpse.getItemNames();
  if (ImGui::BeginListBox("Items")) {
    // Corpses and containers share one selection index, so it carries over between them.
    selectableLines(names, caves.selectedContainerItemIndex);
    ImGui::EndListBox();
  }
  // The take button is hidden on an empty corpse, where no index could be valid.
  if (!names.empty() && ImGui::Button("Take Item"))
    takeEntry(corpse.items, caves.selectedContainerItemIndex, caves.world.inventory);
}

void containerSection(Caves& caves, Container& container) {
  if (!ImGui::CollapsingHeader("Container")) return;
  const std::vector<std::string> labels = container.getLabels();
  if (ImGui::BeginListBox("Items")) {
    selectableLines(labels, caves.selectedContainerItemIndex);
    ImGui::EndListBox();
  }
  if (ImGui::Button("Put selected item in Container"))
    putSelectedInContainer(container, caves.world.inventory, caves.selectedItemName,
                           caves.selectedItemIndex);
  if (!labels.empty() && ImGui::Button("Take Item"))
    takeEntry(container.items, caves.selectedContainerItemIndex, caves.world.inventory);
}

void tileGlyphLine(const World& world, const Tile& tile) {
  // The font and colour pushes are undone in reverse order below.
  ImGui::PushFont(vestrel::Engine::instance().getFont("main"));
  ImGui::PushStyleColor(ImGuiCol_Text, cellColor(world, tile, 1.0f));
  text(tileGlyph(world, tile));
  ImGui::PopStyleColor();
  ImGui::PopFont();
}

void buildingSection(Caves& caves, Tile& tile) {
  // The header is checked after canBuild, so without building materials it is not drawn at all.
  if (!canBuild(caves.world.inventory) || !ImGui::CollapsingHeader("Building Options")) return;
  if (ImGui::Button("Place Wall ( 1 x Rock )")) buildOnTile(caves.world, tile, "TILE_STONE");
  if (ImGui::Button("Place Floor ( 1 x Rock )")) buildOnTile(caves.world, tile, "TILE_STONE_FLOOR");
}

void collectButton(Caves& caves, Tile& tile) {
  // Collect is offered only for a collectible tile, a liquid, or an item lying on it.
  if (!tile.collectible && tile.liquid == Liquid::None && !tile.hasItem) return;
  if (!ImGui::Button("Collect")) return;
  if (collectTile(caves.world, tile)) playSoundEffect(caves, "collect");
  // The selection is cleared whether or not collecting succeeded, so the window closes next frame.
  caves.selectedTile = nullptr;
}

}  // namespace

void drawCraftingWindow(Caves& caves) {
  if (!caves.craftingOpen) return;
  // End is called whatever Begin returns, as Dear ImGui requires for windows.
  ImGui::Begin("Crafting");
  savedRecipesSection(caves);
  searchSection(caves);
  recipeSection(caves);
  closeButton(caves);
  ImGui::End();
}

void drawSelectedBlockWindow(Caves& caves) {
  if (!caves.selectedTile) return;
  Tile& tile = *caves.selectedTile;
  World& world = caves.world;
  ImGui::Begin("Selected Block");
  // A mob with health 0 or below counts as a corpse and takes precedence over a container; a
  // living mob shows neither section.
  if (tile.mob && tile.mob->health <= 0.0f)
    corpseSection(caves, *tile.mob);
  else if (tile.container)
    containerSection(caves, *tile.container);
  tileGlyphLine(world, tile);
  if (tile.hasItem) text("Item on tile: " + tile.itemName);
  if (ImGui::Button("Drop Selected Item"))
    dropSelectedItem(world, tile, caves.selectedItemName, caves.selectedItemIndex);
  collectButton(caves, tile);
  if (canBurn(world.inventory) && ImGui::Button("Burn")) burnTile(world, tile);
  buildingSection(caves, tile);
  ImGui::End();
}

// No key acts while crafting, so its own button is the one way out: a window clicked meanwhile
// takes the keyboard but is drawn behind it. Docked, crafting is the tab its node shows, and a
// floating node that holds it is drawn in front; in the dock space it lies behind the floating
// windows, as everything docked there does.
void keepCraftingInFront(const Caves& caves) {
  if (!caves.craftingOpen) return;
  // Null until the window has been created once, such as on the frame crafting first opens.
  ImGuiWindow* crafting = ImGui::FindWindowByName("Crafting");
  if (!crafting) return;
  if (!crafting->DockIsActive) {
    ImGui::BringWindowToDisplayFront(crafting);
    return;
  }
  // Selecting the tab takes effect on the next frame, through the tab bar's pending selection.
  if (ImGuiTabBar* tabs = crafting->DockNode->TabBar) tabs->NextSelectedTabId = crafting->ID;
  ImGuiWindow* host = crafting->RootWindowDockTree;
  // A host marked NoBringToFrontOnFocus is left where it is, so a dock space stays behind the
  // floating windows.
  if (!(host->Flags & ImGuiWindowFlags_NoBringToFrontOnFocus)) ImGui::BringWindowToDisplayFront(host);
}
