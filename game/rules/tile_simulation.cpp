#include "game/rules/tile_simulation.h"

#include <memory>
#include <string>
#include <vector>

#include "game/data/item.h"
#include "game/rules/dice.h"
#include "game/world/chunk_manager.h"

namespace {

constexpr int32_t kLightSourceId = 14;
constexpr int32_t kLightSourceRadius = 3;
constexpr int32_t kFireRadius = 5;
constexpr int32_t kFirstMoverId = 100;
constexpr int32_t kLastMoverId = 107;

bool insideGrid(Position p) { return p.x >= 0 && p.x < kChunkSize && p.y >= 0 && p.y < kChunkSize; }

// ---------------------------------------------------------------------------------------------
// Movers

Position moverOffset(int32_t direction) {
  switch (direction) {
    case 0: return {-1, 0};
    case 1: return {1, 0};
    case 2: return {0, -1};
    case 3: return {0, 1};
    default: return {0, 0};
  }
}

// A straight mover (100 to 103) always points its own way, and points the corner mover it
// feeds onward: the direction a corner of each id takes from each straight mover.
void turnCorner(Tile& mover, Tile& next) {
  // Rows: straight movers 100 to 103; columns: corner movers 104 to 107; -1 leaves it.
  static constexpr int32_t kCornerDirection[4][4] = {
      {3, 2, -1, -1},
      {-1, -1, 3, 2},
      {1, -1, 0, -1},
      {-1, 1, -1, 0},
  };
  const int32_t straight = mover.id - kFirstMoverId;
  if (straight < 0 || straight > 3) return;
  mover.direction = straight;
  // The fed tile holds whatever id its chunk file stored; only a corner mover turns.
  if (next.id < kFirstMoverId + 4 || next.id > kLastMoverId) return;
  const int32_t corner = next.id - (kFirstMoverId + 4);
  if (kCornerDirection[straight][corner] >= 0) next.direction = kCornerDirection[straight][corner];
}

// ---------------------------------------------------------------------------------------------
// Growth, cooking, burning out and drying

// A tile that changes over time becomes its replacement once its growth is due, unless it is
// wet. It stays where it is, in its biome, and keeps the storage that stands on it.
void grow(Tile& tile) {
  if (!tile.changesOverTime) return;
  ++tile.growthTicks;
  if (tile.growthTicks < tile.growthTarget) return;
  if (tile.liquid != Liquid::None) {
    --tile.growthTicks;
    return;
  }
  const int32_t x = tile.x;
  const int32_t y = tile.y;
  const int16_t biome = tile.biome;
  Container* container = tile.container;
  tile = makeTile(tile.timedReplacement);
  tile.x = x;
  tile.y = y;
  tile.biome = biome;
  tile.container = container;
}

// One tick of cooking: each cookable entry loses a tick; a done one is replaced by its cooked
// item at the end of the list, and stays raw while the container has no room for it.
void cook(Container& container) {
  for (size_t k = 0; k < container.items.size();) {
    Item& item = container.items[k];
    if (!item.cookable) {
      ++k;
      continue;
    }
    --item.cookTicks;
    if (item.cookTicks > 0) {
      ++k;
      continue;
    }
    const Item cooked = makeItem(item.cooksInto);
    if (container.addItem(cooked, container.items[k].amount)) {
      container.items.erase(container.items.begin() + static_cast<std::ptrdiff_t>(k));
    } else {
      ++k;
    }
  }
}

bool isLitCampfire(const Tile& tile) { return tile.hasItem && tile.itemName == "CAMPFIRE"; }

// A burnt tile counts the ticks until it may burn again, and holds no liquid meanwhile. Burnt
// ground set alight again also counts in its burning step, so its count can step past the end:
// it comes round to 0 all the same.
void burnOut(Tile& tile) {
  if (tile.burnCount < kBurnedOut) return;
  ++tile.burnCount;
  if (tile.burnCount >= kBurntTicksEnd) tile.burnCount = 0;
  // Only a liquid needs recolouring: a dry tile already shows its own colour.
  if (tile.liquid != Liquid::None) tile.setLiquid(Liquid::None, false);
}

void dry(Tile& tile) {
  if (tile.liquid == Liquid::None || tile.liquidAge == -1) return;
  ++tile.liquidAge;
  if (tile.liquidAge >= kDriedAge) tile.setLiquid(Liquid::None, false);
}

// ---------------------------------------------------------------------------------------------
// Fire

// Where a fire spreads for a draw of 1 to 10: four neighbours for 1 to 4, nowhere for the rest.
bool spreadTarget(int32_t draw, Position fire, Position& target) {
  switch (draw) {
    case 1: target = {fire.x + 1, fire.y}; return true;
    case 2: target = {fire.x, fire.y + 1}; return true;
    case 3: target = {fire.x - 1, fire.y}; return true;
    case 4: target = {fire.x, fire.y - 1}; return true;
    default: return false;
  }
}

}  // namespace

