#pragma once
// The window layout that Dear ImGui keeps in "imgui.ini": the shipped one for a first run, and the
// file read, checked (layout_check.h), before Dear ImGui sees it.
#include <string>

#include "game/screens/layout_check.h"

// The text of a layout file as handed to Dear ImGui: checked, with a damaged docked part dropped.
CheckedLayout layoutToLoad(const std::string& fileText, const std::string& firstRunText);

// Copies the shipped layout to "imgui.ini" when there is none: without one Dear ImGui would open
// every window at one spot.
void installDefaultLayout();
// Reads "imgui.ini", checked, into the current Dear ImGui context, which then writes it back there;
// a damaged docked part is reported in red and dropped.
void loadWindowLayout();
// Writes the layout now: Dear ImGui's own timer writes it only every few seconds.
void saveWindowLayout();
