#pragma once
#include <imgui.h>

class Caves;

// The "Map" window, under the font "ui": the grid of the tile layer, then the item layer, then
// the creatures and the player, each in its own font, on black at night and the biome's
// background colour by day. Given a dock space, the map fills its central node, with no tab of
// its own, and no window can be docked over it; with none it floats behind every other window.
void drawMapWindow(Caves& caves, ImGuiID dockSpace = 0);
// "Leave Cave", shown outside every window while the player is in the cave.
void drawLeaveCaveButton(Caves& caves);
// What "Leave Cave" does: back to the surface chunk at the same local position, with the day's
// ambient track and free view.
void leaveCave(Caves& caves);
