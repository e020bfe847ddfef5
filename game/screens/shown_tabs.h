#pragma once
// The tab that each dock node shows, kept when the game screen comes back. Dear ImGui focuses
// every window in the frame it appears, and focusing a docked window selects its tab. The game
// screen's windows all appear at once (the first time it is drawn after the start, and again after
// the title), so each node would show the last of its windows declared, whatever tab the player
// left it on and the layout file names.
#include <imgui.h>

#include <vector>

// A dock node and the window whose tab it shows.
struct ShownTab {
  ImGuiID node = 0;
  ImGuiID window = 0;
};

// The tab shown in each node of the dock space, as the layout file or the last frame of the
// screen left it, in the frame that the dock space appears (none in other frames): read after the
// dock space is declared, before its windows are.
std::vector<ShownTab> tabsToShowAgain(ImGuiID dockSpace);

// Shows those tabs again once the windows are declared, where the window is still open and still
// in its node. A window that took the keyboard focus as it appeared, behind a tab now hidden,
// hands the focus to the window shown in its place.
void showTabsAgain(const std::vector<ShownTab>& tabs);
