#include "game/rules/player.h"
#include "game/world/chunk_manager.h"

void Map::updateTiles(Position, Player&) {}
