#pragma once
#include <cstdint>

#include "game/rules/player.h"
#include "game/world/chunk.h"
#include "game/world/geometry.h"

// Carries the item of a mover tile at (x, y) of its chunk one tile along the mover's direction;
// a straight mover also sets its own direction and turns the corner mover it feeds. A mover that
// points out of the grid keeps its item.
void moveItemAlong(Tile& tile, Chunk& chunk, int32_t x, int32_t y);

// Warms the player by a fire at `fire`: 0.1 on or beside it, 0.15 two to four tiles away.
void warmByFire(Player& player, Position fire);
