#include "game/caves.h"

void Caves::saveGame() {}
void Caves::continueGame() {}
