/*
 * Maps tiles and items to glyph strings, returned by reference to static strings or to entries of
 * the world's tables. A missing entry falls back to a shared constant rather than failing.
 */
#include "game/screens/map_glyphs.h"

#include "game/rules/mob.h"
#include "game/rules/world.h"

namespace {

const std::string kNoGlyph;
const std::string kMissingItem = "!";
const std::string kPermanentWater = "?";

// The creature letters of the font "mobs", by kind 1 to 6; null for any other kind.
const std::string* mobGlyph(MobKind kind) {
  static const std::string glyphs[] = {"B", "D", "C", "F", "G", "a"};
  // Kind 1 maps to index 0. Kind 0 and any kind past 6 give null, so tileGlyph falls back to the
  // tile's own glyph.
  int32_t index = static_cast<int32_t>(kind) - 1;
  return index >= 0 && index < 6 ? &glyphs[index] : nullptr;
}

}  // namespace

const std::string& tileGlyph(const World& world, const Tile& tile) {
  if (tile.mob)
    if (const std::string* glyph = mobGlyph(tile.mob->kind)) return *glyph;
  // A liquidAge of -1 marks permanent water, which takes precedence over the tile table.
  if (tile.liquid == Liquid::Water && tile.liquidAge == -1) return kPermanentWater;
  auto found = world.tileGlyphs.find(tile.id);
  return found == world.tileGlyphs.end() ? kNoGlyph : found->second;
}

const std::string& itemGlyph(const World& world, const Tile& tile) {
  // Both a tile without an item and an item name missing from itemSprites give "!".
  if (!tile.hasItem) return kMissingItem;
  auto found = world.itemSprites.find(tile.itemName);
  return found == world.itemSprites.end() ? kMissingItem : found->second;
}

bool samePosition(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { return x1 == x2 && y1 == y2; }

const std::string* tallTopGlyph(int32_t id) {
  static const std::string tree = "G";
  static const std::string cattail = "J";
  static const std::string cactus = "Y";
  switch (id) {
    case 11: return &tree;
    case 12: return &cattail;
    case 18: return &cactus;
    default: return nullptr;
  }
}
