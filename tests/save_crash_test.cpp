#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <string>

#include "game/data/atomic_file.h"
#include "game/rules/world.h"
#include "game/save_game.h"
#include "game/world/chunk_saves.h"
#include "game/world/saved_world.h"
#include "tests/world/world_test_support.h"
#include "vestrel/log.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTrials = 400;
constexpr int kStates = 20;  // the saving child cycles through this many documents
constexpr std::chrono::seconds kTimeLimit{40};

class SaveCrashTest : public caves_test::WorldTest {
 protected:
  void SetUp() override {
    caves_test::WorldTest::SetUp();
    world.map.setup(11, 22);
    world.inventory.items = {itemRegistry.at("ROCK"), itemRegistry.at("CANTEEN")};
    world.inventory.items[0].amount = 4;
  }

  void TearDown() override {
    waitForPendingSaves();
    caves_test::WorldTest::TearDown();
  }

  void setState(int state) { world.player.health = 50.0f + static_cast<float>(state); }

  // Saves in a loop until killed, sending a byte down the pipe after each save; its log goes
  // nowhere, so that a kill cannot cut a line of the test's output short.
  [[noreturn]] void saveUntilKilled(int progress) {
    int nowhere = ::open("/dev/null", O_WRONLY);
    ::dup2(nowhere, STDOUT_FILENO);
    ::dup2(nowhere, STDERR_FILENO);
    for (int state = 1;; state = (state + 1) % kStates) {
      setState(state);
      saveWorld(world, {});
      const char saved = 1;
      if (::write(progress, &saved, 1) != 1) ::_exit(1);
    }
  }

  // Waits for the child's next finished save; false when none comes within the time.
  static bool awaitSave(int progress) {
    pollfd ready{progress, POLLIN, 0};
    char saved = 0;
    return ::poll(&ready, 1, 20000) == 1 && ::read(progress, &saved, 1) == 1;
  }

  // The chunk files by name, and how many temporary files the folders hold.
  static std::map<std::string, std::string> chunkFiles(int& temporaries) {
    std::map<std::string, std::string> files;
    for (const char* folder : {"dat/map", "dat/eid"}) {
      for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (isTemporaryFileName(name)) {
          ++temporaries;
        } else if (entry.path().extension() == ".chunk") {
          files[name] = caves_test::readFile(entry.path());
        }
      }
    }
    return files;
  }

  World world;
};

// A child process saves the same world over and over, changing only the player's health; it is
// killed at a random moment, hundreds of times. After every kill the document is one of the
// documents the child writes, whole, and every chunk file holds exactly the bytes of its chunk.
TEST_F(SaveCrashTest, AKillAtAnyMomentOfASaveLeavesTheOldOrTheNewFilesWhole) {
  std::set<std::string> documents;
  for (int state = 0; state < kStates; ++state) {
    setState(state);
    documents.insert(serialize(buildSaveDocument(world, {})));
  }
  setState(0);
  const auto saveStart = std::chrono::steady_clock::now();
  ASSERT_TRUE(saveWorld(world, {}));
  const auto saveTime = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - saveStart);
  int temporaries = 0;
  const std::map<std::string, std::string> chunks = chunkFiles(temporaries);
  ASSERT_EQ(chunks.size(), 9u);

  // Each trial lets the child finish 0 to 2 saves, then kills it at a random moment of the next
  // one, by the time the saves take now (the disk may be busy with other work).
  std::mt19937 random(20261215);
  std::uniform_int_distribution<int> savesBeforeKill(0, 2);
  std::uniform_real_distribution<double> partOfASave(0.0, 1.2);
  double saveMicroseconds = static_cast<double>(saveTime.count());
  std::string previous = caves_test::readFile("dat/eid/save.eid");
  int trials = 0;
  int changedDocuments = 0;
  int trialsWithTemporaries = 0;
  const auto start = std::chrono::steady_clock::now();
  while (trials < kTrials && std::chrono::steady_clock::now() - start < kTimeLimit) {
    ++trials;
    int progress[2];
    ASSERT_EQ(::pipe(progress), 0);
    std::cout.flush();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) saveUntilKilled(progress[1]);
    ::close(progress[1]);
    auto lastSave = std::chrono::steady_clock::now();
    for (int saves = savesBeforeKill(random); saves > 0; --saves) {
      ASSERT_TRUE(awaitSave(progress[0])) << "the saving child stopped in trial " << trials;
      auto now = std::chrono::steady_clock::now();
      saveMicroseconds = std::chrono::duration<double, std::micro>(now - lastSave).count();
      lastSave = now;
    }
    ::usleep(static_cast<useconds_t>(partOfASave(random) * saveMicroseconds));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(progress[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "trial " << trials;

    const std::string document = caves_test::readFile("dat/eid/save.eid");
    ASSERT_EQ(documents.count(document), 1u) << "trial " << trials << ":\n" << document;
    changedDocuments += document != previous;
    previous = document;
    temporaries = 0;
    ASSERT_EQ(chunkFiles(temporaries), chunks) << "trial " << trials;
    trialsWithTemporaries += temporaries > 0;
  }
  std::cout << trials << " kills: the document changed after " << changedDocuments << ", " << trialsWithTemporaries
            << " left a temporary file\n";
  EXPECT_GE(trials, 50);
  // Two kills in three came after a finished save, and some cut a write short.
  EXPECT_GT(changedDocuments, trials / 3);
  EXPECT_GT(trialsWithTemporaries, 0);

  // Every chunk file reads back without damage, and a continued game clears the leftovers.
  size_t logStart = vestrel::logHistory.size();
  for (const auto& [name, bytes] : chunks) {
    auto chunk = std::make_shared<Chunk>();
    chunk->loadFromFile({std::stoi(name.substr(0, 3)), std::stoi(name.substr(4, 3))}, world.map.terrainFields());
  }
  for (size_t n = logStart; n < vestrel::logHistory.size(); ++n)
    EXPECT_EQ(vestrel::logHistory[n].find("is damaged"), std::string::npos) << vestrel::logHistory[n];
  removeStrayTemporaries();
  temporaries = 0;
  chunkFiles(temporaries);
  EXPECT_EQ(temporaries, 0);
}

}  // namespace
