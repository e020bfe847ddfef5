#pragma once
#include <glm/vec2.hpp>
#include <memory>
#include <string>

namespace vestrel {

class Mesh;
class Shader;
class Texture;

// A textured unit quad drawn with the built-in sprite shader. Each sprite owns its own quad
// buffers, program and texture; nothing is shared between sprites.
class Sprite {
 public:
  Sprite(glm::vec2 position, glm::vec2 size, const std::string& texturePath);

  // Makes the sprite's program current and sets "model" so that the quad covers
  // position to position + size in normalised device coordinates. The program stays current.
  void updateUniforms(glm::vec2 position, glm::vec2 size);

  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<Shader> shader;
  std::shared_ptr<Texture> texture;
  glm::vec2 position;
  glm::vec2 size;
};

// A new program built from the built-in sprite sources.
std::shared_ptr<Shader> makeDefaultShader();

}  // namespace vestrel
