#pragma once
#include <glm/vec2.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace vestrel {

class GameObject;

namespace render {
class RenderManager;
}

// A named set of game objects, updated and drawn while it is the engine's current scene.
// Objects are only ever added, at most one per name.
class Scene {
 public:
  explicit Scene(std::string sceneName) : name(std::move(sceneName)) {}

  // Builds the object with its sprite; a name already taken keeps the object it has.
  void createObject(const std::string& objectName, glm::vec2 position, glm::vec2 size,
                    const std::string& texturePath);
  // The object of that name, or an empty reference; never changes the scene.
  std::shared_ptr<GameObject> getObject(const std::string& objectName) const;

  // Sets every object's sprite uniforms from the object's position and size.
  void updateSpriteUniforms();
  // Draws every object with its own render command and its own flush of the queue.
  void draw(render::RenderManager& renderManager);

  std::string name;
  std::unordered_map<std::string, std::shared_ptr<GameObject>> objects;
};

// The scene at the index, or null when the index is outside the list or the entry is null.
Scene* sceneAt(const std::vector<Scene*>& scenes, int32_t index);

}  // namespace vestrel
