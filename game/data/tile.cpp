#include "game/data/tile.h"

#include <cstdlib>

#include "vestrel/lerp_stack.h"

std::map<std::string, Tile> tileRegistry;
std::map<int32_t, std::string> tileNamesById;

namespace {

constexpr int16_t kSwamp = 3;
constexpr int16_t kForest = 4;

// Eases the drawn colour back to the tile's own colour over half a second.
void fadeToBaseColor(Tile& tile) {
  const std::string key = "tileColor" + std::to_string(std::rand() % 50000 + 1);
  vestrel::lerpVec3(key, tile.color.data(), tile.baseColor.data(), 0.5f);
}

// Standing water takes the colour of its biome; elsewhere the ground shows through.
void showPermanentWater(Tile& tile) {
  if (tile.biome == kSwamp) tile.color = {0.0f, 0.5f, 0.4f};
  if (tile.biome == kForest) tile.color = {0.0f, 0.5f, 1.0f};
}

// A puddle is the mean of the ground's colour and a bright blue.
void showPuddle(Tile& tile) {
  tile.color = {tile.baseColor[0] * 0.5f, (tile.baseColor[1] + 0.75f) * 0.5f,
                (tile.baseColor[2] + 1.5f) * 0.5f};
}

}  // namespace

void Tile::setLiquid(Liquid newLiquid, bool permanent) {
  liquid = newLiquid;
  liquidAge = permanent ? -1 : 0;
  switch (newLiquid) {
    case Liquid::None: fadeToBaseColor(*this); break;
    case Liquid::Water: permanent ? showPermanentWater(*this) : showPuddle(*this); break;
    case Liquid::Blood: color = {1.0f, 0.0f, 0.0f}; break;
    case Liquid::Guts: color = {0.45f, 0.0f, 0.0f}; break;
    default: break;  // fire and mud leave the colour to the map view
  }
}

std::string liquidName(Liquid liquid) {
  switch (liquid) {
    case Liquid::Water: return "Water";
    case Liquid::Blood: return "Blood";
    case Liquid::Fire: return "Fire";
    case Liquid::Guts: return "Guts";
    case Liquid::Mud: return "Mud";
    default: return "";
  }
}

namespace {

// One of four flame shades, the darker orange twice as likely.
float fireGreen() {
  switch (std::rand() % 5) {
    case 0: return 0.65f;
    case 1: return 0.15f;
    case 2: return 1.0f;
    default: return 0.35f;
  }
}

}  // namespace

Rgba liquidColor(Liquid liquid) {
  switch (liquid) {
    case Liquid::Water: return {0.0f, 0.6f, 1.0f, 1.0f};
    case Liquid::Blood: return {1.0f, 0.15f, 0.0f, 1.0f};
    case Liquid::Fire: return {1.0f, fireGreen(), 0.0f, 1.0f};
    case Liquid::Guts: return {0.65f, 0.1f, 0.0f, 1.0f};
    case Liquid::Mud: return {0.6f, 0.4f, 0.3f, 1.0f};
    default: return {1.0f, 1.0f, 1.0f, 1.0f};
  }
}

const Tile* findTile(const std::string& name) {
  auto found = tileRegistry.find(name);
  return found == tileRegistry.end() ? nullptr : &found->second;
}

Tile makeTile(const std::string& name) {
  const Tile* definition = findTile(name);
  return definition ? *definition : Tile{};
}

const std::string* findTileName(int32_t id) {
  auto found = tileNamesById.find(id);
  return found == tileNamesById.end() ? nullptr : &found->second;
}
