#pragma once
// The rules a tree of dock nodes keeps. Dear ImGui trusts the tree it reads and crashes or aborts
// on one it could not have written (a node named twice, a child before its parent, a split without
// its two halves, a dock space without its central node), so a layout whose tree breaks one of
// these is damaged: its docked part goes and its windows float.
#include <string>

#include "game/screens/layout_model.h"

// What breaks the rules in the layout's tree, as a player is told it; empty when nothing does.
std::string treeDamage(const WindowLayout& layout);

// What is wrong with a layout whose trees hold more nodes than its windows could have made; empty
// when nothing is. For a layout whose trees all hold a window of the game.
std::string nodeCountDamage(const WindowLayout& layout);
