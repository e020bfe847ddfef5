/*
 * Keeps a scene's game objects in a map by name, sets their sprites' model matrices and turns each
 * object into a textured-mesh render command. Iteration follows the unordered map, so the order
 * between objects is unspecified.
 */
#include "vestrel/graphics/scene.h"

#include "vestrel/graphics/game_object.h"
#include "vestrel/graphics/render_manager.h"
#include "vestrel/graphics/rendercommands.h"
#include "vestrel/graphics/sprite.h"
#include "vestrel/log.h"

namespace vestrel {

void Scene::createObject(const std::string& objectName, glm::vec2 position, glm::vec2 size,
                         const std::string& texturePath) {
  auto object = std::make_shared<GameObject>(objectName, position, size, texturePath);
  // The object is built first, so a duplicate name still builds one, which emplace leaves out and
  // this scope then destroys.
  bool inserted = objects.emplace(objectName, std::move(object)).second;
  if (inserted)
    log("Succesfully created object " + objectName, kGreen, 10);
  else
    log("An object named " + objectName + " already exists; the new one was discarded.", kYellow, 10);
}

std::shared_ptr<GameObject> Scene::getObject(const std::string& objectName) const {
  auto found = objects.find(objectName);
  return found == objects.end() ? nullptr : found->second;
}

void Scene::updateSpriteUniforms() {
  for (auto& entry : objects) {
    GameObject& object = *entry.second;
    object.sprite->updateUniforms(object.position, object.size);
  }
}

void Scene::draw(render::RenderManager& renderManager) {
  for (auto& entry : objects) {
    const Sprite& sprite = *entry.second->sprite;
    renderManager.submit(std::make_unique<render::RenderMeshTextured>(sprite.mesh, sprite.texture, sprite.shader));
    renderManager.flush();
  }
}

Scene* sceneAt(const std::vector<Scene*>& scenes, int32_t index) {
  // The sign is tested before the cast, since index -1 would otherwise become the largest size_t;
  // with three scenes, -1 and 3 both give null.
  if (index < 0 || static_cast<size_t>(index) >= scenes.size()) return nullptr;
  return scenes[static_cast<size_t>(index)];
}

}  // namespace vestrel
