#pragma once
// What the buttons of the "Selected Block" window do to a tile of a loaded chunk, the corpse or
// container on it and the inventory. Messages go to the world's action log.
#include <cstdint>
#include <string>
#include <vector>

#include "game/data/item.h"
#include "game/data/tile.h"
#include "game/rules/inventory.h"
#include "game/world/chunk.h"

class Map;
class World;

// The loaded chunk (surface or cave) whose tiles include this one; none for a tile of no chunk.
Chunk* chunkHolding(const Map& map, const Tile& tile);

// "Take Item" of a corpse or a container: the entry at `index` moves into the inventory. False,
// and nothing moves, when the index designates no entry.
bool takeEntry(std::vector<Item>& entries, int32_t index, Inventory& inventory);

// "Put selected item in Container": one unit of the selected stack goes in. A full container
// takes nothing. When the unit empties its stack the selection goes back to the first stack.
bool putSelectedInContainer(Container& container, Inventory& inventory,
                            const std::string& selectedName, int32_t& selectedIndex);

// "Drop Selected Item": one unit of the selected stack lies on the tile from now on; a dropped
// chest or campfire brings an empty container with it. Refused with a message when the tile
// already holds an item. When the unit empties its stack the selection goes back to the first.
void dropSelectedItem(World& world, Tile& tile, const std::string& selectedName,
                      int32_t& selectedIndex);

// "Collect": takes the ground item, the liquid or the harvest of the tile; a container that
// still holds items stays. A collected tile's container is destroyed. Always logs what happened;
// true when something was collected.
bool collectTile(World& world, Tile& tile);

// Whether the weapon slot holds a lighter or a match, so that "Burn" is offered.
bool canBurn(const Inventory& inventory);
// "Burn": sets the tile on fire and lights the current chunk around it; a match is used up.
void burnTile(World& world, Tile& tile);

// Whether "Building Options" is offered: the player carries a rock that is dry or holds less
// than a full load of liquid.
bool canBuild(const Inventory& inventory);
// "Place Wall" or "Place Floor": the tile becomes the named definition at the same place and in
// the same biome, for one rock. Refused with a message while a container, an item or a creature
// is on the tile, which building over would lose; true when built.
bool buildOnTile(World& world, Tile& tile, const std::string& definition);
