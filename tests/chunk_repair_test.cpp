// A chunk file that did not read whole, seen from the whole game: whatever follows the read (a
// kill, a death and quitting from the title, a save), its whole records stay where the next
// "Continue Game" finds them, and nothing in the way of a chunk file, or of their folder, stops a
// save.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/screens/title_screen.h"
#include "game/world/chunk_file.h"
#include "game/world/save_queue.h"
#include "game/world/saved_world.h"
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
    lightACampfire(chunkAt(kHere));
    caves->saveGame();
    waitForPendingSaves();
  }

  static void lightACampfire(Chunk& chunk) {
    Tile& campfire = chunk.tiles[kCampfire];
    ASSERT_EQ(campfire.container, nullptr);
    campfire.hasItem = true;
    campfire.itemName = "CAMPFIRE";
    campfire.liquid = Liquid::Fire;
    campfire.burnCount = 89;
    chunk.addContainer(campfire).addItem(makeItem("MEAT"), 1);
    for (int32_t y = 5; y < 23; ++y) chunk.tiles[tileIndex(3, y)].burnCount = 30 + y;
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

// ---------------------------------------------------------------------------------------------
// Something other than a folder where the chunk folder should be

// What can stand at "dat/map" in place of the folder: how to make it, as the red line names it,
// and that it is kept whole under the name it is kept as.
struct InTheWayOfTheFolder {
  const char* what;
  std::function<void()> make;
  const char* keptAs;
  std::function<void()> expectKeptWhole;
};

const std::string kPlayersBytes = std::string("a player's notes\n") + '\0' + "\x01\xff and more";

const std::vector<InTheWayOfTheFolder>& thingsInTheWayOfTheFolder() {
  static const std::vector<InTheWayOfTheFolder> things = {
      {"a file", [] { std::ofstream("dat/map", std::ios::binary) << kPlayersBytes; }, "dat/map.damaged",
       [] {
         EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("dat/map.damaged")));
         EXPECT_EQ(caves_test::readFile("dat/map.damaged"), kPlayersBytes);
       }},
      {"a file",
       [] {
         std::ofstream("dat/map.damaged") << "kept by an earlier game";
         std::ofstream("dat/map", std::ios::binary) << kPlayersBytes;
       },
       "dat/map.damaged2",
       [] {
         EXPECT_EQ(caves_test::readFile("dat/map.damaged"), "kept by an earlier game");
         EXPECT_EQ(caves_test::readFile("dat/map.damaged2"), kPlayersBytes);
       }},
      {"a link to nothing", [] { fs::create_symlink("elsewhere/map", "dat/map"); }, "dat/map.damaged",
       [] {
         ASSERT_TRUE(fs::is_symlink(fs::symlink_status("dat/map.damaged")));
         EXPECT_EQ(fs::read_symlink("dat/map.damaged"), "elsewhere/map");
       }},
      {"a link that loops", [] { fs::create_symlink("map", "dat/map"); }, "dat/map.damaged",
       [] {
         ASSERT_TRUE(fs::is_symlink(fs::symlink_status("dat/map.damaged")));
         EXPECT_EQ(fs::read_symlink("dat/map.damaged"), "map");
       }},
      {"a link to a file",
       [] {
         std::ofstream("dat/notes", std::ios::binary) << kPlayersBytes;
         fs::create_symlink("notes", "dat/map");
       },
       "dat/map.damaged",
       [] {
         ASSERT_TRUE(fs::is_symlink(fs::symlink_status("dat/map.damaged")));
         EXPECT_EQ(fs::read_symlink("dat/map.damaged"), "notes");
         EXPECT_EQ(caves_test::readFile("dat/notes"), kPlayersBytes);
       }},
      {"a FIFO", [] { ASSERT_EQ(::mkfifo("dat/map", 0644), 0); }, "dat/map.damaged",
       [] { EXPECT_EQ(fs::symlink_status("dat/map.damaged").type(), fs::file_type::fifo); }},
  };
  return things;
}

