#pragma once
// Widgets shared by the game's windows for texts that come from data or from the player.
#include <string>

// One selectable line of a list, drawn verbatim. Its ID is `index` inside the list, so two
// lines with equal texts stay two lines. True when clicked this frame.
bool listLine(int index, const std::string& text, bool selected, bool enabled = true);

// A button whose caption is drawn verbatim (a caption holding "##" or "%" shows as it is);
// `id` tells it apart from the window's other buttons. True when pressed this frame.
bool captionButton(const char* id, const std::string& caption);

// A progress bar of the default width with no colours of its own.
void plainBar(float fraction);
