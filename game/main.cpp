#include <GLFW/glfw3.h>
#include <imgui.h>

#include <string>

#include "vestrel/vestrel.h"

namespace {

// Stands in for the game until it exists: the frame rate, a named font, the key latch and the log.
class DemoApp : public vestrel::App {
 public:
  vestrel::WindowProperties getWindowProperties() override {
    vestrel::WindowProperties props;
    props.title = "Caves";
    props.width = 1340;
    props.height = 720;
    props.fontPaths = {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"};
    props.fontNames = {"mono"};
    return props;
  }

  void init() override { vestrel::log("Engine demo started.", vestrel::kGreen, -1); }

  void shutdown() override { vestrel::log("Engine demo closed.", vestrel::kGreen, -1); }

  void update() override {
    for (int key = GLFW_KEY_A; key <= GLFW_KEY_Z; ++key)
      if (vestrel::getKeyDown(key)) lastKey = std::string(1, static_cast<char>('A' + (key - GLFW_KEY_A)));
  }

  void imguiRender() override {
    const vestrel::Engine& engine = vestrel::Engine::instance();
    ImGui::Begin("Engine");
    ImGui::Text("Frames per second: %.0f", engine.fps);
    ImGui::Text("Frame time: %.2f ms", engine.deltaTimeMs);
    ImGui::Text("Log lines: %zu", vestrel::logHistory.size());
    ImGui::PushFont(engine.getFont("mono"));
    ImGui::Text("Last key pressed: %s \xE2\x98\xBA", lastKey.c_str());
    ImGui::PopFont();
    ImGui::End();
  }

 private:
  std::string lastKey = "none";
};

}  // namespace

int main() {
  static DemoApp app;
  vestrel::Engine& engine = vestrel::Engine::instance();
  engine.apps.push_back(&app);
  engine.run();
  return 0;
}
