#pragma once
#include <cstdint>
#include <string>

namespace vestrel {

// A 2D texture decoded from an image file, or a 2 by 2 magenta and black checkerboard when the
// file is missing, does not decode or has a channel count other than 3 or 4. The decoded pixels
// (top row first) are kept until the texture is destroyed.
class Texture {
 public:
  explicit Texture(std::string imagePath);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // Creates the OpenGL texture from the decoded pixels, or the checkerboard.
  void upload();
  // 0 nearest, 1 linear; any other mode is stored and leaves the filters as they were.
  void setFilter(int32_t mode);

  int32_t filter = 0;
  std::string path;
  uint32_t texture = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t channels = 0;
  unsigned char* pixels = nullptr;

 private:
  void uploadDecoded();
  void uploadCheckerboard();

  // The OpenGL format of the decoded pixels, 0 when there are none or their channel count is
  // refused. Fixed at load, since the checkerboard overwrites the size and channel fields.
  uint32_t decodedFormat = 0;
};

}  // namespace vestrel
