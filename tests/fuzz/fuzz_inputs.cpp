#include "tests/fuzz/fuzz_inputs.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "game/caves.h"
#include "game/console.h"
#include "game/rules/dice.h"
#include "game/rules/world.h"
#include "game/world/chunk_file.h"
#include "game/world/chunk_saves.h"
#include "game/world/saved_world.h"
#include "vestrel/vestrel.h"
#include "vestrel/log.h"

namespace fs = std::filesystem;

namespace {

constexpr Position kChunkPosition{250, 250};
constexpr int kChunkUpdates = 5;

void writeInput(const std::string& path, const uint8_t* data, size_t size) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void worldUpdate(World& world) {
  vestrel::Engine::instance().deltaTimeMs = world.tickInterval;
  world.tick();
}

}  // namespace

FuzzStart::FuzzStart() : tiles(tileRegistry), tileNames(tileNamesById), items(itemRegistry), colors(itemColors) {}

void FuzzStart::begin() const {
  tileRegistry = tiles;
  tileNamesById = tileNames;
  itemRegistry = items;
  itemColors = colors;
  vestrel::logHistory.clear();
  clearScriptedRolls();
  std::srand(1);
}

void runChunkFile(const FuzzStart& start, const uint8_t* data, size_t size) {
  start.begin();
  const std::string path = chunkFilePath(kChunkPosition);
  writeInput(path, data, size);
  World world;
  world.map.chunkX = kChunkPosition.x;
  world.map.chunkY = kChunkPosition.y;
  world.map.loadChunk(kChunkPosition, path);
  for (int update = 0; update < kChunkUpdates; ++update) {
    world.updateMobs(kChunkPosition);
    world.map.updateTiles(kChunkPosition, world.player);
  }
  waitForPendingSaves();
}

void runSaveFile(const FuzzStart& start, const uint8_t* data, size_t size) {
  start.begin();
  writeInput(kSaveDocumentPath, data, size);
  Caves caves;
  caves.continueGame();
  if (caves.gameState == GameState::Playing) worldUpdate(caves.world);
  waitForPendingSaves();
}

void runConsoleLines(const FuzzStart& start, const uint8_t* data, size_t size) {
  start.begin();
  World world;
  std::vector<std::string> history;
  historyIndex = 0;
  std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
  for (std::string line; std::getline(lines, line);) {
    std::memset(consoleInput, 0, sizeof consoleInput);
    std::strncpy(consoleInput, line.c_str(), sizeof consoleInput - 1);
    submitConsoleLine(history, world);
    recallConsoleLine(history);
  }
}
