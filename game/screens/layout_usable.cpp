#include "game/screens/layout_usable.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "game/screens/layout_reader.h"
#include "game/screens/layout_text.h"
#include "game/screens/layout_tree.h"

namespace {

// The gap Dear ImGui leaves between the halves of a split for its splitter.
constexpr int kSplitterSize = 2;

int& along(LayoutPoint& point, SplitAxis axis) { return axis == SplitAxis::X ? point.x : point.y; }
int along(const LayoutPoint& point, SplitAxis axis) { return axis == SplitAxis::X ? point.x : point.y; }
int& across(LayoutPoint& point, SplitAxis axis) { return axis == SplitAxis::X ? point.y : point.x; }
int across(const LayoutPoint& point, SplitAxis axis) { return axis == SplitAxis::X ? point.y : point.x; }

// Every window floats, where the layout last had it floating.
void undockAll(WindowLayout& layout) {
  layout.nodes.clear();
  for (LayoutWindow& window : layout.windows) {
    window.dockId = 0;
    window.dockOrder = -1;
  }
}

// Dear ImGui keeps a tab's order in a short and sorts tabs by subtracting orders, none counting as
// the largest int: an order below -1 overflows that. The window stays in its node, the order goes.
void mendTabOrders(WindowLayout& layout) {
  for (LayoutWindow& window : layout.windows)
    if (window.dockOrder < -1 || window.dockOrder > 32767) window.dockOrder = -1;
}

// The nodes as a tree: each node's halves, in the layout's order.
class Tree {
 public:
  explicit Tree(const WindowLayout& layout) {
    for (const LayoutNode& node : layout.nodes) {
      byId[node.id] = &node;
      if (node.parent != 0) halves[node.parent].push_back(node.id);
    }
  }
  const LayoutNode* find(unsigned id) const {
    const auto found = byId.find(id);
    return found == byId.end() ? nullptr : found->second;
  }
  unsigned rootOf(unsigned id) const {
    const LayoutNode* node = byId.at(id);
    while (node->parent != 0) node = byId.at(node->parent);
    return node->id;
  }
  const std::vector<unsigned>& halvesOf(unsigned id) const {
    static const std::vector<unsigned> none;
    const auto found = halves.find(id);
    return found == halves.end() ? none : found->second;
  }

