#pragma once

class Caves;

// The windows through which the player changes the world, declared one by one by the game
// screen: "Crafting" while crafting is open, "Selected Block" (with its corpse, container and
// building sections) while a tile is picked.
void drawCraftingWindow(Caves& caves);
void drawSelectedBlockWindow(Caves& caves);
// Brings the open crafting window to the front, once every window of the frame is declared.
void keepCraftingInFront(const Caves& caves);
