#pragma once
#include <glm/vec3.hpp>

namespace vestrel {

// A viewing direction that mouse look turns; nothing in the engine's drawing reads it.
struct Camera {
  glm::vec3 position{0.0f, 0.0f, 2.0f};
  glm::vec3 front{0.0f, 0.0f, -1.0f};
  glm::vec3 up{0.0f, 1.0f, 0.0f};
  int width = 800;
  int height = 600;
  float sensitivity = 100.0f;
};

}  // namespace vestrel
