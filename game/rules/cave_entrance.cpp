#include "game/rules/world.h"
#include "vestrel/lerp_stack.h"

bool World::enterCave() {
  CaveEntry entry = map.enterCave();
  if (entry == CaveEntry::NewCave) {
    // A cave has no biome colour: the background fades to black and the next surface step by
    // day applies its biome's colour again.
    const Rgb black = {0.0f, 0.0f, 0.0f};
    lastBgBiome = 6;
    biomeBgColor = black;
    vestrel::lerpVec3("bgColor", bgColor.data(), black.data(), 0.5f);
  }
  return entry != CaveEntry::AlreadyInCave;
}
