/*
 * Writes a layout back as text: one section per window, in the layout's order, then one
 * "[Docking][Data]" section. Each tree is walked depth first from its root, and the node lines are
 * indented and padded by depth so their fields line up.
 */
#include "game/screens/layout_text.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

namespace {

std::string formatted(const char* format, int a, int b) {
  char text[64];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

void writeWindow(const LayoutWindow& window, std::string& text) {
  text += "[Window][" + window.name + "]\n";
  if (window.pos) text += formatted("Pos=%d,%d\n", window.pos->x, window.pos->y);
  if (window.size) text += formatted("Size=%d,%d\n", window.size->x, window.size->y);
  text += window.collapsed ? "Collapsed=1\n" : "Collapsed=0\n";
  // A dockOrder of -1 is written as a bare DockId, which the reader reads back as -1.
  if (window.dockId != 0)
    text += "DockId=" + idText(window.dockId) + (window.dockOrder == -1 ? "" : "," + std::to_string(window.dockOrder)) + "\n";
  text += "\n";
}

void writeNode(const LayoutNode& node, int depth, int deepest, std::string& text) {
  // Two spaces per level before the keyword and two per remaining level after it put every ID in
  // one column; "DockNode " has the same length as "DockSpace". With deepest 2, a node at depth 1
  // gets two spaces on each side.
  text += std::string(static_cast<size_t>(depth) * 2, ' ') + (node.dockSpace ? "DockSpace" : "DockNode ") +
          std::string(static_cast<size_t>(deepest - depth) * 2, ' ');
  text += " ID=" + idText(node.id);
  if (node.parent != 0) {
    // A half has only a size ref. A root has a place and a size, and a dock space root also names
    // the window that holds it.
    text += " Parent=" + idText(node.parent) + formatted(" SizeRef=%d,%d", node.sizeRef.x, node.sizeRef.y);
  } else {
    if (node.dockSpace) text += " Window=" + idText(dockSpaceWindowId());
    text += formatted(" Pos=%d,%d", node.pos.x, node.pos.y) + formatted(" Size=%d,%d", node.size.x, node.size.y);
  }
  if (node.split != SplitAxis::None) text += node.split == SplitAxis::X ? " Split=X" : " Split=Y";
  if (node.central) text += " CentralNode=1";
  if (node.hiddenTabBar) text += " HiddenTabBar=1";
  if (node.selected != 0) text += " Selected=" + idText(node.selected);
  text += "\n";
}

}  // namespace

std::string layoutText(const WindowLayout& layout) {
  std::string text;
  for (const LayoutWindow& window : layout.windows) writeWindow(window, text);

  // Dear ImGui writes the trees by their roots' IDs, each node before its halves.
  std::multimap<unsigned, const LayoutNode*> children;
  std::vector<const LayoutNode*> roots;
  for (const LayoutNode& node : layout.nodes) {
    if (node.parent == 0) roots.push_back(&node);
    else children.emplace(node.parent, &node);
  }
  // Among the children, the multimap keeps equal keys in insertion order, so halves come in the
  // layout's order.
  std::sort(roots.begin(), roots.end(), [](const LayoutNode* a, const LayoutNode* b) { return a->id < b->id; });
  std::vector<std::pair<const LayoutNode*, int>> ordered;
  // std::function lets the lambda call itself.
  const std::function<void(const LayoutNode*, int)> visit = [&](const LayoutNode* node, int depth) {
    ordered.emplace_back(node, depth);
    const auto [first, last] = children.equal_range(node->id);
    for (auto child = first; child != last; ++child) visit(child->second, depth + 1);
  };
  for (const LayoutNode* root : roots) visit(root, 0);
  int deepest = 0;
  // The depth of the deepest node must be known before any line is written, since every line's
  // padding depends on it.
  for (const auto& [node, depth] : ordered) deepest = std::max(deepest, depth);
  text += "[Docking][Data]\n";
  for (const auto& [node, depth] : ordered) writeNode(*node, depth, deepest, text);
  text += "\n";
  return text;
}
