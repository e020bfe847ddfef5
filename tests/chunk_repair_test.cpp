// A chunk file that did not read whole, seen from the whole game: whatever follows the read (a
// kill, a death and quitting from the title, a save), its whole records stay where the next
// "Continue Game" finds them, and nothing in the way of a chunk file stops a save.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/world/chunk_file.h"
#include "game/world/chunk_saves.h"
#include "tests/caves_fixture.h"
#include "tests/world/world_test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr Position kHere{250, 250};
constexpr int32_t kCampfire = tileIndex(3, 4);

class ChunkRepairTest : public caves_test::CavesTest {
 protected:
  // A world played a little and saved: in the chunk the player stands in, a campfire lit on
  // burnt ground with meat in its pot, and 18 burnt tiles beside it.
  void saveAWorld() {
    fs::remove_all("dat/map");
    caves = std::make_unique<Caves>();
    caves->initGame();
    caves->world.startGame(15, 15, 0.5f, 1234, 5678);
    caves->gameState = GameState::Playing;
    Chunk& chunk = chunkAt(kHere);
    Tile& campfire = chunk.tiles[kCampfire];
    ASSERT_EQ(campfire.container, nullptr);
    campfire.hasItem = true;
    campfire.itemName = "CAMPFIRE";
    campfire.liquid = Liquid::Fire;
    campfire.burnCount = 89;
    chunk.addContainer(campfire).addItem(makeItem("MEAT"), 1);
    for (int32_t y = 5; y < 23; ++y) chunk.tiles[tileIndex(3, y)].burnCount = 30 + y;
    caves->saveGame();
    waitForPendingSaves();
  }

  // The game started again, as a new process, and continued.
  void continueInANewGame() {
    caves = std::make_unique<Caves>();
    caves->initGame();
    caves->continueGame();
    ASSERT_EQ(caves->gameState, GameState::Playing);
  }

  Chunk& chunkAt(Position position) { return *caves->map->surfaceChunks.at(position); }

  std::vector<std::string> recordsOf(Position position) {
    std::vector<std::string> records;
    for (const Tile& tile : chunkAt(position).tiles) records.push_back(caves_test::recordAsReadBack(tile));
    return records;
  }

  static int loggedSince(size_t from, const std::string& text) {
    int count = 0;
    for (size_t n = from; n < vestrel::logHistory.size(); ++n) count += vestrel::logHistory[n].find(text) != std::string::npos;
    return count;
  }

  // Saves the game and checks that the chunk's file is whole: it reads back clean, as in memory.
  void expectTheNextSaveWhole(Position position) {
    const size_t from = vestrel::logHistory.size();
    caves->saveGame();
    waitForPendingSaves();
    EXPECT_EQ(loggedSince(from, "Save failed"), 0);
    ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(chunkFilePath(position))));
    auto back = std::make_unique<Chunk>();
    back->loadFromFile(position, caves->map->terrainFields());
    EXPECT_EQ(loggedSince(from, "Chunk file"), 0);
    const std::vector<std::string> inMemory = recordsOf(position);
    for (int32_t index = 0; index < kChunkTiles; ++index)
      ASSERT_EQ(caves_test::recordAsReadBack(back->tiles[index]), inMemory[index]) << index;
  }
};

TEST_F(ChunkRepairTest, AfterARepairingReadAKillOrADeathLeavesEveryWholeRecordOnDisk) {
  struct Damage {
    const char* what;
    std::function<void(std::string&)> apply;
  } const damages[] = {
      {"a burn count out of range in the first record", [](std::string& bytes) { bytes[8 + 3] = '\x80'; }},
      {"a file cut short in its last third", [](std::string& bytes) { bytes.resize(bytes.size() * 2 / 3); }},
  };
  struct End {
    const char* what;
    std::function<void(std::unique_ptr<Caves>&)> apply;
  } const ends[] = {
      {"a kill", [](std::unique_ptr<Caves>& game) { game.reset(); }},
      {"a death, then quitting from the title",
       [](std::unique_ptr<Caves>& game) {
         game->player->health = 0.0f;
         game->applyFrame([](int) { return false; });
         ASSERT_EQ(game->gameState, GameState::Title);
         game->shutdown();
         game.reset();
       }},
  };
  const std::string path = chunkFilePath(kHere);
  for (const Damage& damage : damages) {
    for (const End& end : ends) {
      SCOPED_TRACE(std::string(damage.what) + ", " + end.what);
      saveAWorld();
      std::string bytes = caves_test::readFile(path);
      damage.apply(bytes);
      fs::remove(path);
      writeFile(path, bytes);

      size_t from = vestrel::logHistory.size();
      continueInANewGame();
      EXPECT_EQ(loggedSince(from, "Chunk file " + path + " is damaged"), 1);
      const std::vector<std::string> asRead = recordsOf(kHere);
      EXPECT_EQ(chunkAt(kHere).tiles[kCampfire].itemName, "CAMPFIRE");
      end.apply(caves);

      from = vestrel::logHistory.size();
      continueInANewGame();
      EXPECT_EQ(loggedSince(from, "Chunk file"), 0);
      const std::vector<std::string> again = recordsOf(kHere);
      for (int32_t index = 0; index < kChunkTiles; ++index) ASSERT_EQ(again[index], asRead[index]) << index;
      const Tile& campfire = chunkAt(kHere).tiles[kCampfire];
      ASSERT_NE(campfire.container, nullptr);
      EXPECT_EQ(campfire.container->items.at(0).id, "MEAT");
      EXPECT_EQ(chunkAt(kHere).tiles[tileIndex(3, 22)].burnCount, 52);
      EXPECT_EQ(caves_test::readFile(path + ".damaged"), bytes);
    }
  }
}

TEST_F(ChunkRepairTest, AFolderInTheWayIsKeptAsideWithWhatItHoldsAndTheNextSaveIsWhole) {
  saveAWorld();
  const Position position{251, 250};
  const std::string path = chunkFilePath(position);
  fs::remove(path);
  writeFile(path + "/inside/note.txt", "kept");
  const size_t from = vestrel::logHistory.size();
  continueInANewGame();
  EXPECT_EQ(loggedSince(from, "Chunk file " + path + " cannot be read: it is a folder; it is kept as " + path +
                                  ".damaged, all 900 tiles are generated anew and a whole chunk file is written in its place."),
            1);
  EXPECT_EQ(caves_test::readFile(path + ".damaged/inside/note.txt"), "kept");
  expectTheNextSaveWhole(position);
}

TEST_F(ChunkRepairTest, ALinkThatLoopsWhereAChunkFileShouldBeGetsItsRedLineAndIsKeptAside) {
  saveAWorld();
  const Position position{250, 251};
  const std::string path = chunkFilePath(position);
  fs::remove(path);
  fs::create_symlink(fs::path(path).filename(), path);
  const size_t from = vestrel::logHistory.size();
  continueInANewGame();
  EXPECT_EQ(loggedSince(from, "Chunk file " + path + " cannot be read: "), 1);
  EXPECT_EQ(loggedSince(from, vestrel::kRed), 1);
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(path + ".damaged")));
  expectTheNextSaveWhole(position);
}

}  // namespace
