// Frames per second in a real window (Xvfb, software OpenGL), one run, side by side: an empty
// frame, and the game screen at the default view and at the largest view, each with its dock space
// (the map filling the screen behind the windows) and without (docking off: the map floats in its
// window of the first-run layout). Prints the figures; it asserts only that every phase ran, since
// speed targets belong to benchmarks.
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/caves.h"
#include "tests/test_support.h"
#include "vestrel/vestrel.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Phase {
  std::string name;
  int viewDistance;  // 0: an empty frame
  bool docking;
  int frames = 0;
  double seconds = 0.0;
};

constexpr int kFramesPerPhase = 20;

// Runs the game's own init, then each phase for a fixed time and number of frames, drawing the
// game screen or nothing.
class FrameRateApp : public vestrel::App {
 public:
  vestrel::WindowProperties getWindowProperties() override { return Caves::windowProperties(); }
  void init() override {
    Clock::time_point start = Clock::now();
    caves.init();
    initSeconds = secondsSince(start);
    // The same ground on every run: the engine seeds the draws from the clock, and the generator
    // draws the moisture, trees and houses.
    std::srand(1);
    caves.map->setup(1234, 5678);
    caves.world.freeView = true;
    caves.world.hour = 22.0f;
    caves.world.darkTime = 6.0f;
    caves.flashlightOn = true;
    caves.player->x = 12;
    caves.player->y = 17;
  }
  void update() override {
    if (firstTitleSeconds < 0.0 && titleFrames > 0) firstTitleSeconds = secondsSince(runStart);
    if (titleFrames < 30) return;
    Phase& phase = phases[current];
    if (phase.frames == 0) phaseStart = Clock::now();
    phase.frames += 1;
    phase.seconds = secondsSince(phaseStart);
    // At least three seconds, and enough frames for a rate however slow the machine is now.
    if (phase.seconds < 3.0 || phase.frames <= kFramesPerPhase) return;
    if (++current == phases.size())
      glfwSetWindowShouldClose(vestrel::Engine::instance().window->glfwWindow, 1);
  }
  void imguiRender() override {
    if (titleFrames < 30) {
      caves.imguiRender();
      ++titleFrames;
      return;
    }
    if (current >= phases.size() || phases[current].viewDistance == 0) return;
    ImGuiIO& io = ImGui::GetIO();
    if (phases[current].docking)
      io.ConfigFlags |= ImGuiConfigFlags_DockingEnable;
    else
      io.ConfigFlags &= ~ImGuiConfigFlags_DockingEnable;
    caves.gameState = GameState::Playing;
    caves.xDist = caves.yDist = phases[current].viewDistance;
    caves.imguiRender();
  }

  Caves caves;
  std::vector<Phase> phases = {{"empty frame", 0, true},
                               {"game screen, default view, no dock space", 15, false},
                               {"game screen, default view (30 by 30)", 15, true},
                               {"game screen, largest view, no dock space", 40, false},
                               {"game screen, largest view (80 by 80)", 40, true}};
  size_t current = 0;
  int titleFrames = 0;
  double initSeconds = 0.0;
  double firstTitleSeconds = -1.0;
  Clock::time_point runStart = Clock::now();
  Clock::time_point phaseStart;
};

class FrameRateTest : public caves_test::TempDirTest {};

TEST_F(FrameRateTest, EmptyFrameDefaultViewAndLargestViewWithAndWithoutTheDockSpace) {
  fs::create_directories("dat");
  fs::copy(caves_test::sourcePath("dat/eid"), "dat/eid", fs::copy_options::recursive);
  fs::create_directory_symlink(fs::absolute(caves_test::sourcePath("dat/fonts")), "dat/fonts");
  fs::copy(caves_test::sourcePath("res"), "res", fs::copy_options::recursive);

  static FrameRateApp* app = new FrameRateApp();  // the engine never lets go of its application
  vestrel::Engine& engine = vestrel::Engine::instance();
  engine.apps = {app};
  app->runStart = Clock::now();
  engine.run();

  std::printf("Caves::init in the window: %.1f ms; first title frame %.0f ms after the run began\n",
              app->initSeconds * 1000.0, app->firstTitleSeconds * 1000.0);
  double emptyFps = 0.0;
  for (const Phase& phase : app->phases) {
    ASSERT_GT(phase.frames, kFramesPerPhase) << phase.name;
    double fps = phase.frames / phase.seconds;
    if (phase.viewDistance == 0) emptyFps = fps;
    std::printf("%-44s %7.1f fps  %.2f of the empty frame\n", phase.name.c_str(), fps, fps / emptyFps);
  }
}

}  // namespace
