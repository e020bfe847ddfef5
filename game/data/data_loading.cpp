#include "game/data/data_loading.h"

#include <thread>

#include "game/data/item_loader.h"
#include "game/data/tile_loader.h"
#include "game/rules/world.h"

void loadGameData(World& world) {
  std::thread itemLoader(loadItems, std::ref(world.itemSprites));
  std::thread tileLoader(loadTiles);
  world.loadTileGlyphs();
  itemLoader.join();
  tileLoader.join();
}
