#pragma once
#include <string>

namespace vestrel {

// The engine's sound output: fire-and-forget sounds under a master volume, and named looping
// tracks with volumes of their own.
class Audio {
 public:
  // Starts the output device; returns 0 on success, else the failure's code.
  int start();
};

}  // namespace vestrel
