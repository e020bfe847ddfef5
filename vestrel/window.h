#pragma once
#include <imgui.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "vestrel/window_properties.h"

struct GLFWwindow;
struct ImFont;

namespace vestrel {

class Framebuffer;

using FontTable = std::unordered_map<std::string, ImFont*>;

// The engine's one window: GLFW window, OpenGL context, off-screen framebuffer and Dear ImGui.
class Window {
 public:
  Window();  // starts GLFW

  // Makes the window, its context, the framebuffer and Dear ImGui; false when there is no window.
  bool create(const WindowProperties& props);
  // Discards last frame's commands, clears, and starts drawing into the framebuffer if in use.
  void beginFrame();
  // Flushes the queue, runs the Dear ImGui frame around the application's imguiRender, swaps.
  void endFrame();

  bool useFramebuffer = false;
  GLFWwindow* glfwWindow = nullptr;
  int width = 800;
  int height = 600;
  FontTable fonts;
  std::shared_ptr<Framebuffer> framebuffer;
};

// The code points every named font loads: "☺", then Cyrillic and Latin-1. Kept for the life of
// the process because the atlas refers to it whenever it is rebuilt.
const ImWchar* fontGlyphRanges();
// Starts Dear ImGui and loads the properties' fonts into the table by name (the first wins).
void initImGui(FontTable& fonts, const WindowProperties& props);
// Renders the Dear ImGui frame, and the extra viewports where the library has them.
void renderImGuiFrame();

}  // namespace vestrel
