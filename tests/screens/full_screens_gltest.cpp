// The game screen at its fullest in a real window with the shipped layout and the game's own
// fonts: on the surface (every window open, an item used, a chest picked), with the settings and
// the console open beside the debug window, with crafting, and in the cave with "Leave Cave"; and
// the title screen with and without the character window. Every window shows all of its content;
// a screenshot of each stays in the folder that CAVES_SCREENSHOTS names (tools/make_screenshots.sh
// keeps them in docs/).
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/caves.h"
#include "game/rules/creatures.h"
#include "tests/screens/full_screen_state.h"
#include "tests/test_support.h"
#include "vestrel/vestrel.h"

namespace {

namespace fs = std::filesystem;

// One view to show: what it changes, and the screenshot it leaves.
struct View {
  std::string shot;
  void (*enter)(Caves&);
  std::vector<std::string> unfitting;  // windows whose content did not fit, with their sizes
  bool shotTaken = false;
};

// Opens a collapsing header of a window as a click on it would.
void openHeader(const char* window, const char* header) {
  ImGuiWindow* found = ImGui::FindWindowByName(window);
  if (found) found->StateStorage.SetInt(found->GetID(header), 1);
}

// "Save Game" while the world is held by the console, with the debug window's tick rate in sight.
void openSettings(Caves& caves) { caves.settingsOpen = caves.consoleOpen = true; }

// Crafting a campfire, a saved recipe found by its rock, with the inventory beside it.
void openCrafting(Caves& caves) {
  caves.settingsOpen = caves.consoleOpen = caves.debugOpen = caves.equipmentOpen = false;
  caves.world.loadRecipes();
  std::snprintf(caves.recipeSearch, sizeof caves.recipeSearch, "%s", "ROCK");
  caves.craftingOpen = true;
  caves.selectedRecipe = "CAMPFIRE";
  caves.world.recipeBook.saveRecipe("CAMPFIRE");
}

void showTitle(Caves& caves) {
  caves.craftingOpen = false;
  caves.gameState = GameState::Title;
}

void showCharacterWindow(Caves& caves) { caves.characterCreation = true; }

// The cave with the flashlight on, so that its first cells show.
void enterCave(Caves& caves) {
  caves.gameState = GameState::Playing;
  caves.world.enterCave();
  caves.world.freeView = false;
  caves.flashlightOn = true;
}

class FullScreensApp : public vestrel::App {
 public:
  vestrel::WindowProperties getWindowProperties() override { return Caves::windowProperties(); }
  void init() override {
    caves.init();
    // The engine seeds the draws from the clock; fixed draws make the generated ground (its
    // moisture, trees and house) the same on every run, as the seeds make its land.
    std::srand(1);
    caves.map->setup(1234, 5678);
    // The creatures spawned with the chunk are replaced all the same, and the debug window lists
    // each: the full screen brings its own.
    Chunk& chunk = *caves.map->getCurrentChunk();
    chunk.mobs.clear();
    caves_test::fillGameScreen(caves, chunk);
    refreshOccupancy(chunk);
    caves_test::useCanteen(caves);
    caves.world.hour = 12.0f;
  }
  void update() override {
    if (current >= views.size()) return;
    View& view = views[current];
    ++frames;
    if (frames == 1 && view.enter) view.enter(caves);
    if (frames == 3 && current == 0) caves_test::pressWindowKeys(caves);
    if (frames == 3) {
      openHeader("Selected Block", "Container");
      openHeader("Selected Block", "Building Options");
      openHeader("Crafting", "Saved Recipes");
      openHeader("Crafting", "Search for Recipes");
    }
    if (frames == 20) {
      noteUnfitting(view);
      const std::string command = "import -window Caves '" + (shotFolder() / view.shot).string() + "'";
      view.shotTaken = std::system(command.c_str()) == 0;
      frames = 0;
      if (++current == views.size())
        glfwSetWindowShouldClose(vestrel::Engine::instance().window->glfwWindow, 1);
    }
  }
  void imguiRender() override { caves.imguiRender(); }

  static fs::path shotFolder() {
    const char* folder = std::getenv("CAVES_SCREENSHOTS");
    return folder ? fs::path(folder) : fs::current_path();
  }

  static void noteUnfitting(View& view) {
    for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
      if (!window->Active || (window->Flags & ImGuiWindowFlags_ChildWindow)) continue;
      if (window->ScrollMax.x > 0.0f || window->ScrollMax.y > 0.0f)
        view.unfitting.push_back(std::string(window->Name) + " needs " + std::to_string(window->ScrollMax.x) +
                                 ", " + std::to_string(window->ScrollMax.y) + " more");
    }
  }

  Caves caves;
  std::vector<View> views = {{"game_screen_full.png", nullptr, {}},  {"settings_window.png", openSettings, {}},
                             {"crafting_window.png", openCrafting, {}}, {"title_screen.png", showTitle, {}},
                             {"character_window.png", showCharacterWindow, {}}, {"cave_screen.png", enterCave, {}}};
  size_t current = 0;
  int frames = 0;
};

class FullScreensTest : public caves_test::TempDirTest {};

TEST_F(FullScreensTest, EveryWindowShowsItsContentInTheRealWindow) {
  caves_test::installGameFiles();

  static FullScreensApp* app = new FullScreensApp();  // the engine never lets go of its application
  vestrel::Engine& engine = vestrel::Engine::instance();
  engine.apps = {app};
  engine.run();

  for (const View& view : app->views) {
    SCOPED_TRACE(view.shot);
    EXPECT_TRUE(view.shotTaken);
    EXPECT_TRUE(view.unfitting.empty()) << ::testing::PrintToString(view.unfitting);
  }
  EXPECT_TRUE(app->caves.map->inCave);
}

}  // namespace
