// The window layout as the game has it: whatever a player's file holds, out of date, cut short or
// edited by hand, the game starts with the map behind its windows, and what Dear ImGui writes back
// reads as it was.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <string>
#include <vector>

#include "game/screens/layout_usable.h"
#include "game/screens/window_layout.h"
#include "tests/screens/docking_fixture.h"
#include "tests/screens/layout_fixture.h"

namespace {

using namespace layout_test;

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
    // Headers other than the game's own, to the byte: what follows them is skipped.
    {"ADamagedTreeAfterAHeaderOfNoSection", splitInThreeUnder("[Docking][Data]\n[Docking]\n"), ""},
    {"ADamagedTreeUnderAHeaderWithAZeroByte", splitInThreeUnder(std::string("[Docking][Data\0 old]\n", 21)), ""},
    // Marks that only a program sets are left out.
    {"ASplitNodeWithTheFlagsOfALeaf", [] {
       std::string text = splitBesideTheMap("SizeRef=300,720");
       return text.replace(text.find(" Split=X"), 8, " Split=X NoTabBar=1 NoWindowMenuButton=1 NoCloseButton=1");
     }(), ""},
    {"ANodeWithTheIdZero", "[Docking][Data]\nDockNode ID=0x00000000 Pos=0,0 Size=100,100\n"
                           "DockNode ID=0x00000000 Pos=0,0 Size=100,100\n", ""},
    {"NotText", std::string("\x01\x02[Window]\xff\xfe[\n]]]=\0\n[Docking][Data]\n  \xff DockNode\n", 36), ""},
    // Trees that Dear ImGui could not have written, and aborts or crashes on.
    {"ANodeNamedTwice", aNodeNamedTwice(), "named twice"},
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
    {"ASplitNodeWithTheMarkOfALeaf", [] {
       std::string text = splitBesideTheMap("SizeRef=300,720");
       return text.replace(text.find(" Split=X"), 8, " Split=X HiddenTabBar=1");
     }(), "is split but marked HiddenTabBar"},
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
    // The game's windows cannot make that many nodes.
    {"SplitsAsDeepAsDearImGuiWrites", splitsDeep(255),
     "the docked part holds 511 dock nodes, more than twice its windows and dock spaces (2)"},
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

class LayoutCaseTest : public WindowLayoutTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutCaseTest, StartsWithTheMapBehindEveryWindow) {
  const LayoutCase& layout = GetParam();
  const UsableLayout read = usable(layout.text);
  if (*layout.damage) {
    EXPECT_NE(read.damage.find(layout.damage), std::string::npos) << read.damage;
    EXPECT_TRUE(read.layout.nodes.empty());
    for (const LayoutWindow& window : read.layout.windows) EXPECT_EQ(window.dockId, 0u) << window.name;
  } else {
    EXPECT_EQ(read.damage, "");
  }
  EXPECT_EQ(usable(read.text).text, read.text);
  handToDearImGui(read);
  playFrames(4);
  expectTheMapBehindEveryWindow(*gui, *caves);
  ImGuiWindow* stats = ImGui::FindWindowByName("Stats");
  ASSERT_NE(stats, nullptr);
  EXPECT_TRUE(stats->Active);
  // What Dear ImGui makes of it reads back whole, and as itself.
  const UsableLayout back = usable(ImGui::SaveIniSettingsToMemory());
  EXPECT_EQ(back.damage, "");
  EXPECT_EQ(usable(back.text).text, back.text);
}

