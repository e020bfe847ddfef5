/*
 * Hooks map chunk entry to spawnMobs, passing the map's terrain fields.
 */
#include "game/rules/world.h"

#include "game/rules/creatures.h"

World::World() {
  map.chunkEntered = [this](Chunk& chunk) { spawnMobs(chunk, map.terrainFields()); };
}
