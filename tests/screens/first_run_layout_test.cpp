// The shipped layout as a new player meets it at the game's window size: every window of a screen
// in its fullest state shows all of its content without scrolling, stays on the screen, and the
// buttons of windows open together are not covered by another window.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/console.h"
#include "game/rules/action_log.h"
#include "game/save_game.h"
#include "tests/caves_fixture.h"
#include "tests/screens/full_screen_state.h"
#include "tests/screens/headless_imgui.h"

namespace {

constexpr float kWidth = 1340.0f;
constexpr float kHeight = 720.0f;

// A button, found by its caption in the window that owns it.
struct Button {
  std::string window;
  std::string caption;
};

class FirstRunLayoutTest : public caves_test::CavesTest {
 protected:
  void SetUp() override {
    CavesTest::SetUp();
    gui = std::make_unique<caves_test::HeadlessImGui>(caves_test::sourceRoot(), ImVec2(kWidth, kHeight));
    std::string layout = caves_test::readFile(caves_test::sourcePath("res/default_imgui.ini"));
    ImGui::LoadIniSettingsFromMemory(layout.c_str(), layout.size());
  }
  void TearDown() override {
    gui.reset();
    CavesTest::TearDown();
  }

  void show(int count = 1) {
    gui->frames(count, [this] { caves->imguiRender(); });
  }

  // Opens a collapsing header with the mouse.
  void openHeader(const std::string& window, const std::string& header) {
    show(2);
    ASSERT_TRUE(gui->clickText(window, header, [this] { caves->imguiRender(); })) << header;
  }

  // Every window on screen this frame shows all of its content and lies inside the display.
  void expectEveryWindowFits() {
    for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
      if (!window->Active || window->Hidden || (window->Flags & ImGuiWindowFlags_ChildWindow)) continue;
      SCOPED_TRACE(window->Name);
      EXPECT_LE(window->ScrollMax.x, 0.0f) << "content " << describe(window);
      EXPECT_LE(window->ScrollMax.y, 0.0f) << "content " << describe(window);
      EXPECT_GE(window->Pos.x, 0.0f);
      EXPECT_GE(window->Pos.y, 0.0f);
      EXPECT_LE(window->Pos.x + window->Size.x, kWidth) << describe(window);
      EXPECT_LE(window->Pos.y + window->Size.y, kHeight) << describe(window);
    }
  }

  // Where `text` is drawn in the window or in one of its child windows (a list box).
  bool findInWindow(const std::string& window, const std::string& text, ImVec2& at) const {
    if (gui->findText(window, text, at)) return true;
    ImGuiWindow* found = ImGui::FindWindowByName(window.c_str());
    if (!found) return false;
    for (ImGuiWindow* child : found->DC.ChildWindows)
      if (gui->findText(child->Name, text, at)) return true;
    return false;
  }

  // The mouse on each button's caption finds the button's own window on top there.
  void expectButtonsUncovered(const std::vector<Button>& buttons) {
    show(2);
    for (const Button& button : buttons) {
      SCOPED_TRACE(button.window + ": " + button.caption);
      ImVec2 at;
      if (!findInWindow(button.window, button.caption, at)) {
        ADD_FAILURE() << "not drawn: " << gui->drawnText(button.window);
        continue;
      }
      for (float dx : {2.0f, 8.0f * static_cast<float>(button.caption.size()) - 4.0f}) {
        ImGui::GetIO().MousePos = ImVec2(at.x + dx, at.y + 6.0f);
        show();
        ImGuiWindow* hovered = ImGui::GetCurrentContext()->HoveredWindow;
        std::string under = hovered ? hovered->RootWindow->Name : "nothing";
        EXPECT_EQ(under, button.window) << "at " << at.x + dx << ", " << at.y;
      }
    }
    ImGui::GetIO().MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
  }

  static std::string describe(const ImGuiWindow* window) {
    std::ostringstream out;
    out << window->ContentSize.x << " x " << window->ContentSize.y << " in a window at " << window->Pos.x
        << ", " << window->Pos.y << " of " << window->Size.x << " x " << window->Size.y;
    return out.str();
  }

  // The full game screen shown for a few frames, then the windows of "I" and "P" opened.
  void fillGameScreen() {
    caves_test::fillGameScreen(*caves, addChunk());
    show(3);
    caves_test::pressWindowKeys(*caves);
  }
  void useCanteen() { caves_test::useCanteen(*caves); }

