#pragma once
// Reads the text of "imgui.ini" into the game's layout. Only the sections "[Window][NAME]" of the
// game's own windows and "[Docking][Data]" are read, by their exact text; every other section, and
// every key or flag that neither the game nor a player in it sets, is skipped.
#include <string>
#include <vector>

#include "game/screens/layout_model.h"

// `gameWindows` names the windows the game has. A window named in several sections takes the last;
// the nodes of every docking section are taken in turn. A dock space other than the game screen's,
// and the nodes below it, are left out.
WindowLayout readLayout(const std::string& text, const std::vector<std::string>& gameWindows);

// The names of the windows that a layout has sections for, in order.
std::vector<std::string> windowNames(const std::string& text);
