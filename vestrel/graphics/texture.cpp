#include "vestrel/graphics/texture.h"

#include <epoxy/gl.h>
#include <stb_image.h>

#include <cstdio>

#include "vestrel/graphics/gl_context.h"
#include "vestrel/graphics/helpers.h"
#include "vestrel/log.h"

namespace vestrel {

namespace {

constexpr int32_t kNearest = 0;
constexpr int32_t kLinear = 1;

// The OpenGL pixel format for a channel count, or 0 when the engine does not take it.
GLenum pixelFormatFor(int32_t channels) {
  if (channels == 4) return GL_RGBA;
  if (channels == 3) return GL_RGB;
  return 0;
}

void setMinMagFilter(GLint filter) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  checkGLError();
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  checkGLError();
}

}  // namespace

Texture::Texture(std::string imagePath) : path(std::move(imagePath)) {
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    int decodedWidth = 0, decodedHeight = 0, decodedChannels = 0;
    pixels = stbi_load_from_file(file, &decodedWidth, &decodedHeight, &decodedChannels, 0);
    std::fclose(file);
    if (pixels) {
      width = decodedWidth;
      height = decodedHeight;
      channels = decodedChannels;
      decodedFormat = pixelFormatFor(channels);
    }
  }
  upload();
}

Texture::~Texture() {
  stbi_image_free(pixels);
  if (!hasCurrentGLContext()) return;
  glDeleteTextures(1, &texture);
  checkGLError();
}

void Texture::upload() {
  // Uploading again replaces the OpenGL texture instead of leaking the old one.
  if (texture != 0) glDeleteTextures(1, &texture);
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  if (pixels && decodedFormat == 0)
    log("Texture was loaded but used an invalid texture format (wrong number of channels).", kRed, 70);
  if (decodedFormat != 0)
    uploadDecoded();
  else
    uploadCheckerboard();
  glBindTexture(GL_TEXTURE_2D, 0);
}

void Texture::uploadDecoded() {
  // Decoded rows are tightly packed; OpenGL's default expects rows padded to 4 bytes, which
  // would skew an RGB image whose row length is not a multiple of 4 and read past its end.
  GLint previousAlignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GLint(decodedFormat), width, height, 0, decodedFormat, GL_UNSIGNED_BYTE,
               pixels);
  glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);
  setFilter(filter);
  log("Loaded texture from " + path + ".", kGreen, 79);
}

void Texture::uploadCheckerboard() {
  static const float checkerboard[] = {1, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 1};
  width = 2;
  height = 2;
  channels = 3;
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_FLOAT, checkerboard);
  setFilter(kNearest);
  log("Unable to load " + path + ". Loading default checkerboard texture. ", kRed, 94);
}

void Texture::setFilter(int32_t mode) {
  filter = mode;
  glBindTexture(GL_TEXTURE_2D, texture);
  if (mode == kNearest) setMinMagFilter(GL_NEAREST);
  if (mode == kLinear) setMinMagFilter(GL_LINEAR);
  glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace vestrel
