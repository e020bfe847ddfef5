#pragma once
// The window layout tests' common ground: layouts of the game's windows docked in the game
// screen's dock space, a headless Dear ImGui context with the game in it, and what a player sees.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <memory>
#include <string>
#include <vector>

#include "game/screens/window_layout.h"
#include "tests/caves_fixture.h"
#include "tests/screens/full_screen_state.h"
#include "tests/screens/headless_imgui.h"

namespace layout_test {

// The IDs that the game screen's dock space and its host window have in every layout file.
inline const std::string kDockSpace = "DockSpace ID=0x8B93E3BD Window=0xA787BDB4 Pos=0,0 Size=1340,720";

// Stats docked into node 0x00000002, the first half of the game screen's dock space split side by
// side; `stats` ends the line of that half, `map` follows the parent in that of the central node
// 0x00000003.
inline std::string splitBesideTheMap(const std::string& stats, const std::string& map = "SizeRef=1040,720") {
  return "[Window][Stats]\nPos=30,30\nSize=200,200\nDockId=0x00000002,0\n[Docking][Data]\n" + kDockSpace +
         " Split=X\n  DockNode ID=0x00000002 Parent=0x8B93E3BD " + stats +
         "\n  DockNode ID=0x00000003 Parent=0x8B93E3BD " + map + " CentralNode=1\n";
}

// The dock space split, and marked central as well as its half 0x00000003.
inline std::string splitNodeMarkedCentral() {
  std::string text = splitBesideTheMap("SizeRef=300,720");
  return text.replace(text.find(" Split=X"), 8, " Split=X CentralNode=1");
}

// The dock space split in three, Stats in the first part, after the given header lines.
inline std::string splitInThreeUnder(const std::string& header) {
  return "[Window][Stats]\nPos=30,30\nSize=200,200\nDockId=0x00000002,0\n" + header + kDockSpace +
         " Split=X\n"
         "  DockNode ID=0x00000002 Parent=0x8B93E3BD SizeRef=300,720\n"
         "  DockNode ID=0x00000003 Parent=0x8B93E3BD SizeRef=300,720\n"
         "  DockNode ID=0x00000004 Parent=0x8B93E3BD SizeRef=300,720 CentralNode=1\n";
}

// Stats and Inventory as tabs of floating node 0x00000005, whose line ends with `node`.
inline std::string floatingTabs(const std::string& node) {
  return "[Window][Stats]\nPos=30,30\nSize=200,200\nDockId=0x00000005,0\n[Window][Inventory]\nPos=30,30\n"
         "Size=200,200\nDockId=0x00000005,1\n[Docking][Data]\nDockNode ID=0x00000005 " + node + "\n";
}

// Stats in the last of a chain of nodes `depth` deep below the game screen's dock space, each
// split in two, the map's central node the first half of the first and a window of its own in the
// first half of each other.
inline std::string splitsDeep(int depth) {
  std::string windows = "[Window][Stats]\nPos=30,30\nSize=200,200\nDockId=0x" + std::to_string(1000 + 2 * depth) + ",0\n";
  std::string nodes = "[Docking][Data]\n" + kDockSpace + " Split=X\n";
  std::string parent = "8B93E3BD";
  for (int level = 1; level <= depth; ++level) {
    const std::string first = std::to_string(999 + 2 * level);
    const std::string second = std::to_string(1000 + 2 * level);
    if (level > 1) windows += "[Window][Window " + first + "]\nDockId=0x" + first + ",0\n";
    nodes += "DockNode ID=0x" + first + " Parent=0x" + parent + " SizeRef=100,100" + (level == 1 ? " CentralNode=1" : "") +
             "\nDockNode ID=0x" + second + " Parent=0x" + parent + " SizeRef=100,100" +
             (level == depth ? "" : level % 2 ? " Split=Y" : " Split=X") + "\n";
    parent = second;
  }
  return windows + nodes;
}

// Stats docked beside the map, and the game screen's dock space named again in a second docked part.
inline std::string aNodeNamedTwice() {
  return splitBesideTheMap("SizeRef=300,720") + "[Docking][Data]\n" + kDockSpace + " CentralNode=1\n";
}

class WindowLayoutTest : public caves_test::CavesTest {
 protected:
  void SetUp() override {
    CavesTest::SetUp();
    gui = std::make_unique<caves_test::HeadlessImGui>(caves_test::sourceRoot());
  }
  void TearDown() override {
    gui.reset();
    CavesTest::TearDown();
  }

