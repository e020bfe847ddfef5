#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vestrel/app.h"
#include "vestrel/audio.h"
#include "vestrel/camera.h"
#include "vestrel/graphics/render_manager.h"
#include "vestrel/lerp_stack.h"
#include "vestrel/log.h"
#include "vestrel/window.h"

struct ImFont;

namespace vestrel {

class Scene;

// The engine: one per process, made on first use and never destroyed. It runs one application
// in a frame loop around the window, the render queue, Dear ImGui, audio and the lerp stack.
class Engine {
 public:
  static Engine& instance();

  // The whole run: start-up, frames until the window closes, shutdown and "output_log.txt". True
  // when the application ran; false when it could not: there was none, its window or OpenGL
  // context could not be created, or a run was already going (which is left as it was).
  bool run();
  // The first half of a frame: clear, timing, lerp stack, mouse look, the application's update.
  void update();

  bool addScene(Scene* scene);
  ImFont* getFont(const std::string& name) const;
  void addLerp(const std::string& key, float* target, float end, float duration);
  void mouseLook();

  // The timing step of update for a frame that ends at nowNs (steady clock, nanoseconds).
  void advanceFrameTime(int64_t nowNs);
  // The key latch for a key that is up or down now: true once per press, one key at a time.
  bool latchKey(int key, bool pressed);

  int32_t width = 800;
  int32_t height = 600;
  std::unique_ptr<Window> window;
  std::unique_ptr<Camera> camera;
  bool keyLatched = false;
  bool recenterCursor = false;
  bool mouseLookEnabled = false;
  int32_t latchedKey = 0;
  int32_t currentScene = 0;
  LerpStack lerpStack;
  App* currentApp = nullptr;
  std::unique_ptr<Audio> audio;
  std::vector<App*> apps;
  int32_t pendingApp = -1;
  render::RenderManager renderManager;
  int64_t lastFrameTime = 0;
  double fpsTimerMs = 0.0;
  double fps = 0.0;
  double deltaTimeMs = 0.0;
  int32_t frameCount = 0;
  bool windowClosed = false;
  std::vector<Scene*> scenes;

 private:
  Engine();
  bool startWindow();
  void runFrame();
  void switchApp();
  void finishRun();
};

// True exactly once per press of the key (a GLFW key code); one latch is shared by all keys.
bool getKeyDown(int key);

}  // namespace vestrel
