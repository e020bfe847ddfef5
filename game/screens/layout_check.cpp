#include "game/screens/layout_check.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace {

// One line of the docked part, as far as the shape of the tree goes.
struct DockNodeLine {
  unsigned id = 0;
  unsigned parent = 0;
  bool dockSpace = false;
  bool split = false;
  bool central = false;
};

std::string hex(unsigned id) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", id);
  return text;
}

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
  int x = 0;
  int y = 0;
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
    if (std::sscanf(line, " Pos=%i,%i%n", &x, &y, &read) != 2) return false;
    line += read;
    if (std::sscanf(line, " Size=%i,%i%n", &x, &y, &read) != 2) return false;
    line += read;
  } else if (std::sscanf(line, " SizeRef=%i,%i%n", &x, &y, &read) == 2) {
    line += read;
  }
  if (std::sscanf(line, " Split=%c%n", &axis, &read) == 1) {
    line += read;
    node.split = axis == 'X' || axis == 'Y';
  }
  if (std::sscanf(line, " NoResize=%d%n", &x, &read) == 1) line += read;
  if (std::sscanf(line, " CentralNode=%d%n", &x, &read) == 1) node.central = x != 0;
  return true;
}

// What makes the tree of dock nodes one that Dear ImGui could not have written; empty when none.
std::string treeDamage(const std::vector<DockNodeLine>& nodes) {
  std::map<unsigned, const DockNodeLine*> byId;
  std::map<unsigned, int> children;
  for (const DockNodeLine& node : nodes) {
    if (byId.count(node.id)) return "dock node " + hex(node.id) + " is named twice";
    if (node.parent != 0 && !byId.count(node.parent))
      return "dock node " + hex(node.id) + " comes before its parent " + hex(node.parent) + " or has none";
    byId[node.id] = &node;
    if (node.parent != 0) ++children[node.parent];
  }
  for (const DockNodeLine& node : nodes) {
    const int parts = children[node.id];
    if (node.split && parts != 2)
      return "dock node " + hex(node.id) + " is split into " + std::to_string(parts) + " parts";
    if (!node.split && parts != 0) return "dock node " + hex(node.id) + " holds nodes but is not split";
  }
  // A dock space shares out its room around one central node.
  std::map<unsigned, int> centralNodes;
  for (const DockNodeLine& node : nodes) {
    if (!node.central || node.split) continue;
    const DockNodeLine* root = &node;
    while (root->parent != 0) root = byId.at(root->parent);
    ++centralNodes[root->id];
  }
  for (const DockNodeLine& node : nodes)
    if (node.parent == 0 && node.dockSpace && centralNodes[node.id] != 1)
      return "dock space " + hex(node.id) + " has " + std::to_string(centralNodes[node.id]) + " central nodes";
  return "";
}

// The lines of a layout as Dear ImGui splits them: at every line end, empty lines left out.
std::vector<std::string> layoutLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = std::min(text.find_first_of("\r\n", start), text.size());
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Which section a line belongs to: the docked part, a window's, or another.
enum class Section { Other, Docking, Window };

// The section that a header line "[Type][Name]" opens, as Dear ImGui reads it; false for a line
// that is no header.
bool readHeader(const std::string& line, Section& section) {
  if (line.size() < 2 || line.front() != '[' || line.back() != ']') return false;
  const size_t typeEnd = line.find(']', 1);
  const size_t nameStart = line.find('[', typeEnd + 1);
  const std::string type = line.substr(1, typeEnd - 1);
  const std::string name =
      nameStart == std::string::npos ? "" : line.substr(nameStart + 1, line.size() - nameStart - 2);
  section = type == "Docking" && name == "Data" ? Section::Docking
            : type == "Window"                 ? Section::Window
                                               : Section::Other;
  return true;
}

}  // namespace

CheckedLayout checkWindowLayout(const std::string& text) {
  const std::vector<std::string> lines = layoutLines(text);
  std::vector<Section> sections;  // of each line; a header counts as the section it opens
  std::vector<DockNodeLine> nodes;
  Section section = Section::Other;
  for (const std::string& line : lines) {
    const bool header = readHeader(line, section);
    sections.push_back(section);
    DockNodeLine node;
    if (!header && section == Section::Docking && readNodeLine(line, node)) nodes.push_back(node);
  }
  CheckedLayout checked{text, treeDamage(nodes)};
  if (checked.damage.empty()) return checked;

  // The docked part goes: the node tree and every window's place in it.
  checked.text.clear();
  for (size_t i = 0; i < lines.size(); ++i) {
    const bool dockedWindow = sections[i] == Section::Window && lines[i].rfind("DockId=", 0) == 0;
    if (sections[i] == Section::Docking || dockedWindow) continue;
    checked.text += lines[i] + "\n";
  }
  return checked;
}
