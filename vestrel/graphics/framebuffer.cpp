/*
 * Creates a framebuffer with an RGBA colour texture at attachment 0 and a 24-bit depth, 8-bit
 * stencil renderbuffer, both width by height. GL errors are checked after each call. An incomplete
 * framebuffer is only reported; the object is still built and the default framebuffer is bound
 * again at the end.
 */
#include "vestrel/graphics/framebuffer.h"

#include <epoxy/gl.h>

#include <string>

#include "vestrel/graphics/helpers.h"

namespace vestrel {

Framebuffer::Framebuffer(int32_t w, int32_t h) : width(w), height(h) {
  glGenFramebuffers(1, &fbo);
  checkGLError();
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  checkGLError();

  glGenTextures(1, &colorTexture);
  checkGLError();
  glBindTexture(GL_TEXTURE_2D, colorTexture);
  checkGLError();
  // Null data allocates the texture's storage without filling it, so its contents are undefined
  // until drawn or cleared.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  checkGLError();
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  checkGLError();
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  checkGLError();
  // The texture is unbound before it is attached, since attachment goes by its name and not by the
  // current binding.
  glBindTexture(GL_TEXTURE_2D, 0);
  checkGLError();
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture, 0);
  checkGLError();

  glGenRenderbuffers(1, &renderbuffer);
  checkGLError();
  glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
  checkGLError();
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  checkGLError();
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  checkGLError();
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, renderbuffer);
  checkGLError();

  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  checkGLError();
  if (status != GL_FRAMEBUFFER_COMPLETE)
    reportError(39, __FILE__, "Failure to create framebuffer. Complete status: ", std::to_string(status));

  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  checkGLError();
}

Framebuffer::~Framebuffer() {
  glDeleteFramebuffers(1, &fbo);
  glDeleteTextures(1, &colorTexture);
  glDeleteRenderbuffers(1, &renderbuffer);
  checkGLError();
  fbo = colorTexture = renderbuffer = 0;
}

}  // namespace vestrel
