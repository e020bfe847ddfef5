/*
 * Queues render commands and runs them in submission order on flush. It also keeps a stack of
 * framebuffers whose top is the bound drawing target. A push binds and clears the new target at
 * its own size. A pop rebinds the one below, or the window's default framebuffer at the GLFW
 * window's size.
 */
#include <epoxy/gl.h>
#include <GLFW/glfw3.h>

#include "vestrel/graphics/framebuffer.h"
#include "vestrel/graphics/helpers.h"
#include "vestrel/graphics/render_manager.h"
#include "vestrel/vestrel.h"

namespace vestrel::render {

void RenderManager::submit(std::unique_ptr<RenderCommand> command) {
  commands.push_back(std::move(command));
}

void RenderManager::flush() {
  while (!commands.empty()) {
    // Each command is taken off the queue before it runs, so a command that submits another sees
    // it run in the same flush.
    std::unique_ptr<RenderCommand> command = std::move(commands.front());
    commands.pop_front();
    command->execute();
  }
}

void RenderManager::discard() { commands.clear(); }

void RenderManager::pushFramebuffer(std::shared_ptr<Framebuffer> framebuffer) {
  // The reference is taken before the move empties framebuffer; the stack's copy then keeps the
  // object alive.
  const Framebuffer& target = *framebuffer;
  framebuffers.push_back(std::move(framebuffer));
  glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
  checkGLError();
  glViewport(0, 0, target.width, target.height);
  checkGLError();
  glClearColor(target.clearColor[0], target.clearColor[1], target.clearColor[2], target.clearColor[3]);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  checkGLError();
}

// The clear colour is left as the popped framebuffer's, so the window's next clear uses it.
void RenderManager::popFramebuffer() {
  if (framebuffers.empty()) return;
  framebuffers.pop_back();
  if (!framebuffers.empty()) {
    const Framebuffer& below = *framebuffers.back();
    glBindFramebuffer(GL_FRAMEBUFFER, below.fbo);
    checkGLError();
    glViewport(0, 0, below.width, below.height);
    checkGLError();
    return;
  }
  int windowWidth = 0, windowHeight = 0;
  glfwGetWindowSize(Engine::instance().window->glfwWindow, &windowWidth, &windowHeight);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  checkGLError();
  glViewport(0, 0, windowWidth, windowHeight);
  checkGLError();
}

}  // namespace vestrel::render
