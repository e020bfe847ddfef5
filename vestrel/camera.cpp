#include "vestrel/camera.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

namespace vestrel {

namespace {

constexpr float kRadiansPerDegree = 0.017453292519943295f;
constexpr float kRightAngle = 1.5707964f;
// The view may come no closer than 5 degrees to up or down: 85 degrees either side of level.
constexpr float kMaxPitchFromLevel = 1.4835298f;

// The turn in radians for a cursor offset along one axis of the reference area.
float turnAngle(double offset, float sensitivity, int32_t extent) {
  return -(static_cast<float>(offset) * sensitivity / static_cast<float>(extent)) * kRadiansPerDegree;
}

glm::vec3 rotate(const glm::vec3& v, float angle, const glm::vec3& axis) {
  return glm::mat3(glm::rotate(glm::mat4(1.0f), angle, axis)) * v;
}

// Whether a pitched front keeps between 5 and 175 degrees from up without having swung over
// the top or the bottom (a large step could land inside the limits upside down, facing back);
// false for a front that is undefined.
bool withinPitchLimits(const glm::vec3& pitched, const glm::vec3& front, const glm::vec3& up) {
  float cosine = glm::clamp(glm::dot(pitched, up), -1.0f, 1.0f);
  bool sameSide = glm::dot(glm::cross(pitched, up), glm::cross(front, up)) > 0.0f;
  return sameSide && std::abs(std::acos(cosine) - kRightAngle) <= kMaxPitchFromLevel;
}

}  // namespace

void turnCamera(Camera& camera, double cursorX, double cursorY, int32_t width, int32_t height) {
  float yaw = turnAngle(cursorX - width / 2, camera.sensitivity, width);
  float pitch = turnAngle(cursorY - height / 2, camera.sensitivity, height);

  glm::vec3 right = glm::cross(camera.front, camera.up);
  glm::vec3 pitched = rotate(camera.front, pitch, right / glm::length(right));
  if (withinPitchLimits(pitched, camera.front, camera.up)) camera.front = pitched;
  camera.front = rotate(camera.front, yaw, camera.up);
}

}  // namespace vestrel
