#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/rules/mob.h"
#include "game/world/chunk.h"
#include "game/world/world_generation.h"

// The creature a spawn draw r (1 to 10) makes: a Human from 9, a Zombie from 5, else the animal
// of the biome under it.
MobKind spawnKind(int32_t r, Biome biome);

// Appends 0 to 4 new creatures to a surface chunk that has just entered the window, the animals
// chosen by the biome of `fields` at their drawn position.
void spawnMobs(Chunk& chunk, const TerrainFields& fields);

// The player's hit: the creature loses `damage` health, the log says so, and its tile (maybe
// also one beside it inside the grid) is marked with blood. A creature at 0 or below is a corpse.
void takeDamage(Mob& mob, int32_t damage, std::vector<std::string>& actionLog, Chunk& chunk);

// Stands every creature of the chunk's list, living or dead, on its tile; a later one on the
// same tile wins.
void placeMobsOnTiles(Chunk& chunk);

// Clears the creature pointer of every tile of the chunk, then places each creature on its tile.
void refreshOccupancy(Chunk& chunk);
