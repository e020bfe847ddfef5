#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The one source of the rules' random draws. A rule draws where it stands, in its own order:
// roll(n) is std::rand() % n. Tests script the raw values of the next draws (the modulo is still
// applied), so a rule's dice can be followed and its draws counted.
int32_t roll(int32_t n);

// Queues raw values that the next draws return before falling back to std::rand().
void scriptRolls(const std::vector<int32_t>& values);
// How many scripted values are still queued.
std::size_t scriptedRollsLeft();
// Drops every queued value.
void clearScriptedRolls();
