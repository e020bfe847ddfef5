#include "game/screens/layout_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

namespace {

// The lines of a text, split at every line end, empty lines left out.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = std::min(text.find_first_of("\r\n", start), text.size());
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

void readWindowLine(const std::string& line, LayoutWindow& window) {
  const char* text = line.c_str();
  int x = 0;
  int y = 0;
  unsigned id = 0;
  if (std::sscanf(text, "Pos=%d,%d", &x, &y) == 2) {
    window.pos = LayoutPoint{x, y};
  } else if (std::sscanf(text, "Size=%d,%d", &x, &y) == 2) {
    // Dear ImGui fits a window of no size to its contents.
    window.size = x > 0 && y > 0 ? std::optional<LayoutPoint>(LayoutPoint{x, y}) : std::nullopt;
  } else if (std::sscanf(text, "Collapsed=%d", &x) == 1) {
    window.collapsed = x != 0;
  } else if (std::sscanf(text, "DockId=0x%X,%d", &id, &x) == 2) {
    window.dockId = id;
    window.dockOrder = x;
  } else if (std::sscanf(text, "DockId=0x%X", &id) == 1) {
    window.dockId = id;
    window.dockOrder = -1;
  }
}

// Reads a node line, its fields in the one order Dear ImGui writes them; false for a line that
// holds no node. Flags that only a program sets (NoResize, NoTabBar and the like) are read past
// and left out.
bool readNodeLine(const std::string& text, LayoutNode& node) {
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
  if (std::sscanf(line, "ID=0x%08X%n", &node.id, &read) != 1 || node.id == 0) return false;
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
    if (std::sscanf(line, " Pos=%d,%d%n", &node.pos.x, &node.pos.y, &read) != 2) return false;
    line += read;
    if (std::sscanf(line, " Size=%d,%d%n", &node.size.x, &node.size.y, &read) != 2) return false;
    line += read;
  } else if (std::sscanf(line, " SizeRef=%d,%d%n", &node.sizeRef.x, &node.sizeRef.y, &read) == 2) {
    line += read;
  }
  char axis = 0;
  if (std::sscanf(line, " Split=%c%n", &axis, &read) == 1) {
    line += read;
    node.split = axis == 'X' ? SplitAxis::X : axis == 'Y' ? SplitAxis::Y : SplitAxis::None;
  }
  for (const char* flag : {"NoResize", "CentralNode", "NoTabBar", "HiddenTabBar", "NoWindowMenuButton",
                           "NoCloseButton"}) {
    const std::string format = std::string(" ") + flag + "=%d%n";
    int value = 0;
    if (std::sscanf(line, format.c_str(), &value, &read) != 1) continue;
    line += read;
    if (std::strcmp(flag, "CentralNode") == 0) node.central = value != 0;
    if (std::strcmp(flag, "HiddenTabBar") == 0) node.hiddenTabBar = value != 0;
  }
  if (std::sscanf(line, " Selected=0x%08X%n", &node.selected, &read) == 1) line += read;
  return true;
}

}  // namespace

WindowLayout readLayout(const std::string& text, const std::vector<std::string>& gameWindows) {
  WindowLayout layout;
  LayoutWindow* window = nullptr;  // the section being read, when it is a window's
  bool docking = false;            // the section being read is the docked part
  std::set<unsigned> leftOut;      // nodes of dock spaces that the game does not have
  for (const std::string& line : linesOf(text)) {
    if (line.front() == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      window = nullptr;
      docking = line == "[Docking][Data]";
      const std::string prefix = "[Window][";
      if (line.compare(0, prefix.size(), prefix) != 0) continue;
      const std::string name = line.substr(prefix.size(), line.size() - prefix.size() - 1);
      if (std::find(gameWindows.begin(), gameWindows.end(), name) == gameWindows.end()) continue;
      auto held = std::find_if(layout.windows.begin(), layout.windows.end(),
                               [&](const LayoutWindow& each) { return each.name == name; });
      if (held == layout.windows.end()) held = layout.windows.insert(layout.windows.end(), LayoutWindow{});
      *held = LayoutWindow{};  // a later section starts the window anew
      held->name = name;
      window = &*held;
      continue;
    }
    if (window) readWindowLine(line, *window);
    LayoutNode node;
    if (!docking || !readNodeLine(line, node)) continue;
    const bool otherDockSpace = node.parent == 0 && node.dockSpace && node.id != gameDockSpaceId();
    if (otherDockSpace || leftOut.count(node.parent)) {
      leftOut.insert(node.id);
      continue;
    }
    layout.nodes.push_back(node);
  }
  return layout;
}

std::vector<std::string> windowNames(const std::string& text) {
  const std::string prefix = "[Window][";
  std::vector<std::string> names;
  for (const std::string& line : linesOf(text))
    if (line.size() > prefix.size() && line.back() == ']' && line.compare(0, prefix.size(), prefix) == 0)
      names.push_back(line.substr(prefix.size(), line.size() - prefix.size() - 1));
  return names;
}
