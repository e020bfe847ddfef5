#include "game/screens/game_screen.h"

#include <imgui.h>

#include "game/caves.h"
#include "game/screens/crafting_windows.h"
#include "game/screens/map_view.h"
#include "game/screens/player_windows.h"
#include "game/screens/shown_tabs.h"
#include "vestrel/vestrel.h"

void drawGameScreen(Caves& caves) {
  // Worked out here, not in the frame's update, which stops early while the console or the
  // crafting window is open.
  caves.updateViewRanges();
  ImGui::PushFont(vestrel::Engine::instance().getFont("ui"));
  // The dock space comes first: Dear ImGui docks a window only into a dock space begun before it.
  // Without docking it would only lay a background over the whole screen.
  const bool docking = ImGui::GetIO().ConfigFlags & ImGuiConfigFlags_DockingEnable;
  const ImGuiID dockSpace = docking ? ImGui::DockSpaceOverViewport(ImGui::GetMainViewport()) : 0;
  // Every window appears when the screen does, and would take its node's tab as it appears.
  const std::vector<ShownTab> shown = tabsToShowAgain(dockSpace);
  drawConsoleWindow(caves);
  drawMapWindow(caves, dockSpace);
  drawLeaveCaveButton(caves);
  drawActionLogWindow(caves);
  drawStatsWindow(caves);
  drawEquipmentWindow(caves);
  drawInventoryWindow(caves);
  drawCurrentItemWindow(caves);
  drawCraftingWindow(caves);
  drawHelpWindow(caves);
  drawSelectedBlockWindow(caves);
  drawDebugWindow(caves);
  showTabsAgain(shown);
  // A rule of the game has the last word over the tabs shown again: the crafting window in sight.
  keepCraftingInFront(caves);
  ImGui::PopFont();
}
