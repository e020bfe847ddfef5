/*
 * Builds a GameObject whose shared Sprite is created from the same position, size and texture path
 * the object stores.
 */
#include "vestrel/graphics/game_object.h"

#include "vestrel/graphics/sprite.h"

namespace vestrel {

GameObject::GameObject(std::string objectName, glm::vec2 position, glm::vec2 size,
                       const std::string& texturePath)
    : sprite(std::make_shared<Sprite>(position, size, texturePath)),
      name(std::move(objectName)),
      position(position),
      size(size) {}

}  // namespace vestrel
