// The game screen's dock space: declared before the game's windows, the map in its central node,
// windows docked beside the map drawn inside it, and the rules of play that hold for floating
// windows holding for docked ones: crafting in sight and holding the keys while open, windows left
// open across a change of screen in front.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <cstdio>
#include <memory>
#include <string>

#include "game/rules/action_log.h"
#include "game/save_game.h"
#include "tests/caves_fixture.h"
#include "tests/screens/docking_fixture.h"
#include "tests/screens/full_screen_state.h"
#include "tests/screens/headless_imgui.h"
#include "vestrel/vestrel.h"

namespace {

constexpr int kGlfwKeyD = 68;

class DockingTest : public caves_test::CavesTest {
 protected:
  void SetUp() override {
    CavesTest::SetUp();
    gui = std::make_unique<caves_test::HeadlessImGui>(caves_test::sourceRoot());
    const std::string layout = caves_test::readFile(caves_test::sourcePath("res/default_imgui.ini"));
    ImGui::LoadIniSettingsFromMemory(layout.c_str(), layout.size());
    caves_test::fillGameScreen(*caves, addChunk());
    show(2);
  }
  void TearDown() override {
    gui.reset();
    CavesTest::TearDown();
  }

  void show(int count = 1) { gui->frames(count, [this] { caves->imguiRender(); }); }

  // Docks the windows at a side of the map as tabs of one node, the first one shown.
  void dock(ImGuiDir side, std::initializer_list<const char*> windows) {
    gui->frame([&] {
      caves_test::dockAtTheSide(side, 0.3f, windows);
      caves->imguiRender();
    });
    show(3);
  }

  // The window whose root the mouse finds at `at`.
  std::string windowAt(ImVec2 at) {
    ImGui::GetIO().MousePos = at;
    show();
    const ImGuiWindow* hovered = ImGui::GetCurrentContext()->HoveredWindow;
    ImGui::GetIO().MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    return hovered ? hovered->RootWindow->Name : "nothing";
  }

  // Whether the mouse on the caption, drawn in the window or in one of its list boxes, finds the
  // caption's own window there.
  bool inSight(const std::string& window, const std::string& caption) {
    show();
    ImVec2 at;
    bool drawn = gui->findText(window, caption, at);
    for (const ImGuiWindow* child : ImGui::FindWindowByName(window.c_str())->DC.ChildWindows)
      drawn = drawn || gui->findText(child->Name, caption, at);
    return drawn && windowAt(ImVec2(at.x + 4.0f, at.y + 6.0f)) == window;
  }

  static ImGuiWindow* window(const char* name) { return ImGui::FindWindowByName(name); }

