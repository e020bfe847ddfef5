#include "game/rules/world.h"

void World::startGame(int32_t, int32_t, float, int32_t, int32_t) {}
void World::tick() {}
void World::updateRain() {}
std::string World::walkSound() { return "dat/sounds/bfxr/walk1.wav"; }
void World::loadRecipes() {}
void Map::setWeather(int32_t newWeather) { weather = newWeather; }
