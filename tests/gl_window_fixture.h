#pragma once
// A real window with a current OpenGL context for graphics tests, and small helpers to make
// image files and read back what was drawn.
#include <epoxy/gl.h>
#include <GLFW/glfw3.h>
#include <stb_image_write.h>

#include <ostream>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace caves_test {

// One pixel as read back: red, green, blue, alpha.
struct Rgba {
  uint8_t r, g, b, a;
  bool operator==(const Rgba& other) const {
    return r == other.r && g == other.g && b == other.b && a == other.a;
  }
};

inline void PrintTo(const Rgba& pixel, std::ostream* out) {
  *out << "(" << int(pixel.r) << ", " << int(pixel.g) << ", " << int(pixel.b) << ", " << int(pixel.a) << ")";
}

inline constexpr Rgba kBlack = {0, 0, 0, 255};
inline constexpr Rgba kMagenta = {255, 0, 255, 255};

// Each test gets a fresh temporary directory and an 800 by 600 window whose context is
// current, cleared to opaque black, with the engine's depth and blend state.
class GlWindowTest : public TempDirTest {
 protected:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 600;

  void SetUp() override {
    TempDirTest::SetUp();
    ASSERT_EQ(glfwInit(), GLFW_TRUE);
    window = glfwCreateWindow(kWidth, kHeight, "gl test", nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    glfwMakeContextCurrent(window);
    glViewport(0, 0, kWidth, kHeight);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    while (glGetError() != GL_NO_ERROR) {
    }
  }

  void TearDown() override {
    if (window) glfwDestroyWindow(window);
    glfwTerminate();
    TempDirTest::TearDown();
  }

  GLFWwindow* window = nullptr;
};

// The colour of one pixel of the current drawing target, x from the left, y from the bottom.
inline Rgba pixelAt(int x, int y) {
  Rgba pixel{};
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &pixel);
  return pixel;
}

// Writes a PNG of width by height pixels with the given channel count, top row first.
inline void writePng(const std::string& path, int width, int height, int channels,
                     const std::vector<uint8_t>& pixels) {
  ASSERT_EQ(pixels.size(), size_t(width) * size_t(height) * size_t(channels));
  ASSERT_NE(stbi_write_png(path.c_str(), width, height, channels, pixels.data(), width * channels), 0);
}

// Counts the graphics error reports in captured console output.
inline int countReports(const std::string& console) {
  int count = 0;
  for (size_t at = console.find("Error at line "); at != std::string::npos;
       at = console.find("Error at line ", at + 1))
    ++count;
  return count;
}

}  // namespace caves_test
