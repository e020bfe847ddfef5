#pragma once

class Caves;

// The windows that show the player's state and act on the inventory. The game screen declares
// them one by one, between its other windows; each declares itself from the state when its flag
// (or the selection) says it is shown.
void drawConsoleWindow(Caves& caves);
void drawActionLogWindow(Caves& caves);
void drawStatsWindow(Caves& caves);
void drawEquipmentWindow(Caves& caves);
void drawInventoryWindow(Caves& caves);
void drawCurrentItemWindow(Caves& caves);
void drawHelpWindow(Caves& caves);
void drawDebugWindow(Caves& caves);
