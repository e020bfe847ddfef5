#pragma once
#include <cstdint>

#include <glm/vec3.hpp>

namespace vestrel {

// A viewing direction that mouse look turns; nothing in the engine's drawing reads it.
struct Camera {
  glm::vec3 position{0.0f, 0.0f, 2.0f};
  glm::vec3 front{0.0f, 0.0f, -1.0f};
  glm::vec3 up{0.0f, 1.0f, 0.0f};
  int width = 800;
  int height = 600;
  float sensitivity = 100.0f;  // degrees for a cursor offset of the whole reference width or height
};

// Turns the camera's front for a cursor at (cursorX, cursorY) in a width by height reference
// area whose centre means "no turn": right turns right, down turns down. A pitch that would bring
// front within 5 degrees of up or of straight down is dropped; the yaw always applies.
void turnCamera(Camera& camera, double cursorX, double cursorY, int32_t width, int32_t height);

}  // namespace vestrel
