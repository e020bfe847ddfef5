#include <algorithm>
#include <memory>

#include "game/rules/action_log.h"
#include "game/rules/creatures.h"
#include "game/rules/dice.h"
#include "game/rules/world.h"
#include "vestrel/audio.h"
#include "vestrel/lerp_stack.h"

namespace {

constexpr int32_t kCaveEntranceId = 6;
constexpr int32_t kCoveredSteps = 10;  // the covering a liquid on the ground gives
const char* const kWallMessage = "You can't walk there.";

// The creature and wall checks leave out row 0, column 0 and the neighbouring chunks: those
// targets are entered whatever stands there.
bool targetIsChecked(int32_t x, int32_t y) { return x > 0 && x < kChunkSize && y > 0 && y < kChunkSize; }

bool wearsLeatherBoots(const Inventory& inventory) {
  return inventory.isEquipped(EquipSlot::Boots, "LEATHER_BOOTS");
}

// Mud and standing water can hold a booted player for a step.
bool holdsFeet(const Tile& tile) {
  return tile.liquid == Liquid::Mud || (tile.liquid == Liquid::Water && tile.liquidAge == -1);
}

// One hit wears the weapon down; a worn-out weapon breaks and is gone, leaving the carried
// stacks as they are.
void wearWeapon(Inventory& inventory) {
  auto weapon = inventory.equipment.find(EquipSlot::Weapon);
  if (weapon == inventory.equipment.end() || weapon->second.maxDurability == -1.0f) return;
  weapon->second.durability -= 1.0f;
  if (weapon->second.durability <= 0.0f) inventory.breakEquipped(EquipSlot::Weapon);
}

// The liquid of the ground covers the player 3 times in 5, unless leather boots keep it off.
// A second dip in the same liquid lengthens the covering; water washes any other liquid off.
void coverPlayer(Player& player, Liquid ground, const Inventory& inventory) {
  const int32_t r = roll(5) + 1;
  if (r < 3 || wearsLeatherBoots(inventory)) return;
  player.coveredDuration = kCoveredSteps;
  const Liquid before = player.coveredIn;
  if (before != Liquid::None && before != Liquid::Water && ground == Liquid::Water) {
    player.coveredIn = Liquid::None;
    return;
  }
  if (before == ground) player.coveredTicks -= kCoveredSteps;
  player.coveredTicks = std::max(player.coveredTicks, 0);
  player.coveredIn = ground;
}

struct BiomeBackground {
  int32_t group;
  size_t colorIndex;
  float seconds;
};

// The background group, colour entry and fade time of a biome; false for a biome without one.
bool backgroundOf(Biome biome, BiomeBackground& background) {
  switch (biome) {
    case Biome::Desert: background = {0, 0, 0.5f}; return true;
    case Biome::Forest: background = {4, 3, 1.0f}; return true;
    case Biome::Swamp:
    case Biome::Grassland: background = {3, 4, 0.5f}; return true;
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// One step of the player

void World::stepPlayer(int32_t direction) {
  const Tile* under = map.getTileHere(player.x, player.y);
  if (under && holdsFeet(*under) && roll(5) == 3 && wearsLeatherBoots(inventory)) {
    pushMessage(actionLog, "You get stuck in the liquid.");
    return;
  }

  switch (direction) {
    case 1: map.movePlayer(player.x - 1, player.y, player, actionLog, inventory); break;
    case 2: map.movePlayer(player.x + 1, player.y, player, actionLog, inventory); break;
    case 3: map.movePlayer(player.x, player.y - 1, player, actionLog, inventory); break;
    case 4: map.movePlayer(player.x, player.y + 1, player, actionLog, inventory); break;
    default: break;
  }

  const Tile* here = map.tileAt(player.x, player.y);
  if (here && here->id == kCaveEntranceId && enterCave()) {
    freeView = false;
    vestrel::stopTrack("ambient_day");
    vestrel::playTrack("dat/sounds/wet-pizza-rat.mp3", "ambient_cave");
    pushMessage(actionLog, "You enter a dark cave underground.");
  }

  // By day on the surface the background eases to the colour of the biome underfoot; at night
  // and in the cave it waits, so that the first daytime step applies a change.
  if (hour < 6.0f || hour >= 20.0f || map.inCave) return;
  BiomeBackground background;
  if (!backgroundOf(map.getBiome({player.x, player.y}, {map.chunkX, map.chunkY}), background)) return;
  if (lastBgBiome == background.group) return;
  const Rgb& color = biomeColors[background.colorIndex];
  vestrel::lerpVec3("bgColor", bgColor.data(), color.data(), background.seconds);
  biomeBgColor = color;
  bgBiome = lastBgBiome = background.group;
}

// ---------------------------------------------------------------------------------------------
// Moving, attacking and pushing

void Map::movePlayer(int32_t x, int32_t y, Player& player, std::vector<std::string>& actionLog,
                     Inventory& inventory) {
  Tile* target = getTileHere(x, y);
  // In the cave a step off the grid finds no tile unless a cave was made next door: the player
  // stays, as at a wall, and no missing chunk becomes the current one.
  if (!target) {
    pushMessage(actionLog, kWallMessage);
    return;
  }
  const bool checked = targetIsChecked(x, y);
  if (checked && target->mob) {
    Mob& mob = *target->mob;
    std::shared_ptr<Chunk> chunk = getCurrentChunk();
    auto weapon = inventory.equipment.find(EquipSlot::Weapon);
    if (mob.health > 0.0f && weapon != inventory.equipment.end()) {
      takeDamage(mob, weapon->second.equipModifier, actionLog, *chunk);
      if (mob.behavior == Behavior::Neutral) {
        mob.hostile = true;
        mob.behavior = Behavior::Aggressive;
      }
      wearWeapon(inventory);
      return;
    }
    // A corpse, or a creature met unarmed, is pushed one tile onward, onto any ground.
    mob.x += x - player.x;
    mob.y += y - player.y;
    target->mob = nullptr;
    placePushedMob(mob, *chunk);
    occupancyChanged = true;
    return;
  }
  if (checked && !target->walkable) {
    pushMessage(actionLog, kWallMessage);
    return;
  }

  const Liquid ground = target->liquid;
  if (ground == Liquid::Water && target->liquidAge == -1)
    vestrel::playSound("dat/sounds/movement/enter_water.wav");
  if (player.coveredIn != Liquid::None && player.coveredIn != Liquid::Mud && ground == Liquid::None) {
    // The player's covering drips onto the tile left behind.
    if (roll(5) + 1 >= 3)
      if (Tile* left = getTileHere(player.x, player.y)) left->setLiquid(player.coveredIn, false);
    player.x = x;
    player.y = y;
  } else {
    player.x = x;
    player.y = y;
    if (ground != Liquid::None) coverPlayer(player, ground, inventory);
  }
  crossChunk(player);
}

// ---------------------------------------------------------------------------------------------
// Crossing into the neighbouring chunk

void Map::crossChunk(Player& player) {
  ChunkMap& layer = inCave ? caveChunks : surfaceChunks;
  auto left = layer.find({chunkX, chunkY});
  // The creatures of the chunk being left stand on its tiles again before it may be saved.
  auto leave = [&]() {
    if (left != layer.end() && left->second) refreshOccupancy(*left->second);
  };
  if (player.x >= kChunkSize) {
    leave();
    ++chunkX;
    player.x = 0;
    updateLoadedChunks();
  } else if (player.x < 0) {
    leave();
    --chunkX;
    player.x = kChunkSize - 1;
    updateLoadedChunks();
  } else if (player.y >= kChunkSize) {
    leave();
    ++chunkY;
    player.y = 0;
    updateLoadedChunks();
  } else if (player.y < 0) {
    leave();
    --chunkY;
    player.y = kChunkSize - 1;
    updateLoadedChunks();
  }
  if (player.x >= kChunkSize) {
    player.x = kChunkSize - 1;
  } else if (player.y >= kChunkSize) {
    player.y = kChunkSize - 1;
  } else if (player.x < 0) {
    player.x = 0;
  } else if (player.y < 0) {
    player.y = 0;
  }
}
