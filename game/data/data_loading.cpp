#include "game/data/data_loading.h"

#include <thread>

#include "game/data/item_loader.h"
#include "game/data/tile_loader.h"
#include "game/rules/world.h"

void loadGameData(World& world, const std::function<void()>& meanwhile) {
  std::thread itemLoader(loadItems, std::ref(world.itemSprites));
  std::thread tileLoader(loadTiles);
  if (meanwhile) meanwhile();
  world.loadTileGlyphs();
  itemLoader.join();
  tileLoader.join();
}
