#include "game/screens/player_windows.h"

#include "game/caves.h"

void drawPlayerWindows(Caves&) {}
