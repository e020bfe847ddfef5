// The window layout's file, "imgui.ini": only a file of a layout's size is read, what else stands
// there is kept aside, what the file holds reaches Dear ImGui only as the game writes it, and the
// file is replaced whole.
#include "game/screens/window_layout.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/world/save_queue.h"
#include "tests/screens/docking_fixture.h"
#include "tests/screens/layout_fixture.h"

namespace {

using namespace layout_test;
namespace fs = std::filesystem;

// The game's own file: a damaged tree is reported in red and goes, and the windows docked in it
// float at the places the layout kept for them; the file stays as it was until the game writes it.
TEST_F(WindowLayoutTest, TheGameSaysWhatWasWrongWithItsLayoutFileAndTheWindowsFloat) {
  const std::string damaged = aNodeNamedTwice();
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
  const std::string whole = splitBesideTheMap("SizeRef=300,720");
  {
    std::ofstream("imgui.ini", std::ios::binary) << whole;
  }
  const size_t before = vestrel::logHistory.size();
  loadWindowLayout();
  EXPECT_EQ(vestrel::logHistory.size(), before);
  playFrames(3);
  EXPECT_TRUE(ImGui::FindWindowByName("Stats")->Active);
}

// ---------------------------------------------------------------------------------------------
// The file itself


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

// The first-run layout names the game's windows: without it, the player's file is never replaced
// by a layout that lost them.
TEST_F(WindowLayoutTest, WithoutTheFirstRunLayoutThePlayersFileStays) {
  const std::string mine = "[Window][Stats]\nPos=40,44\nSize=200,210\nCollapsed=0\n";
  std::ofstream("imgui.ini") << mine;
  fs::remove("res/default_imgui.ini");
  loadWindowLayout();
  EXPECT_EQ(caves_test::countLogged("Could not read the first-run layout res/default_imgui.ini"), 1);
  playFrames(2);
  saveWindowLayout();
  waitForPendingSaves();
  EXPECT_EQ(caves_test::readFile("imgui.ini"), mine);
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
    ImGui::SetWindowPos("Help Menu", ImVec2(321, 123));
    caves->imguiRender();
  });
  saveWindowLayout();
  waitForPendingSaves();
  EXPECT_TRUE(fs::is_symlink("imgui.ini"));
  EXPECT_EQ(fs::read_symlink("imgui.ini"), "layouts/mine.ini");
  EXPECT_NE(caves_test::readFile("layouts/mine.ini").find("[Window][Help Menu]\nPos=321,123"), std::string::npos);
  EXPECT_NE(caves_test::readFile("layouts/mine.ini").find("[Window][Stats]\nPos=40,44\nSize=200,210"),
            std::string::npos);
}

