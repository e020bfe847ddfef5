#pragma once
#include <imgui.h>

#include <cstdint>

class World;
struct Tile;

// The colour of a map cell for a tile seen at light factor `darkness` (0 fully lit, 1 unlit):
// a creature's colour or the tile's own, dimmed by night or the cave, black where unlit at
// deep night or in the cave. Every component is finite.
ImVec4 cellColor(const World& world, const Tile& tile, float darkness);
// The colour of the item lying on the tile, dimmed by the tile's own light but never black.
ImVec4 itemColor(const World& world, const Tile& tile);
// The player's clothes colour, tinted by what the player is covered in; never darkened.
ImVec4 playerColor(const World& world);
// One of four flame shades, drawn anew each call.
ImVec4 randomFireColor();
// One of four greys for a rain splash, drawn anew each call.
ImVec4 randomGrayColor();

// The flashlight's light factor at cell (row, column) for a player at (playerRow,
// playerColumn) facing 0 up, 1 down, 2 left, 3 right: 0 on the player's cell, 0.1 darker per
// cell out to the cone's far edge at 10; 1 outside the cone or with the light off.
float flashlightFactor(bool on, int32_t facing, int32_t playerRow, int32_t playerColumn, int32_t row,
                       int32_t column);

// Whether it is night: from 20:00 to before 06:00.
bool isNight(float hour);