  std::unique_ptr<caves_test::HeadlessImGui> gui;
};

TEST_F(DockingTest, TheDockSpaceIsDeclaredBeforeEveryGameWindow) {
  caves->consoleOpen = caves->craftingOpen = caves->debugOpen = caves->equipmentOpen = true;
  caves->map->inCave = true;
  show(3);
  const ImGuiWindow* host = window("DockSpaceViewport_11111111");
  ASSERT_NE(host, nullptr);
  // "Leave Cave" stands in Dear ImGui's own window, which every frame begins first.
  for (const char* name : {"Console", "Map", "Action Log", "Stats", "Equipment", "Inventory", "Crafting",
                           "Help Menu", "Selected Block", "Debug Window"}) {
    SCOPED_TRACE(name);
    const ImGuiWindow* declared = window(name);
    ASSERT_NE(declared, nullptr);
    EXPECT_TRUE(declared->Active);
    EXPECT_LT(host->BeginOrderWithinContext, declared->BeginOrderWithinContext);
  }
}

TEST_F(DockingTest, AWindowDockedBesideTheMapIsDrawnInsideTheDockSpace) {
  const ImRect mapBefore = window("Map")->Rect();
  dock(ImGuiDir_Left, {"Stats"});
  const ImGuiWindow* stats = window("Stats");
  const ImGuiWindow* map = window("Map");
  ASSERT_TRUE(stats->DockIsActive);
  EXPECT_STREQ(stats->RootWindowDockTree->Name, "DockSpaceViewport_11111111");
  EXPECT_TRUE(mapBefore.Contains(stats->Rect()));
  EXPECT_FALSE(map->Rect().Overlaps(stats->Rect()));
  EXPECT_TRUE(map->DockNode->IsCentralNode());
  EXPECT_GT(map->Pos.x, stats->Pos.x + stats->Size.x - 1.0f);
  // Its content is drawn in its node, and the map's grid right of it.
  ImVec2 health;
  ASSERT_TRUE(gui->findText("Stats", "Health", health));
  EXPECT_TRUE(stats->Rect().Contains(health));
  EXPECT_EQ(windowAt(ImVec2(health.x + 4.0f, health.y + 6.0f)), "Stats");
  for (const caves_test::DrawnGlyph& glyph : gui->glyphs("Map")) EXPECT_GE(glyph.pos.x, map->Pos.x);
}

// Dragged as a tab onto another window's node, a window shares that node; the map stays the
// central node and the shown tab is the one clicked.
TEST_F(DockingTest, WindowsDockedAsTabsShowTheTabClicked) {
  dock(ImGuiDir_Right, {"Stats", "Inventory"});
  const ImGuiWindow* stats = window("Stats");
  const ImGuiWindow* inventory = window("Inventory");
  ASSERT_EQ(stats->DockNode, inventory->DockNode);
  ASSERT_TRUE(stats->DockTabIsVisible);
  EXPECT_FALSE(inventory->DockTabIsVisible);
  const ImGuiTabItem* tab = ImGui::TabBarFindTabByID(inventory->DockNode->TabBar, inventory->ID);
  ASSERT_NE(tab, nullptr);
  const ImVec2 tabAt(inventory->DockNode->TabBar->BarRect.Min.x + tab->Offset + 10.0f,
                     inventory->DockNode->TabBar->BarRect.Min.y + 6.0f);
  gui->clickAt(tabAt, [this] { caves->imguiRender(); });
  show(2);
  EXPECT_TRUE(inventory->DockTabIsVisible);
  EXPECT_FALSE(stats->DockTabIsVisible);
  EXPECT_TRUE(inSight("Inventory", "Canteen"));
  EXPECT_TRUE(window("Map")->DockNode->IsCentralNode());
}

// No key acts while crafting, so its own button must stay in sight: docked as a tab behind
// another window, opening it shows its tab, and it keeps that tab shown while open.
TEST_F(DockingTest, ADockedCraftingWindowIsShownAndHoldsTheKeysWhileOpen) {
  caves->craftingOpen = true;
  show(2);
  caves->craftingOpen = false;
  show(2);
  dock(ImGuiDir_Left, {"Stats", "Crafting"});
  caves->craftingOpen = true;
  caves->selectedRecipe = "CAMPFIRE";
  show(3);
  const ImGuiWindow* crafting = window("Crafting");
  ASSERT_TRUE(crafting->DockIsActive);
  EXPECT_TRUE(crafting->DockTabIsVisible);
  EXPECT_FALSE(window("Stats")->DockTabIsVisible);
  EXPECT_TRUE(inSight("Crafting", "Craft Item"));
  EXPECT_TRUE(inSight("Crafting", "Close Crafting Window"));

  // A click on the other tab does not hide it.
  const ImGuiWindow* stats = window("Stats");
  const ImGuiTabItem* tab = ImGui::TabBarFindTabByID(stats->DockNode->TabBar, stats->ID);
  ASSERT_NE(tab, nullptr);
  gui->clickAt(ImVec2(stats->DockNode->TabBar->BarRect.Min.x + tab->Offset + 10.0f,
                      stats->DockNode->TabBar->BarRect.Min.y + 6.0f),
               [this] { caves->imguiRender(); });
  show(2);
  EXPECT_TRUE(crafting->DockTabIsVisible);
  EXPECT_TRUE(inSight("Crafting", "Close Crafting Window"));

  // The keys do nothing while it is open.
  caves->gameState = GameState::Playing;
  const int32_t column = caves->player->y;
  const float hour = caves->world.hour;
  for (int frame = 0; frame < 3; ++frame) caves->applyFrame([](int key) { return key == kGlfwKeyD; });
  EXPECT_EQ(caves->player->y, column);
  EXPECT_EQ(caves->world.hour, hour);
  EXPECT_TRUE(caves->craftingOpen);

  ASSERT_TRUE(gui->clickText("Crafting", "Close Crafting Window", [this] { caves->imguiRender(); }));
  EXPECT_FALSE(caves->craftingOpen);
}

// Equipment docked as a tab behind Help: left open across a death and "Start", or across
// "Continue Game", it is the tab shown once play is back.
TEST_F(DockingTest, ADockedWindowLeftOpenAcrossAChangeOfScreenIsTheTabShown) {
  caves->equipmentOpen = true;
  show(2);
  dock(ImGuiDir_Left, {"Equipment", "Help Menu"});
  // The tab of Help is shown, then a death and "Start".
  ImGuiWindow* help = window("Help Menu");
  ImGuiWindow* equipment = window("Equipment");
  ImGui::FocusWindow(help);
  show(2);
  ASSERT_TRUE(help->DockTabIsVisible);
  ASSERT_NO_FATAL_FAILURE(caves_test::startAgainAfterADeath(*caves, *gui));
  show(3);
  EXPECT_TRUE(equipment->DockTabIsVisible);
  EXPECT_TRUE(inSight("Equipment", "Unequip Hat"));
  EXPECT_TRUE(window("Map")->DockNode->IsCentralNode());

  // And across "Continue Game".
  ImGui::FocusWindow(help);
  show(2);
  ASSERT_TRUE(help->DockTabIsVisible);
  caves->gameState = GameState::Title;
  show(2);
  World saved;
  ASSERT_TRUE(saveWorld(saved, {}).get());
  ASSERT_TRUE(gui->clickText("Menu", "Continue Game", [this] { caves->imguiRender(); }));
  show(3);
  EXPECT_TRUE(equipment->DockTabIsVisible);
  EXPECT_TRUE(window("Map")->DockNode->IsCentralNode());
}

// Keys reach the game while a docked window has the focus, and never while its text field has it.
TEST_F(DockingTest, KeysReachTheGameThroughADockedWindowButNotThroughItsTextField) {
  caves->selectedTile = nullptr;
  caves->debugOpen = true;
  show(2);
  dock(ImGuiDir_Down, {"Debug Window"});
  ASSERT_TRUE(window("Debug Window")->DockIsActive);
  vestrel::Engine& engine = vestrel::Engine::instance();
  engine.keyLatched = false;
  auto press = [&](int key) {
    for (int held : {key, 0}) {
      caves->applyFrame([&](int k) { return engine.latchKey(k, k == held); });
      show();
    }
  };
  const int32_t column = caves->player->y;
  ImVec2 at;
  ASSERT_TRUE(gui->findText("Debug Window", "Dark Time", at));
  gui->clickAt(ImVec2(at.x + 4.0f, at.y + 6.0f), [this] { caves->imguiRender(); });
  ASSERT_STREQ(ImGui::GetCurrentContext()->NavWindow->Name, "Debug Window");
  press(kGlfwKeyD);
  EXPECT_EQ(caves->player->y, column + 1) << "D walks while the docked window has the focus";

  show();
  ASSERT_TRUE(gui->findText("Debug Window", "New Tickrate", at));
  gui->ctrlClickAt(ImVec2(at.x - 80.0f, at.y + 4.0f), [this] { caves->imguiRender(); });
  ASSERT_TRUE(ImGui::GetIO().WantTextInput);
  press(kGlfwKeyD);
  EXPECT_EQ(caves->player->y, column + 1) << "D is text in the field";
}

// The title screen declares no dock space; what was docked stays docked, in the layout written
// meanwhile and once play is back.
TEST_F(DockingTest, TheDockedLayoutIsKeptWhileTheTitleIsShown) {
  dock(ImGuiDir_Left, {"Stats", "Inventory"});
  caves->gameState = GameState::Title;
  show(10);
  const std::string written = ImGui::SaveIniSettingsToMemory();
  const ImGuiID node = window("Stats")->DockId;
  char dockId[32];
  std::snprintf(dockId, sizeof dockId, "DockId=0x%08X", node);
  EXPECT_NE(written.find(std::string("[Window][Stats]")), std::string::npos);
  EXPECT_NE(written.find(dockId), std::string::npos) << written;
  EXPECT_NE(written.find("[Docking][Data]"), std::string::npos);
  caves->gameState = GameState::Playing;
  show(3);
  EXPECT_TRUE(window("Stats")->DockIsActive);
  EXPECT_EQ(window("Stats")->DockId, node);
  EXPECT_EQ(window("Inventory")->DockId, node);
}

}  // namespace
