#pragma once
#include <cstdint>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "game/data/color.h"
#include "game/data/eid.h"
#include "game/data/eid_document.h"
#include "game/data/eid_writer.h"
#include "game/data/item.h"

class World;

// The application's settings that a saved game keeps.
struct SavedSettings {
  int32_t ySep = 2;
  int32_t xDist = 15;
  int32_t yDist = 15;
  float sfxSound = 1.0f;
  float musicSound = 1.0f;
};

// ---------------------------------------------------------------------------------------------
// Saving

// The saved game's document for the world and the settings: STATS, SETTINGS, a section per
// carried item id and one per occupied equipment slot. Stacks and slot items whose id could not
// be read back (empty, or holding a separator of the format) are left out with a log line.
EidWriter buildSaveDocument(const World& world, const SavedSettings& settings);

// Saves the game. In the calling frame it takes the document's text, the bytes of every loaded
// surface chunk's file, and the positions of the chunks out of the window that may be in memory
// alone: those kept unwritten and those whose write is under way. A save thread then writes them,
// after every write started before (an earlier save, a chunk that left the window): the chunks
// kept unwritten by then first, from memory (each one written is forgotten), then the loaded
// chunks' files and the document last, each file replaced whole or not at all and flushed to disk.
// Those positions entering the window wait for the save, so each is tried before it comes back.
// The save thread logs "Now saving..." as it begins, and "Save complete in ...ms." (counted from
// the call) only when every write succeeded and no chunk is still kept unwritten. Otherwise it logs
// a red line naming the file that failed (the document is then not written), and one naming the
// files of the chunks still kept (ten at most, then how many more). The result becomes true once
// the game is saved, false when it was not.
std::future<bool> saveWorld(const World& world, const SavedSettings& settings);

// The files that do not hold the game as it is in memory, so that "Continue Game" would not have
// it: "dat/eid/save.eid" when its bytes are not those of the world's document, then each loaded
// surface chunk's file that does not hold that chunk (chunkFileHolds), in ascending order of
// position. Read with no save running: for the end of a run whose save failed.
std::vector<std::string> filesBehindTheGame(const World& world, const SavedSettings& settings);

// ---------------------------------------------------------------------------------------------
// Continuing

// A saved game as read and checked, before anything of it reaches the world.
struct SavedGame {
  int32_t x = 0;  // the player's local position, 0 to 29
  int32_t y = 0;
  int32_t chunkX = 0;  // the current chunk, 0 to 499
  int32_t chunkY = 0;
  int32_t landSeed = 0;   // never -1, which would ask for a new world
  int32_t biomeSeed = 0;
  int32_t weather = 0;    // 0 to 2
  float hour = 0.0f;      // 0 to below 24
  float health = 0.0f;    // above 0
  float thirst = 0.0f;
  float hunger = 0.0f;
  Rgb clothesColor = {0.0f, 0.0f, 0.0f};
  SavedSettings settings;  // each within its slider's range
  std::vector<std::string> savedRecipes;
  std::vector<Item> equipment;  // known items, each in the section of its own slot, in slot order
  EidSection stats;       // for the carried stacks (Inventory::loadFromSave)
  EidDocument document;
};

// Reads "dat/eid/save.eid" once and checks every value; none, with a red line, when the file is
// missing, no file or unreadable, is no saved game, or holds a STATS or SETTINGS value that no
// game can have. A slot item's value that the rules cannot give is repaired here with a red line
// (a carried stack's by Inventory::loadFromSave).
std::optional<SavedGame> readSavedGame();

// Continues the world from a checked saved game: the player started anew (what the save does not
// keep, such as warmth and covering, is as at a first start), then the player's needs, the chunk
// position and colour, the carried stacks, startGame at the saved position and seeds, the saved
// recipes that are recipes, the hour, the weather, the saved equipment and removeEmpty.
void startSavedGame(World& world, const SavedGame& saved);
