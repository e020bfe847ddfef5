#pragma once

class Caves;

// The title, the "Menu" window with "New Game" and "Continue Game", and after "New Game" the
// character window "Create your Character".
void drawTitleScreen(Caves& caves);

// "New Game": a new world with fresh random seeds (the old save and chunk files go) and a player as
// at a first start, nothing of the old game still picked, then the character window; while the
// old save cannot be removed, the title stays as it was.
void startNewGame(Caves& caves);
// "Start" in the character window: the starting kit, then play. After a death without "New Game"
// the same world goes on, with what the player carried and the kit given again.
void beginPlay(Caves& caves);
// "Continue Game": the saved game alone, with nothing of the old game still picked.
void continueSavedGame(Caves& caves);
