#pragma once
#include <map>
#include <string>

namespace vestrel {

// One timed animation of a float that lives elsewhere.
struct LerpEntry {
  float* target = nullptr;  // not owned; must stay valid until the entry finishes or is replaced
  float duration = 0.0f;    // seconds
  float start = 0.0f;
  float end = 0.0f;
  float elapsed = 0.0f;  // seconds
};

// Animations by key, stepped in the byte order of their keys.
using LerpStack = std::map<std::string, LerpEntry>;

// Adds an animation of the target from its current value to end over duration seconds, replacing
// (with a warning) one under the same key. A null target is kept until its first step removes it.
void addLerp(LerpStack& stack, const std::string& key, float* target, float end, float duration);

// Advances every entry by one frame and removes the finished ones, which hold exactly end.
void stepLerpStack(LerpStack& stack, double deltaTimeMs);

// Animates three consecutive floats toward end[0..2] under key + "1", "2" and "3" on the engine.
void lerpVec3(const std::string& key, float* target, const float* end, float duration);

}  // namespace vestrel
