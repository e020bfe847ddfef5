// The game screen's dock space: declared before the game's windows, the map in its central node,
// windows docked beside the map drawn inside it, and the rules of play that hold for floating
// windows holding for docked ones: crafting in sight and holding the keys while open, windows left
// open across a change of screen in front; and each dock node showing the tab it was left on, after the
// layout is read, the title, a death, "New Game" and "Continue Game".
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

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

  // Clicks the tab of a docked window.
  void clickTab(const char* name) {
    const ImGuiWindow* docked = window(name);
    ImGuiTabBar* tabs = docked->DockNode->TabBar;
    const ImGuiTabItem* tab = ImGui::TabBarFindTabByID(tabs, docked->ID);
    ASSERT_NE(tab, nullptr);
    gui->clickAt(ImVec2(tabs->BarRect.Min.x + tab->Offset + 10.0f, tabs->BarRect.Min.y + 6.0f),
                 [this] { caves->imguiRender(); });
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
  ASSERT_NO_FATAL_FAILURE(clickTab("Inventory"));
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
  ASSERT_NO_FATAL_FAILURE(clickTab("Stats"));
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

// ---------------------------------------------------------------------------------------------
// The tab shown

// The layout that Dear ImGui writes once the windows are dragged as tabs of one node at the
// screen's left edge, the map in the rest, with the tab of `shown` the one last shown
// ("Selected=0x968648AE" for Stats).
std::string tabsAtTheLeftEdge(const std::vector<const char*>& tabs, const char* shown) {
  std::string text = "[Window][Map]\nPos=403,0\nSize=937,720\nCollapsed=0\nDockId=0x00000002\n\n";
  for (size_t i = 0; i < tabs.size(); ++i)
    text += std::string("[Window][") + tabs[i] + "]\nPos=0,0\nSize=401,720\nCollapsed=0\nDockId=0x00000001," +
            std::to_string(i) + "\n\n";
  char selected[16];
  std::snprintf(selected, sizeof selected, "0x%08X", ImHashStr(shown));
  return text + "[Docking][Data]\n"
                "DockSpace   ID=0x8B93E3BD Window=0xA787BDB4 Pos=0,0 Size=1340,720 Split=X Selected=0xABE0EC5B\n"
                "  DockNode  ID=0x00000001 Parent=0x8B93E3BD SizeRef=401,720 Selected=" + selected + "\n"
                "  DockNode  ID=0x00000002 Parent=0x8B93E3BD SizeRef=937,720 CentralNode=1 Selected=0xABE0EC5B\n";
}

struct TabsCase {
  const char* name;
  std::vector<const char*> tabs;  // the windows of the node, in the order of its tabs
  const char* shown;              // the tab shown when the layout was written
  const char* other;              // a tab of the node shown later
};

const TabsCase kTabsCases[] = {
    {"StatsOverInventory", {"Stats", "Inventory"}, "Stats", "Inventory"},
    {"InventoryOverStats", {"Stats", "Inventory"}, "Inventory", "Stats"},
    {"StatsFirstOverInventory", {"Inventory", "Stats"}, "Stats", "Inventory"},
    // The Help Menu, the last window of play declared, takes the focus as the screen appears.
    {"StatsOverTheHelpMenu", {"Stats", "Help Menu"}, "Stats", "Help Menu"},
};

void PrintTo(const TabsCase& tabs, std::ostream* out) { *out << tabs.name; }

// Runs of the program that start with a layout holding a node of tabs over the shipped layout, as
// a player's file holds both.
class TabsLayoutTest : public DockingTest {
 protected:
  // A new run: a fresh Dear ImGui context reads the shipped layout, then `layout`.
  void readLayout(const std::string& layout) {
    gui.reset();
    gui = std::make_unique<caves_test::HeadlessImGui>(caves_test::sourceRoot());
    const std::string shipped = caves_test::readFile(caves_test::sourcePath("res/default_imgui.ini"));
    ImGui::LoadIniSettingsFromMemory(shipped.c_str(), shipped.size());
    ImGui::LoadIniSettingsFromMemory(layout.c_str(), layout.size());
  }

  // A new run that shows the title first, as the game starts.
  void startTheProgramWith(const std::string& layout) {
    readLayout(layout);
    caves->gameState = GameState::Title;
    show(3);
  }

  void continueGame() {
    caves->gameState = GameState::Title;
    show(2);
    World saved;
    ASSERT_TRUE(saveWorld(saved, {}).get());
    ASSERT_TRUE(gui->clickText("Menu", "Continue Game", [this] { caves->imguiRender(); }));
    ASSERT_EQ(caves->gameState, GameState::Playing);
    show(3);
  }

  void dieThenNewGameAndStart() {
    caves_test::dieOfThirstAndHunger(*caves);
    ASSERT_EQ(caves->gameState, GameState::Title);
    show(2);
    ASSERT_TRUE(gui->clickText("Menu", "New Game", [this] { caves->imguiRender(); }));
    show(2);
    ASSERT_TRUE(gui->clickText("Create your Character", "Start", [this] { caves->imguiRender(); }));
    ASSERT_EQ(caves->gameState, GameState::Playing);
    show(3);
  }

  // The windows of the node holding `docked` that drew anything in the last frame: the one whose
  // tab it shows, and only that one.
  std::string drawnInTheNodeOf(const char* docked) {
    const ImGuiDockNode* node = window(docked)->DockNode;
    if (!node || !window(docked)->DockIsActive) return "not docked";
    std::string drawn;
    for (const ImGuiWindow* tab : node->Windows)
      if (gui->vertexCount(tab->Name) > 0) drawn += (drawn.empty() ? "" : " and ") + std::string(tab->Name);
    return drawn.empty() ? "nothing" : drawn;
  }

  void expectShown(const char* name) {
    EXPECT_EQ(drawnInTheNodeOf(name), name);
    EXPECT_TRUE(window(name)->DockTabIsVisible);
    EXPECT_EQ(window(name)->DockNode->SelectedTabId, window(name)->ID);
  }
};

// A node of tabs with the tab of `shown` selected, read at the start.
class ShownTabTest : public TabsLayoutTest, public ::testing::WithParamInterface<TabsCase> {
 protected:
  void SetUp() override {
    TabsLayoutTest::SetUp();
    startTheProgramWith(tabsAtTheLeftEdge(GetParam().tabs, GetParam().shown));
  }
};

// The tab left shown comes back however play begins: "Continue Game" as the first screen after the
// start, a death followed by "New Game" and "Start", a quit and a start again; and a tab clicked
// meanwhile is the one kept.
TEST_P(ShownTabTest, EachWayIntoPlayShowsTheTabLeftShown) {
  const TabsCase& tabs = GetParam();
  {
    SCOPED_TRACE("\"Continue Game\" after the start");
    ASSERT_NO_FATAL_FAILURE(continueGame());
    expectShown(tabs.shown);
  }
  {
    SCOPED_TRACE("a death, \"New Game\" and \"Start\"");
    ASSERT_NO_FATAL_FAILURE(dieThenNewGameAndStart());
    expectShown(tabs.shown);
  }
  {
    SCOPED_TRACE("a quit, a start and \"Continue Game\"");
    startTheProgramWith(ImGui::SaveIniSettingsToMemory());
    ASSERT_NO_FATAL_FAILURE(continueGame());
    expectShown(tabs.shown);
  }
  {
    SCOPED_TRACE("the other tab clicked, a death, \"New Game\" and \"Start\"");
    ASSERT_NO_FATAL_FAILURE(clickTab(tabs.other));
    show(2);
    expectShown(tabs.other);
    ASSERT_NO_FATAL_FAILURE(dieThenNewGameAndStart());
    expectShown(tabs.other);
  }
  {
    SCOPED_TRACE("a quit, a start and \"Continue Game\" after the click");
    startTheProgramWith(ImGui::SaveIniSettingsToMemory());
    ASSERT_NO_FATAL_FAILURE(continueGame());
    expectShown(tabs.other);
  }
}

// The game screen drawn straight after the layout is read, with no title first.
TEST_P(ShownTabTest, TheGameScreenDrawnFirstShowsTheTabLeftShown) {
  readLayout(tabsAtTheLeftEdge(GetParam().tabs, GetParam().shown));
  caves->gameState = GameState::Playing;
  show(3);
  expectShown(GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Tabs, ShownTabTest, ::testing::ValuesIn(kTabsCases),
                         [](const ::testing::TestParamInfo<TabsCase>& info) { return info.param.name; });

// The rules that bring a window to the front still do so over the tab left shown: an open crafting
// window shows its tab, and so does a window that a key opened and that stayed open across the
// change of screen.
TEST_F(TabsLayoutTest, AnOpenCraftingWindowIsTheTabShown) {
  startTheProgramWith(tabsAtTheLeftEdge({"Stats", "Crafting"}, "Stats"));
  caves->craftingOpen = true;
  caves->gameState = GameState::Playing;
  // In every frame: the first one draws nothing while Dear ImGui measures the windows.
  show();
  for (int frame = 0; frame < 3; ++frame) {
    show();
    expectShown("Crafting");
  }
  EXPECT_TRUE(inSight("Crafting", "Close Crafting Window"));

  // Closed by its button, and opened again by its key once play is back after "Continue Game".
  ASSERT_TRUE(gui->clickText("Crafting", "Close Crafting Window", [this] { caves->imguiRender(); }));
  show(2);
  expectShown("Stats");
  ASSERT_NO_FATAL_FAILURE(continueGame());
  expectShown("Stats");
  caves->craftingOpen = true;
  show(3);
  expectShown("Crafting");
}

TEST_F(TabsLayoutTest, AWindowLeftOpenAcrossAChangeOfScreenIsTheTabShown) {
  startTheProgramWith(tabsAtTheLeftEdge({"Stats", "Equipment"}, "Stats"));
  caves->equipmentOpen = true;
  // A hat worn once play is back, so that the equipment window has a line to draw.
  const auto wearAHat = [this] {
    caves->inventory->addItems("LEATHER_HAT", 1);
    caves->inventory->equip(static_cast<int32_t>(caves->inventory->items.size()) - 1);
    show();
  };
  ASSERT_NO_FATAL_FAILURE(continueGame());
  wearAHat();
  expectShown("Equipment");
  ASSERT_NO_FATAL_FAILURE(clickTab("Stats"));
  show(2);
  expectShown("Stats");
  ASSERT_NO_FATAL_FAILURE(dieThenNewGameAndStart());
  wearAHat();
  expectShown("Equipment");
}

}  // namespace
