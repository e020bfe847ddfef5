#pragma once

class Caves;

// The "Map" window, under the font "ui": the grid of the tile layer, then the item layer, then
// the creatures and the player, each in its own font, on black at night and the biome's
// background colour by day.
void drawMapWindow(Caves& caves);
// "Leave Cave", shown outside every window while the player is in the cave.
void drawLeaveCaveButton(Caves& caves);
// What "Leave Cave" does: back to the surface chunk at the same local position, with the day's
// ambient track and free view.
void leaveCave(Caves& caves);
