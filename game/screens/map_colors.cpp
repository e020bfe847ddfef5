/*
 * Colours for the map. baseColor picks a colour per tile. By day on the surface cellColor returns
 * it unchanged; otherwise it blacks it out or divides it by darkTime times the light factor.
 * itemColor divides in the same way by the tile's own darkness. The random shades come from
 * std::rand, so each call may differ.
 */
#include "game/screens/map_colors.h"

#include <cstdlib>

#include "game/rules/mob.h"
#include "game/rules/world.h"

namespace {

const ImVec4 kRed(1.0f, 0.0f, 0.0f, 1.0f);
const ImVec4 kBlack(0.0f, 0.0f, 0.0f, 1.0f);

// A colour component seen through darkness: divided by it, and at full intensity (or still 0)
// when there is nothing to divide by, so that no colour is ever NaN or infinite.
float dim(float component, float divisor) {
  // For example, a divisor of 2 (darkTime 4, light factor 0.5) turns 0.8 into 0.4.
  if (divisor > 0.0f) return component / divisor;
  return component > 0.0f ? 1.0f : 0.0f;
}

ImVec4 dimmed(const ImVec4& color, float divisor) {
  return ImVec4(dim(color.x, divisor), dim(color.y, divisor), dim(color.z, divisor), 1.0f);
}

ImVec4 opaque(const Rgb& rgb) { return ImVec4(rgb[0], rgb[1], rgb[2], 1.0f); }

// What a cell shows before light and night act on it.
ImVec4 baseColor(const Tile& tile) {
  // A dead creature shows red whatever its kind. Fire is checked before the burn count, so a
  // burning tile flickers rather than turning grey.
  if (tile.mob) {
    if (tile.mob->health <= 0.0f) return kRed;
    switch (tile.mob->kind) {
      case MobKind::Zombie: return ImVec4(0.0f, 1.0f, 0.0f, 1.0f);
      case MobKind::Frog: return ImVec4(0.0f, 0.7f, 0.0f, 1.0f);
      case MobKind::Chicken:
      case MobKind::Human:
      case MobKind::Cat:
      case MobKind::Bull: return ImVec4(1.0f, 1.0f, 1.0f, 1.0f);
    }
  }
  if (tile.liquid == Liquid::Fire) return randomFireColor();
  if (tile.burnCount > 0) return ImVec4(0.45f, 0.45f, 0.45f, 1.0f);
  return opaque(tile.color);
}

}  // namespace

bool isNight(float hour) { return hour >= 20.0f || hour < 6.0f; }

ImVec4 cellColor(const World& world, const Tile& tile, float darkness) {
  ImVec4 base = baseColor(tile);
  bool inCave = world.map.inCave;
  if (!isNight(world.hour) && !inCave) return base;
  // Black only when fully unlit and either darkTime has reached 10 or the player is in the cave;
  // otherwise the colour is divided, and a divisor of 0 gives full intensity through dim.
  if (darkness >= 1.0f && (world.darkTime >= 10.0f || inCave)) return kBlack;
  return dimmed(base, world.darkTime * darkness);
}

ImVec4 itemColor(const World& world, const Tile& tile) {
  if (!tile.hasItem) return kRed;
  if (tile.liquid == Liquid::Fire) return randomFireColor();
  return dimmed(opaque(getItemColor(tile.itemName)), world.darkTime * tile.darkness);
}

ImVec4 playerColor(const World& world) {
  const Rgb& clothes = world.inventory.clothesColor;
  switch (world.player.coveredIn) {
    // The clothes colour is averaged with a tint: clothes (0.2, 0.4, 0.6) in water become (0.1,
    // 0.2, 0.7).
    case Liquid::Water: return ImVec4(clothes[0] / 2.0f, clothes[1] / 2.0f, (clothes[2] + 0.8f) / 2.0f, 1.0f);
    case Liquid::Blood: return ImVec4((clothes[0] + 0.45f) / 2.0f, clothes[1] / 2.0f, clothes[2] / 2.0f, 1.0f);
    default: return opaque(clothes);
  }
}

ImVec4 randomFireColor() {
  // Five outcomes over four shades: values 3 and 4 both fall to the default, so that shade comes
  // up two times in five.
  switch (std::rand() % 5) {
    case 0: return ImVec4(1.0f, 0.65f, 0.0f, 1.0f);
    case 1: return ImVec4(1.0f, 0.15f, 0.0f, 1.0f);
    case 2: return ImVec4(1.0f, 1.0f, 0.0f, 1.0f);
    default: return ImVec4(1.0f, 0.35f, 0.0f, 1.0f);
  }
}

ImVec4 randomGrayColor() {
  float value = 0.35f;
  switch (std::rand() % 4) {
    case 0: value = 0.5f; break;
    case 1: value = 0.55f; break;
    case 2: value = 0.6f; break;
    default: break;
  }
  return ImVec4(value, value, value, 1.0f);
}

float flashlightFactor(bool on, int32_t facing, int32_t px, int32_t py, int32_t j, int32_t k) {
  if (!on) return 1.0f;
  int32_t distance = -1;
  switch (facing) {
    // Facing 0 lights the ten rows at and above px, one column wider on each side per row. At px
    // 20 and j 17 the cone spans py-3 to py+3, and the factor is 0.3.
    case 0: if (j >= px - 10 && j <= px && k >= py - (px - j) && k <= py + (px - j)) distance = px - j; break;
    case 1: if (j >= px && j <= px + 10 && k >= py - (j - px) && k <= py + (j - px)) distance = j - px; break;
    case 2: if (k >= py - 10 && k <= py && j >= px - (py - k) && j <= px + (py - k)) distance = py - k; break;
    case 3: if (k >= py && k <= py + 10 && j >= px - (k - py) && j <= px + (k - py)) distance = k - py; break;
    default: break;
  }
  return distance < 0 ? 1.0f : static_cast<float>(distance) * 0.1f;
}
