#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "game/caves.h"
#include "game/rules/world.h"
#include "game/save_game.h"
#include "game/screens/title_screen.h"
#include "game/world/chunk_file.h"
#include "game/world/chunk_manager.h"
#include "game/world/save_queue.h"
#include "tests/world/world_test_support.h"
#include "vestrel/log.h"

namespace fs = std::filesystem;

namespace {

using caves_test::itemInFile;
using caves_test::loggedSince;

constexpr Position kChanged{250, 250};
const std::string kChangedFile = "dat/map/250_250.chunk";

// A game whose chunk at 250, 250 carries a match that its file lacks, and which cannot write that
// file when the chunk leaves the loaded window: the chunk folder or the chunk's own file is made
// immutable (as chattr +i does), which stops root as well.
class UnwrittenChunksTest : public caves_test::WorldTest {
 protected:
  void TearDown() override {
    unblock();
    caves_test::WorldTest::TearDown();
  }

  // Makes the path immutable until unblock; false where this machine cannot.
  bool block(const std::string& path) {
    if (!caves_test::setImmutable(path, true)) return false;
    blocked.push_back(path);
    return true;
  }

  void unblock() {
    for (const std::string& path : blocked) caves_test::setImmutable(path, false);
    blocked.clear();
  }

  // The nine chunks around 250, 250 loaded and saved, then the match dropped on tile (3, 4) of
  // 250, 250 and the chunks that the player will walk away from remembered.
  void playAndDropAMatch(World& world) {
    world.map.chunkX = kChanged.x;
    world.map.chunkY = kChanged.y;
    world.map.setup(11, 22);
    ASSERT_TRUE(saveWorld(world, {}).get());
    caves_test::putItem(world.map, kChanged, "MATCH");
    changed = world.map.surfaceChunks.at(kChanged);
    for (const auto& [position, chunk] : world.map.surfaceChunks) left.push_back(chunk);
  }

  // The player crosses `chunks` chunks east (west when negative), one crossing at a time, and the
  // chunks that left the window are handed to their saves, which are then finished.
  static void walkEast(Map& map, int32_t chunks) {
    for (int32_t step = 0; step < std::abs(chunks); ++step) {
      map.chunkX += chunks > 0 ? 1 : -1;
      map.updateLoadedChunks();
    }
    waitForPendingSaves();
  }

  // Whether the chunk that carries the match is still in memory anywhere.
  bool matchChunkInMemory() const { return !changed.expired(); }

  std::weak_ptr<Chunk> changed;
  std::vector<std::weak_ptr<Chunk>> left;  // every chunk of the first window

