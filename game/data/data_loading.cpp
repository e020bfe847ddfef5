/*
 * Starts the item and tile loaders on two threads, runs the caller's work and the tile-glyph read
 * on this thread, and joins both loaders before returning.
 */
#include "game/data/data_loading.h"

#include <thread>

#include "game/data/item_loader.h"
#include "game/data/tile_glyphs.h"
#include "game/data/tile_loader.h"

void loadGameData(std::map<std::string, std::string>& itemSprites, std::map<int32_t, std::string>& tileGlyphs,
                  const std::function<void()>& meanwhile) {
  std::thread itemLoader(loadItems, std::ref(itemSprites));
  std::thread tileLoader(loadTiles);
  if (meanwhile) meanwhile();
  loadTileGlyphs(tileGlyphs);
  itemLoader.join();
  tileLoader.join();
}
