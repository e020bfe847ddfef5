#pragma once
// A layout made usable before Dear ImGui takes it: every window of the game placed, every window
// and floating node whole on the screen, every docked node at least as large as a player can drag
// one (and one docked narrower than that at its windows' first-run size), every splitter free to
// move, and a tree that breaks the rules (layout_tree.h) or cannot give its nodes that room gone,
// its windows floating.
#include <string>

#include "game/screens/layout_model.h"

// The screen a layout is made usable for.
struct LayoutRoom {
  LayoutPoint display;        // the game window's size
  int titleBarHeight = 0;     // a window's title bar, and a floating node's tab bar
  LayoutPoint leastNodeSize;  // the least size Dear ImGui lets a player drag a window or a docked node to
};

// Makes the layout usable; returns what was wrong with its tree, empty when nothing was. A window
// that the layout lacks, or does not give a place or a size, takes them from `firstRun`.
std::string makeUsable(WindowLayout& layout, const WindowLayout& firstRun, const LayoutRoom& room);

// A layout file's text as the game hands it to Dear ImGui and writes it to disk.
struct UsableLayout {
  WindowLayout layout;
  std::string text;
  std::string damage;  // what was wrong with the tree read; empty when nothing was
};

// Reads the text (layout_reader.h) with the windows of the first-run layout and the game screen's
// dock space window, makes it usable and writes it (layout_text.h). Its text reads back as itself.
UsableLayout usableLayout(const std::string& text, const std::string& firstRunText, const LayoutRoom& room);
