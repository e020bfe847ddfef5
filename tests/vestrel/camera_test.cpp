/*
 * Checks how vestrel::turnCamera turns a default camera's front for a cursor position measured
 * against an 800 by 600 window, whose centre (400, 300) means no turn. Each call reads the offset
 * from that fixed centre, so repeating a call repeats the same turn. Position and up stay
 * unchanged, front stays unit length, and a pitch that would pass 85 degrees from level is dropped
 * as a whole.
 */
#include "vestrel/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

namespace {

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;

// Degrees between the viewing direction and up.
float degreesFromUp(const vestrel::Camera& camera) {
  // Level views give 90 and straight down gives 180, so the pitch below level is the result minus
  // 90.
  return std::acos(glm::dot(glm::normalize(camera.front), camera.up)) * 180.0f / 3.14159265f;
}

struct TurnCase {
  const char* label;
  double x;
  double y;
  glm::vec3 front;
};

TEST(CameraTest, OneCursorOffsetTurnsTheFront) {
  // The expected fronts are the sine and cosine of the turn, so 80 horizontal pixels give 10
  // degrees and 300 vertical pixels give 50.
  const TurnCase cases[] = {
      {"at the centre", 400, 300, {0.0f, 0.0f, -1.0f}},
      {"80 pixels right: 10 degrees right", 480, 300, {0.17365f, 0.0f, -0.98481f}},
      {"80 pixels left: 10 degrees left", 320, 300, {-0.17365f, 0.0f, -0.98481f}},
      {"300 pixels down: 50 degrees down", 400, 600, {0.0f, -0.76604f, -0.64279f}},
      {"300 pixels up: 50 degrees up", 400, 0, {0.0f, 0.76604f, -0.64279f}},
  };
  for (const TurnCase& c : cases) {
    SCOPED_TRACE(c.label);
    vestrel::Camera camera;
    vestrel::turnCamera(camera, c.x, c.y, kWidth, kHeight);
    EXPECT_NEAR(camera.front.x, c.front.x, 1e-4f);
    EXPECT_NEAR(camera.front.y, c.front.y, 1e-4f);
    EXPECT_NEAR(camera.front.z, c.front.z, 1e-4f);
    EXPECT_NEAR(glm::length(camera.front), 1.0f, 1e-5f);
    EXPECT_EQ(camera.position, glm::vec3(0.0f, 0.0f, 2.0f));
    EXPECT_EQ(camera.up, glm::vec3(0.0f, 1.0f, 0.0f));
  }
}

// A second 50 degree pitch would pass 85 degrees from level: it is dropped, the yaw still turns.
TEST(CameraTest, PitchStopsShortOfStraightUpOrDown) {
  // Both are 300 pixels from the centre, so the first call pitches 50 degrees and the second would
  // reach 100.
  for (double pitchY : {600.0, 0.0}) {
    SCOPED_TRACE(pitchY);
    vestrel::Camera camera;
    vestrel::turnCamera(camera, 400, pitchY, kWidth, kHeight);
    glm::vec3 afterFirst = camera.front;
    vestrel::turnCamera(camera, 400, pitchY, kWidth, kHeight);
    // The second pitch is not clamped to 85 degrees: the front stays exactly where the first call
    // left it.
    EXPECT_NEAR(glm::distance(camera.front, afterFirst), 0.0f, 1e-6f);

    vestrel::turnCamera(camera, 480, pitchY, kWidth, kHeight);
    EXPECT_NEAR(camera.front.y, afterFirst.y, 1e-5f);
    // Yaw is measured from -z towards +x.
    float yawDegrees = std::atan2(camera.front.x, -camera.front.z) * 180.0f / 3.14159265f;
    EXPECT_NEAR(yawDegrees, 10.0f, 1e-3f);
  }
}

TEST(CameraTest, SmallStepsDownStopWithinFiveDegreesOfStraightDown) {
  vestrel::Camera camera;
  // 342 is 42 pixels below the centre, so every call asks for the same step down.
  for (int frame = 0; frame < 100; ++frame) vestrel::turnCamera(camera, 400, 342, kWidth, kHeight);
  // Steps of 7 degrees down from level: twelve fit under 85 degrees, the thirteenth does not.
  EXPECT_NEAR(degreesFromUp(camera), 90.0f + 84.0f, 0.01f);
}

// A front parallel to up is the degenerate case: the requested yaw and pitch must not turn it into
// NaN.
TEST(CameraTest, FrontAlongUpKeepsAFiniteFront) {
  vestrel::Camera camera;
  camera.front = camera.up;
  vestrel::turnCamera(camera, 480, 600, kWidth, kHeight);
  EXPECT_FALSE(std::isnan(camera.front.x) || std::isnan(camera.front.y) || std::isnan(camera.front.z));
  EXPECT_NEAR(glm::distance(camera.front, camera.up), 0.0f, 1e-5f);
}

}  // namespace
