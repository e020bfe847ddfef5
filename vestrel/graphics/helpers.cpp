/*
 * Prints graphics errors to standard output in a fixed format and drains OpenGL's error queue. The
 * five common error codes are printed by name.
 */
#include "vestrel/graphics/helpers.h"

#include <epoxy/gl.h>

#include <cstdio>

namespace vestrel {

namespace {
void printRed(const std::string& text) {
  // The escape codes switch to bold red and back. The extra blank line and the flush keep each
  // report separate and on screen at once.
  std::printf("\033[1;31m%s\033[0m\n\n", text.c_str());
  std::fflush(stdout);
}
}  // namespace

void reportError(int line, const char* source, const std::string& message) {
  std::printf("Error at line %d in file %s> \n", line, source);
  printRed(message);
}

void reportError(int line, const char* source, const std::string& message, const std::string& detail) {
  reportError(line, source, message);
  printRed(detail);
}

std::string glErrorName(unsigned int code) {
  switch (code) {
    case GL_INVALID_ENUM: return "INVALID_ENUM";
    case GL_INVALID_VALUE: return "INVALID_VALUE";
    case GL_INVALID_OPERATION: return "INVALID_OPERATION";
    case GL_OUT_OF_MEMORY: return "OUT_OF_MEMORY";
    case GL_INVALID_FRAMEBUFFER_OPERATION: return "INVALID_FRAMEBUFFER_OPERATION";
    default: return std::to_string(code);
  }
}

void checkGLError() {
  // glGetError returns one pending flag per call, so the loop repeats until GL_NO_ERROR to report
  // and clear them all.
  for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError())
    reportError(18, __FILE__, "OpenGL error: ", glErrorName(error));
}

}  // namespace vestrel