void moveItemAlong(Tile& tile, Chunk& chunk, int32_t x, int32_t y) {
  if (tile.id < kFirstMoverId || tile.id > kLastMoverId || !tile.hasItem || tile.itemMoved) return;
  const Position offset = moverOffset(tile.direction);
  const Position to{x + offset.x, y + offset.y};
  if (!insideGrid(to)) return;
  Tile& next = chunk.tiles[tileIndex(to.x, to.y)];
  tile.hasItem = false;
  next.hasItem = true;
  next.itemName = tile.itemName;
  next.itemMoved = true;
  turnCorner(tile, next);
}

void warmByFire(Player& player, Position fire) {
  const size_t points = linePoints(fire, {player.x, player.y}, 10).size();
  float gain = 0.0f;
  if (points <= 2) {
    gain = 0.1f;
  } else if (points <= 5) {
    gain = 0.15f;
  } else {
    return;
  }
  if (player.warmth >= 100.0f) {
    player.warmth = 100.0f;
  } else {
    player.warmth += gain;
  }
}

void Map::updateTiles(Position key, Player& player) {
  const ChunkMap& layer = inCave ? caveChunks : surfaceChunks;
  auto entry = layer.find(key);
  if (entry == layer.end()) return;
  Chunk& chunk = *entry->second;
  std::vector<Position> newFires;
  for (int32_t x = 0; x < kChunkSize; ++x) {
    for (int32_t y = 0; y < kChunkSize; ++y) {
      Tile& tile = chunk.tiles[tileIndex(x, y)];
      moveItemAlong(tile, chunk, x, y);
      if (!tile.lit) tile.darkness = 1.0f;
      tile.lit = false;
      grow(tile);
      if (tile.id == kLightSourceId) spreadLight(x, y, 0.0f, 0.1f, kLightSourceRadius, true, true);
      const Item* lying = findItem(tile.itemName);
      const int32_t glow = lying ? lying->emissionDistance : 0;
      if (glow > 0) spreadLight(x, y, 0.0f, 0.1f, glow, true, true);

      if (tile.liquid == Liquid::Fire) {
        // The flicker mark above a fire in row 0 would lie outside the overlay: it is dropped.
        if (roll(3) == 1 && x > 0) overlay[x - 1][y] = 1;
        if (isLitCampfire(tile)) {
          if (tile.container) cook(*tile.container);
          spreadLight(x, y, 0.0f, 0.1f, kFireRadius, false, true);
          warmByFire(player, {x, y});
          continue;  // a lit campfire never burns out and its fire never ages
        }
        spreadLight(x, y, 0.0f, 0.1f, kFireRadius, false, true);
        ++tile.burnCount;
        Position target;
        // A fire that would spread across the chunk's edge goes nowhere.
        if (spreadTarget(roll(10) + 1, {x, y}, target) && insideGrid(target)) newFires.push_back(target);
        warmByFire(player, {x, y});
      }
      burnOut(tile);
      dry(tile);
      tile.itemMoved = false;
    }
  }
  for (Position fire : newFires) {
    Tile& tile = chunk.tiles[tileIndex(fire.x, fire.y)];
    if (tile.burnCount < 0 || tile.burnCount > kBurnedOut) continue;
    tile.liquid = Liquid::Fire;
    tile.liquidAge = 0;
    spreadLight(fire.x, fire.y, 0.0f, 0.1f, kFireRadius, false, true);
  }
}
