#pragma once
// The window layout as the game keeps it: the places of its own windows and the tree of dock
// nodes they lie in, nothing else. "imgui.ini" is read into this (layout_reader.h), made usable on
// the screen (layout_usable.h) and written back as text (layout_text.h); Dear ImGui only ever reads
// that text, never the file's own.
#include <optional>
#include <string>
#include <vector>

// A pair of whole pixels: a place or a size.
struct LayoutPoint {
  int x = 0;
  int y = 0;
  bool operator==(const LayoutPoint& other) const { return x == other.x && y == other.y; }
};

// A window of the game, as the layout places it.
struct LayoutWindow {
  std::string name;
  std::optional<LayoutPoint> pos;
  std::optional<LayoutPoint> size;  // none when the layout gives none Dear ImGui takes (both above 0)
  bool collapsed = false;
  unsigned dockId = 0;  // the node it is a tab of; 0 when it floats
  int dockOrder = -1;   // its tab's place among the node's tabs; -1 for none
  bool operator==(const LayoutWindow& other) const {
    return name == other.name && pos == other.pos && size == other.size && collapsed == other.collapsed &&
           dockId == other.dockId && dockOrder == other.dockOrder;
  }
};

enum class SplitAxis { None, X, Y };  // X: halves side by side; Y: one above the other

// A dock node. A root (no parent) has a place and a size; a half of a split has a size ref, its
// share of its parent's room along the split.
struct LayoutNode {
  unsigned id = 0;
  unsigned parent = 0;
  bool dockSpace = false;  // the game screen's dock space, at the root
  LayoutPoint pos;
  LayoutPoint size;
  LayoutPoint sizeRef;
  SplitAxis split = SplitAxis::None;
  bool central = false;       // the dock space's node that the map fills
  bool hiddenTabBar = false;  // a player hid its tab bar from the node's window menu
  unsigned selected = 0;      // the ID of the window whose tab it shows
  bool operator==(const LayoutNode& other) const {
    return id == other.id && parent == other.parent && dockSpace == other.dockSpace && pos == other.pos &&
           size == other.size && sizeRef == other.sizeRef && split == other.split && central == other.central &&
           hiddenTabBar == other.hiddenTabBar && selected == other.selected;
  }
};

struct WindowLayout {
  std::vector<LayoutWindow> windows;  // in the order the layout first names them
  std::vector<LayoutNode> nodes;      // in the order the layout gives them, parents before children
  bool operator==(const WindowLayout& other) const { return windows == other.windows && nodes == other.nodes; }
};

// The window that holds the game screen's dock space, and the IDs Dear ImGui gives it and the dock
// space in it.
inline constexpr const char* kDockSpaceWindow = "DockSpaceViewport_11111111";
unsigned dockSpaceWindowId();
unsigned gameDockSpaceId();

// The ID Dear ImGui gives a window of that name.
unsigned windowId(const std::string& name);

// An ID as Dear ImGui writes it: "0x" and eight hexadecimal digits.
std::string idText(unsigned id);
