#pragma once

class Caves;

// The stats, equipment, inventory, item details, action log, help, console and debug windows.
void drawPlayerWindows(Caves& caves);
