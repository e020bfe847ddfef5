#pragma once
#include <map>
#include <string>

namespace vestrel {

// One timed animation of a float that lives elsewhere.
struct LerpEntry {
  float* target = nullptr;
  float duration = 0.0f;  // seconds
  float start = 0.0f;
  float end = 0.0f;
  float elapsed = 0.0f;  // seconds
};

// Animations by key, stepped in the byte order of their keys.
using LerpStack = std::map<std::string, LerpEntry>;

// Advances every entry by one frame and removes the finished ones.
void stepLerpStack(LerpStack& stack, double deltaTimeMs);

// Animates three consecutive floats toward end[0..2] under key + "1", "2" and "3".
void lerpVec3(const std::string& key, float* target, const float* end, float duration);

}  // namespace vestrel
