#pragma once
// The game's readers of outside input, each fed one input from the same start: the fuzz
// targets (tools/fuzz.sh) and the test of the saved inputs run them alike. Each expects the
// working directory to hold the shipped "dat/eid" and the registries the loaded definitions.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "game/data/item.h"
#include "game/data/tile.h"

// The state every input starts from, so that an input does the same whatever ran before it.
class FuzzStart {
 public:
  // Takes the registries as they stand now: the definitions as loaded.
  FuzzStart();

  // Puts the registries back as taken, forgets the log lines so far and seeds the dice.
  void begin() const;

 private:
  std::map<std::string, Tile> tiles;
  std::map<int32_t, std::string> tileNames;
  std::map<std::string, Item> items;
  std::map<std::string, Rgb> colors;
};

// The bytes as the file of the surface chunk the player stands in: read by the chunk manager,
// then five world updates of that chunk (its creatures, then its tiles).
void runChunkFile(const FuzzStart& start, const uint8_t* data, size_t size);

// The bytes as a script of the player's block actions followed by the file of the chunk the player
// stands in: the first byte gives the script's length, and each three bytes of the script are
// one step (a world update, "Burn", "Drop Selected Item", "Collect", "Place Wall" or "Place
// Floor", a change of weather) on one tile. The chunk is read, played, written and read again;
// the second read must find every record whole and unchanged, or the program aborts.
void runChunkRoundTrip(const FuzzStart& start, const uint8_t* data, size_t size);

// The bytes as "dat/eid/save.eid": "Continue Game", then, when the game continued, one world
// update.
void runSaveFile(const FuzzStart& start, const uint8_t* data, size_t size);

// Each line of the bytes typed into the console (as much as its field holds) and run with
// Enter, then Up.
void runConsoleLines(const FuzzStart& start, const uint8_t* data, size_t size);


// The bytes as "imgui.ini": read into the game's layout, made usable and written (window_layout.h),
// and that text read into a fresh headless Dear ImGui context before any window is declared, as at
// a start. Then frames of the game screen with every window a player can open, of the title screen
// with the character window and the settings, and of the game screen again. The program aborts
// when the text the game wrote reads otherwise than itself, when a window open in those frames has
// its title bar off the screen or is docked in a node smaller than a player can drag one to, or when
// what Dear ImGui then writes is larger than the game reads, damaged, or changes on a second pass.
void runWindowLayout(const FuzzStart& start, const uint8_t* data, size_t size);
