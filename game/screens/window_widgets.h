#pragma once
// Widgets shared by the game's windows: texts that come from data or from the player, bars,
// item glyphs and the sounds of buttons.
#include <string>

class Caves;

// One selectable line of a list, drawn verbatim. Its ID is `index` inside the list, so two
// lines with equal texts stay two lines. True when clicked this frame.
bool listLine(int index, const std::string& text, bool selected, bool enabled = true);

// A button whose caption is drawn verbatim (a caption holding "##" or "%" shows as it is);
// `id` tells it apart from the window's other buttons. True when pressed this frame.
bool captionButton(const char* id, const std::string& caption);

// A progress bar of the default width with no colours of its own.
void plainBar(float fraction);

// An item's glyph in the font "items" at twice the interface size.
void largeItemGlyph(const std::string& glyph);

// Plays the sound effect of this name; nothing for a name without a file.
void playSoundEffect(const Caves& caves, const std::string& name);