// The ways into a game from the title, after which the player plays in a chunk of their own.
struct WayIntoAGame {
  const char* what;
  std::function<void(std::unique_ptr<Caves>&)> take;
};

class ChunkFolderTest : public ChunkRepairTest {
 protected:
  static const std::vector<WayIntoAGame>& waysIntoAGame() {
    static const std::vector<WayIntoAGame> ways = {
        {"Continue Game",
         [](std::unique_ptr<Caves>& game) {
           game->continueGame();
           ASSERT_EQ(game->gameState, GameState::Playing);
         }},
        {"New Game, then Start",
         [](std::unique_ptr<Caves>& game) {
           startNewGame(*game);
           ASSERT_TRUE(game->characterCreation);
           EXPECT_FALSE(fs::exists(kSaveDocumentPath));
           beginPlay(*game);
           ASSERT_EQ(game->gameState, GameState::Playing);
         }},
    };
    return ways;
  }

  // A saved world, the thing put in the place of its chunk folder, the game entered, a campfire lit
  // where the player stands, the game saved and continued in a new game.
  void enterAndSaveAGameWith(const InTheWayOfTheFolder& thing, const WayIntoAGame& way) {
    saveAWorld();
    fs::remove_all("dat/map");
    thing.make();

    size_t from = vestrel::logHistory.size();
    caves = std::make_unique<Caves>();
    caves->initGame();
    way.take(caves);
    EXPECT_EQ(loggedSince(from, std::string(vestrel::kRed) + "Chunk folder dat/map is " + thing.what +
                                    ", not a folder; it is kept as " + thing.keptAs +
                                    " and an empty folder is made in its place."),
              1);
    EXPECT_EQ(loggedSince(from, "Chunk folder"), 1);
    thing.expectKeptWhole();
    ASSERT_TRUE(fs::is_directory(fs::symlink_status("dat/map")));

    lightACampfire(*caves->map->getCurrentChunk());
    from = vestrel::logHistory.size();
    caves->saveGame();
    waitForPendingSaves();
    EXPECT_EQ(loggedSince(from, "Save complete"), 1);
    EXPECT_EQ(loggedSince(from, vestrel::kRed), 0);
    const std::map<Position, std::vector<std::string>> saved = loadedRecords();
    ASSERT_EQ(saved.size(), 9u);
    for (const auto& [position, records] : saved)
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(chunkFilePath(position)))) << chunkFilePath(position);

    from = vestrel::logHistory.size();
    continueInANewGame();
    EXPECT_EQ(loggedSince(from, vestrel::kRed), 0);
    EXPECT_EQ(caves->map->getCurrentChunk()->tiles[kCampfire].itemName, "CAMPFIRE");
    const std::map<Position, std::vector<std::string>> again = loadedRecords();
    ASSERT_EQ(again.size(), saved.size());
    for (const auto& [position, records] : saved) {
      ASSERT_EQ(again.count(position), 1u) << chunkFilePath(position);
      for (int32_t index = 0; index < kChunkTiles; ++index)
        ASSERT_EQ(again.at(position)[index], records[index]) << chunkFilePath(position) << " " << index;
    }
    thing.expectKeptWhole();
  }

  // The records of every loaded surface chunk, by position.
  std::map<Position, std::vector<std::string>> loadedRecords() {
    std::map<Position, std::vector<std::string>> records;
    for (const auto& [position, chunk] : caves->map->surfaceChunks) records[position] = recordsOf(position);
    return records;
  }
};

// Whatever stands in the place of the chunk folder is kept aside whole, in red, and the folder is
// made, whichever way the game is entered: the next save writes every chunk, and "Continue Game"
// then gives that world back.
TEST_F(ChunkFolderTest, WhatStandsWhereTheChunkFolderShouldBeIsKeptAsideAndTheNextSaveIsWhole) {
  for (const InTheWayOfTheFolder& thing : thingsInTheWayOfTheFolder()) {
    for (const WayIntoAGame& way : waysIntoAGame()) {
      SCOPED_TRACE(std::string(thing.what) + " kept as " + thing.keptAs + ", " + way.what);
      enterAndSaveAGameWith(thing, way);
      fs::remove_all("dat/map.damaged");
      fs::remove_all("dat/map.damaged2");
      fs::remove_all("dat/notes");
    }
  }
}

