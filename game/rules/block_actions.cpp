/*
 * Carries out the Selected Block window's actions on a tile and the inventory. A tile is matched
 * to a chunk by address: it belongs to the loaded surface or cave chunk whose tile array contains
 * it. Drop and collect use that chunk to add or destroy the container it lists. Refusals are
 * explained in the world's action log.
 */
#include "game/rules/block_actions.h"

#include <algorithm>
#include <functional>

#include "game/rules/action_log.h"
#include "game/rules/inventory_actions.h"
#include "game/rules/world.h"

namespace {

bool holdsTile(const Chunk& chunk, const Tile& tile) {
  // std::less gives a total order on pointers even across unrelated arrays, which a raw <
  // comparison does not guarantee.
  const std::less<const Tile*> before;
  const Tile* first = chunk.tiles.data();
  // True when &tile lies in [first, first + kChunkTiles), so a tile copied out of a chunk belongs
  // to none.
  return !before(&tile, first) && before(&tile, first + kChunkTiles);
}

Chunk* findHolder(const ChunkMap& chunks, const Tile& tile) {
  for (const auto& entry : chunks)
    if (entry.second && holdsTile(*entry.second, tile)) return entry.second.get();
  return nullptr;
}

bool bringsContainer(const std::string& id) { return id == "CAMPFIRE" || id == "CHEST"; }

// Takes the container off the tile and out of its chunk's list, which destroys it.
void destroyContainer(const Map& map, Tile& tile, Container* container) {
  // The tile's pointer is cleared before the owning unique_ptr is erased, so the tile never points
  // at a destroyed container.
  if (tile.container == container) tile.container = nullptr;
  Chunk* holder = chunkHolding(map, tile);
  // A tile in no loaded chunk only loses its pointer.
  if (!holder) return;
  auto& list = holder->containers;
  list.erase(std::remove_if(list.begin(), list.end(),
                            [container](const std::unique_ptr<Container>& entry) {
                              return entry.get() == container;
                            }),
             list.end());
}

bool carriesUsableRock(const Item& item) {
  return item.id == "ROCK" && item.amount >= 1 &&
         (item.coveredIn == Liquid::None || item.liquidAmount < 100.0f);
}

}  // namespace

Chunk* chunkHolding(const Map& map, const Tile& tile) {
  if (Chunk* holder = findHolder(map.surfaceChunks, tile)) return holder;
  return findHolder(map.caveChunks, tile);
}

bool takeEntry(std::vector<Item>& entries, int32_t index, Inventory& inventory) {
  // Negative or past-the-end indices are refused before any iterator is formed.
  if (index < 0 || index >= static_cast<int32_t>(entries.size())) return false;
  const auto entry = entries.begin() + index;
  // The entry is copied into the inventory before it is erased, because erasing invalidates the
  // reference.
  inventory.addItem(*entry);
  entries.erase(entry);
  return true;
}

bool putSelectedInContainer(Container& container, Inventory& inventory,
                            const std::string& selectedName, int32_t& selectedIndex) {
  const Item* stack = selectedStack(inventory, selectedName, selectedIndex);
  if (!stack) return false;
  // A refused add leaves the inventory and the selection untouched.
  if (!container.addItem(*stack, 1)) return false;
  if (inventory.removeOneAt(selectedIndex)) selectedIndex = 0;
  return true;
}

void dropSelectedItem(World& world, Tile& tile, const std::string& selectedName,
                      int32_t& selectedIndex) {
  const Item* stack = selectedStack(world.inventory, selectedName, selectedIndex);
  if (!stack) return;
  if (tile.hasItem) {
    pushMessage(world.actionLog, "There is already an item on that space.");
    return;
  }
  const std::string id = stack->id;
  tile.hasItem = true;
  tile.itemName = id;
  tile.collectible = true;
  // A tile holds one container: a second would be listed in the chunk but never reached.
  if (bringsContainer(id) && !tile.container)
    if (Chunk* holder = chunkHolding(world.map, tile)) holder->addContainer(tile);
  if (world.inventory.removeOneAt(selectedIndex)) selectedIndex = 0;
}

bool collectTile(World& world, Tile& tile) {
  Container* container = tile.container;
  if (container && !container->items.empty()) {
    pushMessage(world.actionLog, "This container still contains items.");
    return false;
  }
  // A harvest rewrites the tile, so the container is remembered before.
  if (!world.inventory.collectFromTile(tile)) {
    pushMessage(world.actionLog, "You can't collect that.");
    return false;
  }
  // Reached only after a successful collect, and only with an empty container, because of the
  // check above.
  if (container) destroyContainer(world.map, tile, container);
  pushMessage(world.actionLog, "You collect an item off the ground.");
  return true;
}

bool canBurn(const Inventory& inventory) {
  return inventory.isEquipped(EquipSlot::Weapon, "LIGHTER") ||
         inventory.isEquipped(EquipSlot::Weapon, "MATCH");
}

void burnTile(World& world, Tile& tile) {
  tile.liquid = Liquid::Fire;
  world.map.addLight(tile.x, tile.y, 5, false);
  // A lighter is kept; a match is unequipped and one MATCH is removed from the inventory.
  if (world.inventory.isEquipped(EquipSlot::Weapon, "MATCH")) {
    world.inventory.unequip(EquipSlot::Weapon);
    world.inventory.removeOne("MATCH");
  }
}

bool canBuild(const Inventory& inventory) {
  return std::any_of(inventory.items.begin(), inventory.items.end(), carriesUsableRock);
}

bool buildOnTile(World& world, Tile& tile, const std::string& definition) {
  // Without a usable rock the call fails silently, with no log message.
  if (!canBuild(world.inventory)) return false;
  if (tile.container || tile.hasItem || tile.mob) {
    pushMessage(world.actionLog, "You can't build there: something is in the way.");
    return false;
  }
  Tile built = makeTile(definition);
  built.x = tile.x;
  built.y = tile.y;
  built.biome = tile.biome;
  // The new tile takes the old tile's position and biome; every other field comes from the
  // definition.
  tile = built;
  world.inventory.removeOne("ROCK");
  return true;
}
