#pragma once

class Caves;

// The screen while playing: the "Map" window and every other window of play, declared anew
// each frame from the state.
void drawGameScreen(Caves& caves);