INSTANTIATE_TEST_SUITE_P(Layouts, LayoutCaseTest, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

// A first run: the shipped layout, every window floating over the map. It is a layout the game
// wrote: it reads as itself.
TEST_F(WindowLayoutTest, TheShippedLayoutIsWholeAndKeepsTheMapBehindEveryWindow) {
  caves->equipmentOpen = caves->debugOpen = caves->consoleOpen = true;
  const UsableLayout shipped = usable(firstRun);
  EXPECT_EQ(shipped.damage, "");
  EXPECT_EQ(shipped.text, firstRun);
  handToDearImGui(shipped);
  playFrames(4);
  expectTheMapBehindEveryWindow(*gui, *caves);
}

// Dear ImGui sorts the tabs of a node by the order that each window's line gives, none counting as
// the largest int, and overflows on an order below -1: that order goes, the window stays docked.
TEST_F(WindowLayoutTest, ATabOrderThatDearImGuiCannotSortGoesAndTheWindowStaysInItsNode) {
  std::string layout = splitBesideTheMap("SizeRef=300,720");
  layout.replace(layout.find("DockId=0x00000002,0"), 19, "DockId=0x00000002,-32768");
  layout.insert(layout.find("[Docking]"), "[Window][Inventory]\nPos=30,30\nSize=200,200\nDockId=0x00000002\n");
  const UsableLayout read = usable(layout);
  EXPECT_EQ(read.damage, "");
  EXPECT_NE(read.text.find("[Window][Stats]\nPos=30,30\nSize=200,200\nCollapsed=0\nDockId=0x00000002\n"),
            std::string::npos)
      << read.text;
  handToDearImGui(read);
  playFrames(4);
  const ImGuiWindow* stats = ImGui::FindWindowByName("Stats");
  const ImGuiWindow* inventory = ImGui::FindWindowByName("Inventory");
  ASSERT_TRUE(stats && inventory);
  EXPECT_TRUE(stats->DockIsActive);
  EXPECT_EQ(stats->DockNode, inventory->DockNode);
  EXPECT_EQ(usable(ImGui::SaveIniSettingsToMemory()).damage, "");
}

// What Dear ImGui writes after a player has docked windows beside the map, as tabs of one node and
// in a node of their own, reads back whole and puts every window back where it was; Dear ImGui,
// given that, writes the same layout back.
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
  const UsableLayout read = usable(written);
  EXPECT_EQ(read.damage, "");
  EXPECT_EQ(usable(read.text).text, read.text);

  gui.reset();
  gui = std::make_unique<caves_test::HeadlessImGui>(caves_test::sourceRoot());
  handToDearImGui(read);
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
  EXPECT_EQ(usable(ImGui::SaveIniSettingsToMemory()).text, read.text);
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
    // At its first-run place, 300 wide, it would stand 20 pixels past the screen's right edge.
    {"AWindowWithoutAPosition", "[Window][Action Log]\nSize=300,200\nCollapsed=0\n",
     {{"Action Log", "1040,480 300,200"}}},
};

class LackingLayoutTest : public WindowLayoutTest, public ::testing::WithParamInterface<LackingLayout> {};