 private:
  std::map<unsigned, const LayoutNode*> byId;
  std::map<unsigned, std::vector<unsigned>> halves;
};

// Leaves out what Dear ImGui would drop as it reads the layout: a window's place in a node that is
// not there or is split, a tree that holds none of the game's windows, and a floating node that
// holds one window alone.
void dropUnheldNodes(WindowLayout& layout) {
  {
    const Tree tree(layout);
    for (LayoutWindow& window : layout.windows) {
      const LayoutNode* node = tree.find(window.dockId);
      if (!node || node->split != SplitAxis::None) window.dockId = 0;
      if (window.dockId == 0) window.dockOrder = -1;
    }
  }
  const Tree tree(layout);
  std::map<unsigned, int> windowsIn;      // by node
  std::map<unsigned, int> windowsInTree;  // by root
  for (const LayoutWindow& window : layout.windows) {
    if (window.dockId == 0) continue;
    ++windowsIn[window.dockId];
    ++windowsInTree[tree.rootOf(window.dockId)];
  }
  std::set<unsigned> dropped;
  for (const LayoutNode& node : layout.nodes) {
    const bool aloneInAFloatingNode = node.parent == 0 && node.split == SplitAxis::None && !node.central &&
                                      windowsIn[node.id] == 1;
    if (windowsInTree[tree.rootOf(node.id)] == 0 || aloneInAFloatingNode) dropped.insert(node.id);
  }
  layout.nodes.erase(std::remove_if(layout.nodes.begin(), layout.nodes.end(),
                                    [&](const LayoutNode& node) { return dropped.count(node.id) > 0; }),
                     layout.nodes.end());
  for (LayoutWindow& window : layout.windows)
    if (dropped.count(window.dockId)) {
      window.dockId = 0;
      window.dockOrder = -1;
    }
}

// Every window of the first-run layout, placed and sized as there when the layout does not.
void placeEveryWindow(WindowLayout& layout, const WindowLayout& firstRun) {
  for (const LayoutWindow& first : firstRun.windows) {
    auto held = std::find_if(layout.windows.begin(), layout.windows.end(),
                             [&](const LayoutWindow& window) { return window.name == first.name; });
    if (held == layout.windows.end()) {
      LayoutWindow added = first;
      added.dockId = 0;
      added.dockOrder = -1;
      layout.windows.push_back(added);
      continue;
    }
    if (!held->pos) held->pos = first.pos;
    if (!held->size) held->size = first.size;
  }
  for (LayoutWindow& window : layout.windows)
    if (!window.pos) window.pos = LayoutPoint{};  // Dear ImGui's own place for a window it has no place for
}

// A place that keeps a window or a floating node of `size` whole on the screen, its buttons within
// reach, wherever the layout had it. Sizes are no larger than the screen by now.
LayoutPoint placeOnScreen(LayoutPoint pos, LayoutPoint size, const LayoutRoom& room) {
  pos.x = std::clamp(pos.x, 0, std::max(0, room.display.x - size.x));
  pos.y = std::clamp(pos.y, 0, std::max(0, room.display.y - std::max(size.y, room.titleBarHeight)));
  return pos;
}

void putWindowsOnScreen(WindowLayout& layout, const LayoutRoom& room) {
  for (LayoutWindow& window : layout.windows) {
    if (window.size) {
      window.size->x = std::clamp(window.size->x, room.leastNodeSize.x, std::max(room.leastNodeSize.x, room.display.x));
      window.size->y = std::clamp(window.size->y, room.leastNodeSize.y, std::max(room.leastNodeSize.y, room.display.y));
    }
    window.pos = placeOnScreen(*window.pos, window.size.value_or(LayoutPoint{}), room);
  }
}

// Sizes the docked nodes: every leaf at least the least size along each split above it, shared out
// as Dear ImGui shares a node's room, and every half's size ref what Dear ImGui then gives it.
class NodeSizes {
 public:
  NodeSizes(WindowLayout& layout, const WindowLayout& firstRun, const LayoutRoom& room)
      : layout(layout), room(room), tree(layout) {
    for (LayoutNode& node : layout.nodes) byId[node.id] = &node;
    for (const LayoutWindow& window : layout.windows) {
      if (window.dockId == 0) continue;
      for (const LayoutWindow& first : firstRun.windows)
        if (first.name == window.name && first.size) firstRunSizes[window.dockId].push_back(*first.size);
    }
  }

  // Empty when every tree fits its room; otherwise what does not.
  std::string fit() {
    for (LayoutNode& node : layout.nodes) {
      if (node.parent != 0) continue;
      const LayoutPoint least = leastSize(node.id);
      if (node.dockSpace) {
        node.pos = LayoutPoint{};
        node.size = room.display;
      } else {
        node.size.x = std::clamp(node.size.x, least.x, std::max(least.x, room.display.x));
        node.size.y = std::clamp(node.size.y, least.y, std::max(least.y, room.display.y));
        node.pos = placeOnScreen(node.pos, node.size, room);
      }
      if (least.x > node.size.x || least.y > node.size.y || node.size.x > room.display.x ||
          node.size.y > room.display.y)
        return "dock node " + idText(node.id) + " cannot give every docked window room on the screen";
      share(node.id, node.size);
    }
    return "";
  }

 private:
  LayoutPoint leastSize(unsigned id) {
    const LayoutNode& node = *byId.at(id);
    if (node.split == SplitAxis::None) return room.leastNodeSize;
    const std::vector<unsigned>& halves = tree.halvesOf(id);
    const LayoutPoint first = leastSize(halves[0]);
    const LayoutPoint second = leastSize(halves[1]);
    LayoutPoint least;
    along(least, node.split) = along(first, node.split) + kSplitterSize + along(second, node.split);
    across(least, node.split) = std::max(across(first, node.split), across(second, node.split));
    return least;
  }

  // A half's share along its parent's split. A player can drag no window narrower than the least
  // size, so a window docked narrower was never sized by one: it opens as wide (or as high) as
  // the first-run layout has the widest of its windows, so that it can be read from the start.
  int sizeRefAlong(const LayoutNode& node, SplitAxis axis) const {
    const int ref = along(node.sizeRef, axis);
    const int least = along(room.leastNodeSize, axis);
    if (ref >= least || node.split != SplitAxis::None) return ref;
    int opening = least;
    const auto sizes = firstRunSizes.find(node.id);
    if (sizes != firstRunSizes.end())
      for (const LayoutPoint& size : sizes->second) opening = std::max(opening, along(size, axis));
    return opening;
  }