  void playFrames(int count) {
    caves_test::fillGameScreen(*caves, addChunk());
    gui->frames(count, [this] { caves->imguiRender(); });
  }

  // The text as the game has it on this screen, with the shipped first-run layout.
  UsableLayout usable(const std::string& text) const { return layoutForTheScreen(text, firstRun); }

  const std::string firstRun = caves_test::readFile(caves_test::sourcePath("res/default_imgui.ini"));
  std::unique_ptr<caves_test::HeadlessImGui> gui;
};

// The map fills the dock space's central node, and the mouse at the middle of every other window
// on the screen finds that window, not the map over it.
inline void expectTheMapBehindEveryWindow(caves_test::HeadlessImGui& gui, Caves& caves) {
  ImGuiWindow* map = ImGui::FindWindowByName("Map");
  ASSERT_NE(map, nullptr);
  EXPECT_TRUE(map->DockIsActive);
  ASSERT_NE(map->DockNode, nullptr);
  EXPECT_TRUE(map->DockNode->IsCentralNode());
  std::vector<std::string> shown;
  for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
    if (!window->Active || window == map || window->Flags & ImGuiWindowFlags_DockNodeHost) continue;
    if (std::string(window->Name).rfind("DockSpaceViewport", 0) == 0) continue;  // the dock space itself
    if (window->Flags & ImGuiWindowFlags_ChildWindow && !window->DockIsActive) continue;
    if (window->DockIsActive && !window->DockTabIsVisible) continue;  // a tab behind another
    shown.push_back(window->Name);
  }
  for (const std::string& name : shown) {
    ImGuiWindow* window = ImGui::FindWindowByName(name.c_str());
    const ImVec2 middle(window->Pos.x + window->Size.x / 2, window->Pos.y + window->Size.y / 2);
    // A saved place off the screen is Dear ImGui's to bring back.
    if (middle.x < 0 || middle.y < 0 || middle.x > ImGui::GetIO().DisplaySize.x ||
        middle.y > ImGui::GetIO().DisplaySize.y)
      continue;
    ImGui::GetIO().MousePos = middle;
    gui.frame([&] { caves.imguiRender(); });
    const ImGuiWindow* hovered = ImGui::GetCurrentContext()->HoveredWindow;
    EXPECT_NE(hovered ? std::string(hovered->RootWindow->Name) : "nothing", "Map") << "over " << name;
  }
  ImGui::GetIO().MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
}

// The place and size that Dear ImGui holds for a window, as "x,y w,h"; empty when it holds none.
inline std::string heldPlace(const char* window) {
  const ImGuiWindowSettings* settings = ImGui::FindWindowSettings(ImHashStr(window));
  if (!settings) return "";
  return std::to_string(settings->Pos.x) + "," + std::to_string(settings->Pos.y) + " " +
         std::to_string(settings->Size.x) + "," + std::to_string(settings->Size.y);
}

// Where the first-run layout puts a few windows.
inline const std::pair<const char*, const char*> kFirstRunPlaces[] = {
    {"Menu", "570,150 200,90"},        {"Create your Character", "343,250 440,420"},
    {"Help Menu", "524,250 260,400"},  {"Action Log", "1060,480 276,236"},
    {"Stats", "524,4 260,240"},
};

}  // namespace layout_test