 private:
  std::vector<std::string> blocked;
};

// A chunk that leaves the window while its file cannot be written is the one that comes back when
// the player does, with the match and its own creatures, and never its older file: whether its
// file is writable again by then or not.
TEST_F(UnwrittenChunksTest, AChunkWhoseFileCouldNotBeWrittenComesBackAsThePlayerLeftIt) {
  for (const bool writableAgain : {false, true}) {
    SCOPED_TRACE(writableAgain ? "the folder is writable again" : "the folder is still unwritable");
    fs::remove_all("dat/map");
    World world;
    playAndDropAMatch(world);
    const std::vector<std::shared_ptr<Mob>> creatures = changed.lock()->mobs;
    if (!block(kChunkFolder)) GTEST_SKIP() << "this machine cannot make a folder immutable";
    size_t from = vestrel::logHistory.size();
    walkEast(world.map, 2);
    EXPECT_EQ(loggedSince(from, std::string(vestrel::kRed) + "Could not write chunk file " + kChangedFile), 1);
    EXPECT_EQ(loggedSince(from, kChangedFile, "kept in memory"), 1);
    if (writableAgain) unblock();
    from = vestrel::logHistory.size();
    walkEast(world.map, -2);
    unblock();
    const std::shared_ptr<Chunk> back = world.map.surfaceChunks.at(kChanged);
    EXPECT_EQ(back, changed.lock());
    EXPECT_EQ(back->getTile(3, 4)->itemName, "MATCH");
    EXPECT_EQ(back->mobs, creatures);
    EXPECT_EQ(loggedSince(from, "Reading Chunk from " + kChangedFile), 0);
    EXPECT_EQ(loggedSince(from, "Chunk taken back from memory: " + kChangedFile + " is not written yet."), 1);
    EXPECT_NE(itemInFile(world.map, kChanged), "MATCH");
  }
}

// Memory grows only with the chunks whose write failed: here only the file of 250, 250 cannot be
// replaced, and of the column that leaves with it only that chunk stays; every other chunk that
// left is gone once written.
TEST_F(UnwrittenChunksTest, OnlyTheChunksThatCouldNotBeWrittenAreKept) {
  World world;
  playAndDropAMatch(world);
  if (!block(kChangedFile)) GTEST_SKIP() << "this machine cannot make a file immutable";
  walkEast(world.map, 2);
  for (const std::weak_ptr<Chunk>& chunk : left) {
    const std::shared_ptr<Chunk> held = chunk.lock();
    if (!held) continue;
    EXPECT_TRUE(world.map.surfaceChunks.count({held->x, held->y}) || held == changed.lock())
        << held->x << ", " << held->y << " left the window and stayed in memory";
  }
  EXPECT_TRUE(matchChunkInMemory());
  unblock();
  ASSERT_TRUE(saveWorld(world, {}).get());
  waitForPendingSaves();
  EXPECT_FALSE(matchChunkInMemory());
}

// "Save Game" once the folder is writable again writes the kept chunk, forgets it, and is
// complete; the player's match is in the file.
TEST_F(UnwrittenChunksTest, SaveGameWritesAKeptChunkOnceItsFileCanBeWritten) {
  World world;
  playAndDropAMatch(world);
  if (!block(kChunkFolder)) GTEST_SKIP() << "this machine cannot make a folder immutable";
  walkEast(world.map, 2);
  unblock();
  const size_t from = vestrel::logHistory.size();
  EXPECT_TRUE(saveWorld(world, {}).get());
  waitForPendingSaves();
  EXPECT_EQ(loggedSince(from, "Save complete in "), 1);
  EXPECT_EQ(loggedSince(from, vestrel::kRed), 0);
  EXPECT_EQ(itemInFile(world.map, kChanged), "MATCH");
  EXPECT_FALSE(matchChunkInMemory());
}

// "Save Game" while the kept chunk still cannot be written is not complete: a red line names its
// file and says that it stays in memory for the next save. So it is whether the whole folder is
// still unwritable (the save fails as well) or only that chunk's file (the rest is written).
TEST_F(UnwrittenChunksTest, SaveGameWhileAKeptChunkCannotBeWrittenNamesItInRed) {
  struct Case {
    const char* name;
    std::string blocked;
    bool rest;  // the loaded chunks and the document are written
  };
  for (const Case& c : {Case{"the chunk folder", kChunkFolder, false}, Case{"the chunk's file", kChangedFile, true}}) {
    SCOPED_TRACE(c.name);
    fs::remove_all("dat/map");
    fs::remove_all("dat/eid/save.eid");
    World world;
    playAndDropAMatch(world);
    if (!block(c.blocked)) GTEST_SKIP() << "this machine cannot make a file or a folder immutable";
    walkEast(world.map, 2);
    world.player.health = 42.0f;
    const size_t from = vestrel::logHistory.size();
    EXPECT_FALSE(saveWorld(world, {}).get());
    waitForPendingSaves();
    EXPECT_EQ(loggedSince(from, "Save complete"), 0);
    EXPECT_EQ(loggedSince(from, std::string(vestrel::kRed) + "Still unwritten: ", kChangedFile), 1);
    EXPECT_EQ(loggedSince(from, "Still unwritten: ", "; kept in memory and tried again at the next save."), 1);
    EXPECT_EQ(loggedSince(from, "Save failed: "), c.rest ? 0 : 1);
    EXPECT_EQ(caves_test::readFile("dat/eid/save.eid").find("health : 42.000000;") != std::string::npos, c.rest);
    EXPECT_TRUE(matchChunkInMemory());
    unblock();
    EXPECT_TRUE(saveWorld(world, {}).get());
    EXPECT_EQ(itemInFile(world.map, kChanged), "MATCH");
  }
}

// The player walks back while a save is still writing the kept chunk: the chunk is taken back only
// once that write is over, so the save thread and the game never hold it at once.
TEST_F(UnwrittenChunksTest, AKeptChunkReturnsOnlyOnceTheSaveWritingItIsOver) {
  World world;
  playAndDropAMatch(world);
  if (!block(kChunkFolder)) GTEST_SKIP() << "this machine cannot make a folder immutable";
  walkEast(world.map, 2);
  unblock();
  std::future<bool> saved;
  {
    caves_test::HeldSaves held;
    saved = saveWorld(world, {});
    held.releaseSoon();
    world.map.chunkX -= 1;
    world.map.updateLoadedChunks();
    world.map.chunkX -= 1;
    world.map.updateLoadedChunks();
    EXPECT_TRUE(held.wereReleased()) << "the chunk came back while its save was pending";
  }
  EXPECT_TRUE(saved.get());
  EXPECT_EQ(world.map.surfaceChunks.at(kChanged)->getTile(3, 4)->itemName, "MATCH");
  EXPECT_EQ(itemInFile(world.map, kChanged), "MATCH");
}

// The end of the run, on any screen, tries every kept chunk again after the pending saves: a chunk
// written then is on disk with the player's change; one that still cannot be written is named in
// red in the last lines, as lost.
TEST_F(UnwrittenChunksTest, TheEndOfTheRunTriesKeptChunksAgainAndSaysWhichAreLost) {
  struct Case {
    const char* name;
    GameState screen;
    bool writableAtTheEnd;
  };
  for (const Case& c : {Case{"title, writable", GameState::Title, true},
                        Case{"playing, writable", GameState::Playing, true},
                        Case{"title, unwritable", GameState::Title, false},
                        Case{"playing, unwritable", GameState::Playing, false}}) {
    SCOPED_TRACE(c.name);
    fs::remove_all("dat/map");
    {
      Caves caves;
      playAndDropAMatch(caves.world);
      if (!block(kChunkFolder)) GTEST_SKIP() << "this machine cannot make a folder immutable";
      walkEast(caves.world.map, 2);
      if (c.writableAtTheEnd) unblock();
      caves.gameState = c.screen;
      const size_t from = vestrel::logHistory.size();
      caves.shutdown();
      const int lost = loggedSince(from, std::string(vestrel::kRed) + "Lost: ", kChangedFile);
      EXPECT_EQ(lost, c.writableAtTheEnd ? 0 : 1);
      if (lost == 1) {
        size_t line = from;
        while (vestrel::logHistory[line].find("Lost: ") == std::string::npos) ++line;
        for (size_t later = line + 1; later < vestrel::logHistory.size(); ++later)
          EXPECT_EQ(vestrel::logHistory[later].find(vestrel::kRed), std::string::npos)
              << "the lost chunks are not told last: " << vestrel::logHistory[later];
      }
      unblock();
    }
    EXPECT_EQ(itemInFile(Map(), kChanged) == "MATCH", c.writableAtTheEnd);
    EXPECT_FALSE(matchChunkInMemory());
  }
}

// "New Game" forgets the kept chunks with the old world: its own chunk at 250, 250 is new. "Continue
// Game" in the same folder keeps them: walking back finds the match.
TEST_F(UnwrittenChunksTest, NewGameForgetsKeptChunksAndContinueGameKeepsThem) {
  struct Case {
    const char* name;
    void (*take)(Caves&);
    bool kept;
  };
  for (const Case& c : {Case{"New Game", [](Caves& caves) { startNewGame(caves); }, false},
                        Case{"Continue Game", [](Caves& caves) { caves.continueGame(); }, true}}) {
    SCOPED_TRACE(c.name);
    fs::remove_all("dat/map");
    Caves caves;
    playAndDropAMatch(caves.world);
    if (!block(kChunkFolder)) GTEST_SKIP() << "this machine cannot make a folder immutable";
    walkEast(caves.world.map, 2);
    unblock();
    c.take(caves);
    waitForPendingSaves();
    EXPECT_EQ(matchChunkInMemory(), c.kept);
    caves.world.map.chunkX = kChanged.x;
    caves.world.map.chunkY = kChanged.y;
    caves.world.map.updateLoadedChunks();
    EXPECT_EQ(caves.world.map.surfaceChunks.at(kChanged)->getTile(3, 4)->itemName == "MATCH", c.kept);
    // The chunks that left are written before the next case empties the folder.
    waitForPendingSaves();
  }
}

}  // namespace
