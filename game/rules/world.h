#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "game/world/chunk_manager.h"
#include "game/data/color.h"

// The state of one game.
class World {
 public:
  // Reads the tile glyphs of "tiles.eid" into tileGlyphs (the first entry of an id wins).
  void loadTileGlyphs();

  std::map<int32_t, std::string> tileGlyphs;   // tile id to glyph
  std::map<std::string, std::string> itemSprites;  // item id to glyph, filled by loadItems
  int32_t lastBgBiome = 0;  // 6: no background colour applied yet

  // Switches the player into the cave layer at the current chunk position; false when already
  // there. A first visit makes the cave chunk and turns the background to the cave's black.
  bool enterCave();

  Rgb biomeBgColor = {0.0f, 0.0f, 0.0f};  // background of the biome group last applied
  Rgb bgColor = {0.0f, 0.0f, 0.0f};       // background shown behind the map by day
  Map map;  // the chunk manager
};
