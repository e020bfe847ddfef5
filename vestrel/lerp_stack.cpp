#include "vestrel/lerp_stack.h"

#include <algorithm>

#include "vestrel/vestrel.h"

namespace vestrel {

namespace {

// Moves one entry a frame further; true when it is finished and must leave the stack.
bool stepEntry(const std::string& key, LerpEntry& entry, double deltaTimeMs) {
  entry.elapsed = static_cast<float>(entry.elapsed + deltaTimeMs / 1000.0);
  float t = std::min(1.0f, entry.elapsed / entry.duration);
  if (!entry.target) {
    log(key + " is nullptr. Removing from lerp stack...", kRed, 165);
    return true;
  }
  *entry.target = (entry.end - entry.start) * t + entry.start;
  if (t < 1.0f) return false;
  // The interpolated value may miss end in its last bit; the finished animation must not.
  *entry.target = entry.end;
  return true;
}

}  // namespace

void addLerp(LerpStack& stack, const std::string& key, float* target, float end, float duration) {
  auto found = stack.find(key);
  if (found != stack.end()) {
    log(key + " already on lerp stack. Overwritting...", kYellow, 50);
    stack.erase(found);
  }
  float start = target ? *target : 0.0f;
  stack.emplace(key, LerpEntry{target, duration, start, end, 0.0f});
}

void stepLerpStack(LerpStack& stack, double deltaTimeMs) {
  for (auto it = stack.begin(); it != stack.end();) {
    if (stepEntry(it->first, it->second, deltaTimeMs))
      it = stack.erase(it);
    else
      ++it;
  }
}

void lerpVec3(const std::string& key, float* target, const float* end, float duration) {
  Engine& engine = Engine::instance();
  for (int i = 0; i < 3; ++i)
    engine.addLerp(key + std::to_string(i + 1), target ? target + i : nullptr, end[i], duration);
}

}  // namespace vestrel
