#include <imgui.h>

#include "vestrel/vestrel.h"

namespace {

// Stands in for the game until it exists: a window with the frame rate and the log.
class DemoApp : public vestrel::App {
 public:
  vestrel::WindowProperties getWindowProperties() override {
    vestrel::WindowProperties props;
    props.title = "Caves";
    props.width = 1340;
    props.height = 720;
    props.swapInterval = 1;
    return props;
  }

  void init() override { vestrel::log("Engine demo started.", vestrel::kGreen, -1); }

  void imguiRender() override {
    const vestrel::Engine& engine = vestrel::Engine::instance();
    ImGui::Begin("Engine");
    ImGui::Text("Frames per second: %.0f", engine.fps);
    ImGui::Text("Frame time: %.2f ms", engine.deltaTimeMs);
    ImGui::Text("Log lines: %zu", vestrel::logHistory.size());
    ImGui::End();
  }
};

}  // namespace

int main() {
  static DemoApp app;
  vestrel::Engine& engine = vestrel::Engine::instance();
  engine.apps.push_back(&app);
  engine.run();
  return 0;
}