  bool holdsTheCentralNode(unsigned id) {
    const LayoutNode& node = *byId.at(id);
    if (node.central) return true;
    for (unsigned half : tree.halvesOf(id))
      if (holdsTheCentralNode(half)) return true;
    return false;
  }

  // Shares the room of node `id` out between its halves as Dear ImGui does (DockNodeTreeUpdatePosSize),
  // no half below its least size.
  void share(unsigned id, LayoutPoint size) {
    const LayoutNode& node = *byId.at(id);
    if (node.split == SplitAxis::None) return;
    const SplitAxis axis = node.split;
    const std::vector<unsigned>& halves = tree.halvesOf(id);
    LayoutNode& first = *byId.at(halves[0]);
    LayoutNode& second = *byId.at(halves[1]);
    const int roomAlong = std::max(along(size, axis) - kSplitterSize, 0);
    const float avail = static_cast<float>(roomAlong);
    const float leastEach = std::floor(std::min(avail, static_cast<float>(along(room.leastNodeSize, axis)) * 2.0f) * 0.5f);
    const float ref0 = static_cast<float>(sizeRefAlong(first, axis));
    const float ref1 = static_cast<float>(sizeRefAlong(second, axis));
    float shared0 = 0;  // what Dear ImGui gives the first half
    if (ref0 != 0 && holdsTheCentralNode(second.id)) {
      shared0 = std::min(avail - leastEach, ref0);
    } else if (ref1 != 0 && holdsTheCentralNode(first.id)) {
      shared0 = avail - std::min(avail - leastEach, ref1);
    } else {
      const float ratio = ref0 / (ref0 + ref1);
      shared0 = std::max(leastEach, std::floor(avail * ratio + 0.5f));
    }
    const int least0 = along(leastSize(first.id), axis);
    const int least1 = along(leastSize(second.id), axis);
    const int given0 = std::clamp(static_cast<int>(shared0), least0, std::max(least0, roomAlong - least1));
    LayoutPoint firstSize = size;
    LayoutPoint secondSize = size;
    along(firstSize, axis) = given0;
    along(secondSize, axis) = roomAlong - given0;
    first.sizeRef = firstSize;
    second.sizeRef = secondSize;
    share(first.id, firstSize);
    share(second.id, secondSize);
  }

  WindowLayout& layout;
  const LayoutRoom& room;
  const Tree tree;
  std::map<unsigned, LayoutNode*> byId;
  std::map<unsigned, std::vector<LayoutPoint>> firstRunSizes;  // of the windows docked in each node
};

// A node shows the tab of a window docked in it, or none.
void keepShownTabsOfTheirNodes(WindowLayout& layout) {
  std::map<unsigned, std::set<unsigned>> tabs;
  for (const LayoutWindow& window : layout.windows)
    if (window.dockId != 0) tabs[window.dockId].insert(windowId(window.name));
  for (LayoutNode& node : layout.nodes)
    if (node.selected != 0 && !tabs[node.id].count(node.selected)) node.selected = 0;
}

}  // namespace

std::string makeUsable(WindowLayout& layout, const WindowLayout& firstRun, const LayoutRoom& room) {
  mendTabOrders(layout);
  std::string damage = treeDamage(layout);
  if (damage.empty()) {
    dropUnheldNodes(layout);
    damage = nodeCountDamage(layout);
  }
  if (!damage.empty()) undockAll(layout);
  placeEveryWindow(layout, firstRun);
  putWindowsOnScreen(layout, room);
  if (damage.empty()) {
    damage = NodeSizes(layout, firstRun, room).fit();
    if (!damage.empty()) undockAll(layout);
  }
  keepShownTabsOfTheirNodes(layout);
  return damage;
}

UsableLayout usableLayout(const std::string& text, const std::string& firstRunText, const LayoutRoom& room) {
  std::vector<std::string> gameWindows = windowNames(firstRunText);
  gameWindows.push_back(kDockSpaceWindow);
  UsableLayout usable;
  usable.layout = readLayout(text, gameWindows);
  usable.damage = makeUsable(usable.layout, readLayout(firstRunText, gameWindows), room);
  usable.text = layoutText(usable.layout);
  return usable;
}
