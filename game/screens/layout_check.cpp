#include "game/screens/layout_check.h"

#include "game/screens/layout_lines.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

namespace {

// Which section a line belongs to: the docked part, a window's, or one whose lines no reader takes.
enum class Section { Other, Docking, Window };

// The section that a header opens.
Section sectionOf(const LayoutHeader& header) {
  return header.type == "Docking" && header.name == "Data" ? Section::Docking
         : header.type == "Window"                        ? Section::Window
                                                          : Section::Other;
}

// ---------------------------------------------------------------------------------------------
// Dock nodes
// ---------------------------------------------------------------------------------------------

// A number read from a node line, which Dear ImGui keeps in a short.
struct ShortPair {
  int x = 0;
  int y = 0;
  bool fits() const { return x >= -32768 && x <= 32767 && y >= -32768 && y <= 32767; }
};

// One line of the docked part, with every field that Dear ImGui reads from it.
struct DockNodeLine {
  unsigned id = 0;
  unsigned parent = 0;
  bool dockSpace = false;
  ShortPair pos;
  ShortPair size;  // of a root node; a child's is its SizeRef
  bool split = false;
  bool splitAcross = false;  // split side by side (X), else one above the other (Y)
  const char* leafFlag = nullptr;  // the first flag set that only a leaf node carries
  bool central = false;
};

// Reads a node line as Dear ImGui reads it, its fields in the one order it takes them; false for
// a line that it skips.
bool readNodeLine(const std::string& text, DockNodeLine& node) {
  const char* line = text.c_str();
  while (*line == ' ' || *line == '\t') ++line;
  if (std::strncmp(line, "DockNode", 8) == 0) {
    line += 8;
  } else if (std::strncmp(line, "DockSpace", 9) == 0) {
    line += 9;
    node.dockSpace = true;
  } else {
    return false;
  }
  while (*line == ' ' || *line == '\t') ++line;
  int read = 0;
  char axis = 0;
  if (std::sscanf(line, "ID=0x%08X%n", &node.id, &read) != 1) return false;
  line += read;
  if (std::sscanf(line, " Parent=0x%08X%n", &node.parent, &read) == 1) {
    line += read;
    if (node.parent == 0) return false;
  }
  unsigned window = 0;
  if (std::sscanf(line, " Window=0x%08X%n", &window, &read) == 1) {
    line += read;
    if (window == 0) return false;
  }
  if (node.parent == 0) {
    if (std::sscanf(line, " Pos=%i,%i%n", &node.pos.x, &node.pos.y, &read) != 2) return false;
    line += read;
    if (std::sscanf(line, " Size=%i,%i%n", &node.size.x, &node.size.y, &read) != 2) return false;
    line += read;
  } else if (std::sscanf(line, " SizeRef=%i,%i%n", &node.size.x, &node.size.y, &read) == 2) {
    line += read;
  }
  if (std::sscanf(line, " Split=%c%n", &axis, &read) == 1) {
    line += read;
    node.split = axis == 'X' || axis == 'Y';
    node.splitAcross = axis == 'X';
  }
  for (const char* flag : {"NoResize", "CentralNode", "NoTabBar", "HiddenTabBar", "NoWindowMenuButton",
                           "NoCloseButton"}) {
    const std::string format = std::string(" ") + flag + "=%d%n";
    int value = 0;
    if (std::sscanf(line, format.c_str(), &value, &read) != 1) continue;
    line += read;
    if (value == 0) continue;
    if (!node.leafFlag) node.leafFlag = flag;
    if (std::strcmp(flag, "CentralNode") == 0) node.central = true;
  }
  return true;
}

std::string hex(unsigned id) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", id);
  return text;
}

// The ID of the game screen's dock space, as Dear ImGui names the dock space over the main
// viewport (whose ID is always 0x11111111). Whatever the file says, Dear ImGui makes that node a
// dock space at the root each frame; it aborts when the file has put it inside another node.
ImGuiID gameDockSpace() { return ImHashStr("DockSpace", 0, ImHashStr("DockSpaceViewport_11111111")); }

// Dear ImGui's writer aborts on a node deeper than this below its root (it keeps the depth in a
// byte), so no layout it wrote holds one.
constexpr int kDeepestNode = 255;

