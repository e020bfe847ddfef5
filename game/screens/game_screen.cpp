#include "game/screens/game_screen.h"

#include "game/caves.h"
#include "game/screens/crafting_windows.h"
#include "game/screens/map_colors.h"
#include "game/screens/map_view.h"
#include "game/screens/player_windows.h"
#include "vestrel/vestrel.h"

namespace {

// Black at night, else the background of the biome around the player.
ImVec4 mapBackground(const World& world) {
  if (isNight(world.hour)) return ImVec4(0.0f, 0.0f, 0.0f, 1.0f);
  return ImVec4(world.bgColor[0], world.bgColor[1], world.bgColor[2], 1.0f);
}

void replaceTopFont(const char* name) {
  ImGui::PopFont();
  ImGui::PushFont(vestrel::Engine::instance().getFont(name));
}

void drawMapWindow(Caves& caves) {
  ImGui::PushStyleColor(ImGuiCol_WindowBg, mapBackground(caves.world));
  ImGui::Begin("Map");
  replaceTopFont("main");
  drawMapGrid(caves);
  ImGui::End();
  replaceTopFont("ui");
  ImGui::PopStyleColor();
}

}  // namespace

void drawGameScreen(Caves& caves) {
  // Worked out here, not in the frame's update, which stops early while the console or the
  // crafting window is open.
  caves.updateViewRanges();
  ImGui::PushFont(vestrel::Engine::instance().getFont("ui"));
#ifdef IMGUI_HAS_DOCK
  ImGui::DockSpaceOverViewport(ImGui::GetMainViewport());
#endif
  drawMapWindow(caves);
  drawLeaveCaveButton(caves);
  drawPlayerWindows(caves);
  drawCraftingWindows(caves);
  ImGui::PopFont();
}
