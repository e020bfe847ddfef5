#pragma once
#include <GLFW/glfw3.h>

#include <functional>
#include <string>
#include <vector>

#include "vestrel/vestrel.h"

namespace caves_test {

// An application for engine tests: writes each call into a shared journal, runs the test's hooks
// and closes the window after a set number of its own updates.
class ProbeApp : public vestrel::App {
 public:
  ProbeApp(std::string name, std::vector<std::string>& journal) : name(std::move(name)), journal(journal) {}

  vestrel::WindowProperties getWindowProperties() override {
    note("properties");
    return props;
  }
  void init() override {
    note("init");
    if (onInit) onInit();
  }
  void shutdown() override { note("shutdown"); }
  void update() override {
    ++updates;
    note("update");
    if (onUpdate) onUpdate(updates);
    if (updates == closeAfterUpdates) glfwSetWindowShouldClose(vestrel::Engine::instance().window->glfwWindow, 1);
  }
  void render() override { note("render"); }
  void imguiRender() override {
    note("imgui");
    if (onImgui) onImgui(updates);
  }

  std::string name;
  vestrel::WindowProperties props = smallWindow();
  int closeAfterUpdates = 3;
  int updates = 0;
  std::function<void()> onInit;
  std::function<void(int update)> onUpdate;
  std::function<void(int update)> onImgui;

 private:
  static vestrel::WindowProperties smallWindow() {
    vestrel::WindowProperties small;
    small.width = 320;
    small.height = 240;
    return small;
  }
  void note(const std::string& call) { journal.push_back(name + " " + call); }

  std::vector<std::string>& journal;
};

}  // namespace caves_test
