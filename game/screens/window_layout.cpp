#include "game/screens/window_layout.h"

#include <imgui.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "vestrel/vestrel.h"

namespace {

// Where Dear ImGui keeps the window layout, and the tidy layout shipped for a first run.
constexpr const char* kLayoutFile = "imgui.ini";
constexpr const char* kDefaultLayoutFile = "res/default_imgui.ini";

}  // namespace

CheckedLayout layoutToLoad(const std::string& fileText, const std::string&) { return checkWindowLayout(fileText); }

void installDefaultLayout() {
  std::error_code error;
  if (std::filesystem::exists(kLayoutFile, error)) return;
  if (!std::filesystem::copy_file(kDefaultLayoutFile, kLayoutFile, error))
    vestrel::log("Could not copy the default window layout: " + error.message(), vestrel::kYellow, -1);
}

void loadWindowLayout() {
  std::ifstream file(kLayoutFile, std::ios::binary);
  if (!file) return;  // Dear ImGui starts with no layout and writes one
  std::ostringstream text;
  text << file.rdbuf();
  const CheckedLayout checked = layoutToLoad(text.str(), "");
  if (!checked.damage.empty())
    vestrel::log(std::string("The window layout in ") + kLayoutFile + " is damaged (" + checked.damage +
                     "): the windows docked in it float instead.",
                 vestrel::kRed, -1);
  ImGui::LoadIniSettingsFromMemory(checked.text.data(), checked.text.size());
}

void saveWindowLayout() {
  if (!ImGui::GetCurrentContext()) return;
  const char* path = ImGui::GetIO().IniFilename;
  if (path) ImGui::SaveIniSettingsToDisk(path);
}
