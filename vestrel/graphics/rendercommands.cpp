/*
 * Implements the render commands that the render manager runs when its queue is flushed. The
 * framebuffer commands forward to the engine's render manager stack. The mesh command binds its
 * vertex array, texture and program, issues one draw, then unbinds everything again, so each
 * command leaves no OpenGL bindings behind for the next.
 */
#include "vestrel/graphics/rendercommands.h"

#include <epoxy/gl.h>

#include "vestrel/graphics/framebuffer.h"
#include "vestrel/graphics/helpers.h"
#include "vestrel/graphics/mesh.h"
#include "vestrel/graphics/shader.h"
#include "vestrel/graphics/texture.h"
#include "vestrel/vestrel.h"

namespace vestrel::render {

void PushFramebuffer::execute() {
  // Locking turns the weak reference into ownership for the push; a framebuffer destroyed since
  // submission is reported and nothing is pushed.
  if (std::shared_ptr<Framebuffer> target = framebuffer.lock())
    Engine::instance().renderManager.pushFramebuffer(std::move(target));
  else
    reportError(131, __FILE__, "Tried to push framebuffer with invalid data");
}

void PopFramebuffer::execute() { Engine::instance().renderManager.popFramebuffer(); }

namespace {

constexpr GLuint kPositionAttribute = 0;

// One draw call: indexed triangles, or a triangle strip over all vertices when there are no indices.
void drawMesh(const Mesh& mesh) {
  if (mesh.elementCount != 0)
    glDrawElements(GL_TRIANGLES, GLsizei(mesh.elementCount), GL_UNSIGNED_INT, nullptr);
  else
    glDrawArrays(GL_TRIANGLE_STRIP, 0, GLsizei(mesh.vertexCount));
  checkGLError();
}

}  // namespace

void RenderMeshTextured::execute() {
  std::shared_ptr<Mesh> liveMesh = mesh.lock();
  std::shared_ptr<Texture> liveTexture = texture.lock();
  std::shared_ptr<Shader> liveShader = shader.lock();
  // The locked references keep all three objects alive until this call returns, even if their
  // owners drop them meanwhile.
  if (!liveMesh || !liveTexture || !liveShader) {
    reportError(78, __FILE__, "Executing RenderMesh with invalid data");
    return;
  }
  if (liveMesh->vao == 0 || liveTexture->texture == 0 || liveShader->program == 0) {
    reportError(53, __FILE__, "Invalid mesh, texture, or shader");
    return;
  }
  glBindVertexArray(liveMesh->vao);
  checkGLError();
  glEnableVertexAttribArray(kPositionAttribute);
  checkGLError();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, liveTexture->texture);
  glUseProgram(liveShader->program);
  checkGLError();
  drawMesh(*liveMesh);
  glUseProgram(0);
  checkGLError();
  glBindTexture(GL_TEXTURE_2D, 0);
  glDisableVertexAttribArray(kPositionAttribute);
  checkGLError();
  glBindVertexArray(0);
  checkGLError();
}

}  // namespace vestrel::render
