#pragma once
#include "game/world/chunk.h"

// Clears the creature pointer of every tile of the chunk, then places each creature on its tile.
void refreshOccupancy(Chunk& chunk);
