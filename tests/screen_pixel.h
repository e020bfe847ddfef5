#pragma once
// What the X server shows, read from outside the program as a user would see it.
#include <stb_image.h>

#include <array>
#include <cstdlib>
#include <string>

namespace caves_test {

// A pixel of an X window ("root" for the whole screen, else a window by its title), from a
// screenshot; x from the left, y from the top; {-1, -1, -1} when there is no such pixel.
inline std::array<int, 3> screenPixel(const std::string& window, int x, int y) {
  std::string command = "import -window '" + window + "' shot.png";
  if (std::system(command.c_str()) != 0) return {-1, -1, -1};
  int width = 0, height = 0, channels = 0;
  unsigned char* image = stbi_load("shot.png", &width, &height, &channels, 3);
  if (!image || x >= width || y >= height) {
    stbi_image_free(image);
    return {-1, -1, -1};
  }
  const unsigned char* pixel = image + (size_t(y) * size_t(width) + size_t(x)) * 3;
  std::array<int, 3> colour{pixel[0], pixel[1], pixel[2]};
  stbi_image_free(image);
  return colour;
}

}  // namespace caves_test
