#pragma once

class Caves;

// The crafting window and the selected-block window (with its corpse, container and building
// sections), in the order the game screen declares them.
void drawCraftingWindows(Caves& caves);

// The windows one by one, for a screen that places other windows between them. "Crafting" is
// shown while crafting is open, "Selected Block" while a tile is picked.
void drawCraftingWindow(Caves& caves);
void drawSelectedBlockWindow(Caves& caves);
