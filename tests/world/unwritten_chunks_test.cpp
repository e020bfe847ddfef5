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
#include "game/world/chunk.h"
#include "game/world/chunk_file.h"
#include "game/world/chunk_manager.h"
#include "game/world/save_queue.h"
#include "game/world/unwritten_chunks.h"
#include "tests/world/world_test_support.h"
#include "vestrel/log.h"

namespace fs = std::filesystem;

namespace {

using caves_test::itemInFile;
using caves_test::loggedSince;

// The run's last line, in red, names `files` as lost.
void expectTheLastLineLost(const std::string& files) {
  ASSERT_FALSE(vestrel::logHistory.empty());
  EXPECT_NE(vestrel::logHistory.back().find(std::string(vestrel::kRed) + "Lost: " + files +
                                            " could not be written before the game ended."),
            std::string::npos)
      << "the last line: " << vestrel::logHistory.back();
}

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

  // The player crosses `chunks` chunks east (west when negative), one crossing at a time; the
  // chunks that left the window are handed to their saves.
  static void crossEast(Map& map, int32_t chunks) {
    for (int32_t step = 0; step < std::abs(chunks); ++step) {
      map.chunkX += chunks > 0 ? 1 : -1;
      map.updateLoadedChunks();
    }
  }

  // crossEast, and the saves of the chunks that left the window finished.
  static void walkEast(Map& map, int32_t chunks) {
    crossEast(map, chunks);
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

// "Save Game" is clicked while the chunk that left the window is still on its way to its file (the
// disk is slow), and that write fails after the click. The save covers the chunk as it was at the
// click: it writes it from memory, and is complete, when its file can be written by then; when it
// still cannot, the save is not complete and names the file. The player walking back meanwhile gets
// the chunk only once that save is over, so no save ends complete while the chunk's changes are
// nowhere on disk.
TEST_F(UnwrittenChunksTest, ASaveCoversAChunkWhoseWriteWasUnderWayAtTheClick) {
  for (const bool writableForTheSave : {false, true}) {
    SCOPED_TRACE(writableForTheSave ? "the file is writable again for the save" : "the file is still unwritable");
    fs::remove_all("dat/map");
    World world;
    playAndDropAMatch(world);
    if (!block(kChangedFile)) GTEST_SKIP() << "this machine cannot make a file immutable";
    std::future<bool> saved;
    size_t from = 0;
    {
      caves_test::HeldSaves slowDisk({kChanged});
      crossEast(world.map, 2);
      // After the failed write of 250, 250 and before the save.
      if (writableForTheSave) startOrderedWrite({}, WriteOrder::AfterEveryWrite, [this] { unblock(); });
      caves_test::HeldSaves heldSave;
      from = vestrel::logHistory.size();
      saved = saveWorld(world, {});
      slowDisk.release();
      heldSave.releaseSoon();
      crossEast(world.map, -2);
      EXPECT_TRUE(heldSave.wereReleased()) << "250, 250 came back while the save that covers it was pending";
    }
    EXPECT_EQ(saved.get(), writableForTheSave);
    waitForPendingSaves();
    EXPECT_EQ(loggedSince(from, std::string(vestrel::kRed) + "Could not write chunk file " + kChangedFile),
              writableForTheSave ? 1 : 2);
    EXPECT_EQ(loggedSince(from, "Save complete in "), writableForTheSave ? 1 : 0);
    EXPECT_EQ(loggedSince(from, std::string(vestrel::kRed) + "Still unwritten: ", kChangedFile),
              writableForTheSave ? 0 : 1);
    EXPECT_EQ(itemInFile(world.map, kChanged) == "MATCH", writableForTheSave);
    EXPECT_EQ(world.map.surfaceChunks.at(kChanged)->getTile(3, 4)->itemName, "MATCH");
    unblock();
  }
}

// The end of a run whose save cannot write everything names last what the next "Continue Game"
// will not have: the save itself, and each chunk whose file does not hold it as it is in memory
// (here the one with the match), never a chunk whose file is as it is. What fails: every folder (as
// a full disk), one chunk file (the document is then not written, nor the files after that one), or
// only the save's own folder.
TEST_F(UnwrittenChunksTest, TheEndOfARunWhoseSaveFailsNamesTheSaveAndTheChangedChunks) {
  struct Case {
    const char* name;
    std::vector<std::string> blocked;
    std::string lost;
  };
  const std::string saveAndChunk = std::string("dat/eid/save.eid, ") + kChangedFile;
  for (const Case& c : {Case{"every folder", {kChunkFolder, "dat/eid"}, saveAndChunk},
                        Case{"an unchanged chunk's file, first in order", {"dat/map/249_249.chunk"}, saveAndChunk},
                        Case{"the changed chunk's file", {kChangedFile}, saveAndChunk},
                        Case{"the save's folder", {"dat/eid"}, "dat/eid/save.eid"}}) {
    SCOPED_TRACE(c.name);
    fs::remove_all("dat/map");
    {
      Caves caves;
      playAndDropAMatch(caves.world);
      caves.world.player.health = 42.0f;
      caves.gameState = GameState::Playing;
      for (const std::string& path : c.blocked)
        if (!block(path)) GTEST_SKIP() << "this machine cannot make a file or a folder immutable";
      caves.shutdown();
      expectTheLastLineLost(c.lost);
      unblock();
    }
  }
}

// A line that names unwritten chunks names at most ten, then how many more: the line of a save,
// and the last line of the run.
TEST_F(UnwrittenChunksTest, ALineNamesAtMostTenUnwrittenChunksThenHowManyMore) {
  struct Case {
    int kept;
    const char* more;
  };
  for (const Case& c : {Case{1, ""}, Case{10, ""}, Case{11, ", and 1 more"}, Case{47, ", and 37 more"}}) {
    SCOPED_TRACE(std::to_string(c.kept) + " kept");
    fs::create_directories(kChunkFolder);
    if (!block(kChunkFolder)) GTEST_SKIP() << "this machine cannot make a folder immutable";
    std::string named;
    for (int n = 0; n < c.kept; ++n) {
      auto chunk = std::make_shared<Chunk>();
      chunk->x = 100 + n;
      chunk->y = 100;
      keepUnwrittenChunk(chunk);
      if (n < 10) named += (n == 0 ? "dat/map/" : ", dat/map/") + std::to_string(100 + n) + "_100.chunk";
    }
    named += c.more;
    Caves caves;
    const size_t from = vestrel::logHistory.size();
    EXPECT_FALSE(saveWorld(caves.world, {}).get());
    EXPECT_EQ(loggedSince(from, std::string(vestrel::kRed) + "Still unwritten: " + named +
                                    "; kept in memory and tried again at the next save."),
              1);
    caves.shutdown();
    expectTheLastLineLost(named);
    unblock();
  }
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
