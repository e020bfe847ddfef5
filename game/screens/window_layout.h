#pragma once
// The window layout that Dear ImGui keeps in "imgui.ini". The game reads and writes that file
// itself, with Dear ImGui's own file handling off: it reads only a regular file of a layout's
// size (anything else there is kept aside), hands Dear ImGui a checked text (layout_check.h) in
// which every window has a place, and replaces the file whole, off the main thread, whenever
// Dear ImGui asks for a write.
#include <string>

#include "game/screens/layout_check.h"
#include "game/screens/layout_file.h"

// The text of a layout file as handed to Dear ImGui: checked, with a damaged docked part dropped,
// and every window of the first-run layout that the file does not place (no section, or one
// without a position or a size) placed and sized as the first-run layout has it. What the file
// does hold stays as it is.
CheckedLayout layoutToLoad(const std::string& fileText, const std::string& firstRunText);

// Reads "imgui.ini" into the current Dear ImGui context (the first-run layout when there is
// none) and turns Dear ImGui's own reading and writing of the file off. Anything at that name
// that is not a regular file of at most kMostLayoutBytes (a link to one is), such as a FIFO, a
// device, a folder or a link to nothing, is never opened: it is moved aside whole to
// "imgui.ini.damaged" (or the next free name) with a red line, and the first-run layout is used.
// A link to a file is read, and later written, through the link.
void loadWindowLayout();

// Once a frame, before any window is declared: when Dear ImGui asks for its layout to be written,
// takes the layout's text and hands it to a save thread, which replaces the file whole (written,
// flushed, renamed). A write that fails is said once in red and the last file written stays.
void writeWindowLayoutWhenAsked();

// At the end of the run: hands the layout as it now stands to a save thread, as above. The write
// is on disk once waitForPendingSaves returns.
void saveWindowLayout();
