#pragma once
#include <cstdint>
#include <map>
#include <string>

// The state of one game.
class World {
 public:
  // Reads the tile glyphs of "tiles.eid" into tileGlyphs (the first entry of an id wins).
  void loadTileGlyphs();

  std::map<int32_t, std::string> tileGlyphs;   // tile id to glyph
  std::map<std::string, std::string> itemSprites;  // item id to glyph, filled by loadItems
  int32_t lastBgBiome = 0;  // 6: no background colour applied yet
};
