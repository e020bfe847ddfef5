#pragma once
// A check of the docked part of a window layout before Dear ImGui reads it. Dear ImGui trusts the
// tree of dock nodes it reads back and crashes or aborts on one it could not have written (a node
// named twice, a child before its parent, a split without its two halves, a dock space without
// its central node), so the game hands it only a tree that holds together. A window's tab order
// that Dear ImGui cannot sort is mended in its line: the window stays in its node.
#include <string>

// A layout's text as checked: the text to use, and what was wrong with the original (empty when
// nothing was). A damaged docked part is dropped whole, with every window's place in it, so that
// the windows float where the layout last had them floating.
struct CheckedLayout {
  std::string text;
  std::string damage;
};

CheckedLayout checkWindowLayout(const std::string& text);
