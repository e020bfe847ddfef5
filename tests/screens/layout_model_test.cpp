// The game's layout read from a layout file's text and written back in Dear ImGui's own format:
// the game's windows and dock tree, nothing else.
#include <gtest/gtest.h>

#include <string>

#include "game/screens/layout_reader.h"
#include "game/screens/layout_text.h"

namespace {

// Stats docked beside the map, with every line and mark that neither the game nor a player sets,
// beside sections the game has no reader for.
const std::string kFileWithEverything =
    "; a comment\n"
    "[Window][Stats]\n"
    "Pos=30,40\nSize=200,210\nViewportPos=5,5\nViewportId=0x12345678\nCollapsed=1\nDockId=0x00000002,1\n"
    "ClassId=0x00000009\n"
    "[Window][A Window The Game Does Not Have]\nPos=1,1\nSize=100,100\n"
    "[Table][0x00000001,2147483647]\nColumn 0  Width=4\n"
    // A type with the same hash as "Docking", as Dear ImGui finds a section's reader.
    "[aJx2Tr][Data]\nDockNode ID=0x00000007 Pos=0,0 Size=100,100\n"
    "[Docking][Data]\n"
    "DockSpace ID=0x8B93E3BD Window=0xA787BDB4 Pos=0,0 Size=1340,720 Split=X NoResize=1\n"
    "  DockNode ID=0x00000002 Parent=0x8B93E3BD SizeRef=300,720 NoResize=1 NoTabBar=1 HiddenTabBar=1 "
    "NoWindowMenuButton=1 NoCloseButton=1 Selected=0x12345678\n"
    "  DockNode ID=0x00000003 Parent=0x8B93E3BD SizeRef=1038,720 CentralNode=1\n"
    // Another dock space, which the game does not have, and a node in it.
    "DockSpace ID=0x00000009 Window=0x99999999 Pos=0,0 Size=500,500 Split=Y\n"
    "  DockNode ID=0x0000000A Parent=0x00000009 SizeRef=500,250\n";

// The same as the game writes it.
const std::string kWhatTheGameKeeps =
    "[Window][Stats]\nPos=30,40\nSize=200,210\nCollapsed=1\nDockId=0x00000002,1\n\n"
    "[Docking][Data]\n"
    "DockSpace   ID=0x8B93E3BD Window=0xA787BDB4 Pos=0,0 Size=1340,720 Split=X\n"
    "  DockNode  ID=0x00000002 Parent=0x8B93E3BD SizeRef=300,720 HiddenTabBar=1 Selected=0x12345678\n"
    "  DockNode  ID=0x00000003 Parent=0x8B93E3BD SizeRef=1038,720 CentralNode=1\n\n";

TEST(LayoutModelTest, KeepsTheGamesWindowsAndTreeAndWhatAPlayerSetsAlone) {
  const WindowLayout layout = readLayout(kFileWithEverything, {"Stats", "Inventory"});
  ASSERT_EQ(layout.windows.size(), 1u);
  EXPECT_EQ(layout.windows[0], (LayoutWindow{"Stats", LayoutPoint{30, 40}, LayoutPoint{200, 210}, true, 2, 1}));
  ASSERT_EQ(layout.nodes.size(), 3u);
  EXPECT_TRUE(layout.nodes[0].dockSpace);
  EXPECT_EQ(layout.nodes[0].split, SplitAxis::X);
  EXPECT_TRUE(layout.nodes[1].hiddenTabBar);
  EXPECT_EQ(layout.nodes[1].selected, 0x12345678u);
  EXPECT_TRUE(layout.nodes[2].central);
  EXPECT_EQ(layoutText(layout), kWhatTheGameKeeps);
  EXPECT_TRUE(readLayout(kWhatTheGameKeeps, {"Stats", "Inventory"}) == layout);
}

// Dear ImGui writes its trees by their roots' IDs, each node before its halves and every node's
// line aligned to the deepest, whatever order the text gave them in.
TEST(LayoutModelTest, WritesTreesInDearImGuisOrder) {
  const std::string text =
      "[Docking][Data]\n"
      "DockNode ID=0x00000020 Pos=10,10 Size=300,300 Split=Y\n"
      "DockNode ID=0x00000021 Parent=0x00000020 SizeRef=300,149 Split=X\n"
      "DockNode ID=0x00000022 Parent=0x00000020 SizeRef=300,149\n"
      "DockNode ID=0x00000023 Parent=0x00000021 SizeRef=149,149\n"
      "DockNode ID=0x00000024 Parent=0x00000021 SizeRef=149,149\n"
      "DockNode ID=0x00000010 Pos=400,10 Size=200,200\n";
  EXPECT_EQ(layoutText(readLayout(text, {})),
            "[Docking][Data]\n"
            "DockNode      ID=0x00000010 Pos=400,10 Size=200,200\n"
            "DockNode      ID=0x00000020 Pos=10,10 Size=300,300 Split=Y\n"
            "  DockNode    ID=0x00000021 Parent=0x00000020 SizeRef=300,149 Split=X\n"
            "    DockNode  ID=0x00000023 Parent=0x00000021 SizeRef=149,149\n"
            "    DockNode  ID=0x00000024 Parent=0x00000021 SizeRef=149,149\n"
            "  DockNode    ID=0x00000022 Parent=0x00000020 SizeRef=300,149\n\n");
}

// A later section of a window starts it anew, as in Dear ImGui; a size of nothing is none.
TEST(LayoutModelTest, ALaterSectionOfAWindowStartsItAnew) {
  const WindowLayout layout =
      readLayout("[Window][Stats]\nPos=1,2\nSize=3,4\nDockId=0x00000005\n[Window][Inventory]\nPos=5,6\n"
                 "[Window][Stats]\r\nSize=0,40\r\nCollapsed=0\r\n",
                 {"Stats", "Inventory"});
  ASSERT_EQ(layout.windows.size(), 2u);
  EXPECT_EQ(layout.windows[0], (LayoutWindow{"Stats", std::nullopt, std::nullopt, false, 0, -1}));
  EXPECT_EQ(layout.windows[1], (LayoutWindow{"Inventory", LayoutPoint{5, 6}, std::nullopt, false, 0, -1}));
}

}  // namespace
