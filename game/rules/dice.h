#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The random draw of the game's rules. Rules write `drawRandom() % N` where they draw, in the
// order they draw, so a reader can follow the dice. It is std::rand() unless a test has scripted
// the next draws.
int32_t drawRandom();

// Test hook: the next draws return these values in order, then std::rand() again.
void scriptDraws(std::vector<int32_t> values);
// The scripted draws not yet made.
size_t scriptedDrawsLeft();
// Forgets the scripted draws not yet made.
void clearScriptedDraws();
