#pragma once

class Caves;

// The grid of the "Map" window, declared inside it: the tile layer, then the item layer, then
// the creatures and the player, each in its own font.
void drawMapGrid(Caves& caves);
// "Leave Cave", shown outside every window while the player is in the cave.
void drawLeaveCaveButton(Caves& caves);
// What "Leave Cave" does: back to the surface chunk at the same local position, with the day's
// ambient track and free view.
void leaveCave(Caves& caves);
