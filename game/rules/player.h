#pragma once
#include <cstdint>

#include "game/data/tile.h"

// The player's needs, covering and local position in the current chunk.
struct Player {
  float health = 100.0f;  // 0 or below ends the game
  float thirst = 100.0f;  // falls each world update, never below 0
  float hunger = 100.0f;  // falls each world update, never below 0
  int32_t coveredTicks = 0;     // world updates since the covering began
  int32_t coveredDuration = 50;  // world updates the covering lasts
  int32_t x = 0;  // local row, 0 to 29
  int32_t y = 0;  // local column, 0 to 29
  Liquid coveredIn = Liquid::None;
  float warmth = 98.5f;  // body temperature; below 95 it costs health
};
