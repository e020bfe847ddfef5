#pragma once
#include <memory>

namespace vestrel {
class Framebuffer;
}

namespace vestrel::render {

// One unit of drawing, queued on the render manager and executed when the queue is flushed.
class RenderCommand {
 public:
  virtual void execute() = 0;
  virtual ~RenderCommand() = default;
};

// Makes a framebuffer the drawing target, if it still exists when executed.
class PushFramebuffer : public RenderCommand {
 public:
  explicit PushFramebuffer(std::weak_ptr<Framebuffer> target) : framebuffer(std::move(target)) {}
  void execute() override;

  std::weak_ptr<Framebuffer> framebuffer;
};

// Returns to the drawing target below the current one.
class PopFramebuffer : public RenderCommand {
 public:
  void execute() override;
};

}  // namespace vestrel::render