  std::unique_ptr<caves_test::HeadlessImGui> gui;
};

const std::vector<Button> kGameScreenButtons = {
    {"Current Item", "Use"},
    {"Current Item", "Equip"},
    {"Current Item", "Consume"},
    {"Current Item", "Body (Self)"},
    {"Selected Block", "Put selected item in Container"},
    {"Selected Block", "Take Item"},
    {"Selected Block", "Drop Selected Item"},
    {"Selected Block", "Collect"},
    {"Selected Block", "Burn"},
    {"Selected Block", "Place Wall ( 1 x Rock )"},
    {"Selected Block", "Place Floor ( 1 x Rock )"},
    {"Equipment", "Unequip Hat"},
    {"Equipment", "Unequip Weapon"},
    {"Debug Window", "Change Tickrate"},
};

TEST_F(FirstRunLayoutTest, TheGameScreenWithEveryWindowOpenShowsEveryLineAndButton) {
  fillGameScreen();
  useCanteen();
  caves->consoleOpen = true;
  openHeader("Selected Block", "Container");
  openHeader("Selected Block", "Building Options");
  show(2);
  expectEveryWindowFits();
  expectButtonsUncovered(kGameScreenButtons);
}

TEST_F(FirstRunLayoutTest, InTheCaveLeaveCaveIsShownWithTheOtherWindows) {
  fillGameScreen();
  useCanteen();
  caves->map->inCave = true;
  caves->world.freeView = false;
  openHeader("Selected Block", "Container");
  openHeader("Selected Block", "Building Options");
  show(2);
  expectEveryWindowFits();
  std::vector<Button> buttons = kGameScreenButtons;
  buttons.push_back({"Debug##Default", "Leave Cave"});
  expectButtonsUncovered(buttons);
}

// A window the player has moved over its place does not hide the button once the cave is entered.
TEST_F(FirstRunLayoutTest, LeaveCaveComesToTheFrontAsTheCaveIsEntered) {
  fillGameScreen();
  gui->frame([&] {
    caves->imguiRender();
    ImGui::SetWindowPos("Help Menu", ImVec2(536, 300));
  });
  show(2);
  caves->map->inCave = true;
  expectButtonsUncovered({{"Debug##Default", "Leave Cave"}});
}

// The recipe with the most ingredients, found by a search.
TEST_F(FirstRunLayoutTest, CraftingWithARecipeChosenShowsItAll) {
  fillGameScreen();
  show(2);
  caves->world.loadRecipes();
  caves->craftingOpen = true;
  caves->selectedRecipe = "SPEAR";
  caves->world.recipeBook.saveRecipe("SPEAR");
  std::snprintf(caves->recipeSearch, sizeof caves->recipeSearch, "%s", "ROCK");
  ASSERT_EQ(caves->world.recipeBook.getIngredientLabels("SPEAR").size(), 3u);
  openHeader("Crafting", "Saved Recipes");
  openHeader("Crafting", "Search for Recipes");
  show(2);
  expectEveryWindowFits();
  expectButtonsUncovered({{"Crafting", "Craft Item"},
                          {"Crafting", "Unsave SPEAR Recipe"},
                          {"Crafting", "Close Crafting Window"}});
}

TEST_F(FirstRunLayoutTest, SettingsOpenedDuringPlayComeToTheFront) {
  fillGameScreen();
  useCanteen();
  show(3);
  caves->settingsOpen = true;
  show(2);
  expectEveryWindowFits();
  expectButtonsUncovered({{"Settings", "Save Game"}, {"Settings", "Free View Enabled (Experimental)"}});
}

// A death, or "Continue Game" with the settings still open from the title, shows the game's
// windows for the first time while "Settings" has been open all along.
TEST_F(FirstRunLayoutTest, SettingsOpenAcrossAChangeOfScreenStayInFront) {
  caves->settingsOpen = true;
  show(3);
  caves_test::fillGameScreen(*caves, addChunk());
  show(3);
  expectButtonsUncovered({{"Settings", "Save Game"}});
  caves->gameState = GameState::Title;
  caves->characterCreation = true;
  show(3);
  expectEveryWindowFits();
  expectButtonsUncovered({{"Settings", "Save Game"}, {"Menu", "New Game"}, {"Menu", "Continue Game"},
                          {"Create your Character", "Start"}});
}