// The next start reads what the last run wrote, and hands Dear ImGui every place, size, dock and
// shown tab as it was: a run that changes nothing writes the same file again.
TEST_F(WindowLayoutTest, TheNextStartReadsWhatTheLastRunWrote) {
  loadWindowLayout();
  caves->debugOpen = true;
  playFrames(2);
  gui->frame([this] {
    caves_test::dockAtTheSide(ImGuiDir_Left, 0.25f, {"Stats", "Inventory"});
    caves_test::dockAtTheSide(ImGuiDir_Down, 0.3f, {"Debug Window"});
    caves->imguiRender();
  });
  playFrames(3);
  saveWindowLayout();
  waitForPendingSaves();
  const std::string written = caves_test::readFile("imgui.ini");
  ASSERT_NE(written.find("DockId="), std::string::npos);

  gui.reset();
  gui = std::make_unique<caves_test::HeadlessImGui>(caves_test::sourceRoot());
  loadWindowLayout();
  playFrames(3);
  EXPECT_TRUE(ImGui::FindWindowByName("Debug Window")->DockIsActive);
  saveWindowLayout();
  waitForPendingSaves();
  EXPECT_EQ(caves_test::readFile("imgui.ini"), written);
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
    ImGui::SetWindowPos("Help Menu", ImVec2(321, 123));
  });
  EXPECT_FALSE(ImGui::GetIO().WantSaveIniSettings);
  waitForPendingSaves();
  EXPECT_NE(caves_test::readFile("imgui.ini").find("[Window][Stats]\nPos=40,44"), std::string::npos);
  EXPECT_EQ(caves_test::readFile("the_old_file"), old);
  ImGui::GetIO().WantSaveIniSettings = true;
  playFrames(1);
  waitForPendingSaves();
  EXPECT_NE(caves_test::readFile("imgui.ini").find("[Window][Help Menu]\nPos=321,123"), std::string::npos);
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
      ImGui::SetWindowPos("Help Menu", ImVec2(x, 50));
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
  EXPECT_NE(caves_test::readFile("imgui.ini").find("[Window][Help Menu]\nPos=300,50"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// Layout files that once reached Dear ImGui as they stood

// A type name with the same hash as "Docking": Dear ImGui finds a section's reader by that hash.
constexpr const char* kTypeHashedAsDocking = "aJx2Tr";

struct StoppingLayout {
  const char* name;
  std::string text;
};

const StoppingLayout kStoppingLayouts[] = {
    // The game has no tables; Dear ImGui's table settings overflowed their buffer on this one.
    {"ATableSection", "[Table][0x00000001,2147483647]"},
    // A dock node named twice under another header that Dear ImGui reads as the docked part.
    {"ANodeNamedTwiceUnderAHeaderHashedAsDocking", [] {
       std::string text = aNodeNamedTwice();
       for (size_t at = text.find("[Docking]"); at != std::string::npos; at = text.find("[Docking]", at))
         text.replace(at, 9, "[" + std::string(kTypeHashedAsDocking) + "]");
       return text;
     }()},
};

class StoppingLayoutTest : public WindowLayoutTest, public ::testing::WithParamInterface<StoppingLayout> {};

// What no section of the game's own holds never reaches Dear ImGui: play starts with every window
// floating at its place.
TEST_P(StoppingLayoutTest, StartsWithEveryWindowFloating) {
  ASSERT_EQ(ImHashStr(kTypeHashedAsDocking), ImHashStr("Docking"));
  {
    std::ofstream("imgui.ini", std::ios::binary) << GetParam().text;
  }
  loadWindowLayout();
  playFrames(4);
  const ImGuiWindow* stats = ImGui::FindWindowByName("Stats");
  ASSERT_NE(stats, nullptr);
  EXPECT_TRUE(stats->Active);
  EXPECT_FALSE(stats->DockIsActive);
  expectTheMapBehindEveryWindow(*gui, *caves);
}

INSTANTIATE_TEST_SUITE_P(Layouts, StoppingLayoutTest, ::testing::ValuesIn(kStoppingLayouts),
                         [](const ::testing::TestParamInfo<StoppingLayout>& info) { return info.param.name; });

// Layouts under the size the game reads that Dear ImGui wrote back larger than that.
std::string manyWindowSections() {
  std::string text;
  for (int n = 0; text.size() + 20 < kMostLayoutBytes; ++n) text += "[Window][w" + std::to_string(100000 + n) + "]\n";
  return text;
}

// The deepest tree the check lets through, its windows with long names.
std::string deepTreeOfLongNames() {
  std::string text = splitsDeep(255);
  const std::string shortName = "[Window][Window ";
  const std::string longName = "[Window][" + std::string(200, 'W') + " ";
  for (size_t at = text.find(shortName); at != std::string::npos; at = text.find(shortName, at + longName.size()))
    text.replace(at, shortName.size(), longName);
  return text;
}

const StoppingLayout kGrowingLayouts[] = {
    {"ManyWindowSections", manyWindowSections()},
    {"ATreeAsDeepAsTheCheckAllowsWithLongWindowNames", deepTreeOfLongNames()},
};

class GrowingLayoutTest : public WindowLayoutTest, public ::testing::WithParamInterface<StoppingLayout> {};

// What the game writes after reading a layout reads again at the next start.
TEST_P(GrowingLayoutTest, IsWrittenBackWithinTheSizeTheGameReads) {
  ASSERT_LE(GetParam().text.size(), kMostLayoutBytes);
  {
    std::ofstream("imgui.ini", std::ios::binary) << GetParam().text;
  }
  loadWindowLayout();
  playFrames(3);
  saveWindowLayout();
  waitForPendingSaves();
  EXPECT_LE(fs::file_size("imgui.ini"), kMostLayoutBytes);
  gui.reset();
  gui = std::make_unique<caves_test::HeadlessImGui>(caves_test::sourceRoot());
  const size_t before = vestrel::logHistory.size();
  loadWindowLayout();
  EXPECT_EQ(vestrel::logHistory.size(), before) << vestrel::logHistory.back();
  EXPECT_FALSE(fs::exists("imgui.ini.damaged"));
}

INSTANTIATE_TEST_SUITE_P(Layouts, GrowingLayoutTest, ::testing::ValuesIn(kGrowingLayouts),
                         [](const ::testing::TestParamInfo<StoppingLayout>& info) { return info.param.name; });

// Stats docked beside the map one pixel wide, its splitter held: Stats opens as wide as the
// first-run layout has it, wide enough to read, and its splitter moves.
TEST_F(WindowLayoutTest, ADockedWindowTooNarrowToUseOpensAtItsFirstRunWidthAndItsSplitterMoves) {
  {
    std::ofstream("imgui.ini", std::ios::binary) << splitBesideTheMap("SizeRef=1,720 NoResize=1");
  }
  loadWindowLayout();
  playFrames(4);
  const ImGuiWindow* stats = ImGui::FindWindowByName("Stats");
  ASSERT_NE(stats, nullptr);
  ASSERT_TRUE(stats->DockIsActive);
  EXPECT_EQ(stats->DockNode->Size.x, 260.0f);
  EXPECT_EQ(stats->DockNode->MergedFlags & ImGuiDockNodeFlags_NoResize, 0);
  EXPECT_EQ(stats->DockNode->ParentNode->MergedFlags & ImGuiDockNodeFlags_NoResize, 0);
}

// Stats, Inventory and Crafting as tabs of a node far off the screen: Crafting opens whole on the
// screen, its close button within reach.
TEST_F(WindowLayoutTest, WindowsInAFloatingNodeOffTheScreenOpenWhollyOnIt) {
  {
    std::ofstream("imgui.ini", std::ios::binary)
        << "[Window][Stats]\nPos=32000,32000\nSize=300,300\nDockId=0x00000005,0\n"
           "[Window][Inventory]\nPos=32000,32000\nSize=300,300\nDockId=0x00000005,1\n"
           "[Window][Crafting]\nPos=32000,32000\nSize=300,300\nDockId=0x00000005,2\n"
           "[Docking][Data]\nDockNode ID=0x00000005 Pos=32000,32000 Size=300,300\n";
  }
  loadWindowLayout();
  caves->craftingOpen = true;
  playFrames(4);
  const ImGuiWindow* crafting = ImGui::FindWindowByName("Crafting");
  ASSERT_NE(crafting, nullptr);
  ASSERT_TRUE(crafting->Active);
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  EXPECT_GE(crafting->Pos.x, 0.0f);
  EXPECT_GE(crafting->Pos.y, 0.0f);
  EXPECT_LE(crafting->Pos.x + crafting->Size.x, display.x);
  EXPECT_LE(crafting->Pos.y + crafting->Size.y, display.y);
}
}  // namespace
