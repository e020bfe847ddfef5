#pragma once
#include <deque>
#include <memory>
#include <vector>

#include "vestrel/graphics/rendercommands.h"

namespace vestrel::render {

// The render command queue and the stack of framebuffers being drawn into.
class RenderManager {
 public:
  void submit(std::unique_ptr<RenderCommand> command);
  // Executes and deletes queued commands in order, including those submitted meanwhile.
  void flush();
  // Deletes every queued command without executing it.
  void discard();

  void pushFramebuffer(std::shared_ptr<Framebuffer> framebuffer);
  void popFramebuffer();

  std::deque<std::unique_ptr<RenderCommand>> commands;
  std::vector<std::shared_ptr<Framebuffer>> framebuffers;  // the back is the current target
};

}  // namespace vestrel::render
