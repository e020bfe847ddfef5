// The window layout read back from "imgui.ini": whatever a player's file holds, out of date, cut
// short or edited by hand, the game starts with the map behind its windows; what Dear ImGui writes
// reads back as it was.
#include "game/screens/layout_check.h"
#include "game/screens/window_layout.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <memory>
#include <string>
#include <vector>

#include "game/world/save_queue.h"
#include "tests/caves_fixture.h"
#include "tests/screens/docking_fixture.h"
#include "tests/screens/full_screen_state.h"
#include "tests/screens/headless_imgui.h"

namespace {

// The IDs that the game screen's dock space and its host window have in every layout file.
const std::string kDockSpace = "DockSpace ID=0x8B93E3BD Window=0xA787BDB4 Pos=0,0 Size=1340,720";

// Stats docked into node 0x00000002, the first half of the game screen's dock space split side by
// side; `stats` ends the line of that half, `map` follows the parent in that of the central node
// 0x00000003.
std::string splitBesideTheMap(const std::string& stats, const std::string& map = "SizeRef=1040,720") {
  return "[Window][Stats]\nPos=30,30\nSize=200,200\nDockId=0x00000002,0\n[Docking][Data]\n" + kDockSpace +
         " Split=X\n  DockNode ID=0x00000002 Parent=0x8B93E3BD " + stats +
         "\n  DockNode ID=0x00000003 Parent=0x8B93E3BD " + map + " CentralNode=1\n";
}

// The dock space split, and marked central as well as its half 0x00000003.
std::string splitNodeMarkedCentral() {
  std::string text = splitBesideTheMap("SizeRef=300,720");
  return text.replace(text.find(" Split=X"), 8, " Split=X CentralNode=1");
}

// The dock space split in three, Stats in the first part, after the given header lines.
std::string splitInThreeUnder(const std::string& header) {
  return "[Window][Stats]\nPos=30,30\nSize=200,200\nDockId=0x00000002,0\n" + header + kDockSpace +
         " Split=X\n"
         "  DockNode ID=0x00000002 Parent=0x8B93E3BD SizeRef=300,720\n"
         "  DockNode ID=0x00000003 Parent=0x8B93E3BD SizeRef=300,720\n"
         "  DockNode ID=0x00000004 Parent=0x8B93E3BD SizeRef=300,720 CentralNode=1\n";
}

// Stats and Inventory as tabs of floating node 0x00000005, whose line ends with `node`.
std::string floatingTabs(const std::string& node) {
  return "[Window][Stats]\nPos=30,30\nSize=200,200\nDockId=0x00000005,0\n[Window][Inventory]\nPos=30,30\n"
         "Size=200,200\nDockId=0x00000005,1\n[Docking][Data]\nDockNode ID=0x00000005 " + node + "\n";
}

// Stats in the last of a chain of nodes `depth` deep below the game screen's dock space, each
// split in two, the map's central node the first half of the first and a window of its own in the
// first half of each other.
std::string splitsDeep(int depth) {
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

struct LayoutCase {
  const char* name;
  std::string text;
  const char* damage;  // a part of the reason given; empty for a layout that is whole
};

const LayoutCase kLayouts[] = {
    // Whole, or out of date in ways that Dear ImGui copes with.
    {"FloatingAsBeforeDocking", "[Window][Map]\nPos=4,4\nSize=526,576\nCollapsed=0\n"
                                "[Window][Stats]\nPos=536,4\nSize=248,240\nCollapsed=0\n", ""},
    {"AWindowThatIsGone", "[Window][Old Window]\nPos=10,10\nSize=100,100\nCollapsed=0\nDockId=0x00000002,0\n"
                          "[Docking][Data]\n" + kDockSpace + " Split=X\n"
                          "  DockNode ID=0x00000002 Parent=0x8B93E3BD SizeRef=300,720 Selected=0x12345678\n"
                          "  DockNode ID=0x00000003 Parent=0x8B93E3BD SizeRef=1040,720 CentralNode=1\n", ""},
    {"ANodeThatIsGone", "[Window][Stats]\nPos=40,40\nSize=100,100\nCollapsed=0\nDockId=0x12345678,0\n", ""},
    {"AnotherDockSpace", "[Window][Stats]\nPos=0,0\nSize=100,100\nDockId=0x00000002,0\n"
                         "[Docking][Data]\nDockSpace ID=0x00000001 Window=0x99999999 Pos=0,0 Size=1340,720 Split=X\n"
                         "  DockNode ID=0x00000002 Parent=0x00000001 SizeRef=300,720\n"
                         "  DockNode ID=0x00000003 Parent=0x00000001 SizeRef=1040,720 CentralNode=1\n", ""},
    {"TheMapDockedAsATab", "[Window][Stats]\nDockId=0x00000002,0\n[Window][Map]\nDockId=0x00000002,1\n"
                           "[Docking][Data]\n" + kDockSpace + " Split=X\n"
                           "  DockNode ID=0x00000002 Parent=0x8B93E3BD SizeRef=300,720 Selected=0x1\n"
                           "  DockNode ID=0x00000003 Parent=0x8B93E3BD SizeRef=1040,720 CentralNode=1\n", ""},
    {"CutShortInALine", "[Window][Stats]\nPos=0,0\nSize=100,100\nDockId=0x8B93E3BD,0\n[Docking][Data]\n"
                        "DockSpace ID=0x8B93E3BD Window=0xA787BDB4 Pos=0,0 Size=13", ""},
    {"SplitsAsDeepAsDearImGuiWrites", splitsDeep(255), ""},
    {"ANodeWithTheIdZero", "[Docking][Data]\nDockNode ID=0x00000000 Pos=0,0 Size=100,100\n"
                           "DockNode ID=0x00000000 Pos=0,0 Size=100,100\n", ""},
    {"NotText", std::string("\x01\x02[Window]\xff\xfe[\n]]]=\0\n[Docking][Data]\n  \xff DockNode\n", 36), ""},
    // Trees that Dear ImGui could not have written, and aborts or crashes on.
    {"ANodeNamedTwice", "[Window][Stats]\nPos=30,30\nSize=200,200\nDockId=0x00000002,0\n[Docking][Data]\n" +
                            kDockSpace + " Split=X\n"
                            "  DockNode ID=0x00000002 Parent=0x8B93E3BD SizeRef=300,720\n"
                            "  DockNode ID=0x00000003 Parent=0x8B93E3BD SizeRef=1040,720 CentralNode=1\n"
                            "[Docking][Data]\n" + kDockSpace + " CentralNode=1\n",
     "named twice"},
    {"CutShortBeforeTheSecondHalf", "[Window][Stats]\nPos=30,30\nSize=200,200\nDockId=0x00000002,0\n"
                                    "[Docking][Data]\n" + kDockSpace + " Split=X\n"
                                    "  DockNode ID=0x00000002 Parent=0x8B93E3BD SizeRef=300,720",
     "split into 1 parts"},
    {"ASplitInThree", "[Window][Stats]\nPos=30,30\nSize=200,200\nDockId=0x00000002,0\n[Docking][Data]\n" +
                          kDockSpace + " Split=X\n"
                          "  DockNode ID=0x00000002 Parent=0x8B93E3BD SizeRef=300,720\n"
                          "  DockNode ID=0x00000003 Parent=0x8B93E3BD SizeRef=300,720\n"
                          "  DockNode ID=0x00000004 Parent=0x8B93E3BD SizeRef=300,720 CentralNode=1\n",
     "split into 3 parts"},
    {"NodesInANodeThatIsNotSplit", "[Window][Stats]\nPos=30,30\nSize=200,200\nDockId=0x00000002,0\n"
                                   "[Docking][Data]\n" + kDockSpace + " CentralNode=1\n"
                                   "  DockNode ID=0x00000002 Parent=0x8B93E3BD SizeRef=300,720\n",
     "not split"},
    {"AChildBeforeItsParent", "[Window][Stats]\nPos=30,30\nSize=200,200\nDockId=0x00000002,0\n[Docking][Data]\n"
                              "  DockNode ID=0x00000002 Parent=0x8B93E3BD SizeRef=300,720\n"
                              "  DockNode ID=0x00000003 Parent=0x8B93E3BD SizeRef=1040,720 CentralNode=1\n" +
                                  kDockSpace + " Split=X\n",
     "before its parent"},
    {"ANodeItsOwnParent", "[Docking][Data]\nDockNode ID=0x00000005 Parent=0x00000005 SizeRef=100,100\n",
     "before its parent"},
    {"NoCentralNode", "[Window][Stats]\nPos=30,30\nSize=200,200\nDockId=0x00000002,0\n[Docking][Data]\n" +
                          kDockSpace + " Split=X\n"
                          "  DockNode ID=0x00000002 Parent=0x8B93E3BD SizeRef=300,720\n"
                          "  DockNode ID=0x00000003 Parent=0x8B93E3BD SizeRef=1040,720\n",
     "0 central nodes"},
    {"AnUnsplitDockSpaceWithoutItsCentralNode", "[Docking][Data]\n" + kDockSpace + "\n", "0 central nodes"},
    {"ASplitNodeMarkedCentral", splitNodeMarkedCentral(), "dock node 0x8B93E3BD is split but marked CentralNode"},
    {"ASplitNodeWithTheFlagsOfALeaf", [] {
       std::string text = splitBesideTheMap("SizeRef=300,720");
       return text.replace(text.find(" Split=X"), 8, " Split=X NoTabBar=1");
     }(), "is split but marked NoTabBar"},
    {"ANegativeSizeRef", splitBesideTheMap("SizeRef=-300,720"), "dock node 0x00000002 has a negative size"},
    {"ASizeRefPastAShort", splitBesideTheMap("SizeRef=65236,720"), "dock node 0x00000002 has a place or size out of range"},
    {"HalvesWithNoSizeAlongTheSplit", splitBesideTheMap("SizeRef=0,720", "SizeRef=0,720"),
     "the halves of dock node 0x8B93E3BD have no size along its split"},
    {"AFloatingNodeWithNoRoom", floatingTabs("Pos=40,40 Size=0,300"), "dock node 0x00000005 has no room"},
    {"AFloatingNodeMarkedCentral", floatingTabs("Pos=40,40 Size=300,300 CentralNode=1"),
     "dock node 0x00000005 is marked central outside a dock space"},
    {"ADockSpaceInsideANode", [] {
       std::string text = splitBesideTheMap("SizeRef=300,720");
       return text.replace(text.find("DockNode ID=0x00000002"), 8, "DockSpace");
     }(), "dock node 0x00000002 is a dock space inside another node"},
    {"TheGameDockSpaceInsideAFloatingNode", "[Window][Stats]\nPos=30,30\nSize=200,200\nDockId=0x00000006,0\n"
                                            "[Docking][Data]\nDockNode ID=0x00000005 Pos=40,40 Size=300,300 Split=X\n"
                                            " DockNode ID=0x00000006 Parent=0x00000005 SizeRef=150,300\n"
                                            " DockNode ID=0x8B93E3BD Parent=0x00000005 SizeRef=150,300\n",
     "dock node 0x8B93E3BD is the game screen's dock space but not a dock space at the root"},
    {"TheGameDockSpaceAsAFloatingNode", [] {
       std::string text = splitBesideTheMap("SizeRef=300,720");
       text.replace(text.find(" CentralNode=1"), 14, "");
       return text.replace(text.find(kDockSpace), kDockSpace.size(), "DockNode ID=0x8B93E3BD Pos=0,0 Size=1340,720");
     }(), "dock node 0x8B93E3BD is the game screen's dock space but not a dock space at the root"},
    // Lines that Dear ImGui reads otherwise than they look: the damage behind them is found all the same.
    {"ADamagedTreeAfterALineThatOpensNoSection", splitInThreeUnder("[Docking][Data]\n[Docking]\n"),
     "split into 3 parts"},
    {"ADamagedTreeUnderAHeaderWithAZeroByte", splitInThreeUnder(std::string("[Docking][Data\0 old]\n", 21)),
     "split into 3 parts"},
    {"MoreNodesThanTheWindowsCanMake", [] {
       // Ten splits of nodes that no window holds, below the one that holds Stats.
       std::string text = splitBesideTheMap("SizeRef=300,720 Split=Y");
       std::string parent = "00000002";
       for (int level = 1; level <= 10; ++level) {
         const std::string id = std::to_string(10000 + level);
         text += "DockNode ID=0x" + id + " Parent=0x" + parent + " SizeRef=300,100" + (level < 10 ? " Split=Y" : "") +
                 "\nDockNode ID=0x" + std::to_string(20000 + level) + " Parent=0x" + parent + " SizeRef=300,100\n";
         parent = id;
       }
       return text.replace(text.find("DockId=0x00000002"), 17, "DockId=0x00010010");
     }(), "the docked part holds 23 dock nodes, more than twice its windows and dock spaces (2)"},
    {"SplitsDeeperThanDearImGuiWrites", splitsDeep(256), "lies deeper than 255 nodes"},
};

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

  void load(const std::string& text) { ImGui::LoadIniSettingsFromMemory(text.data(), text.size()); }

  std::unique_ptr<caves_test::HeadlessImGui> gui;
};

class LayoutCaseTest : public WindowLayoutTest, public ::testing::WithParamInterface<LayoutCase> {};

// The map fills the dock space's central node, and the mouse at the middle of every other window
// on the screen finds that window, not the map over it.
void expectTheMapBehindEveryWindow(caves_test::HeadlessImGui& gui, Caves& caves) {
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

TEST_P(LayoutCaseTest, StartsWithTheMapBehindEveryWindow) {
  const LayoutCase& layout = GetParam();
  const CheckedLayout checked = checkWindowLayout(layout.text);
  if (*layout.damage) {
    EXPECT_NE(checked.damage.find(layout.damage), std::string::npos) << checked.damage;
    EXPECT_EQ(checked.text.find("[Docking]"), std::string::npos);
    EXPECT_EQ(checked.text.find("DockId="), std::string::npos);
  } else {
    EXPECT_EQ(checked.damage, "");
    EXPECT_EQ(checked.text, layout.text);
  }
  load(checked.text);
  playFrames(4);
  expectTheMapBehindEveryWindow(*gui, *caves);
  ImGuiWindow* stats = ImGui::FindWindowByName("Stats");
  ASSERT_NE(stats, nullptr);
  EXPECT_TRUE(stats->Active);
  // What Dear ImGui makes of it is a layout that it reads back.
  EXPECT_EQ(checkWindowLayout(ImGui::SaveIniSettingsToMemory()).damage, "");
}

INSTANTIATE_TEST_SUITE_P(Layouts, LayoutCaseTest, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

const LayoutCase& layoutNamed(const std::string& name) {
  for (const LayoutCase& layout : kLayouts)
    if (layout.name == name) return layout;
  throw std::invalid_argument(name);
}

// A first run: the shipped layout, every window floating over the map.
TEST_F(WindowLayoutTest, TheShippedLayoutIsWholeAndKeepsTheMapBehindEveryWindow) {
  caves->equipmentOpen = caves->debugOpen = caves->consoleOpen = true;
  const std::string shipped = caves_test::readFile(caves_test::sourcePath("res/default_imgui.ini"));
  const CheckedLayout checked = checkWindowLayout(shipped);
  EXPECT_EQ(checked.damage, "");
  load(checked.text);
  playFrames(4);
  expectTheMapBehindEveryWindow(*gui, *caves);
}

// The game's own file: a damaged tree is reported in red and goes, and the windows docked in it
// float at the places the layout kept for them; the file stays as it was until the game writes it.
TEST_F(WindowLayoutTest, TheGameSaysWhatWasWrongWithItsLayoutFileAndTheWindowsFloat) {
  const std::string damaged = layoutNamed("ANodeNamedTwice").text;
  {
    std::ofstream("imgui.ini", std::ios::binary) << damaged;
  }
  loadWindowLayout();
  ASSERT_FALSE(vestrel::logHistory.empty());
  EXPECT_NE(vestrel::logHistory.back().find("The window layout in imgui.ini is damaged (dock node 0x8B93E3BD is "
                                            "named twice): the windows docked in it float instead."),
            std::string::npos)
      << vestrel::logHistory.back();
  EXPECT_NE(vestrel::logHistory.back().find(vestrel::kRed), std::string::npos);
  EXPECT_EQ(caves_test::readFile("imgui.ini"), damaged);
  playFrames(3);
  const ImGuiWindow* stats = ImGui::FindWindowByName("Stats");
  ASSERT_NE(stats, nullptr);
  EXPECT_FALSE(stats->DockIsActive);
  EXPECT_EQ(stats->Pos.x, 30.0f);
  EXPECT_EQ(stats->Pos.y, 30.0f);
  expectTheMapBehindEveryWindow(*gui, *caves);
}

TEST_F(WindowLayoutTest, AWholeLayoutFileIsReadWithNoLine) {
  const std::string whole = layoutNamed("AWindowThatIsGone").text;
  {
    std::ofstream("imgui.ini", std::ios::binary) << whole;
  }
  const size_t before = vestrel::logHistory.size();
  loadWindowLayout();
  EXPECT_EQ(vestrel::logHistory.size(), before);
  playFrames(3);
  EXPECT_TRUE(ImGui::FindWindowByName("Stats")->Active);
}

// Dear ImGui sorts the tabs of a node by the order that each window's line gives, none counting as
// the largest int, and overflows on an order below -1: that order goes, the window stays docked.
TEST_F(WindowLayoutTest, ATabOrderThatDearImGuiCannotSortGoesAndTheWindowStaysInItsNode) {
  std::string layout = splitBesideTheMap("SizeRef=300,720");
  layout.replace(layout.find("DockId=0x00000002,0"), 19, "DockId=0x00000002,-32768");
  layout.insert(layout.find("[Docking]"), "[Window][Inventory]\nPos=30,30\nSize=200,200\nDockId=0x00000002\n");
  const CheckedLayout checked = checkWindowLayout(layout);
  EXPECT_EQ(checked.damage, "");
  std::string mended = layout;
  mended.replace(mended.find("DockId=0x00000002,-32768"), 24, "DockId=0x00000002");
  EXPECT_EQ(checked.text, mended);
  load(checked.text);
  playFrames(4);
  const ImGuiWindow* stats = ImGui::FindWindowByName("Stats");
  const ImGuiWindow* inventory = ImGui::FindWindowByName("Inventory");
  ASSERT_TRUE(stats && inventory);
  EXPECT_TRUE(stats->DockIsActive);
  EXPECT_EQ(stats->DockNode, inventory->DockNode);
  EXPECT_EQ(checkWindowLayout(ImGui::SaveIniSettingsToMemory()).damage, "");
}

// What Dear ImGui writes after a player has docked windows beside the map, as tabs of one node and
// in a node of their own, reads back whole and puts every window back where it was.
TEST_F(WindowLayoutTest, ALayoutWrittenAfterDockingReadsBackWhole) {
  caves->debugOpen = caves->equipmentOpen = true;
  playFrames(2);
  gui->frame([this] {
    caves_test::dockAtTheSide(ImGuiDir_Left, 0.25f, {"Stats", "Inventory"});
    caves_test::dockAtTheSide(ImGuiDir_Down, 0.3f, {"Debug Window"});
    caves->imguiRender();
  });
  gui->frames(3, [this] { caves->imguiRender(); });
  const std::string written = ImGui::SaveIniSettingsToMemory();
  ASSERT_NE(written.find("[Docking][Data]"), std::string::npos);
  const CheckedLayout checked = checkWindowLayout(written);
  EXPECT_EQ(checked.damage, "");
  EXPECT_EQ(checked.text, written);

  gui.reset();
  gui = std::make_unique<caves_test::HeadlessImGui>(caves_test::sourceRoot());
  load(checked.text);
  gui->frames(4, [this] { caves->imguiRender(); });
  const ImGuiWindow* stats = ImGui::FindWindowByName("Stats");
  const ImGuiWindow* inventory = ImGui::FindWindowByName("Inventory");
  const ImGuiWindow* debug = ImGui::FindWindowByName("Debug Window");
  ASSERT_TRUE(stats && inventory && debug);
  EXPECT_TRUE(stats->DockIsActive);
  EXPECT_EQ(stats->DockNode, inventory->DockNode);
  EXPECT_TRUE(debug->DockIsActive);
  EXPECT_NE(debug->DockNode, stats->DockNode);
  expectTheMapBehindEveryWindow(*gui, *caves);
}

// ---------------------------------------------------------------------------------------------
// The file itself

namespace fs = std::filesystem;

// The place and size that Dear ImGui holds for a window, as "x,y w,h"; empty when it holds none.
std::string heldPlace(const char* window) {
  const ImGuiWindowSettings* settings = ImGui::FindWindowSettings(ImHashStr(window));
  if (!settings) return "";
  return std::to_string(settings->Pos.x) + "," + std::to_string(settings->Pos.y) + " " +
         std::to_string(settings->Size.x) + "," + std::to_string(settings->Size.y);
}

// Where the first-run layout puts a few windows.
const std::pair<const char*, const char*> kFirstRunPlaces[] = {
    {"Menu", "570,150 200,90"},        {"Create your Character", "343,250 440,420"},
    {"Help Menu", "524,250 260,400"},  {"Action Log", "1060,480 276,236"},
    {"Stats", "524,4 260,240"},
};

struct ThingInTheWay {
  const char* name;
  std::function<void()> make;  // puts it at "imgui.ini"
  const char* what;            // how the red line names it
  fs::file_type kept;          // what "imgui.ini.damaged" then is, itself
};

const ThingInTheWay kThingsInTheWay[] = {
    {"AFifo", [] { ASSERT_EQ(::mkfifo("imgui.ini", 0600), 0); }, "a FIFO, not a file", fs::file_type::fifo},
    {"AFolder",
     [] {
       fs::create_directory("imgui.ini");
       std::ofstream("imgui.ini/inside.txt") << "kept";
     },
     "a folder, not a file", fs::file_type::directory},
    {"ALinkToNothing", [] { fs::create_symlink("gone.ini", "imgui.ini"); }, "a link to nothing, not a file",
     fs::file_type::symlink},
    {"ALinkThatLoops", [] { fs::create_symlink("imgui.ini", "imgui.ini"); }, "a link that loops, not a file",
     fs::file_type::symlink},
    {"ALinkToADeviceThatNeverEnds", [] { fs::create_symlink("/dev/zero", "imgui.ini"); },
     "a link to a device, not a file", fs::file_type::symlink},
    {"ALinkToAFifo",
     [] {
       ASSERT_EQ(::mkfifo("pipe", 0600), 0);
       fs::create_symlink("pipe", "imgui.ini");
     },
     "a link to a FIFO, not a file", fs::file_type::symlink},
    {"AFileLargerThanAnyLayout",
     [] { std::ofstream("imgui.ini", std::ios::binary) << std::string(kMostLayoutBytes + 1, '['); },
     "a file of 262145 bytes, more than a layout ever holds", fs::file_type::regular},
};

class ThingInTheWayTest : public WindowLayoutTest, public ::testing::WithParamInterface<ThingInTheWay> {};

// Nothing but a file is ever opened: what stands there is kept aside whole, the title opens with
// the first-run layout, and the next write puts a layout file in its place.
TEST_P(ThingInTheWayTest, IsKeptAsideWholeAndTheFirstRunLayoutIsUsed) {
  const ThingInTheWay& thing = GetParam();
  fs::remove("imgui.ini");  // nothing of the set-up's stands in its way
  thing.make();
  loadWindowLayout();
  EXPECT_EQ(caves_test::countLogged(std::string("Window layout imgui.ini is ") + thing.what +
                                    "; it is kept as imgui.ini.damaged and the first-run layout is used."),
            1)
      << (vestrel::logHistory.empty() ? "" : vestrel::logHistory.back());
  EXPECT_EQ(fs::symlink_status("imgui.ini.damaged").type(), thing.kept);
  if (thing.kept == fs::file_type::directory) {
    EXPECT_EQ(caves_test::readFile("imgui.ini.damaged/inside.txt"), "kept");
  }
  for (const auto& [window, place] : kFirstRunPlaces) EXPECT_EQ(heldPlace(window), place) << window;

  gui->frames(3, [this] { caves->imguiRender(); });
  saveWindowLayout();
  waitForPendingSaves();
  EXPECT_EQ(fs::symlink_status("imgui.ini").type(), fs::file_type::regular);
  EXPECT_NE(caves_test::readFile("imgui.ini").find("[Window][Menu]\nPos=570,150\nSize=200,90"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(AtTheLayoutsName, ThingInTheWayTest, ::testing::ValuesIn(kThingsInTheWay),
                         [](const ::testing::TestParamInfo<ThingInTheWay>& info) { return info.param.name; });

TEST_F(WindowLayoutTest, WhatWasKeptAsideBeforeStaysAndTheNextIsKeptUnderTheNextFreeName) {
  std::ofstream("imgui.ini.damaged") << "an earlier one";
  ASSERT_EQ(::mkfifo("imgui.ini", 0600), 0);
  loadWindowLayout();
  EXPECT_EQ(caves_test::readFile("imgui.ini.damaged"), "an earlier one");
  EXPECT_EQ(fs::symlink_status("imgui.ini.damaged2").type(), fs::file_type::fifo);
  EXPECT_EQ(caves_test::countLogged("it is kept as imgui.ini.damaged2 and the first-run layout is used."), 1);
}

// A first run has no file: the first-run layout is used, and no file is made before Dear ImGui
// asks for a write.
TEST_F(WindowLayoutTest, AFirstRunUsesTheFirstRunLayout) {
  const size_t before = vestrel::logHistory.size();
  loadWindowLayout();
  EXPECT_EQ(vestrel::logHistory.size(), before);
  for (const auto& [window, place] : kFirstRunPlaces) EXPECT_EQ(heldPlace(window), place) << window;
  EXPECT_FALSE(fs::exists("imgui.ini"));
  // Dear ImGui's own file handling is off: the game reads and writes the file.
  EXPECT_EQ(ImGui::GetIO().IniFilename, nullptr);
}

// A link to a layout file is read through, and written through: the link stays a link.
TEST_F(WindowLayoutTest, ALinkToALayoutFileIsReadAndWrittenThrough) {
  fs::create_directory("layouts");
  std::ofstream("layouts/mine.ini") << "[Window][Stats]\nPos=40,44\nSize=200,210\nCollapsed=0\n";
  fs::create_symlink("layouts/mine.ini", "imgui.ini");
  loadWindowLayout();
  EXPECT_EQ(heldPlace("Stats"), "40,44 200,210");
  playFrames(2);
  gui->frame([this] {
    ImGui::SetNextWindowPos(ImVec2(321, 123));
    ImGui::Begin("Moved Window");
    ImGui::End();
    caves->imguiRender();
  });
  saveWindowLayout();
  waitForPendingSaves();
  EXPECT_TRUE(fs::is_symlink("imgui.ini"));
  EXPECT_EQ(fs::read_symlink("imgui.ini"), "layouts/mine.ini");
  EXPECT_NE(caves_test::readFile("layouts/mine.ini").find("[Window][Moved Window]\nPos=321,123"), std::string::npos);
  EXPECT_NE(caves_test::readFile("layouts/mine.ini").find("[Window][Stats]\nPos=40,44\nSize=200,210"),
            std::string::npos);
}

struct LackingLayout {
  const char* name;
  std::string text;
  std::vector<std::pair<const char*, const char*>> held;  // windows the file places, as it places them
};

const LackingLayout kLackingLayouts[] = {
    {"AnEmptyFile", "", {}},
    {"CutShortInAPlace", "[Window][Stats]\nPos=40,40\nSize=100,120\nCollapsed=0\n[Window][Help Menu]\nPos=9",
     {{"Stats", "40,40 100,120"}}},
    {"ASizeThatDearImGuiIgnores", "[Window][Help Menu]\nPos=30,30\nSize=0,0\n[Window][Action Log]\nSize=300,-5\n",
     {{"Help Menu", "30,30 260,400"}}},
    {"BytesThatAreNoLayout", std::string("\x7f""ELF\x02\x01\x01\0\0\0[Window]\xff\n\xfe\xfdPos=1,2", 29), {}},
    {"AWindowWithoutAPosition", "[Window][Action Log]\nSize=300,200\nCollapsed=0\n",
     {{"Action Log", "1060,480 300,200"}}},
};

class LackingLayoutTest : public WindowLayoutTest, public ::testing::WithParamInterface<LackingLayout> {};

// Every window of the game that the file does not place takes its place and size from the
// first-run layout, so that none opens at Dear ImGui's default place with an auto-fit size (a
// column one letter wide); what the file does place stays as it is.
TEST_P(LackingLayoutTest, TakesTheFirstRunPlacesOfTheWindowsItLacks) {
  const LackingLayout& layout = GetParam();
  const std::string firstRun = caves_test::readFile(caves_test::sourcePath("res/default_imgui.ini"));
  const CheckedLayout checked = layoutToLoad(layout.text, firstRun);
  load(checked.text);
  for (const auto& [window, place] : kFirstRunPlaces) {
    const char* expected = place;
    for (const auto& [heldWindow, heldPlaceText] : layout.held)
      if (std::string(heldWindow) == window) expected = heldPlaceText;
    EXPECT_EQ(heldPlace(window), expected) << window;
  }
  caves->helpOpen = true;
  playFrames(3);
  const ImGuiWindow* help = ImGui::FindWindowByName("Help Menu");
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->Size.x, 260.0f);
  EXPECT_EQ(help->Size.y, 400.0f);
  const ImGuiWindow* log = ImGui::FindWindowByName("Action Log");
  ASSERT_NE(log, nullptr);
  EXPECT_GE(log->Size.x, 270.0f);
}

INSTANTIATE_TEST_SUITE_P(Layouts, LackingLayoutTest, ::testing::ValuesIn(kLackingLayouts),
                         [](const ::testing::TestParamInfo<LackingLayout>& info) { return info.param.name; });

// What a file does hold is kept as it stands: a layout that places every window is handed over
// unchanged.
TEST_F(WindowLayoutTest, ALayoutThatPlacesEveryWindowIsHandedOverUnchanged) {
  const std::string firstRun = caves_test::readFile(caves_test::sourcePath("res/default_imgui.ini"));
  const CheckedLayout checked = layoutToLoad(firstRun, firstRun);
  EXPECT_EQ(checked.text, firstRun);
  EXPECT_EQ(checked.damage, "");
}

// The file is replaced whole, by a new file renamed over it, never rewritten in place: a link made
// to the old file beforehand still reads the whole old layout, as a kill during the write would
// leave it. Leftovers of a write cut short are removed at the start.
TEST_F(WindowLayoutTest, TheLayoutIsReplacedWholeWhenDearImGuiAsksForAWrite) {
  const std::string old = "[Window][Stats]\nPos=40,44\nSize=200,210\nCollapsed=0\n";
  std::ofstream("imgui.ini") << old;
  std::ofstream("imgui.ini.tmp7") << "[Window][Sta";
  fs::create_hard_link("imgui.ini", "the_old_file");
  loadWindowLayout();
  EXPECT_FALSE(fs::exists("imgui.ini.tmp7"));
  playFrames(2);
  ImGui::GetIO().WantSaveIniSettings = true;  // as Dear ImGui's timer sets it after a change
  gui->frame([this] {
    caves->imguiRender();
    ImGui::SetNextWindowPos(ImVec2(321, 123));
    ImGui::Begin("Moved Window");
    ImGui::End();
  });
  EXPECT_FALSE(ImGui::GetIO().WantSaveIniSettings);
  waitForPendingSaves();
  EXPECT_NE(caves_test::readFile("imgui.ini").find("[Window][Stats]\nPos=40,44"), std::string::npos);
  EXPECT_EQ(caves_test::readFile("the_old_file"), old);
  ImGui::GetIO().WantSaveIniSettings = true;
  playFrames(1);
  waitForPendingSaves();
  EXPECT_NE(caves_test::readFile("imgui.ini").find("[Window][Moved Window]\nPos=321,123"), std::string::npos);
  EXPECT_EQ(caves_test::readFile("the_old_file"), old);
}

// Only the game's own leftovers beside the layout are cleared at the start: a FIFO or a link at
// a temporary name is left alone, and the layout's writes pass over those names.
TEST_F(WindowLayoutTest, AFifoOrALinkAtATemporaryNameOfTheLayoutIsLeftAloneAndPassedOver) {
  std::ofstream("precious.txt") << "not the game's";
  ASSERT_EQ(::mkfifo("imgui.ini.tmp0", 0644), 0);
  fs::create_symlink(fs::absolute("precious.txt"), "imgui.ini.tmp1");
  std::ofstream("imgui.ini.tmp2") << "[Window][Sta";
  loadWindowLayout();
  EXPECT_FALSE(fs::exists("imgui.ini.tmp2"));
  {
    caves_test::HangGuard guard(60, "a layout write with a FIFO at imgui.ini.tmp0");
    playFrames(2);
    ImGui::GetIO().WantSaveIniSettings = true;
    playFrames(1);
    waitForPendingSaves();
  }
  EXPECT_NE(caves_test::readFile("imgui.ini").find("[Window][Stats]"), std::string::npos);
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status("imgui.ini.tmp0")));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status("imgui.ini.tmp1")));
  EXPECT_EQ(caves_test::readFile("precious.txt"), "not the game's");
}

// A write that fails is said once in red, play goes on, and the last good file stays; once the
// folder takes files again the next write lands.
TEST_F(WindowLayoutTest, AFailedWriteIsSaidOnceAndTheLastGoodFileStays) {
  const std::string old = "[Window][Stats]\nPos=40,44\nSize=200,210\nCollapsed=0\n";
  std::ofstream("imgui.ini") << old;
  loadWindowLayout();
  playFrames(2);
  if (!caves_test::setImmutable(".", true)) GTEST_SKIP() << "no immutable folders here";
  for (float x : {100.0f, 200.0f, 300.0f}) {
    ImGui::GetIO().WantSaveIniSettings = true;
    gui->frame([&] {
      caves->imguiRender();
      ImGui::SetNextWindowPos(ImVec2(x, 50));
      ImGui::Begin("Moved Window");
      ImGui::End();
    });
    waitForPendingSaves();
  }
  caves_test::setImmutable(".", false);
  EXPECT_EQ(caves_test::countLogged("Could not write the window layout to imgui.ini"), 1);
  EXPECT_EQ(caves_test::countLogged(std::string(vestrel::kRed) + "Could not write the window layout"), 1);
  EXPECT_EQ(caves_test::readFile("imgui.ini"), old);
  ImGui::GetIO().WantSaveIniSettings = true;
  playFrames(1);
  waitForPendingSaves();
  EXPECT_NE(caves_test::readFile("imgui.ini").find("[Window][Moved Window]\nPos=300,50"), std::string::npos);
}

}  // namespace
