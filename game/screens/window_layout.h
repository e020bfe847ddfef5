#pragma once
// The window layout that Dear ImGui keeps in "imgui.ini": the shipped one for a first run, and a
// check of its docked part before Dear ImGui reads it. Dear ImGui trusts the tree of dock nodes it
// reads back and crashes or aborts on one it could not have written (a node named twice, a child
// before its parent, a split without its two halves, a dock space without its central node), so
// the game reads the file itself and hands over only a tree that holds together.
#include <string>

// A layout's text as checked: the text to use, and what was wrong with the original (empty when
// nothing was). A damaged docked part is dropped whole, with every window's place in it, so that
// the windows float where the layout last had them floating.
struct CheckedLayout {
  std::string text;
  std::string damage;
};

CheckedLayout checkWindowLayout(const std::string& text);

// Copies the shipped layout to "imgui.ini" when there is none: without one Dear ImGui would open
// every window at one spot.
void installDefaultLayout();
// Reads "imgui.ini", checked, into the current Dear ImGui context, which then writes it back there;
// a damaged docked part is reported in red and dropped.
void loadWindowLayout();
// Writes the layout now: Dear ImGui's own timer writes it only every few seconds.
void saveWindowLayout();
