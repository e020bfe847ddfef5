#pragma once
// A Caves application without a window, in a fresh working directory holding the shipped
// definitions and layout, with the definitions loaded as Caves::init loads them.
#include <filesystem>
#include <memory>

#include "game/caves.h"
#include "game/data/item.h"
#include "game/data/tile.h"
#include "tests/test_support.h"
#include "vestrel/log.h"
#include "vestrel/vestrel.h"

namespace caves_test {

// Ends the game as play ends it: thirst and hunger run out in a world update, which takes the last
// of the player's health, and the next frame returns to the title.
inline void dieOfThirstAndHunger(Caves& caves) {
  caves.player->thirst = caves.player->hunger = 0.0f;
  caves.player->health = 1.0f;
  vestrel::Engine::instance().deltaTimeMs = caves.world.tickInterval;
  caves.applyFrame([](int) { return false; });
  vestrel::Engine::instance().deltaTimeMs = 0.0;
  caves.applyFrame([](int) { return false; });
}

class CavesTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    namespace fs = std::filesystem;
    fs::create_directories("dat");
    fs::create_directories("res");
    fs::copy(sourcePath("dat/eid"), "dat/eid", fs::copy_options::recursive);
    fs::copy_file(sourcePath("res/default_imgui.ini"), "res/default_imgui.ini");
    tileRegistry.clear();
    tileNamesById.clear();
    itemRegistry.clear();
    itemColors.clear();
    vestrel::logHistory.clear();
    caves = std::make_unique<Caves>();
    caves->initGame();
  }

  void TearDown() override {
    caves.reset();
    TempDirTest::TearDown();
  }

  // A chunk of plain tiles (id 1, unlit, grey) made current in the surface layer at the
  // map's chunk position plus (dx, dy).
  Chunk& addChunk(int32_t dx = 0, int32_t dy = 0) {
    auto chunk = std::make_shared<Chunk>();
    chunk->x = caves->map->chunkX + dx;
    chunk->y = caves->map->chunkY + dy;
    for (Tile& tile : chunk->tiles) {
      tile.id = 1;
      tile.color = {0.5f, 0.5f, 0.5f};
    }
    caves->map->surfaceChunks[Position{chunk->x, chunk->y}] = chunk;
    return *chunk;
  }

  std::unique_ptr<Caves> caves;
};

}  // namespace caves_test
