#pragma once
// The game screen's dock space in a headless Dear ImGui context, and windows docked into it the
// way a player drags them there.
#include <imgui_internal.h>

#include <initializer_list>

namespace caves_test {

// The dock space of the game screen, once a frame of it has been declared.
inline ImGuiID gameDockSpace() {
  ImGuiWindow* host = ImGui::FindWindowByName("DockSpaceViewport_11111111");
  return host ? ImHashStr("DockSpace", 0, host->ID) : 0;
}

// Splits `share` of the room that the map has in the dock space off at one side and docks the
// windows there, tabs of one node in the order given; returns that node. Call inside a frame,
// before the game screen.
inline ImGuiID dockAtTheSide(ImGuiDir side, float share, std::initializer_list<const char*> windows) {
  const ImGuiID dockSpace = gameDockSpace();
  ImGuiID rest = 0;
  const ImGuiID central = ImGui::DockBuilderGetCentralNode(dockSpace)->ID;
  const ImGuiID node = ImGui::DockBuilderSplitNode(central, side, share, nullptr, &rest);
  for (const char* window : windows) ImGui::DockBuilderDockWindow(window, node);
  ImGui::DockBuilderFinish(dockSpace);
  return node;
}

}  // namespace caves_test
