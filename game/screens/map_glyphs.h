#pragma once
#include <cstdint>
#include <string>

class World;
struct Tile;

// The glyph of a map cell: the letter of the creature on the tile (for the font "mobs"), the
// permanent-water glyph, or the tile's own glyph from "tiles.eid" (for the font "main"); an id
// without a glyph gives the empty text.
const std::string& tileGlyph(const World& world, const Tile& tile);
// The glyph of the item on the tile (for the font "items"); "!" when it has none.
const std::string& itemGlyph(const World& world, const Tile& tile);

// The letter drawn one row above the base of a tall object (tree, cattail, cactus); null for any
// other tile id.
const std::string* tallTopGlyph(int32_t id);

// Whether two (x, y) positions are the same.
bool samePosition(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
