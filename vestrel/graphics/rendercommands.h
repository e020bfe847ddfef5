#pragma once
#include <memory>

namespace vestrel {
class Framebuffer;
class Mesh;
class Shader;
class Texture;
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

// Draws one mesh with one texture and one shader, if all three still exist when executed.
class RenderMeshTextured : public RenderCommand {
 public:
  RenderMeshTextured(const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Texture>& texture,
                     const std::shared_ptr<Shader>& shader)
      : mesh(mesh), texture(texture), shader(shader) {}
  void execute() override;

  std::weak_ptr<Mesh> mesh;
  std::weak_ptr<Texture> texture;
  std::weak_ptr<Shader> shader;
};

}  // namespace vestrel::render
