/*
 * Runs the engine's main loop. run picks the first application, opens the window and sets GL
 * state, starts audio, then calls runFrame until the window or a signal asks to close. finishRun
 * then tears GLFW down and writes the log. Each frame first applies a pending application switch,
 * then updates timing, lerps, mouse look and the app, polls events, and renders the app and the
 * current scene.
 */
#include <epoxy/gl.h>
#include <GLFW/glfw3.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <exception>

#include "vestrel/graphics/helpers.h"
#include "vestrel/graphics/scene.h"
#include "vestrel/vestrel.h"

namespace vestrel {

namespace {

// Set by SIGINT or SIGTERM: the loop then ends as if the window had been closed, so the
// application's shutdown still runs and the log is still written.
std::atomic<bool> closeRequested{false};

void requestClose(int) { closeRequested = true; }

int64_t steadyNowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

Engine& Engine::instance() {
  // The engine is made with new on the first call and is never deleted, so it is not among the
  // statics destroyed at exit.
  static Engine* engine = new Engine();
  return *engine;
}

Engine::Engine() {
  window = std::make_unique<Window>();
  window->width = width;
  window->height = height;
  audio = std::make_unique<Audio>();
  camera = std::make_unique<Camera>();
  camera->width = width;
  camera->height = height;
}

bool Engine::run() {
  // A run already in progress refuses a second one. finishRun clears currentApp, so a later run
  // can start.
  if (currentApp) return false;
  if (apps.empty() || !apps.front()) {
    log("There is no application to run.", kRed, -1);
    return false;
  }
  currentApp = apps.front();
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  std::signal(SIGINT, requestClose);
  std::signal(SIGTERM, requestClose);

  const bool started = startWindow();
  if (started) {
    currentApp->init();
    int audioResult = audio->start();
    log(audioResult, kRed, 40);
    lastFrameTime = steadyNowNs();
    windowClosed = false;
    while (!windowClosed) runFrame();
    currentApp->shutdown();
  } else {
    log("The window or its OpenGL context could not be created; nothing was run.", kRed, -1);
  }
  // finishRun is reached on both paths, so the default signal handlers are restored and GLFW is
  // terminated even when the window failed.
  finishRun();
  return started;
}

bool Engine::startWindow() {
  if (!window->create(currentApp->getWindowProperties())) return false;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  checkGLError();
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  checkGLError();
  return true;
}

void Engine::runFrame() {
  // A switch requested during the last frame takes effect before this frame's update, so the new
  // app's init runs before its first update.
  if (pendingApp != -1) switchApp();
  update();
  glfwPollEvents();
  currentApp->render();
  if (Scene* scene = sceneAt(scenes, currentScene)) scene->draw(renderManager);
  window->endFrame();
  // The signal flag is read once a frame, so a signal ends the loop after the frame in progress.
  windowClosed = glfwWindowShouldClose(window->glfwWindow) || closeRequested;
}

// A switch to an index that names no application is refused; the current one keeps running.
void Engine::switchApp() {
  size_t index = static_cast<size_t>(pendingApp);
  if (pendingApp < 0 || index >= apps.size() || !apps[index]) {
    log("Ignored a switch to application " + std::to_string(pendingApp) + ": there is no such application.",
        kRed, -1);
    pendingApp = -1;
    return;
  }
  currentApp->shutdown();
  currentApp = apps[index];
  currentApp->init();
  pendingApp = -1;
}

void Engine::finishRun() {
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  currentApp = nullptr;
  renderManager.discard();
  if (window->glfwWindow) glfwDestroyWindow(window->glfwWindow);
  window->glfwWindow = nullptr;
  glfwTerminate();
  writeLogHistory("output_log.txt");
}

void Engine::update() {
  window->beginFrame();
  advanceFrameTime(steadyNowNs());
  stepLerpStack(lerpStack, deltaTimeMs);
  if (mouseLookEnabled) mouseLook();
  currentApp->update();
  if (Scene* scene = sceneAt(scenes, currentScene)) scene->updateSpriteUniforms();
}

void Engine::advanceFrameTime(int64_t nowNs) {
  int64_t delta = nowNs - lastFrameTime;
  lastFrameTime = nowNs;
  frameCount += 1;
  // Nanoseconds become milliseconds here: a gap of 16,666,667 ns gives about 16.67 ms.
  deltaTimeMs = static_cast<double>(static_cast<float>(delta) / 1e9f * 1000.0f);
  fpsTimerMs += deltaTimeMs;
  // fps is the number of frames counted until the timer reaches 1000 ms. At 16.67 ms a frame, the
  // 60th frame brings it to about 1000.2, so fps becomes 60. The excess over 1000 ms is dropped
  // when the timer resets.
  if (fpsTimerMs >= 1000.0) {
    fps = frameCount;
    fpsTimerMs = 0.0;
    frameCount = 0;
  }
}

bool Engine::addScene(Scene* scene) {
  if (!scene) {
    log("ERROR: Failed to add a scene: there is no scene.", kRed, 229);
    return false;
  }
  try {
    scenes.push_back(scene);
  } catch (const std::exception& e) {
    log("ERROR: Failed to add scene '" + scene->name + "'. Details below.", kRed, 229);
    log(e.what()[0] ? e.what() : "Unknown exception", kRed, 230);
    return false;
  }
  log("Succesfully added scene named '" + scene->name + "' to engine.", kGreen, 225);
  return true;
}

ImFont* Engine::getFont(const std::string& name) const {
  auto found = window->fonts.find(name);
  return found == window->fonts.end() ? nullptr : found->second;
}

void Engine::addLerp(const std::string& key, float* target, float end, float duration) {
  vestrel::addLerp(lerpStack, key, target, end, duration);
}

void Engine::mouseLook() {
  GLFWwindow* handle = window->glfwWindow;
  // With mouse look off, the cursor is shown again and a recentre is armed, so the first reading
  // after it is enabled is not an offset from wherever the cursor was left.
  if (!mouseLookEnabled) {
    if (handle) glfwSetInputMode(handle, GLFW_CURSOR, GLFW_CURSOR_NORMAL);
    recenterCursor = true;
    return;
  }
  if (!handle) return;
  glfwSetInputMode(handle, GLFW_CURSOR, GLFW_CURSOR_HIDDEN);
  // The engine's own size, not the window's, is the reference for the centre and the offsets.
  if (recenterCursor) {
    glfwSetCursorPos(handle, width / 2, height / 2);
    recenterCursor = false;
  }
  double x = 0.0;
  double y = 0.0;
  glfwGetCursorPos(handle, &x, &y);
  turnCamera(*camera, x, y, width, height);
  // Putting the cursor back at the centre makes the next reading an offset from it. With width
  // 800, x = 410 turns by an offset of 10.
  glfwSetCursorPos(handle, width / 2, height / 2);
}

bool Engine::latchKey(int key, bool pressed) {
  if (pressed) {
    if (keyLatched) return false;
    latchedKey = key;
    keyLatched = true;
    return true;
  }
  // Only a release of the latched key clears the latch. While any key is latched, every press
  // returns false, so getKeyDown reports a key once per press and ignores a second key held
  // alongside it.
  if (keyLatched && latchedKey == key) keyLatched = false;
  return false;
}

bool getKeyDown(int key) {
  Engine& engine = Engine::instance();
  if (!engine.window->glfwWindow) return false;
  return engine.latchKey(key, glfwGetKey(engine.window->glfwWindow, key) == GLFW_PRESS);
}

}  // namespace vestrel
