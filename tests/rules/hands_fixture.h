#pragma once
// A world for the player's hands: the shipped definitions, one blank grass chunk loaded as the
// current surface chunk, and counts of an item id wherever it can be (carried, equipped, on the
// ground, in containers, on corpses), so that a test can show that an action neither makes
// items from nothing nor loses any.
#include <memory>
#include <ostream>
#include <string>

#include "game/rules/mob.h"
#include "game/rules/world.h"
#include "tests/world/world_test_support.h"

namespace caves_test {

// Where the units of one item id are.
struct ItemCounts {
  int carried = 0;
  int equipped = 0;
  int onGround = 0;
  int inContainers = 0;
  int onCorpses = 0;

  int total() const { return carried + equipped + onGround + inContainers + onCorpses; }
  bool operator==(const ItemCounts& other) const {
    return carried == other.carried && equipped == other.equipped && onGround == other.onGround &&
           inContainers == other.inContainers && onCorpses == other.onCorpses;
  }
};

inline void PrintTo(const ItemCounts& counts, std::ostream* out) {
  *out << "{carried " << counts.carried << ", equipped " << counts.equipped << ", ground "
       << counts.onGround << ", containers " << counts.inContainers << ", corpses "
       << counts.onCorpses << "}";
}

inline int unitsOf(const std::vector<Item>& items, const std::string& id) {
  int units = 0;
  for (const Item& item : items)
    if (item.id == id) units += item.amount;
  return units;
}

// The counts of an id in the inventory and in every loaded chunk of both layers.
inline ItemCounts countItems(const World& world, const std::string& id) {
  ItemCounts counts;
  counts.carried = unitsOf(world.inventory.items, id);
  for (const auto& slot : world.inventory.equipment)
    if (slot.second.id == id) counts.equipped += slot.second.amount;
  for (const ChunkMap* layer : {&world.map.surfaceChunks, &world.map.caveChunks})
    for (const auto& entry : *layer) {
      const Chunk& chunk = *entry.second;
      for (const Tile& tile : chunk.tiles)
        if (tile.hasItem && tile.itemName == id) ++counts.onGround;
      for (const auto& container : chunk.containers) counts.inContainers += unitsOf(container->items, id);
      for (const auto& mob : chunk.mobs) counts.onCorpses += unitsOf(mob->items, id);
    }
  return counts;
}

class HandsTest : public WorldTest {
 public:
  void SetUp() override {
    WorldTest::SetUp();
    chunk = std::make_shared<Chunk>();
    for (Tile& tile : chunk->tiles) {
      Tile grass = makeTile("TILE_GRASS");
      grass.x = tile.x;
      grass.y = tile.y;
      grass.biome = 5;
      tile = grass;
    }
    chunk->x = world().map.chunkX;
    chunk->y = world().map.chunkY;
    world().map.surfaceChunks[{chunk->x, chunk->y}] = chunk;
  }

  // The world under test; a fixture with an application overrides it.
  virtual World& world() { return ownWorld; }

  Tile& tileAt(int32_t x, int32_t y) { return chunk->tiles[tileIndex(x, y)]; }

  // A creature standing on a tile of the chunk, dead when `health` is 0 or below.
  Mob& placeMob(MobKind kind, int32_t x, int32_t y, float health) {
    std::shared_ptr<Mob> mob = makeMob(kind, x, y);
    mob->health = health;
    chunk->mobs.push_back(mob);
    tileAt(x, y).mob = mob.get();
    return *mob;
  }

  ItemCounts counts(const std::string& id) { return countItems(world(), id); }

  std::shared_ptr<Chunk> chunk;

 private:
  World ownWorld;
};

}  // namespace caves_test
