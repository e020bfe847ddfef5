#include "game/rules/world.h"

void World::stepPlayer(int32_t) {}
