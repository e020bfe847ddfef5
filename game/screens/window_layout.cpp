#include "game/screens/window_layout.h"

#include <imgui.h>

#include <cstdio>
#include <map>
#include <optional>
#include <vector>

#include "game/screens/layout_lines.h"
#include "game/screens/layout_writer.h"
#include "vestrel/vestrel.h"

// ---------------------------------------------------------------------------------------------
// Every window placed

namespace {

// A window's section of a layout, as far as its place goes.
struct WindowSection {
  size_t lastLine = 0;     // the index of its last line
  std::string pos;         // its "Pos=" line as Dear ImGui reads it; empty when it has none
  std::string size;        // its "Size=" line, when Dear ImGui takes the size (both above 0)
};

// The last section of each window, where Dear ImGui takes its settings from (a later section of
// the same name starts the window's settings anew).
std::map<std::string, WindowSection> windowSections(const std::vector<LayoutLine>& lines) {
  std::map<std::string, WindowSection> sections;
  WindowSection* current = nullptr;
  for (size_t n = 0; n < lines.size(); ++n) {
    const LayoutLine& line = lines[n];
    if (const std::optional<LayoutHeader> header = readHeader(line)) {
      current = header->type == "Window" ? &sections[header->name] : nullptr;
      if (current) *current = WindowSection{n, "", ""};
      continue;
    }
    if (!current || line.bytes[0] == ';') continue;
    current->lastLine = n;
    int x = 0;
    int y = 0;
    // Dear ImGui tries the keys in this order and takes the first that reads.
    if (std::sscanf(line.text.c_str(), "Pos=%i,%i", &x, &y) == 2) {
      current->pos = line.bytes;
    } else if (std::sscanf(line.text.c_str(), "Size=%i,%i", &x, &y) == 2) {
      current->size = static_cast<short>(x) > 0 && static_cast<short>(y) > 0 ? line.bytes : "";
    }
  }
  return sections;
}

}  // namespace

CheckedLayout layoutToLoad(const std::string& fileText, const std::string& firstRunText) {
  CheckedLayout checked = checkWindowLayout(fileText);
  const std::vector<LayoutLine> lines = layoutLines(checked.text);
  const std::map<std::string, WindowSection> held = windowSections(lines);
  // What each line of the file needs after it, and the windows the file has no section for.
  std::map<size_t, std::string> addedAfter;
  std::string addedAtTheEnd;
  for (const auto& [name, firstRun] : windowSections(layoutLines(firstRunText))) {
    const auto found = held.find(name);
    if (found == held.end()) {
      addedAtTheEnd += "[Window][" + name + "]\n";
      if (!firstRun.pos.empty()) addedAtTheEnd += firstRun.pos + "\n";
      if (!firstRun.size.empty()) addedAtTheEnd += firstRun.size + "\n";
      continue;
    }
    if (found->second.pos.empty() && !firstRun.pos.empty()) addedAfter[found->second.lastLine] += firstRun.pos + "\n";
    if (found->second.size.empty() && !firstRun.size.empty())
      addedAfter[found->second.lastLine] += firstRun.size + "\n";
  }
  if (addedAfter.empty() && addedAtTheEnd.empty()) return checked;
  std::string text;
  text.reserve(checked.text.size() + addedAtTheEnd.size() + 64);
  for (size_t n = 0; n < lines.size(); ++n) {
    text += lines[n].bytes + "\n";
    const auto added = addedAfter.find(n);
    if (added != addedAfter.end()) text += added->second;
  }
  checked.text = text + addedAtTheEnd;
  return checked;
}

void loadWindowLayout() {
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  const LayoutFile file = openLayoutFile();
  removeUnfinishedLayouts(file.writePath);
  const std::string firstRun = firstRunLayout();
  const CheckedLayout checked = layoutToLoad(file.text.value_or(firstRun), firstRun);
  if (!checked.damage.empty())
    vestrel::log(std::string("The window layout in ") + kLayoutFile + " is damaged (" + checked.damage +
                     "): the windows docked in it float instead.",
                 vestrel::kRed, -1);
  ImGui::LoadIniSettingsFromMemory(checked.text.data(), checked.text.size());
  layoutWriter().aim(file.writePath, file.writable);
}

void writeWindowLayoutWhenAsked() {
  ImGuiIO& io = ImGui::GetIO();
  if (!io.WantSaveIniSettings) return;
  io.WantSaveIniSettings = false;
  layoutWriter().write(ImGui::SaveIniSettingsToMemory());
}

void saveWindowLayout() {
  if (!ImGui::GetCurrentContext()) return;
  ImGui::GetIO().WantSaveIniSettings = false;
  layoutWriter().write(ImGui::SaveIniSettingsToMemory());
}
