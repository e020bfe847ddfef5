#pragma once
#include <cstdint>
#include <map>
#include <string>

// Reads the tile glyphs of "tiles.eid" into `glyphs` (tile id to glyph text; the first entry of
// an id in key order keeps it). Touches nothing but `glyphs` and the log, so it runs beside the
// definition loaders.
void loadTileGlyphs(std::map<int32_t, std::string>& glyphs);
