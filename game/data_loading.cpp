/*
 * Loads items and tiles on two threads and the tile glyphs on the caller's thread, then joins both
 * threads.
 */
#include "game/data_loading.h"

#include <thread>

#include "game/item_loader.h"
#include "game/tile_loader.h"
#include "game/world.h"

void loadGameData(World& world) {
  std::thread itemLoader(loadItems, std::ref(world.itemSprites));
  std::thread tileLoader(loadTiles);
  world.loadTileGlyphs();
  itemLoader.join();
  tileLoader.join();
}