// What makes the tree of dock nodes one that Dear ImGui could not have written, next to the
// sections of `windows` windows; empty when none.
std::string treeDamage(const std::vector<DockNodeLine>& nodes, size_t windows) {
  std::map<unsigned, const DockNodeLine*> byId;
  std::map<unsigned, int> children;
  std::map<unsigned, int> depth;
  for (const DockNodeLine& node : nodes) {
    const std::string name = "dock node " + hex(node.id);
    if (byId.count(node.id)) return name + " is named twice";
    if (node.parent != 0 && !byId.count(node.parent))
      return name + " comes before its parent " + hex(node.parent) + " or has none";
    if (node.parent != 0 && node.dockSpace) return name + " is a dock space inside another node";
    if (node.id == gameDockSpace() && (node.parent != 0 || !node.dockSpace))
      return name + " is the game screen's dock space but not a dock space at the root";
    if (!node.pos.fits() || !node.size.fits()) return name + " has a place or size out of range";
    if (node.size.x < 0 || node.size.y < 0) return name + " has a negative size";
    // A dock space has at least a few pixels, and a floating node its window's least size.
    if (node.parent == 0 && (node.size.x == 0 || node.size.y == 0)) return name + " has no room";
    depth[node.id] = node.parent == 0 ? 0 : depth[node.parent] + 1;
    if (depth[node.id] > kDeepestNode) return name + " lies deeper than " + std::to_string(kDeepestNode) + " nodes";
    byId[node.id] = &node;
    if (node.parent != 0) ++children[node.parent];
  }
  for (const DockNodeLine& node : nodes) {
    const std::string name = "dock node " + hex(node.id);
    const int parts = children[node.id];
    if (node.split && parts != 2) return name + " is split into " + std::to_string(parts) + " parts";
    if (!node.split && parts != 0) return name + " holds nodes but is not split";
    // Splitting hands these flags on to a half.
    if (node.split && node.leafFlag) return name + " is split but marked " + node.leafFlag;
  }
  // Dear ImGui shares out a split node's room between its halves in the ratio of their sizes
  // along the split, which two sizes of 0 leave undefined.
  std::map<unsigned, int> sizeAlongSplit;
  for (const DockNodeLine& node : nodes) {
    if (node.parent == 0) continue;
    const DockNodeLine& parent = *byId.at(node.parent);
    sizeAlongSplit[parent.id] += parent.splitAcross ? node.size.x : node.size.y;
  }
  for (const DockNodeLine& node : nodes)
    if (node.split && sizeAlongSplit[node.id] == 0)
      return "the halves of dock node " + hex(node.id) + " have no size along its split";
  // A dock space shares out its room around one central node; other trees have none.
  std::map<unsigned, int> centralNodes;
  for (const DockNodeLine& node : nodes) {
    if (!node.central) continue;
    const DockNodeLine* root = &node;
    while (root->parent != 0) root = byId.at(root->parent);
    if (!root->dockSpace) return "dock node " + hex(node.id) + " is marked central outside a dock space";
    ++centralNodes[root->id];
  }
  for (const DockNodeLine& node : nodes)
    if (node.parent == 0 && node.dockSpace && centralNodes[node.id] != 1)
      return "dock space " + hex(node.id) + " has " + std::to_string(centralNodes[node.id]) + " central nodes";
  // Dear ImGui removes a node when its last window leaves it, so every leaf but a dock space's
  // central node holds a window, and a tree of L leaves has 2L - 1 nodes.
  size_t dockSpaces = 0;
  for (const DockNodeLine& node : nodes) dockSpaces += node.parent == 0 && node.dockSpace;
  if (nodes.size() > 2 * (windows + dockSpaces))
    return "the docked part holds " + std::to_string(nodes.size()) + " dock nodes, more than twice its windows and dock spaces (" +
           std::to_string(windows + dockSpaces) + ")";
  return "";
}

// ---------------------------------------------------------------------------------------------
// Windows
// ---------------------------------------------------------------------------------------------

// A window's line "DockId=0x...,order" mended, or empty when it needs no mending. Dear ImGui keeps
// the order of a window's tab in a short, writes -1 for none and the tab's place otherwise, and
// sorts tabs by subtracting orders, none counting as the largest int: an order below -1 overflows
// that. The node stays, the order goes.
std::string mendedTabOrder(const std::string& text) {
  unsigned node = 0;
  int order = 0;
  if (std::sscanf(text.c_str(), "DockId=0x%X,%d", &node, &order) != 2) return "";
  if (order >= -1 && order <= 32767) return "";
  return "DockId=" + hex(node);
}

}  // namespace

CheckedLayout checkWindowLayout(const std::string& text) {
  const std::vector<LayoutLine> lines = layoutLines(text);
  std::vector<Section> sections;  // of each line; a header counts as the section it opens
  std::vector<DockNodeLine> nodes;
  size_t windows = 0;  // window sections
  std::vector<std::pair<const LayoutLine*, std::string>> mended;  // window lines and their mended text
  Section section = Section::Other;
  for (const LayoutLine& line : lines) {
    // Dear ImGui skips a comment line whole.
    const bool comment = line.bytes.front() == ';';
    const std::optional<LayoutHeader> opened = readHeader(line);
    const bool header = opened.has_value();
    if (header) section = sectionOf(*opened);
    sections.push_back(section);
    windows += header && section == Section::Window;
    DockNodeLine node;
    // Dear ImGui builds no node from a line with the ID 0, and no line can name it as a parent.
    if (!comment && !header && section == Section::Docking && readNodeLine(line.text, node) && node.id != 0)
      nodes.push_back(node);
    const std::string mend = comment || header || section != Section::Window ? "" : mendedTabOrder(line.text);
    if (!mend.empty()) mended.emplace_back(&line, mend);
  }
  CheckedLayout checked{text, treeDamage(nodes, windows)};
  if (checked.damage.empty()) {
    for (auto line = mended.rbegin(); line != mended.rend(); ++line)
      checked.text.replace(line->first->start, line->first->bytes.size(), line->second);
    return checked;
  }

  // The docked part goes: the node tree and every window's place in it.
  checked.text.clear();
  for (size_t i = 0; i < lines.size(); ++i) {
    const bool dockedWindow = sections[i] == Section::Window && lines[i].bytes.rfind("DockId=", 0) == 0;
    if (sections[i] == Section::Docking || dockedWindow) continue;
    checked.text += lines[i].bytes + "\n";
  }
  return checked;
}
