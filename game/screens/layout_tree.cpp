#include "game/screens/layout_tree.h"

#include <map>

namespace {

// Dear ImGui keeps places and sizes in shorts.
bool fitsAShort(const LayoutPoint& point) {
  return point.x >= -32768 && point.x <= 32767 && point.y >= -32768 && point.y <= 32767;
}

// Dear ImGui's writer aborts on a node deeper than this below its root (it keeps the depth in a
// byte).
constexpr int kDeepestNode = 255;

}  // namespace

std::string treeDamage(const WindowLayout& layout) {
  const std::vector<LayoutNode>& nodes = layout.nodes;
  std::map<unsigned, const LayoutNode*> byId;
  std::map<unsigned, int> children;
  std::map<unsigned, int> depth;
  for (const LayoutNode& node : nodes) {
    const std::string name = "dock node " + idText(node.id);
    if (byId.count(node.id)) return name + " is named twice";
    if (node.parent != 0 && !byId.count(node.parent))
      return name + " comes before its parent " + idText(node.parent) + " or has none";
    if (node.parent != 0 && node.dockSpace) return name + " is a dock space inside another node";
    if (node.id == gameDockSpaceId() && (node.parent != 0 || !node.dockSpace))
      return name + " is the game screen's dock space but not a dock space at the root";
    const LayoutPoint& size = node.parent == 0 ? node.size : node.sizeRef;
    if (!fitsAShort(node.pos) || !fitsAShort(size)) return name + " has a place or size out of range";
    if (size.x < 0 || size.y < 0) return name + " has a negative size";
    // A dock space has at least a few pixels, and a floating node its window's least size.
    if (node.parent == 0 && (size.x == 0 || size.y == 0)) return name + " has no room";
    depth[node.id] = node.parent == 0 ? 0 : depth[node.parent] + 1;
    if (depth[node.id] > kDeepestNode) return name + " lies deeper than " + std::to_string(kDeepestNode) + " nodes";
    byId[node.id] = &node;
    if (node.parent != 0) ++children[node.parent];
  }
  for (const LayoutNode& node : nodes) {
    const std::string name = "dock node " + idText(node.id);
    const int parts = children[node.id];
    const bool split = node.split != SplitAxis::None;
    if (split && parts != 2) return name + " is split into " + std::to_string(parts) + " parts";
    if (!split && parts != 0) return name + " holds nodes but is not split";
    // Splitting hands these marks on to a half.
    if (split && node.central) return name + " is split but marked CentralNode";
    if (split && node.hiddenTabBar) return name + " is split but marked HiddenTabBar";
  }
  // Dear ImGui shares out a split node's room between its halves in the ratio of their sizes
  // along the split, which two sizes of 0 leave undefined.
  std::map<unsigned, int> sizeAlongSplit;
  for (const LayoutNode& node : nodes) {
    if (node.parent == 0) continue;
    const LayoutNode& parent = *byId.at(node.parent);
    sizeAlongSplit[parent.id] += parent.split == SplitAxis::X ? node.sizeRef.x : node.sizeRef.y;
  }
  for (const LayoutNode& node : nodes)
    if (node.split != SplitAxis::None && sizeAlongSplit[node.id] == 0)
      return "the halves of dock node " + idText(node.id) + " have no size along its split";
  // A dock space shares out its room around one central node; other trees have none.
  std::map<unsigned, int> centralNodes;
  for (const LayoutNode& node : nodes) {
    if (!node.central) continue;
    const LayoutNode* root = &node;
    while (root->parent != 0) root = byId.at(root->parent);
    if (!root->dockSpace) return "dock node " + idText(node.id) + " is marked central outside a dock space";
    ++centralNodes[root->id];
  }
  for (const LayoutNode& node : nodes)
    if (node.parent == 0 && node.dockSpace && centralNodes[node.id] != 1)
      return "dock space " + idText(node.id) + " has " + std::to_string(centralNodes[node.id]) + " central nodes";
  return "";
}

std::string nodeCountDamage(const WindowLayout& layout) {
  const std::vector<LayoutNode>& nodes = layout.nodes;
  // Dear ImGui removes a node when its last window leaves it, so every leaf but a dock space's
  // central node holds a window, and a tree of L leaves has 2L - 1 nodes.
  size_t dockSpaces = 0;
  for (const LayoutNode& node : nodes) dockSpaces += node.parent == 0 && node.dockSpace;
  const size_t windows = layout.windows.size();
  if (nodes.size() > 2 * (windows + dockSpaces))
    return "the docked part holds " + std::to_string(nodes.size()) +
           " dock nodes, more than twice its windows and dock spaces (" + std::to_string(windows + dockSpaces) + ")";
  return "";
}
