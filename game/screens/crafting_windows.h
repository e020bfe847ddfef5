#pragma once

class Caves;

// The crafting window, the loot and container windows and the selected-block window.
void drawCraftingWindows(Caves& caves);
