#pragma once
// A world made for the whole-program window tests, so that no step of theirs depends on what a
// random world puts in the way: open grass all around, a saved game that continues in it, and two
// shelters where no creature can ever come beside the player.
//
// Creatures are not kept in chunk files: every chunk that enters the loaded window gets new ones
// from the clock-seeded draws, so no file can keep them away. What does is where they can stand.
// Creatures spawn only at local coordinates 1 to 29, and a hostile one hits only from a tile
// beside the player in the player's chunk; the two tiles beside local (0, 0) of a chunk, (1, 0)
// and (0, 1), can thus hold a creature only if it walks there. Walls on both, and on the tiles of
// the neighbouring chunks from which a creature would cross onto them (a creature crossing an
// edge tests the tile it leaves, not the one it enters), keep every creature off them. The player
// steps out of such a corner up (W) or left (A) whatever stands there: the rules let the player
// onto row 0, column 0 and the neighbouring chunks unchecked.
#include <cstdint>

#include "game/world/geometry.h"

namespace caves_test {

// The saved player stands at local (0, 0) of this chunk. A walk up from there, 30 steps along
// column 0 of the chunk above, ends at its local (0, 0): the second sheltered corner.
inline constexpr Position kTestWorldStart{250, 250};
inline constexpr Position kTestWorldWalkEnd{249, 250};
// Chunk files are written for every chunk within this many chunks of the start: the loaded
// window stays inside them for any walk between the two shelters.
inline constexpr int32_t kTestWorldReach = 2;
inline constexpr int32_t kTestWorldLandSeed = 1234;
inline constexpr int32_t kTestWorldBiomeSeed = 5678;

// Writes the test world's chunk files and "dat/eid/save.eid" into the working directory, which
// holds the game's definitions in "dat/eid"; false (with the game's log line) when a write fails.
bool writeTestWorld();

}  // namespace caves_test
