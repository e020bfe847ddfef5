#include "game/world/chunk_manager.h"

void Map::spreadLight(int32_t, int32_t, float, float, int32_t, bool, bool) {}
void Map::addLight(int32_t, int32_t, int32_t, bool) {}
void Map::resetLighting() {}
