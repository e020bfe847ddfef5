#pragma once
// The window layout that Dear ImGui keeps in "imgui.ini". The game reads and writes that file
// itself, with Dear ImGui's own file handling off: it reads only a regular file of a layout's size
// (layout_file.h), reads that into a layout of its own windows and made usable on the screen
// (layout_usable.h), and hands Dear ImGui the text it writes from that layout, never the file's
// own. What Dear ImGui writes back goes through the same before the file is replaced whole, off
// the main thread (layout_writer.h), so the file always holds a layout the game wrote.
#include <string>

#include "game/screens/layout_file.h"
#include "game/screens/layout_usable.h"

// The screen of the current Dear ImGui context: its display, or the game window's size before it
// has one (at the start, or while the window is minimised), and its style.
LayoutRoom currentLayoutRoom();

// The text of a layout as the game has it on the current screen, with the windows of the first-run
// layout `firstRunText` as the game's own.
UsableLayout layoutForTheScreen(const std::string& text, const std::string& firstRunText);

// Hands the layout's text to Dear ImGui, before any window is declared. Dear ImGui then writes
// every window's place back, even one at the corner of the screen.
void handToDearImGui(const UsableLayout& layout);

// Reads "imgui.ini" (the first-run layout when there is none) into the current Dear ImGui context
// and turns Dear ImGui's own reading and writing of the file off. A damaged tree is said in red and
// its windows float. Without a first-run layout to name the game's windows, the file is not
// written this run.
void loadWindowLayout();

// Once a frame, before any window is declared: when Dear ImGui asks for its layout to be written,
// takes the layout's text through the game's layout and hands it to the save thread's writer. A
// write that fails is said once in red and the last file written stays.
void writeWindowLayoutWhenAsked();

// At the end of the run: hands the layout as it now stands to the writer, as above. The write is on
// disk once waitForPendingSaves returns.
void saveWindowLayout();
