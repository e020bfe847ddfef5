#include "game/rules/creatures.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

#include "game/rules/action_log.h"
#include "game/rules/dice.h"
#include "game/rules/world.h"
#include "vestrel/audio.h"
#include "vestrel/lerp_stack.h"

namespace {

// The world ends at chunk 499 on each axis.
constexpr int32_t kWorldChunks = 500;

bool insideGrid(int32_t x, int32_t y) { return x >= 0 && x < kChunkSize && y >= 0 && y < kChunkSize; }

int32_t clampToGrid(int32_t coordinate) { return std::clamp(coordinate, 0, kChunkSize - 1); }

// The tile at (x, y) with each coordinate clamped to the grid: the rules' test of where a
// creature stands or steps, which never reaches past the chunk.
Tile& clampedTile(Chunk& chunk, int32_t x, int32_t y) {
  return chunk.tiles[tileIndex(clampToGrid(x), clampToGrid(y))];
}

// (x, y) is one step along a row or a column from the player.
bool besidePlayer(int32_t x, int32_t y, const Player& player) {
  return (std::abs(x - player.x) == 1 && y == player.y) || (std::abs(y - player.y) == 1 && x == player.x);
}

// Points of the sight line between two positions: the lines of sight are ten steps at most.
std::vector<Position> sightLine(Position from, Position to) { return linePoints(from, to, 10); }

// Fresh blood, set straight on the tile without easing its colour.
void markBlood(Tile& tile) {
  tile.liquid = Liquid::Blood;
  tile.liquidAge = 0;
  tile.color = {1.0f, 0.0f, 0.0f};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Spawning

MobKind spawnKind(int32_t r, Biome biome) {
  if (r >= 9) return MobKind::Human;
  if (r >= 5) return MobKind::Zombie;
  switch (biome) {
    case Biome::Desert:
      return MobKind::Cat;
    case Biome::Swamp:
      return MobKind::Frog;
    case Biome::Grassland:
      return MobKind::Bull;
    case Biome::Forest:
      break;
  }
  return MobKind::Chicken;
}

void spawnMobs(Chunk& chunk, const TerrainFields& fields) {
  // The bound is drawn anew before every creature, so each further one is less likely.
  for (int32_t i = 0; i < roll(5); ++i) {
    const int32_t x = roll(30) + 1;
    const int32_t y = roll(30) + 1;
    const int32_t r = roll(10) + 1;
    const Biome biome = r <= 4 ? getBiome(fields, {x, y}, {chunk.x, chunk.y}) : Biome::Forest;
    // The draw reaches 30, one past the grid; the neighbour there may not be loaded yet, so
    // the creature stays at the edge of its own chunk.
    chunk.mobs.push_back(makeMob(spawnKind(r, biome), std::min(x, kChunkSize - 1), std::min(y, kChunkSize - 1)));
  }
}

void addCaveZombie(Chunk& chunk, Position position) {
  chunk.mobs.push_back(makeCaveZombie(position.x, position.y));
}

// ---------------------------------------------------------------------------------------------
// Damage

void takeDamage(Mob& mob, int32_t damage, std::vector<std::string>& actionLog, Chunk& chunk) {
  mob.health -= static_cast<float>(damage);
  pushMessage(actionLog, mob.health > 0.0f ? mob.name + " takes " + std::to_string(damage) + " damage."
                                           : mob.name + " dies.");
  markBlood(clampedTile(chunk, mob.x, mob.y));
  // A splash beside the creature; one that would fall outside the grid is dropped.
  Position splash = {mob.x, mob.y};
  switch (roll(8)) {
    case 0: ++splash.x; break;
    case 1: ++splash.y; break;
    case 2: --splash.x; break;
    case 3: --splash.y; break;
    default: return;
  }
  if (insideGrid(splash.x, splash.y)) markBlood(chunk.tiles[tileIndex(splash.x, splash.y)]);
}

// ---------------------------------------------------------------------------------------------
// Occupancy

void placeMobsOnTiles(Chunk& chunk) {
  for (const std::shared_ptr<Mob>& mob : chunk.mobs) clampedTile(chunk, mob->x, mob->y).mob = mob.get();
}

void refreshOccupancy(Chunk& chunk) {
  for (Tile& tile : chunk.tiles) tile.mob = nullptr;
  placeMobsOnTiles(chunk);
}

// ---------------------------------------------------------------------------------------------
// Crossing chunk edges

namespace {

// Hands the creature's list entry from one chunk to another, keeping the order of the rest.
void transferMob(Mob& mob, Chunk& from, Chunk& to) {
  auto entry = std::find_if(from.mobs.begin(), from.mobs.end(),
                            [&mob](const std::shared_ptr<Mob>& listed) { return listed.get() == &mob; });
  if (entry == from.mobs.end()) return;
  std::shared_ptr<Mob> owner = std::move(*entry);
  from.mobs.erase(entry);
  to.mobs.push_back(std::move(owner));
}

// One row of the crossing table: where the creature would go, whether the world and the loaded
// window let it, and what its coordinate on that axis becomes either way.
struct Crossing {
  Position destination;
  bool allowed = false;
  int32_t* coordinate = nullptr;
  int32_t entered = 0;  // on the far side
  int32_t clamped = 0;  // when refused
};

// The row for the first axis, x first, on which the creature stands off the grid; none when it
// stands inside. The bound of the world is tested on the current chunk for x, on the creature's
// own chunk for y.
std::optional<Crossing> crossingFor(const Map& map, Mob& mob, Position here) {
  const int32_t last = kChunkSize - 1;
  if (mob.x >= kChunkSize)
    return Crossing{{here.x + 1, here.y}, map.chunkX + 1 < kWorldChunks && here.x + 1 < map.chunkX + 2, &mob.x, 0, last};
  if (mob.x < 0)
    return Crossing{{here.x - 1, here.y}, map.chunkX - 1 >= 0 && here.x - 1 > map.chunkX - 2, &mob.x, last, 0};
  if (mob.y >= kChunkSize)
    return Crossing{{here.x, here.y + 1}, here.y + 1 < kWorldChunks && here.y + 1 < map.chunkY + 2, &mob.y, 0, last};
  if (mob.y < 0)
    return Crossing{{here.x, here.y - 1}, here.y - 1 >= 0 && here.y - 1 > map.chunkY - 2, &mob.y, last, 0};
  return std::nullopt;
}

// Brings one coordinate of the creature back into the grid: it goes on to the neighbouring
// surface chunk when allowed (and loaded), else it stays clamped at the edge. Returns the chunk
// that holds it afterwards, or none when both coordinates lie inside.
Chunk* crossOneAxis(Map& map, Mob& mob, Chunk& chunk) {
  const std::optional<Crossing> crossing = crossingFor(map, mob, {chunk.x, chunk.y});
  if (!crossing) return nullptr;
  auto destination = map.surfaceChunks.find(crossing->destination);
  if (!crossing->allowed || destination == map.surfaceChunks.end() || !destination->second) {
    *crossing->coordinate = crossing->clamped;
    return &chunk;
  }
  *crossing->coordinate = crossing->entered;
  transferMob(mob, chunk, *destination->second);
  return destination->second.get();
}

// Crosses as many axes as the creature stands off (two after a diagonal step from a corner);
// returns the chunk that holds it afterwards.
Chunk& settleOnGrid(Map& map, Mob& mob, Chunk& chunk) {
  Chunk* holder = &chunk;
  while (Chunk* next = crossOneAxis(map, mob, *holder)) holder = next;
  return *holder;
}

}  // namespace

bool Map::moveMobAcrossChunk(Mob& mob, Chunk& chunk) { return &settleOnGrid(*this, mob, chunk) != &chunk; }

void Map::placePushedMob(Mob& mob, Chunk& chunk) {
  Chunk& holder = settleOnGrid(*this, mob, chunk);
  holder.tiles[tileIndex(mob.x, mob.y)].mob = &mob;
}

// ---------------------------------------------------------------------------------------------
// The creatures' world update

void World::updateMobs(Position key) {
  ChunkMap& layer = map.inCave ? map.caveChunks : map.surfaceChunks;
  auto entry = layer.find(key);
  if (entry == layer.end() || !entry->second) return;
  const std::shared_ptr<Chunk> chunk = entry->second;
  for (const std::shared_ptr<Mob>& mob : chunk->mobs) clampedTile(*chunk, mob->x, mob->y).mob = nullptr;
  const bool current = key == Position{map.chunkX, map.chunkY};
  for (size_t i = 0; i < chunk->mobs.size();) {
    Mob& mob = *chunk->mobs[i];
    if (mob.health <= 0.0f) {
      ++i;  // a corpse makes no draw
      continue;
    }
    if (mob.hostile && current) attackPlayer(mob);
    const int32_t r = roll(10) + 1;
    if (r <= 3 || mob.hasTarget() || mob.chasing) {
      updateMob(mob, *chunk);
      // A creature that left the list leaves its index to the next one.
      if (map.moveMobAcrossChunk(mob, *chunk)) continue;
    }
    ++i;
  }
  placeMobsOnTiles(*chunk);
}

namespace {

// Step 2 of a creature's update: the nearest other living creature, kept when its line is
// shorter than the sight; on a tie the earlier one in the list stays.
void chooseTarget(Mob& mob, const Chunk& chunk) {
  std::shared_ptr<Mob> candidate;
  size_t bestPoints = 0;
  for (const std::shared_ptr<Mob>& other : chunk.mobs) {
    if (other.get() == &mob || other->health <= 0.0f) continue;
    const size_t points = sightLine({mob.x, mob.y}, {other->x, other->y}).size();
    if (!candidate || points < bestPoints) {
      candidate = other;
      bestPoints = points;
    }
  }
  // With no other living creature the best line is empty, and the target is cleared.
  if (bestPoints < static_cast<size_t>(std::max(mob.sight, 0))) {
    if (candidate) {
      mob.target = candidate;
    } else {
      mob.target.reset();
    }
  }
}

// The wander table: where draw c takes a creature.
Position wanderStep(int32_t c) {
  switch (c) {
    case 0: return {1, 0};
    case 1: return {-1, 0};
    case 2: return {0, 1};
    case 3: return {0, -1};
    case 4: return {1, 1};
    case 5: return {-1, 1};
    case 6: return {1, -1};
    case 7: return {-1, -1};
    default: return {0, 0};
  }
}

// Step 9: the creature takes up the liquid of the tile it stood on, or drips its own onto it.
void soakOrDrip(Mob& mob, Tile& stoodOn) {
  if (stoodOn.liquid != Liquid::None) {
    mob.coveredIn = stoodOn.liquid;
    mob.coveredTicks = roll(21) + 10;
  } else if (mob.coveredIn != Liquid::None) {
    if (mob.coveredIn == Liquid::Fire) mob.health -= 5.0f;
    stoodOn.setLiquid(mob.coveredIn, false);
  }
  if (mob.coveredTicks > 0) {
    --mob.coveredTicks;
  } else {
    mob.coveredIn = Liquid::None;
  }
}

}  // namespace

void World::updateMob(Mob& mob, Chunk& chunk) {
  const Position start = {mob.x, mob.y};
  const std::vector<Position> toPlayer = sightLine(start, {player.x, player.y});
  chooseTarget(mob, chunk);
  const int32_t c = roll(10);
  Tile& stoodOn = clampedTile(chunk, start.x, start.y);

  bool wander = false;
  switch (mob.behavior) {
    case Behavior::Aggressive:
      mob.chasing = toPlayer.size() < static_cast<size_t>(std::max(mob.sight, 0));
      [[fallthrough]];
    case Behavior::Neutral:
      if (mob.health <= 5.0f) {
        mob.target.reset();
        wander = true;
      } else if (!mob.chasing) {
        wander = true;  // a target alone changes nothing about the step
      } else {
        // Guts hide the player from zombies: the pursuit ends, this last step still follows the line.
        if (player.coveredIn == Liquid::Guts && mob.name == "Zombie") mob.chasing = false;
        if (toPlayer.size() >= 2 && clampedTile(chunk, toPlayer[1].x, toPlayer[1].y).walkable) {
          mob.x = toPlayer[1].x;
          mob.y = toPlayer[1].y;
        }
        vestrel::playSound(walkSound());
      }
      break;
    case Behavior::Passive:
      wander = true;
      break;
  }

  if (wander && !besidePlayer(start.x, start.y, player)) {
    if (stoodOn.liquid == Liquid::Water) {
      mob.x -= 1;  // out of the water upward, silently
    } else {
      const Position step = wanderStep(c);
      mob.x += step.x;
      mob.y += step.y;
      vestrel::playSound(walkSound());
    }
  }

  // Never onto the player or a wall by its own step.
  const bool onPlayer = mob.x == player.x && mob.y == player.y;
  if (onPlayer || !clampedTile(chunk, mob.x, mob.y).walkable) {
    mob.x = start.x;
    mob.y = start.y;
    return;
  }
  soakOrDrip(mob, stoodOn);
}

void World::attackPlayer(Mob& mob) {
  if (!besidePlayer(mob.x, mob.y, player)) return;
  const std::shared_ptr<Chunk> current = map.getCurrentChunk();
  if (!current) return;
  const bool listed = std::any_of(current->mobs.begin(), current->mobs.end(),
                                  [&mob](const std::shared_ptr<Mob>& listedMob) { return listedMob.get() == &mob; });
  if (!listed) return;
  pushMessage(actionLog, mob.name + " hits you for " + std::to_string(mob.damage) + " damage!");
  player.health -= static_cast<float>(mob.damage);
  player.coveredDuration = 20;
  if (player.coveredIn == Liquid::Blood) player.coveredTicks -= 20;
  player.coveredTicks = std::max(player.coveredTicks, 0);
  player.coveredIn = Liquid::Blood;
  // A red flash that eases back to the biome's colour.
  bgColor = {0.5f, 0.0f, 0.0f};
  vestrel::lerpVec3("bgColor", bgColor.data(), biomeBgColor.data(), 0.5f);
}
