#pragma once
#include <string>
#include <vector>

namespace vestrel {

// What an application asks of the window and of Dear ImGui, once at start-up.
struct WindowProperties {
  bool moveFromTitleBarOnly = true;
  bool dockingEnabled = true;
  bool viewportsEnabled = false;
  std::vector<std::string> fontPaths;
  std::vector<std::string> fontNames;  // the name of the font at the same index of fontPaths
  float fontSize = 16.0f;
  std::string title = "Vestrel";
  int width = 800;
  int height = 600;
  int swapInterval = 0;
  float clearColor[4] = {0.45f, 0.45f, 0.45f, 1.0f};
  bool useFramebuffer = false;
};

}  // namespace vestrel
