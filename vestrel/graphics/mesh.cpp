#include "vestrel/graphics/mesh.h"

#include <epoxy/gl.h>

#include "vestrel/graphics/gl_context.h"
#include "vestrel/graphics/helpers.h"

namespace vestrel {

namespace {

constexpr GLuint kPositionAttribute = 0;
constexpr GLuint kTexcoordAttribute = 1;

// Makes a buffer bound to the target and fills it with the bytes, for drawing many times.
GLuint makeStaticBuffer(GLenum target, const void* data, GLsizeiptr byteCount) {
  GLuint buffer = 0;
  glGenBuffers(1, &buffer);
  checkGLError();
  glBindBuffer(target, buffer);
  checkGLError();
  glBufferData(target, byteCount, data, GL_STATIC_DRAW);
  checkGLError();
  return buffer;
}

// Points the attribute at the bound array buffer: tightly packed floats from offset 0.
void describeAttribute(GLuint attribute, GLint components) {
  glEnableVertexAttribArray(attribute);
  checkGLError();
  glVertexAttribPointer(attribute, components, GL_FLOAT, GL_FALSE, 0, nullptr);
  checkGLError();
}

void bindVertexArray(GLuint vao) {
  glBindVertexArray(vao);
  checkGLError();
}

void unbindArrayBuffer() {
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  checkGLError();
}

void deleteBuffer(GLuint buffer) {
  glDeleteBuffers(1, &buffer);
  checkGLError();
}

}  // namespace

Mesh::Mesh(const float* positions, uint32_t vertexCount, uint32_t dimensions, const float* texcoords,
           const uint32_t* indices, uint32_t indexCount)
    : vertexCount(vertexCount) {
  glGenVertexArrays(1, &vao);
  checkGLError();
  bindVertexArray(vao);
  uint32_t positionFloats = vertexCount * dimensions;
  positionBuffer = makeStaticBuffer(GL_ARRAY_BUFFER, positions, GLsizeiptr(positionFloats) * sizeof(float));
  describeAttribute(kPositionAttribute, GLint(dimensions));
  // Attribute 0 is switched on only while the mesh is drawn.
  glDisableVertexAttribArray(kPositionAttribute);
  checkGLError();
  unbindArrayBuffer();
  bindVertexArray(0);

  // The element buffer is made even for a mesh without indices; only the count decides the draw.
  elementCount = indexCount;
  bindVertexArray(vao);
  ebo = makeStaticBuffer(GL_ELEMENT_ARRAY_BUFFER, indices, GLsizeiptr(indexCount) * sizeof(uint32_t));
  bindVertexArray(0);

  bindVertexArray(vao);
  texcoordBuffer = makeStaticBuffer(GL_ARRAY_BUFFER, texcoords, GLsizeiptr(vertexCount) * 2 * sizeof(float));
  describeAttribute(kTexcoordAttribute, 2);
  unbindArrayBuffer();
  bindVertexArray(0);
}

Mesh::~Mesh() {
  if (!hasCurrentGLContext()) return;
  deleteBuffer(positionBuffer);
  if (ebo != 0) deleteBuffer(ebo);
  deleteBuffer(texcoordBuffer);
  glDeleteVertexArrays(1, &vao);
  checkGLError();
}

}  // namespace vestrel
