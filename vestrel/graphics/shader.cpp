#include "vestrel/graphics/shader.h"

#include <epoxy/gl.h>

#include "vestrel/graphics/gl_context.h"
#include "vestrel/graphics/helpers.h"

namespace vestrel {

namespace {

constexpr GLsizei kInfoLogSize = 512;
constexpr GLuint kFailedProgram = static_cast<GLuint>(-1);

// Sources and compiles one stage; on failure prints the report with the stage's info log.
bool compileStage(GLuint stage, const std::string& source, int reportLine, const char* message) {
  const GLchar* text = source.c_str();
  glShaderSource(stage, 1, &text, nullptr);
  checkGLError();
  glCompileShader(stage);
  checkGLError();
  GLint status = GL_FALSE;
  glGetShaderiv(stage, GL_COMPILE_STATUS, &status);
  checkGLError();
  if (status == GL_TRUE) return true;
  GLchar infoLog[kInfoLogSize] = {};
  glGetShaderInfoLog(stage, kInfoLogSize, nullptr, infoLog);
  checkGLError();
  reportError(reportLine, __FILE__, message, infoLog);
  return false;
}

// Links and validates the program; returns its name, or -1 once a failed link has deleted it.
GLuint linkProgram(GLuint program) {
  glLinkProgram(program);
  checkGLError();
  glValidateProgram(program);
  checkGLError();
  GLint status = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &status);
  checkGLError();
  if (status == GL_TRUE) return program;
  GLchar infoLog[kInfoLogSize] = {};
  glGetProgramInfoLog(program, kInfoLogSize, nullptr, infoLog);
  checkGLError();
  reportError(54, __FILE__, "Error linking shaders. OpenGL details below:", infoLog);
  glDeleteProgram(program);
  return kFailedProgram;
}

}  // namespace

Shader::Shader(const std::string& vertexSource, const std::string& fragmentSource) {
  program = glCreateProgram();
  GLuint vertexStage = glCreateShader(GL_VERTEX_SHADER);
  bool vertexCompiled = compileStage(vertexStage, vertexSource, 25,
                                     "Error compiling vertex shader. OpenGL details below:");
  if (vertexCompiled) {
    glAttachShader(program, vertexStage);
    checkGLError();
  }

  // Made even when the vertex stage failed, so both stages are released alike below; a broken
  // vertex stage then gives its one report and nothing about the fragment stage.
  GLuint fragmentStage = glCreateShader(GL_FRAGMENT_SHADER);
  bool fragmentCompiled =
      vertexCompiled && compileStage(fragmentStage, fragmentSource, 40,
                                     "Error compiling fragment shader. OpenGL details below:");
  if (fragmentCompiled) {
    glAttachShader(program, fragmentStage);
    checkGLError();
  }

  if (vertexCompiled && fragmentCompiled) program = linkProgram(program);

  glDeleteShader(vertexStage);
  checkGLError();
  glDeleteShader(fragmentStage);
  checkGLError();
}

Shader::~Shader() {
  if (!hasCurrentGLContext()) return;
  glUseProgram(0);
  checkGLError();
  glDeleteProgram(program);
  checkGLError();
}

int32_t Shader::getUniformLocation(const std::string& name) {
  auto cached = uniformLocations.find(name);
  if (cached != uniformLocations.end()) return cached->second;
  GLint location = glGetUniformLocation(program, name.c_str());
  uniformLocations.emplace(name, location);
  checkGLError();
  return location;
}

}  // namespace vestrel
