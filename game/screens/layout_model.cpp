#include "game/screens/layout_model.h"

#include <imgui_internal.h>

#include <cstdio>

unsigned windowId(const std::string& name) { return ImHashStr(name.c_str()); }

unsigned dockSpaceWindowId() { return windowId(kDockSpaceWindow); }

// As Dear ImGui names the dock space over the main viewport.
unsigned gameDockSpaceId() { return ImHashStr("DockSpace", 0, dockSpaceWindowId()); }

std::string idText(unsigned id) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", id);
  return text;
}