// Every window of the game that the file does not place takes its place and size from the
// first-run layout, so that none opens at Dear ImGui's default place with an auto-fit size (a
// column one letter wide); what the file does place stays as it is.
TEST_P(LackingLayoutTest, TakesTheFirstRunPlacesOfTheWindowsItLacks) {
  const LackingLayout& layout = GetParam();
  handToDearImGui(usable(layout.text));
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

// A window at the very corner that a run never opens keeps that place in what Dear ImGui writes
// back (it leaves such a place out for a window of no viewport, which would then read as none).
TEST_F(WindowLayoutTest, AWindowAtTheCornerThatARunNeverOpensKeepsItsPlace) {
  const UsableLayout read = usable("[Window][Settings]\nPos=0,0\nSize=549,420\nCollapsed=0\n");
  handToDearImGui(read);
  playFrames(3);
  ASSERT_EQ(ImGui::FindWindowByName("Settings"), nullptr);
  const std::string back = usable(ImGui::SaveIniSettingsToMemory()).text;
  EXPECT_NE(back.find("[Window][Settings]\nPos=0,0\nSize=549,420\n"), std::string::npos) << back;
}

// ---------------------------------------------------------------------------------------------
// Usable on the screen

// The game's window, a title bar 20 pixels high, and Dear ImGui's least window size.
const LayoutRoom kRoom{LayoutPoint{1340, 720}, 20, LayoutPoint{32, 32}};

struct UsableCase {
  const char* name;
  std::string text;
  LayoutRoom room;
  std::vector<std::string> written;  // parts of the text the game then writes
  const char* damage;                // a part of the reason given; empty for a whole layout
};

const UsableCase kUsableCases[] = {
    {"AWindowPastTheLowerRightCorner", "[Window][Stats]\nPos=1300,710\nSize=200,200\n", kRoom,
     {"[Window][Stats]\nPos=1140,520\nSize=200,200\n"}, ""},
    {"AWindowAboveAndLeftOfTheScreen", "[Window][Stats]\nPos=-500,-20\nSize=200,200\n", kRoom,
     {"[Window][Stats]\nPos=0,0\nSize=200,200\n"}, ""},
    {"AWindowLargerThanTheScreen", "[Window][Stats]\nPos=5,5\nSize=3000,2000\n", kRoom,
     {"[Window][Stats]\nPos=0,0\nSize=1340,720\n"}, ""},
    {"AWindowSmallerThanAPlayerCanMakeIt", "[Window][Stats]\nPos=5,5\nSize=3,4\n", kRoom,
     {"[Window][Stats]\nPos=5,5\nSize=32,32\n"}, ""},
    {"AFloatingNodeFarOffTheScreen", floatingTabs("Pos=32000,32000 Size=300,300"), kRoom,
     {" ID=0x00000005 Pos=1040,420 Size=300,300\n"}, ""},
    {"ADockedWindowOnePixelWide", splitBesideTheMap("SizeRef=1,720 NoResize=1"), kRoom,
     {"ID=0x00000002 Parent=0x8B93E3BD SizeRef=260,720\n", "ID=0x00000003 Parent=0x8B93E3BD SizeRef=1078,720 CentralNode=1\n"},
     ""},
    {"ADockedWindowThatLeavesTheMapNoRoom", splitBesideTheMap("SizeRef=5000,720"), kRoom,
     {"ID=0x00000002 Parent=0x8B93E3BD SizeRef=1306,720\n", "ID=0x00000003 Parent=0x8B93E3BD SizeRef=32,720 CentralNode=1\n"},
     ""},
    {"TheDockSpaceOfAnotherScreenSize", splitBesideTheMap("SizeRef=300,720"), LayoutRoom{LayoutPoint{800, 600}, 20, LayoutPoint{32, 32}},
     {"DockSpace   ID=0x8B93E3BD Window=0xA787BDB4 Pos=0,0 Size=800,600 Split=X\n",
      "ID=0x00000002 Parent=0x8B93E3BD SizeRef=300,600\n", "ID=0x00000003 Parent=0x8B93E3BD SizeRef=498,600 CentralNode=1\n"},
     ""},
    {"AScreenTooSmallForTheDockedWindows", splitBesideTheMap("SizeRef=300,720"), LayoutRoom{LayoutPoint{60, 600}, 20, LayoutPoint{32, 32}},
     {"[Window][Stats]\nPos=0,30\nSize=60,200\nCollapsed=0\n\n"}, "dock node 0x8B93E3BD cannot give every docked window room"},
    {"AFloatingNodeTooSmallForItsHalves",
     "[Window][Stats]\nDockId=0x00000006\n[Window][Inventory]\nDockId=0x00000007\n[Docking][Data]\n"
     "DockNode ID=0x00000005 Pos=40,40 Size=10,10 Split=X\n"
     " DockNode ID=0x00000006 Parent=0x00000005 SizeRef=5,10\n DockNode ID=0x00000007 Parent=0x00000005 SizeRef=5,10\n",
     kRoom, {"DockNode    ID=0x00000005 Pos=40,40 Size=66,32 Split=X\n", "ID=0x00000006 Parent=0x00000005 SizeRef=32,32\n"}, ""},
};

class UsableCaseTest : public ::testing::TestWithParam<UsableCase> {};

TEST_P(UsableCaseTest, IsMadeUsableAndReadsAsItself) {
  const UsableCase& usableCase = GetParam();
  const std::string firstRun = caves_test::readFile(caves_test::sourcePath("res/default_imgui.ini"));
  const UsableLayout usable = usableLayout(usableCase.text, firstRun, usableCase.room);
  if (*usableCase.damage) {
    EXPECT_NE(usable.damage.find(usableCase.damage), std::string::npos) << usable.damage;
    EXPECT_TRUE(usable.layout.nodes.empty());
  } else {
    EXPECT_EQ(usable.damage, "");
  }
  for (const std::string& part : usableCase.written) EXPECT_NE(usable.text.find(part), std::string::npos) << part << "\nin\n" << usable.text;
  EXPECT_EQ(usable.text.find("NoResize"), std::string::npos);
  EXPECT_EQ(usableLayout(usable.text, firstRun, usableCase.room).text, usable.text);
}

INSTANTIATE_TEST_SUITE_P(Layouts, UsableCaseTest, ::testing::ValuesIn(kUsableCases),
                         [](const ::testing::TestParamInfo<UsableCase>& info) { return info.param.name; });

}  // namespace
