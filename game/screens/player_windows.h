#pragma once

class Caves;

// The stats, equipment, inventory, item details, action log, help, console and debug windows,
// in the order the game screen declares them.
void drawPlayerWindows(Caves& caves);

// The windows one by one, for a screen that places other windows between them. Each declares
// itself from the state when its flag (or the selection) says it is shown.
void drawConsoleWindow(Caves& caves);
void drawActionLogWindow(Caves& caves);
void drawStatsWindow(Caves& caves);
void drawEquipmentWindow(Caves& caves);
void drawInventoryWindow(Caves& caves);
void drawCurrentItemWindow(Caves& caves);
void drawHelpWindow(Caves& caves);
void drawDebugWindow(Caves& caves);
