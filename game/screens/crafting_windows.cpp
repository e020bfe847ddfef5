#include "game/screens/crafting_windows.h"

#include "game/caves.h"

void drawCraftingWindows(Caves&) {}