// Each key window has been open before and the player has since clicked the window beneath its
// place: opened again, it comes to the front.
TEST_F(FirstRunLayoutTest, WindowsOpenedByAKeyComeToTheFront) {
  fillGameScreen();
  caves->selectedTile = nullptr;
  struct Opening {
    bool Caves::*flag;
    Button button;
    const char* beneath;
  };
  const Opening openings[] = {{&Caves::equipmentOpen, {"Equipment", "Unequip Hat"}, "Help Menu"},
                              {&Caves::debugOpen, {"Debug Window", "Change Tickrate"}, "Map"},
                              {&Caves::settingsOpen, {"Settings", "Save Game"}, "Map"},
                              {&Caves::craftingOpen, {"Crafting", "Close Crafting Window"}, "Map"}};
  for (const Opening& opening : openings) {
    SCOPED_TRACE(opening.button.window);
    (*caves).*opening.flag = true;
    show(2);
    (*caves).*opening.flag = false;
    gui->frame([&] {
      caves->imguiRender();
      ImGui::SetWindowFocus(opening.beneath);
    });
    show();
    (*caves).*opening.flag = true;
    expectButtonsUncovered({opening.button});
    (*caves).*opening.flag = false;
    show();
  }
}

float distance(const float* a, const float* b) {
  float sum = 0.0f;
  for (size_t i = 0; i < 3; ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
  return std::sqrt(sum);
}

// A player who presses "Start" at once walks in the picker's first colour: it must be told apart
// from every ground and liquid the map can show, and from the black of the night and of unlit
// cells.
TEST_F(FirstRunLayoutTest, TheCharacterWindowStartsAtAColourThatStandsOut) {
  const float* start = caves->creationColor;
  EXPECT_GT(std::max({start[0], start[1], start[2]}), 0.9f) << "bright on a black map";
  ASSERT_FALSE(tileRegistry.empty());
  for (const auto& definition : tileRegistry)
    EXPECT_GT(distance(start, definition.second.color.data()), 0.5f) << definition.first;
  for (Liquid liquid : {Liquid::Water, Liquid::Blood, Liquid::Guts, Liquid::Mud})
    EXPECT_GT(distance(start, liquidColor(liquid).data()), 0.5f) << liquidName(liquid);
}

TEST_F(FirstRunLayoutTest, TheMapGeneratorLetsEveryColumnOfThePreviewBeSeen) {
  caves->map->setup(11, 22);
  caves->gameState = GameState::MapGenerator;
  caves->settingsOpen = true;  // its controls and the generator's inputs share one window
  show(3);
  ImGuiWindow* inputs = ImGui::FindWindowByName("Settings");
  ASSERT_NE(inputs, nullptr);
  EXPECT_LE(inputs->ScrollMax.y, 0.0f) << describe(inputs);
  expectButtonsUncovered({{"Settings", "Save Game"}, {"Settings", "Generate"}});
  ImGuiWindow* preview = ImGui::FindWindowByName("Map Generator");
  ASSERT_NE(preview, nullptr);
  ASSERT_GT(preview->ScrollMax.x, 0.0f) << "90 columns are wider than the screen";
  EXPECT_TRUE(preview->ScrollbarX) << "the columns beyond the window can be scrolled to";
  EXPECT_LE(preview->Pos.x + preview->Size.x, kWidth);
  EXPECT_LE(preview->Pos.y + preview->Size.y, kHeight);
}

// The windows that a key opens, left open across a death and "Start" or across "Continue Game":
// the game's windows appear anew, and every open one stands in front of them, the map first.
const std::vector<Button> kOpenAcrossAChangeOfScreen = {{"Console", "enter commands"},
                                                        {"Settings", "Save Game"},
                                                        {"Debug Window", "Change Tickrate"}};

TEST_F(FirstRunLayoutTest, WindowsLeftOpenAcrossADeathAndStartStandInFront) {
  consoleInput[0] = '\0';
  fillGameScreen();
  caves->consoleOpen = caves->settingsOpen = true;
  show(3);
  ASSERT_NO_FATAL_FAILURE(caves_test::startAgainAfterADeath(*caves, *gui));
  ASSERT_EQ(caves->gameState, GameState::Playing);
  std::vector<Button> buttons = kOpenAcrossAChangeOfScreen;
  buttons.push_back({"Equipment", "Unequip Hat"});
  expectButtonsUncovered(buttons);
}

TEST_F(FirstRunLayoutTest, WindowsLeftOpenAcrossContinueGameStandInFront) {
  consoleInput[0] = '\0';
  World saved;
  saved.map.landSeed = 3;
  saved.map.biomeSeed = 4;
  ASSERT_TRUE(saveWorld(saved, {}).get());
  caves->consoleOpen = caves->settingsOpen = caves->debugOpen = caves->equipmentOpen = true;
  show(3);
  ASSERT_TRUE(gui->clickText("Menu", "Continue Game", [this] { caves->imguiRender(); }));
  ASSERT_EQ(caves->gameState, GameState::Playing);
  expectButtonsUncovered(kOpenAcrossAChangeOfScreen);
}

// No key acts while crafting, so only its own button leads out: a click on another window, even
// one that a player has dragged over its place, must not hide it.
TEST_F(FirstRunLayoutTest, CraftingStaysTheFrontWindowWhateverIsClicked) {
  fillGameScreen();
  caves->settingsOpen = true;
  show(3);
  caves->craftingOpen = true;
  caves->selectedRecipe = "CAMPFIRE";
  show(3);
  const ImGuiWindow* crafting = ImGui::FindWindowByName("Crafting");
  ASSERT_NE(crafting, nullptr);
  // Each clicked window in turn stands with its title bar just above the crafting window and the
  // rest of it over the crafting window's place.
  const ImVec2 above(crafting->Pos.x, crafting->Pos.y - 24.0f);
  for (const char* clicked : {"Settings", "Debug Window", "Stats", "Map"}) {
    SCOPED_TRACE(clicked);
    caves->debugOpen = std::string(clicked) == "Debug Window";  // it would stand over the others
    show(2);
    const ImVec2 home = ImGui::FindWindowByName(clicked)->Pos;
    gui->frame([&] {
      caves->imguiRender();
      ImGui::SetWindowPos(clicked, above);
    });
    show(2);
    gui->clickAt(ImVec2(above.x + 40.0f, above.y + 8.0f), [this] { caves->imguiRender(); });
    ASSERT_NE(ImGui::GetCurrentContext()->NavWindow, nullptr);
    EXPECT_STREQ(ImGui::GetCurrentContext()->NavWindow->Name, clicked) << "the click reached the window";
    expectButtonsUncovered({{"Crafting", "Craft Item"}, {"Crafting", "Close Crafting Window"}});
    gui->frame([&] {
      caves->imguiRender();
      ImGui::SetWindowPos(clicked, home);
    });
  }
}

// Windows used together, in whichever order they were opened or last clicked, keep each other's
// buttons in sight: the settings with the console (saving while the world is held) and with the
// debug window, the equipment with the inventory and the item in hand, crafting with the inventory.
TEST_F(FirstRunLayoutTest, WindowsUsedTogetherKeepEachOthersButtonsInSight) {
  struct Together {
    std::vector<bool Caves::*> opened;  // in this order, after the always open windows
    std::vector<Button> buttons;
  };
  const Button saveGame{"Settings", "Save Game"};
  const Button freeView{"Settings", "Free View Enabled (Experimental)"};
  const std::vector<Button> inventoryLines = {{"Inventory", "Canteen"}, {"Inventory", "Campfire"}};
  const std::vector<Together> sets = {
      {{&Caves::settingsOpen, &Caves::consoleOpen}, {saveGame, freeView, {"Console", "enter commands"}}},
      {{&Caves::consoleOpen, &Caves::settingsOpen}, {saveGame, freeView, {"Console", "enter commands"}}},
      {{&Caves::settingsOpen, &Caves::debugOpen},
       {saveGame, freeView, {"Debug Window", "Change Tickrate"}, {"Debug Window", "New Tickrate"}}},
      {{&Caves::debugOpen, &Caves::settingsOpen},
       {saveGame, freeView, {"Debug Window", "Change Tickrate"}, {"Debug Window", "New Tickrate"}}},
      {{&Caves::equipmentOpen},
       {{"Equipment", "Unequip Hat"}, {"Equipment", "Unequip Weapon"}, inventoryLines[0], inventoryLines[1],
        {"Current Item", "Use"}, {"Current Item", "Equip"}, {"Current Item", "Body (Self)"}}},
      {{&Caves::craftingOpen},
       {{"Crafting", "Craft Item"}, {"Crafting", "Close Crafting Window"}, inventoryLines[0], inventoryLines[1]}},
  };
  consoleInput[0] = '\0';
  caves_test::fillGameScreen(*caves, addChunk());
  caves->selectedTile = nullptr;
  useCanteen();
  caves->selectedRecipe = "CAMPFIRE";
  show(3);
  for (const Together& together : sets) {
    std::string names;
    for (const Button& button : together.buttons)
      if (names.find(button.window) == std::string::npos) names += button.window + ", ";
    SCOPED_TRACE(names);
    for (bool Caves::*flag : together.opened) {
      (*caves).*flag = true;
      show(2);
    }
    expectButtonsUncovered(together.buttons);
    // Then each in turn clicked last, as a player moving between them does.
    std::vector<std::string> windows;
    for (const Button& button : together.buttons)
      if (std::find(windows.begin(), windows.end(), button.window) == windows.end()) windows.push_back(button.window);
    for (const std::string& window : windows) {
      SCOPED_TRACE("clicked last: " + window);
      gui->frame([&] {
        caves->imguiRender();
        ImGui::SetWindowFocus(window.c_str());
      });
      expectButtonsUncovered(together.buttons);
    }
    for (bool Caves::*flag : together.opened) (*caves).*flag = false;
    show(2);
  }
}

// Half a help window beneath the equipment is neither read nor out of the way: the equipment,
// opened over it, hides all of it.
TEST_F(FirstRunLayoutTest, EquipmentOpensOverTheWholeHelpWindow) {
  fillGameScreen();
  caves->debugOpen = false;
  show(3);
  std::vector<float> rows;
  for (const caves_test::DrawnGlyph& glyph : gui->glyphs("Help Menu"))
    if (rows.empty() || glyph.pos.y > rows.back() + 1.0f) rows.push_back(glyph.pos.y);
  ASSERT_GT(rows.size(), 10u);
  const ImGuiWindow* help = ImGui::FindWindowByName("Help Menu");
  ASSERT_NE(help, nullptr);
  for (float y : rows) {
    ImGui::GetIO().MousePos = ImVec2(help->Pos.x + 12.0f, y + 6.0f);
    show();
    ImGuiWindow* hovered = ImGui::GetCurrentContext()->HoveredWindow;
    EXPECT_STREQ(hovered ? hovered->RootWindow->Name : "nothing", "Equipment") << "help line at " << y;
  }
  ImGui::GetIO().MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
}

// Sixteen messages, more than the window holds: the newest is in sight, and stays so as more
// arrive, unless the player has scrolled up to read an older one.
TEST_F(FirstRunLayoutTest, TheActionLogKeepsItsNewestLineInSight) {
  fillGameScreen();
  const auto newestInSight = [this](const std::string& newest) {
    show(3);
    const ImGuiWindow* log = ImGui::FindWindowByName("Action Log");
    ImVec2 at;
    if (!log || !gui->findText("Action Log", newest, at)) return false;
    return at.y >= log->InnerClipRect.Min.y && at.y + 16.0f <= log->InnerClipRect.Max.y;
  };
  for (int i = 1; i <= 16; ++i) {
    pushMessage(caves->world.actionLog, "Message " + std::to_string(i) + ": you collect an item off the ground.");
    EXPECT_TRUE(newestInSight("Message " + std::to_string(i) + ":")) << "after message " << i;
  }
  ImGuiWindow* log = ImGui::FindWindowByName("Action Log");
  ASSERT_NE(log, nullptr);
  ASSERT_GT(log->ScrollMax.y, 0.0f) << "sixteen long lines are more than the window shows";
  gui->frame([&] {
    caves->imguiRender();
    ImGui::SetScrollY(log, 0.0f);
  });
  show(2);
  pushMessage(caves->world.actionLog, "Message 17: you get stuck in the liquid.");
  show(3);
  EXPECT_EQ(log->Scroll.y, 0.0f) << "the line being read stays where it is";
  gui->frame([&] {
    caves->imguiRender();
    ImGui::SetScrollY(log, log->ScrollMax.y);
  });
  pushMessage(caves->world.actionLog, "Message 18: you can't collect that.");
  EXPECT_TRUE(newestInSight("Message 18:")) << "scrolled back down, it follows the newest again";
}

}  // namespace
