#pragma once
// The file that keeps the window layout, "imgui.ini", as it stands on disk: only a regular file of
// a layout's size is ever read, and anything else at that name is kept aside whole, never opened.
#include <optional>
#include <string>

// Where the layout is kept, and the layout shipped for a first run.
inline constexpr const char* kLayoutFile = "imgui.ini";
inline constexpr const char* kFirstRunLayoutFile = "res/default_imgui.ini";
// No layout comes near this size; a larger file at "imgui.ini" is no layout and is never read.
inline constexpr size_t kMostLayoutBytes = 256 * 1024;

// What stands at the layout's name, as read.
struct LayoutFile {
  std::optional<std::string> text;  // none for a first run, or when what is there is no layout
  std::string writePath = kLayoutFile;  // a link's file, written through the link
  bool writable = true;                 // false when what is in the way could not be moved aside
};

// Reads the layout's file. Anything at that name that is not a regular file of at most
// kMostLayoutBytes (a link to one is), such as a FIFO, a device, a folder or a link to nothing, is
// never opened: it is moved aside whole to "imgui.ini.damaged" (or the next free name) with a red
// line. A link to a file is read through, and its file is the one to write.
LayoutFile openLayoutFile();

// Removes what a write cut short by a kill left beside the layout at `layoutPath`.
void removeUnfinishedLayouts(const std::string& layoutPath);

// The layout shipped for a first run; empty, with a yellow line, when it cannot be read.
std::string firstRunLayout();
