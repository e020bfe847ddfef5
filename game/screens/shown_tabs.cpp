/*
 * Records which tab each dock node shows in the frame the dock space appears, then restores those
 * tabs once the windows are declared. tabsToShowAgain walks the dock tree and returns one entry
 * for each leaf node that has a selected tab. showTabsAgain must run later in the same frame,
 * after the windows' appearing focus has changed those tabs.
 */
#include "game/screens/shown_tabs.h"

#include <imgui_internal.h>

namespace {

void collectShownTabs(const ImGuiDockNode* node, std::vector<ShownTab>& tabs) {
  if (!node) return;
  // Split nodes hold no tabs, so both children are walked instead.
  if (!node->IsLeafNode()) {
    collectShownTabs(node->ChildNodes[0], tabs);
    collectShownTabs(node->ChildNodes[1], tabs);
  } else if (node->SelectedTabId != 0) {
    tabs.push_back({node->ID, node->SelectedTabId});
  }
}

}  // namespace

std::vector<ShownTab> tabsToShowAgain(ImGuiID dockSpace) {
  std::vector<ShownTab> tabs;
  const ImGuiDockNode* root = ImGui::DockBuilderGetNode(dockSpace);
  // Empty outside the frame the host window appears, so showTabsAgain then does nothing.
  if (root && root->HostWindow && root->HostWindow->Appearing) collectShownTabs(root, tabs);
  return tabs;
}

void showTabsAgain(const std::vector<ShownTab>& tabs) {
  const ImGuiWindow* focused = ImGui::GetCurrentContext()->NavWindow;
  for (const ShownTab& shown : tabs) {
    ImGuiDockNode* node = ImGui::DockBuilderGetNode(shown.node);
    ImGuiWindow* window = ImGui::FindWindowByID(shown.window);
    // Skips a node or window gone since, a window closed this frame, or one moved to another node.
    if (!node || !node->TabBar || !window || !window->Active || window->DockNode != node) continue;
    if (focused && focused->RootWindow->DockNode == node && focused->RootWindow != window) ImGui::FocusWindow(window);
    // Selected now rather than asked for: a tab asked for takes the focus when the node shows it.
    node->TabBar->SelectedTabId = window->ID;
    // Clears any pending request, which would otherwise override this selection and take the
    // focus.
    node->TabBar->NextSelectedTabId = 0;
  }
}
