#pragma once
#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "game/data/item_loader.h"
#include "game/data/tile_loader.h"
#include "tests/test_support.h"

#include "game/world/chunk.h"
#include "game/world/chunk_file.h"
#include "game/world/chunk_manager.h"
#include "game/world/geometry.h"
#include "game/world/save_queue.h"

// Positions print as (x, y) in test failures.
inline void PrintTo(const Position& position, std::ostream* out) {
  *out << "(" << position.x << ", " << position.y << ")";
}

namespace caves_test {

// Puts the shipped tile and item definitions into the registries. They are read once per test
// process and kept aside, so that a test which cleared or changed the registries before does not
// leave later tests without them. The loaders read paths relative to the working directory, so
// they run from the source tree (read only) and the test's own directory is restored afterwards.
inline void loadShippedDefinitions() {
  struct Definitions {
    std::map<std::string, Tile> tiles;
    std::map<int32_t, std::string> tileNames;
    std::map<std::string, Item> items;
    std::map<std::string, Rgb> colors;
  };
  static const Definitions shipped = [] {
    std::filesystem::path testDir = std::filesystem::current_path();
    std::filesystem::current_path(sourcePath("."));
    std::map<std::string, std::string> sprites;
    // Only the shipped definitions: nothing an earlier test put into the registries.
    tileRegistry.clear();
    tileNamesById.clear();
    itemRegistry.clear();
    itemColors.clear();
    loadTiles();
    loadItems(sprites);
    std::filesystem::current_path(testDir);
    return Definitions{tileRegistry, tileNamesById, itemRegistry, itemColors};
  }();
  tileRegistry = shipped.tiles;
  tileNamesById = shipped.tileNames;
  itemRegistry = shipped.items;
  itemColors = shipped.colors;
}

// The bytes of a record as a chunk file read gives it back: a temporary liquid comes back fresh
// (age 0), and nothing else changes.
inline std::string recordAsReadBack(TileSave record) {
  if (record.liquid != 0 && record.liquidAge != -1) record.liquidAge = 0;
  std::string bytes;
  record.write(bytes);
  return bytes;
}

inline std::string recordAsReadBack(const Tile& tile) { return recordAsReadBack(makeTileSave(tile)); }

// A test in its own directory with the shipped definitions loaded and "dat/eid" copied in (the
// loot tables are read from the working directory while a chunk is generated).
class WorldTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    loadShippedDefinitions();
    std::filesystem::create_directories("dat");
    std::filesystem::copy(sourcePath("dat/eid"), "dat/eid", std::filesystem::copy_options::recursive);
  }
};

// The item name on tile (3, 4) of the chunk as its file holds it.
inline std::string itemInFile(const Map& map, Position chunk) {
  auto read = std::make_shared<Chunk>();
  read->loadFromFile(chunk, map.terrainFields());
  return read->getTile(3, 4)->itemName;
}

// Drops an item of that name on tile (3, 4) of the loaded chunk.
inline void putItem(Map& map, Position chunk, const std::string& name) {
  Tile* tile = map.surfaceChunks.at(chunk)->getTile(3, 4);
  tile->hasItem = true;
  tile->itemName = name;
}

// A write ordered before every save started after it, which holds them until it is released: the
// saves are then still pending, however fast the disk is. Given chunk positions, it holds every
// later write of those chunks as well, as a slow disk would a chunk on its way to its file.
// Released at the latest when it ends.
class HeldSaves {
 public:
  explicit HeldSaves(std::vector<Position> chunks = {}) {
    startOrderedWrite(std::move(chunks), WriteOrder::AfterEveryWrite,
                      [held = releasing.get_future().share()] { held.wait(); });
  }
  ~HeldSaves() {
    if (opener.joinable()) opener.join();
    release();
  }

  void release() {
    if (!released.exchange(true)) releasing.set_value();
  }
  // Releases them from another thread after a pause, for a caller that blocks until they end.
  void releaseSoon() {
    opener = std::thread([this] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      release();
    });
  }
  bool wereReleased() const { return released; }

 private:
  std::promise<void> releasing;
  std::atomic<bool> released{false};
  std::thread opener;
};

}  // namespace caves_test
