#pragma once
#include "vestrel/window_properties.h"

namespace vestrel {

// What the engine runs. Every operation but getWindowProperties does nothing by default.
// The engine never destroys an application, so the destructor is not virtual.
class App {
 public:
  virtual WindowProperties getWindowProperties() { return WindowProperties(); }
  virtual void init() {}
  virtual void shutdown() {}
  virtual void update() {}
  virtual void render() {}
  virtual void imguiRender() {}

 protected:
  ~App() = default;
};

}  // namespace vestrel
