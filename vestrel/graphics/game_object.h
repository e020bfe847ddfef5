#pragma once
#include <glm/vec2.hpp>
#include <memory>
#include <string>

namespace vestrel {

class Sprite;

// A named thing of a scene: a sprite drawn with its lower left corner at `position`, `size`
// wide and high, in normalised device coordinates.
class GameObject {
 public:
  GameObject(std::string objectName, glm::vec2 position, glm::vec2 size, const std::string& texturePath);

  std::shared_ptr<Sprite> sprite;
  std::string name;
  glm::vec2 position;
  glm::vec2 size;
};

}  // namespace vestrel
