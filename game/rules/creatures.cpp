#include "game/rules/creatures.h"

#include "game/rules/world.h"

void refreshOccupancy(Chunk&) {}
void World::updateMobs(Position) {}
