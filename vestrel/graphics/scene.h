#pragma once
#include <memory>
#include <string>
#include <unordered_map>

namespace vestrel {

class GameObject;

// A named set of game objects, updated and drawn while it is the engine's current scene.
class Scene {
 public:
  explicit Scene(std::string sceneName) : name(std::move(sceneName)) {}

  std::string name;
  std::unordered_map<std::string, std::shared_ptr<GameObject>> objects;
};

}  // namespace vestrel
