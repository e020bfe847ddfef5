#pragma once
#include <cstdint>

namespace vestrel {

// An off-screen drawing target: a colour texture with a depth-stencil renderbuffer.
// Always held by shared reference; releases its OpenGL objects when the last reference goes.
class Framebuffer {
 public:
  Framebuffer(int32_t width, int32_t height);
  ~Framebuffer();
  Framebuffer(const Framebuffer&) = delete;
  Framebuffer& operator=(const Framebuffer&) = delete;

  uint32_t fbo = 0;
  uint32_t colorTexture = 0;
  uint32_t renderbuffer = 0;
  int32_t width = 0;
  int32_t height = 0;
  float clearColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace vestrel
