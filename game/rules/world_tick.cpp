#include <algorithm>
#include <chrono>
#include <cmath>

#include "game/rules/action_log.h"
#include "game/rules/creatures.h"
#include "game/rules/dice.h"
#include "game/rules/world.h"
#include "game/world/chunk_file.h"
#include "game/world/saved_world.h"
#include "game/world/unwritten_chunks.h"
#include "vestrel/vestrel.h"

namespace {

// The world's edge: chunk coordinates outside 0..499 are never simulated.
constexpr int32_t kWorldChunks = 500;

bool insideWorld(Position chunk) {
  return chunk.x >= 0 && chunk.x < kWorldChunks && chunk.y >= 0 && chunk.y < kWorldChunks;
}

bool isNight(float hour) { return hour >= 20.0f || hour < 6.0f; }

double nowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Starting a game

bool World::startGame(int32_t x, int32_t y, float tickSeconds, int32_t landSeed, int32_t biomeSeed) {
  // Every game reads and writes its chunks in their folder, so anything in its place goes first.
  // A new world must not delete the old save and then be unable to save itself: while the folder
  // cannot be mended, it leaves the old world as it is. A continued game plays on, and its saves
  // say that they fail.
  const bool newWorld = landSeed == -1;
  const bool folderMended = mendChunkFolder(newWorld ? "no new game was started, and the saved world is as it was"
                                                     : "no chunk can be saved until it is moved away");
  if (newWorld) {
    if (!folderMended) return false;
    // The old save goes first, and while it cannot, nothing of the old world is touched. Then the
    // old world's chunks must not outlive their files, or they would be written back and return
    // in the new world.
    if (!deleteSaveDocument()) return false;
    map.discardChunks();
    deleteMapFiles();
    // deleteMapFiles lets the pending chunk saves finish first, so none of them can keep a chunk
    // of the old world after this.
    forgetUnwrittenChunks();
    resetPlayer();
  }
  biomeColors = {{{0.15f, 0.15f, 0.0f},
                  {0.0f, 0.1f, 0.15f},
                  {0.0f, 0.15f, 0.0f},
                  {0.0f, 0.2f, 0.15f},
                  {0.1f, 0.15f, 0.05f}}};
  sandSteps = {"dat/sounds/movement/sand1.wav", "dat/sounds/movement/sand2.wav",
               "dat/sounds/movement/sand3.wav"};
  grassSteps = {"dat/sounds/movement/grass1.wav", "dat/sounds/movement/grass2.wav",
                "dat/sounds/movement/grass3.wav"};
  rockSteps = {"dat/sounds/movement/rock_walk1.wav", "dat/sounds/movement/rock_walk2.wav",
               "dat/sounds/movement/rock_walk3.wav"};

  map.weather = 0;
  vestrel::stopTrack("rain");
  // A game that ended in the cave left its loop playing; every game starts on the surface.
  vestrel::stopTrack("ambient_cave");
  map.weatherTicks = roll(586) + 15;

  tickInterval = tickSeconds * 1000.0f;
  rainInterval = tickInterval / 10.0f;
  player.x = x;
  player.y = y;
  loadRecipes();
  map.setup(landSeed, biomeSeed);
  map.inCave = false;
  pushMessage(actionLog, "Welcome to Quelvix! Press H to open the help menu.");
  vestrel::playTrack("dat/sounds/ambient12.wav", "ambient_day");
  return true;
}

void World::resetPlayer() {
  player = Player();
  inventory = Inventory();
  recipeBook.savedRecipes.clear();
}

// ---------------------------------------------------------------------------------------------
// The tick: every frame of play

void World::tick() {
  const double frameMs = vestrel::Engine::instance().deltaTimeMs;
  tickElapsed += frameMs;
  rainElapsed += frameMs;

  if (map.occupancyChanged) {
    if (std::shared_ptr<Chunk> current = map.getCurrentChunk()) refreshOccupancy(*current);
    map.occupancyChanged = false;
  }
  if (rainElapsed >= rainInterval) {
    updateRain();
    rainElapsed = 0.0;
  }
  shineCarriedLight();
  if (tickElapsed < tickInterval) return;
  updateWorld();
}

// A light-giving weapon lights the player's surroundings every frame, not only at updates.
void World::shineCarriedLight() {
  auto weapon = inventory.equipment.find(EquipSlot::Weapon);
  if (weapon == inventory.equipment.end()) return;
  const int32_t radius = weapon->second.emissionDistance;
  if (radius > 0) map.spreadLight(player.x, player.y, 0.0f, 0.1f, radius, false, true);
}

// ---------------------------------------------------------------------------------------------
// The world update: once every tickInterval

void World::updateWorld() {
  const double startMs = nowMs();
  changeWeatherWhenDue();
  tickElapsed = 0.0;
  drainNeeds();
  wearOffCovering();
  coverInLiquidUnderfoot();
  soakInRain();
  changeWarmth();
  wetAndDryCarriedItems();
  advanceHour();
  updateDarkness();
  updateChunks();
  tickDuration = static_cast<float>(nowMs() - startMs);
}

void World::changeWeatherWhenDue() {
  if (--map.weatherTicks > 0) return;
  int32_t next = 0;
  do {
    next = roll(3);
  } while (next == map.weather);
  map.weatherTicks = roll(401) + 600;
  map.setWeather(next);
  static const char* const kWeatherMessages[] = {"The weather clears up.", "It begins to rain.",
                                                 "Thunder booms in the distance."};
  pushMessage(actionLog, kWeatherMessages[next]);
}

void World::drainNeeds() {
  player.thirst -= 0.075f;
  player.hunger -= 0.05f;
  if (player.thirst < 0.0f) {
    player.health -= 0.5f;
    player.thirst = 0.0f;
  }
  if (player.hunger < 0.0f) {
    player.health -= 0.5f;
    player.hunger = 0.0f;
  }
}

// Burning hurts every update; any covering lasts coveredDuration updates.
void World::wearOffCovering() {
  if (player.coveredIn == Liquid::Fire) {
    player.health -= 1.0f;
    player.coveredTicks += 1;
  } else if (player.coveredIn != Liquid::None) {
    player.coveredTicks += 1;
  }
  if (player.coveredTicks > player.coveredDuration) {
    player.coveredTicks = 0;
    player.coveredIn = Liquid::None;
  }
}

// Standing in a liquid covers the player in it, unless the boots keep it off; water washes any
// other liquid away instead.
void World::coverInLiquidUnderfoot() {
  std::shared_ptr<Chunk> current = map.getCurrentChunk();
  if (!current) return;
  const Tile* underfoot = current->getTile(player.x, player.y);
  const Liquid liquid = underfoot ? underfoot->liquid : Liquid::None;
  if (liquid == Liquid::None || liquid == Liquid::Fire) return;
  if (inventory.isEquipped(EquipSlot::Boots, "LEATHER_BOOTS")) return;
  player.coveredDuration = roll(21) + 10;
  if (liquid == Liquid::Water && player.coveredIn != Liquid::None && player.coveredIn != Liquid::Water) {
    player.coveredIn = Liquid::None;
    return;
  }
  if (player.coveredIn == liquid)
    player.coveredTicks = std::max(player.coveredTicks - player.coveredDuration, 0);
  player.coveredIn = liquid;
}

// Rain soaks the player, in the cave as well, unless a raincoat is worn.
void World::soakInRain() {
  if (map.weather != 1 && map.weather != 2) return;
  if (roll(7) != 1) return;
  if (inventory.isEquipped(EquipSlot::Shirt, "RAINCOAT")) return;
  player.coveredDuration = 15;
  if (player.coveredIn == Liquid::None) {
    player.coveredIn = Liquid::Water;
  } else if (player.coveredIn == Liquid::Water) {
    player.coveredTicks = std::max(player.coveredTicks - 15, 0);
  } else {
    player.coveredIn = Liquid::None;
  }
}

// Wet skin cools; a body above normal cools back; daylight on the surface warms back to normal.
void World::changeWarmth() {
  if (player.coveredIn == Liquid::Water) {
    player.warmth -= 0.025f;
  } else if (player.warmth > 98.5f) {
    player.warmth -= 0.025f;
  } else if (!isNight(hour) && !map.inCave && player.warmth < 98.5f) {
    player.warmth += 0.025f;
  }
  if (player.warmth < 95.0f) player.health -= 1.0f;
}

// A covered player now and then passes the liquid to a carried stack, which dries in time.
void World::wetAndDryCarriedItems() {
  for (Item& item : inventory.items) {
    if (player.coveredIn != Liquid::None && roll(7) == 4) {
      item.coveredIn = player.coveredIn;
      item.ticksUntilDry = roll(91) + 30;
      item.initialTickTime = item.ticksUntilDry;
    }
    if (item.ticksUntilDry < 1) {
      item.coveredIn = Liquid::None;
    } else {
      item.ticksUntilDry -= 1;
    }
  }
}

void World::advanceHour() {
  hour += 0.05f;
  if (hour > 24.0f) hour = 0.0f;
}

// From 20:00 the dark deepens to 10, holds until 4:00, then lifts to 1 before 6:00.
void World::updateDarkness() {
  if (map.inCave) {
    darkTime = 4.0f;
  } else if (isNight(hour)) {
    darkTime = darkening ? std::min(darkTime + 0.45f, 10.0f) : std::max(darkTime - 0.5f, 1.0f);
    if (hour >= 4.0f && hour <= 5.0f) darkening = false;
  } else if (hour == 6.0f) {
    map.resetLighting();
  } else {
    darkening = true;
    darkTime = 1.0f;
  }
}

// The current chunk, then on the surface its four neighbours: creatures first, then tiles.
void World::updateChunks() {
  const Position here{map.chunkX, map.chunkY};
  auto updateChunk = [this](Position key) {
    if (!insideWorld(key)) return;
    updateMobs(key);
    map.updateTiles(key, player);
  };
  updateChunk(here);
  if (map.inCave) return;
  for (Position key : {Position{here.x + 1, here.y}, Position{here.x - 1, here.y},
                       Position{here.x, here.y + 1}, Position{here.x, here.y - 1}})
    updateChunk(key);
}

// ---------------------------------------------------------------------------------------------
// Rain

void World::updateRain() {
  using Grid = decltype(map.overlay);
  Grid next{};
  const bool raining = map.weather == 1 || map.weather == 2;
  if (raining) {
    next[0][roll(kChunkSize)] = 2;
    next[0][roll(kChunkSize)] = 2;
  }
  std::shared_ptr<Chunk> current = map.getCurrentChunk();
  for (int32_t i = 0; i < kChunkSize; ++i) {
    for (int32_t j = 0; j < kChunkSize; ++j) {
      const int32_t cell = map.overlay[i][j];
      if (cell == 1) {
        if (roll(4) == 1) {
          const int32_t right = roll(3);
          const int32_t up = roll(3);
          if (i - up >= 0 && j + right < kChunkSize) next[i - up][j + right] = 1;
        } else {
          next[i][j] = 1;
        }
      } else if (cell == 2) {
        if (i >= kChunkSize - 2) {
          next[i][j] = 0;
          continue;
        }
        Tile* ground = nullptr;
        if (roll(31) == 1 && current) ground = current->getTile(i, j);
        if (ground && ground->id != 13 && ground->liquid == Liquid::None) {
          next[i][j] = 0;
          ground->setLiquid(Liquid::Water, false);  // a puddle that dries again
          continue;
        }
        // Drops fall faster the lower they are.
        const int32_t below = static_cast<int32_t>(std::floor((i + 1) * 1.1));
        if (below < kChunkSize) next[below][j] = 2;
      }
    }
  }
  map.overlay = next;
}

// ---------------------------------------------------------------------------------------------
// Weather and footsteps

void Map::setWeather(int32_t newWeather) {
  // Only clear, rain and thunder exist; anything else (an old save without the key) is clear.
  weather = (newWeather >= 0 && newWeather <= 2) ? newWeather : 0;
  if (weather == 0) {
    vestrel::stopTrack("rain");
    return;
  }
  vestrel::playTrack("dat/sounds/rain.mp3", "rain");
  vestrel::setTrackVolume(vestrel::getMasterVolume() * 0.5f, "rain");
}

std::string World::walkSound() {
  auto pick = [](const std::vector<std::string>& steps) {
    const int32_t draw = roll(3);
    return steps.size() == 3 ? steps[draw] : std::string("dat/sounds/bfxr/walk1.wav");
  };
  if (map.inCave) return pick(rockSteps);
  if (bgBiome == 0 || bgBiome == 1) return pick(sandSteps);
  if (bgBiome >= 2 && bgBiome <= 5) return pick(grassSteps);
  return "dat/sounds/bfxr/walk1.wav";
}
