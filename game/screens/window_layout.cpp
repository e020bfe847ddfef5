#include "game/screens/window_layout.h"

#include <imgui_internal.h>

#include <cmath>

#include "game/caves.h"
#include "game/screens/layout_writer.h"
#include "vestrel/vestrel.h"

namespace {

// The first-run layout of this run, which names the game's windows.
std::string& firstRunText() {
  static std::string text;
  return text;
}

const std::string& firstRunOnceRead() {
  if (firstRunText().empty()) firstRunText() = firstRunLayout();
  return firstRunText();
}

// Dear ImGui's layout as it stands, through the game's layout.
std::string layoutToWrite() {
  return layoutForTheScreen(ImGui::SaveIniSettingsToMemory(), firstRunOnceRead()).text;
}

}  // namespace

LayoutRoom currentLayoutRoom() {
  const ImGuiIO& io = ImGui::GetIO();
  const ImGuiStyle& style = ImGui::GetStyle();
  LayoutRoom room;
  if (io.DisplaySize.x > 0 && io.DisplaySize.y > 0) {
    room.display = LayoutPoint{static_cast<int>(io.DisplaySize.x), static_cast<int>(io.DisplaySize.y)};
  } else {
    const vestrel::WindowProperties game = Caves::windowProperties();
    room.display = LayoutPoint{game.width, game.height};
  }
  const ImFont* font = io.FontDefault ? io.FontDefault : io.Fonts->Fonts.empty() ? nullptr : io.Fonts->Fonts[0];
  const float fontSize = (font ? font->FontSize * font->Scale : 13.0f) * io.FontGlobalScale;
  room.titleBarHeight = static_cast<int>(std::ceil(fontSize + style.FramePadding.y * 2.0f));
  room.leastNodeSize = LayoutPoint{static_cast<int>(std::ceil(style.WindowMinSize.x)),
                                   static_cast<int>(std::ceil(style.WindowMinSize.y))};
  return room;
}

UsableLayout layoutForTheScreen(const std::string& text, const std::string& firstRunText) {
  return usableLayout(text, firstRunText, currentLayoutRoom());
}

void handToDearImGui(const UsableLayout& layout) {
  ImGui::LoadIniSettingsFromMemory(layout.text.data(), layout.text.size());
  // Dear ImGui leaves out the place of a window at the corner that it did not draw this run, unless
  // the window lies in the game's one viewport, as every window of the game does.
  ImGuiContext& g = *ImGui::GetCurrentContext();
  for (ImGuiWindowSettings* settings = g.SettingsWindows.begin(); settings; settings = g.SettingsWindows.next_chunk(settings))
    settings->ViewportId = ImGui::GetMainViewport()->ID;
}

void loadWindowLayout() {
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  const LayoutFile file = openLayoutFile();
  removeUnfinishedLayouts(file.writePath);
  firstRunText() = firstRunLayout();
  const UsableLayout layout = layoutForTheScreen(file.text.value_or(firstRunText()), firstRunText());
  if (!layout.damage.empty())
    vestrel::log(std::string("The window layout in ") + kLayoutFile + " is damaged (" + layout.damage +
                     "): the windows docked in it float instead.",
                 vestrel::kRed, -1);
  handToDearImGui(layout);
  // The first-run layout names the game's windows: without it every window would go from the
  // layout written, so the player's file stays as it is.
  layoutWriter().aim(file.writePath, file.writable && !firstRunText().empty());
}

void writeWindowLayoutWhenAsked() {
  ImGuiIO& io = ImGui::GetIO();
  if (!io.WantSaveIniSettings) return;
  io.WantSaveIniSettings = false;
  layoutWriter().write(layoutToWrite());
}

void saveWindowLayout() {
  if (!ImGui::GetCurrentContext()) return;
  ImGui::GetIO().WantSaveIniSettings = false;
  layoutWriter().write(layoutToWrite());
}