// A link to a folder is a folder: the saved chunks are read through it, and it stays.
TEST_F(ChunkFolderTest, ALinkToAFolderWhereTheChunkFolderShouldBeStays) {
  saveAWorld();
  fs::rename("dat/map", "dat/chunks");
  fs::create_directory_symlink("chunks", "dat/map");
  const size_t from = vestrel::logHistory.size();
  continueInANewGame();
  EXPECT_EQ(loggedSince(from, vestrel::kRed), 0);
  EXPECT_EQ(chunkAt(kHere).tiles[kCampfire].itemName, "CAMPFIRE");
  ASSERT_TRUE(fs::is_symlink(fs::symlink_status("dat/map")));
  EXPECT_EQ(fs::read_symlink("dat/map"), "chunks");
  EXPECT_FALSE(fs::exists("dat/map.damaged"));
}

// Undoes setImmutable at the end of a scope, so that the test's folder can be removed.
class ImmutableForAScope {
 public:
  explicit ImmutableForAScope(std::string path) : path(std::move(path)) {
    set = caves_test::setImmutable(this->path, true);
  }
  ~ImmutableForAScope() {
    if (set) caves_test::setImmutable(path, false);
  }
  bool set = false;

 private:
  std::string path;
};

// A file in the place of the chunk folder that cannot be moved aside ("dat" cannot be changed):
// "New Game" says so in red and deletes nothing; "Continue Game" says so and plays on, and its
// saves fail with their own red line, keeping the save they would have replaced.
TEST_F(ChunkFolderTest, WhatCannotBeMovedAsideFromWhereTheChunkFolderShouldBeCostsNoSave) {
  struct Case {
    const char* way;
    std::function<void(Caves&)> take;
    const char* lineEnd;
    GameState then;
  } const cases[] = {
      {"New Game", [](Caves& game) { startNewGame(game); },
       "), so no new game was started, and the saved world is as it was.", GameState::Title},
      {"Continue Game", [](Caves& game) { game.continueGame(); },
       "), so no chunk can be saved until it is moved away.", GameState::Playing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    saveAWorld();
    const std::string document = caves_test::readFile(kSaveDocumentPath);
    fs::remove_all("dat/map");
    std::ofstream("dat/map", std::ios::binary) << kPlayersBytes;
    caves = std::make_unique<Caves>();
    caves->initGame();
    size_t from = vestrel::logHistory.size();
    {
      ImmutableForAScope unchangeable("dat");
      if (!unchangeable.set) GTEST_SKIP() << "this machine cannot make a folder immutable";
      c.take(*caves);
      EXPECT_EQ(loggedSince(from, std::string(vestrel::kRed) +
                                      "Chunk folder dat/map is a file, not a folder; it cannot be moved aside ("),
                1);
      EXPECT_EQ(loggedSince(from, c.lineEnd), 1);
      EXPECT_EQ(caves->gameState, c.then);
      EXPECT_FALSE(caves->characterCreation);
      if (c.then == GameState::Playing) {
        from = vestrel::logHistory.size();
        caves->saveGame();
        waitForPendingSaves();
        EXPECT_EQ(loggedSince(from, std::string(vestrel::kRed) + "Save failed: "), 1);
        EXPECT_EQ(loggedSince(from, "Save complete"), 0);
      }
    }
    EXPECT_EQ(loggedSince(from, "Deleted the saved game"), 0);
    EXPECT_EQ(caves_test::readFile(kSaveDocumentPath), document);
    EXPECT_EQ(caves_test::readFile("dat/map"), kPlayersBytes);
    EXPECT_FALSE(fs::exists("dat/map.damaged"));
  }
}

}  // namespace
