#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/data/color.h"
#include "game/rules/inventory.h"
#include "game/rules/player.h"
#include "game/rules/recipe_book.h"
#include "game/world/chunk_manager.h"

struct Mob;

// The state of one game: tick timers, time of day and darkness, the player and what they carry,
// the action log, the recipes, background colours, footsteps and the chunk manager.
class World {
 public:
  // Every surface chunk that enters the map's window, read or generated, gets newly spawned
  // creatures.
  World();
  // The map's listener points back at this world: a copy would spawn into the original.
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  // Begins a new (seed -1) or continued game with the player at local (x, y), once anything in
  // the place of the chunk folder is moved aside. A new game starts the player anew
  // (resetPlayer) and forgets the old world's chunks, those kept unwritten too; a continued one
  // keeps what the world holds, and the kept chunks come back as their positions enter the
  // window. False, with nothing changed, when a new game cannot move that aside or cannot remove
  // the old save.
  bool startGame(int32_t x, int32_t y, float tickSeconds, int32_t landSeed, int32_t biomeSeed);
  // The player as at a first start: full needs, no covering, normal warmth, nothing carried or
  // worn and no recipe saved.
  void resetPlayer();
  // Called every frame of play: steps the rain and the carried light, and advances the world
  // once tickInterval has passed.
  void tick();
  // One step of the rain drops and splash marks over the current chunk.
  void updateRain();
  // A footstep sound for the ground under the player.
  std::string walkSound();
  // Fills recipeBook from "items/crafting_recipes.eid".
  void loadRecipes();

  // Moves, attacks or pushes one tile in a direction (1 to 4), or refuses with a message.
  void stepPlayer(int32_t direction);
  // One world update of the creatures of the chunk at `key` in the current layer.
  void updateMobs(Position key);
  // One step of a living creature of `chunk`: targets, chase or wander, liquids.
  void updateMob(Mob& mob, Chunk& chunk);
  // A hostile creature hits the player when beside them in the current chunk.
  void attackPlayer(Mob& mob);

  // Switches the player into the cave layer at the current chunk position; false when already
  // there. A first visit makes the cave chunk and turns the background to the cave's black.
  bool enterCave();

  float tickInterval = 500.0f;  // ms between two world updates
  float rainInterval = 50.0f;   // ms between two rain steps
  double tickElapsed = 0.0;     // ms since the last world update
  double rainElapsed = 0.0;     // ms since the last rain step
  bool darkening = true;        // at night, whether the darkness still deepens
  bool freeView = false;        // the map view follows the player across chunk edges
  RecipeBook recipeBook;
  Map map;  // the chunk manager
  Player player;
  Inventory inventory;
  std::vector<std::string> actionLog;  // oldest first, at most 16 lines
  std::map<int32_t, std::string> tileGlyphs;       // tile id to glyph
  std::map<std::string, std::string> itemSprites;  // item id to glyph, filled by loadItems
  Rgb biomeBgColor = {0.0f, 0.0f, 0.0f};  // background of the biome group last applied
  Rgb bgColor = {0.0f, 0.0f, 0.0f};       // background shown behind the map by day
  int32_t bgBiome = 0;      // biome group of the background last applied
  int32_t lastBgBiome = 0;  // 6: no background colour applied yet
  float tickDuration = 0.0f;  // ms the last world update took
  std::vector<std::string> sandSteps;
  std::vector<std::string> grassSteps;
  std::vector<std::string> rockSteps;
  std::array<Rgb, 5> biomeColors{};  // background colour per biome group index
  float hour = 6.0f;      // time of day, 0 to 24
  float darkTime = 1.0f;  // darkness divisor of the map colours: 1 by day, up to 10 at night

 private:
  // The steps of tick and of one world update, in the order they run.
  void shineCarriedLight();
  void updateWorld();
  void changeWeatherWhenDue();
  void drainNeeds();
  void wearOffCovering();
  void coverInLiquidUnderfoot();
  void soakInRain();
  void changeWarmth();
  void wetAndDryCarriedItems();
  void advanceHour();
  void updateDarkness();
  void updateChunks();
};
