#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "game/data/atomic_file.h"
#include "game/rules/world.h"
#include "game/save_game.h"
#include "game/world/chunk_saves.h"
#include "game/world/saved_world.h"
#include "tests/world/world_test_support.h"
#include "vestrel/log.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTrials = 120;
constexpr int kStates = 20;  // the saving child cycles through this many documents

// A child process under ptrace, stopped before its first save. The disk changes only inside
// system calls, so stopping the child at the entry of its n-th call and killing it there is a
// kill at a chosen moment of the save, the same on a busy machine as on an idle one.
class TracedSaver {
 public:
  explicit TracedSaver(pid_t child) : child(child) {}
  ~TracedSaver() {
    if (running) end();
  }

  // Lets the child run until it enters its n-th system call and kills it there; false when it
  // ended by itself before.
  bool killAtSystemCall(long n) {
    for (long entered = 0; running;) {
      if (!resume()) return false;
      if (atSystemCall && (entering = !entering) && ++entered == n) {
        end();
        return true;
      }
    }
    return false;
  }

  // How many system calls the child makes until it ends by itself.
  long systemCallsToTheEnd() {
    long entered = 0;
    while (running && resume())
      if (atSystemCall && (entering = !entering)) ++entered;
    return entered;
  }

  int status = 0;

 private:
  // Runs the child to its next stop, passing on a signal it stopped for; false once it has ended.
  bool resume() {
    const int signal = running && !atSystemCall && started ? WSTOPSIG(status) : 0;
    started = true;
    if (::ptrace(PTRACE_SYSCALL, child, nullptr, reinterpret_cast<void*>(static_cast<long>(signal))) != 0 ||
        ::waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) {
      running = false;
      return false;
    }
    atSystemCall = WSTOPSIG(status) == (SIGTRAP | 0x80);
    return true;
  }

  void end() {
    ::kill(child, SIGKILL);
    while (::waitpid(child, &status, 0) == child && !WIFEXITED(status) && !WIFSIGNALED(status)) {
    }
    running = false;
  }

  pid_t child;
  bool running = true;
  bool started = false;
  bool atSystemCall = false;
  bool entering = false;  // system-call stops alternate between the entry and the return
};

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

  // Forks a child that stops for the tracer, then saves the states after `state` in turn until it
  // is killed (or, with `once`, saves the next one and ends). Its log goes nowhere, so that a kill
  // cannot cut a line of the test's output short.
  pid_t startSaver(int state, bool once) {
    std::cout.flush();
    const pid_t child = ::fork();
    if (child != 0) return child;
    int nowhere = ::open("/dev/null", O_WRONLY);
    ::dup2(nowhere, STDOUT_FILENO);
    ::dup2(nowhere, STDERR_FILENO);
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(2);
    ::raise(SIGSTOP);
    do {
      state = (state + 1) % kStates;
      setState(state);
      saveWorld(world, {});
    } while (!once);
    ::_exit(0);
  }

  // Waits for the child's first stop and asks to see its system calls; the child dies with us.
  static void traceFromItsStop(pid_t child) {
    ASSERT_GE(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSTOPPED(status)) << "status " << status;
    const long options = PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL;
    ASSERT_EQ(::ptrace(PTRACE_SETOPTIONS, child, nullptr, reinterpret_cast<void*>(options)), 0);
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

// A child process saves the same world twice in a row, changing only the player's health; it is
// killed at a system call of those saves, at moments spread evenly over both of them, in a hundred
// and more trials. After every kill the document is the old one or one the child wrote, whole,
// and every chunk file holds exactly the bytes of its chunk.
TEST_F(SaveCrashTest, AKillAtAnyMomentOfASaveLeavesTheOldOrTheNewFilesWhole) {
  std::vector<std::string> documents;
  for (int state = 0; state < kStates; ++state) {
    setState(state);
    documents.push_back(serialize(buildSaveDocument(world, {})));
  }
  setState(0);
  ASSERT_TRUE(saveWorld(world, {}));
  int temporaries = 0;
  const std::map<std::string, std::string> chunks = chunkFiles(temporaries);
  ASSERT_EQ(chunks.size(), 9u);

  // How many system calls one whole save makes, counted on a child that saves once.
  const pid_t counted = startSaver(0, true);
  traceFromItsStop(counted);
  if (HasFatalFailure()) return;
  TracedSaver counting(counted);
  const long callsOfASave = counting.systemCallsToTheEnd();
  ASSERT_TRUE(WIFEXITED(counting.status) && WEXITSTATUS(counting.status) == 0) << "status " << counting.status;
  ASSERT_GT(callsOfASave, 20);
  ASSERT_EQ(caves_test::readFile("dat/eid/save.eid"), documents[1]);

  int state = 1;  // the state of the document on disk
  int changedDocuments = 0;
  int trialsWithTemporaries = 0;
  for (int trial = 0; trial < kTrials; ++trial) {
    const pid_t child = startSaver(state, false);
    traceFromItsStop(child);
    if (HasFatalFailure()) return;
    TracedSaver saver(child);
    const long killAt = 1 + trial * 2 * callsOfASave / kTrials;
    ASSERT_TRUE(saver.killAtSystemCall(killAt)) << "trial " << trial << ": the child ended by itself";
    ASSERT_TRUE(WIFSIGNALED(saver.status)) << "trial " << trial;

    // The old document, or the first or the second one the child saved.
    const std::string document = caves_test::readFile("dat/eid/save.eid");
    int found = -1;
    for (int saved = 0; saved <= 2 && found < 0; ++saved)
      if (document == documents[(state + saved) % kStates]) found = (state + saved) % kStates;
    ASSERT_GE(found, 0) << "trial " << trial << ", killed at system call " << killAt << " of " << callsOfASave
                        << " a save:\n"
                        << document;
    changedDocuments += found != state;
    state = found;
    temporaries = 0;
    ASSERT_EQ(chunkFiles(temporaries), chunks) << "trial " << trial << ", killed at system call " << killAt;
    trialsWithTemporaries += temporaries > 0;
  }
  std::cout << kTrials << " kills over two saves of " << callsOfASave << " system calls each: the document changed after "
            << changedDocuments << ", " << trialsWithTemporaries << " left a temporary file\n";
  // Kills landed before and after the document's rename, and some cut a write short.
  EXPECT_GT(changedDocuments, kTrials / 3);
  EXPECT_LT(changedDocuments, kTrials);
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
