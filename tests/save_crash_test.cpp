#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <future>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/data/atomic_file.h"
#include "game/rules/world.h"
#include "game/save_game.h"
#include "game/world/save_queue.h"
#include "game/world/saved_world.h"
#include "tests/world/world_test_support.h"
#include "vestrel/log.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTrials = 120;
constexpr int kStates = 20;  // the saving child cycles through this many documents
constexpr int kSavesPerRound = 2;

// A child process under ptrace, stopped before its first save, with every thread it starts traced
// too (the files of a save are written on save threads). The disk changes only inside system
// calls, so stopping the child at the entry of its n-th call, counted over all its threads, and
// killing it there is a kill at a chosen moment of the save, the same on a busy machine as on an
// idle one.
class TracedSaver {
 public:
  // Takes the child at its first stop and lets it run on.
  explicit TracedSaver(pid_t child) : child(child) {
    known.insert(child);
    resume(child);
  }
  ~TracedSaver() {
    if (running) end();
  }

  // Lets the child run until one of its threads enters the n-th system call and kills it there;
  // false when it ended by itself before.
  bool killAtSystemCall(long n) {
    for (long entered = 0; running;) {
      pid_t thread = 0;
      if (!nextStop(thread)) return false;
      if (thread != 0 && enteringSystemCall(thread) && ++entered == n) {
        end();
        return true;
      }
      if (thread != 0) resume(thread);
    }
    return false;
  }

  // How many system calls the child makes, over all its threads, until it ends by itself.
  long systemCallsToTheEnd() {
    long entered = 0;
    pid_t thread = 0;
    while (running && nextStop(thread)) {
      if (thread == 0) continue;
      if (enteringSystemCall(thread)) ++entered;
      resume(thread);
    }
    return entered;
  }

  int status = 0;  // the child's, once it has ended

 private:
  // Waits for the next stop of any thread of the child. A stop at a system call gives that
  // thread, to be resumed by the caller; every other stop (a thread's first stop, a new thread,
  // a signal to pass on) is dealt with here and gives 0. False once the child has ended.
  bool nextStop(pid_t& thread) {
    thread = 0;
    int threadStatus = 0;
    const pid_t stopped = ::waitpid(-1, &threadStatus, __WALL);
    if (stopped < 0) {
      running = false;
      return false;
    }
    if (!WIFSTOPPED(threadStatus)) {  // a thread ended; the child ends with its first thread
      if (stopped == child) {
        status = threadStatus;
        running = false;
        return false;
      }
      return true;
    }
    const int signal = WSTOPSIG(threadStatus);
    const bool firstStop = known.insert(stopped).second;
    if (signal == (SIGTRAP | 0x80)) {
      thread = stopped;
    } else if ((threadStatus >> 16) != 0 || (firstStop && signal == SIGSTOP)) {
      resume(stopped);  // the stop of a new thread's clone, or the new thread's own first stop
    } else {
      resume(stopped, signal);
    }
    return true;
  }

  // Whether the thread stopped at a system call stopped at its entry (not its return).
  static bool enteringSystemCall(pid_t thread) {
    __ptrace_syscall_info info{};
    if (::ptrace(PTRACE_GET_SYSCALL_INFO, thread, reinterpret_cast<void*>(sizeof info), &info) <= 0) return false;
    return info.op == PTRACE_SYSCALL_INFO_ENTRY;
  }

  // Runs the thread to its next stop; a thread that has just been killed cannot be, which is no
  // matter.
  static void resume(pid_t thread, int signal = 0) {
    ::ptrace(PTRACE_SYSCALL, thread, nullptr, reinterpret_cast<void*>(static_cast<long>(signal)));
  }

  // Kills the child and collects every thread of it; the first thread is reported last.
  void end() {
    ::kill(child, SIGKILL);
    for (int threadStatus = 0;;) {
      const pid_t ended = ::waitpid(-1, &threadStatus, __WALL);
      if (ended < 0) break;
      if (ended == child && (WIFEXITED(threadStatus) || WIFSIGNALED(threadStatus))) {
        status = threadStatus;
        break;
      }
    }
    running = false;
  }

  pid_t child;
  bool running = true;
  std::set<pid_t> known;  // the threads seen stopping at least once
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

  // Forks a child that stops for the tracer, then saves in rounds until it is killed (or, with
  // `once`, saves one round and ends). A round starts two saves of the next two states, the second
  // while the first is still being written, and waits for both. Its log goes nowhere, so that a
  // kill cannot cut a line of the test's output short.
  pid_t startSaver(int state, bool once) {
    // The child is forked from this thread alone, as ThreadSanitizer requires of a child that
    // starts threads.
    endSaveThreads();
    std::cout.flush();
    const pid_t child = ::fork();
    if (child != 0) return child;
    int nowhere = ::open("/dev/null", O_WRONLY);
    ::dup2(nowhere, STDOUT_FILENO);
    ::dup2(nowhere, STDERR_FILENO);
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(2);
    ::raise(SIGSTOP);
    do {
      std::future<bool> saves[kSavesPerRound];
      for (std::future<bool>& save : saves) {
        state = (state + 1) % kStates;
        setState(state);
        save = saveWorld(world, {});
      }
      for (std::future<bool>& save : saves)
        if (!save.get()) ::_exit(3);
    } while (!once);
    waitForPendingSaves();
    ::_exit(0);
  }

  // Waits for the child's first stop and asks to see its system calls; the child dies with us.
  static void traceFromItsStop(pid_t child) {
    ASSERT_GE(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSTOPPED(status)) << "status " << status;
    const long options = PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL | PTRACE_O_TRACECLONE;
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

// A child process saves the same world in two rounds of two overlapping saves, changing only the
// player's health; it is killed at a system call of those saves, made by any of its threads, at
// moments spread evenly over both rounds, in a hundred and more trials. After every kill the
// document is the old one or one the child wrote, whole, and every chunk file holds exactly the
// bytes of its chunk.
TEST_F(SaveCrashTest, AKillAtAnyMomentOfASaveLeavesTheOldOrTheNewFilesWhole) {
  std::vector<std::string> documents;
  for (int state = 0; state < kStates; ++state) {
    setState(state);
    documents.push_back(serialize(buildSaveDocument(world, {})));
  }
  setState(0);
  ASSERT_TRUE(saveWorld(world, {}).get());
  int temporaries = 0;
  const std::map<std::string, std::string> chunks = chunkFiles(temporaries);
  ASSERT_EQ(chunks.size(), 9u);

  // How many system calls one whole round makes, counted on a child that saves one round.
  const pid_t counted = startSaver(0, true);
  traceFromItsStop(counted);
  if (HasFatalFailure()) return;
  TracedSaver counting(counted);
  const long callsOfARound = counting.systemCallsToTheEnd();
  ASSERT_TRUE(WIFEXITED(counting.status) && WEXITSTATUS(counting.status) == 0) << "status " << counting.status;
  ASSERT_GT(callsOfARound, 40);
  ASSERT_EQ(caves_test::readFile("dat/eid/save.eid"), documents[kSavesPerRound]);

  int state = kSavesPerRound;  // the state of the document on disk
  int changedDocuments = 0;
  int trialsWithTemporaries = 0;
  for (int trial = 0; trial < kTrials; ++trial) {
    const pid_t child = startSaver(state, false);
    traceFromItsStop(child);
    if (HasFatalFailure()) return;
    TracedSaver saver(child);
    const long killAt = 1 + trial * 2 * callsOfARound / kTrials;
    ASSERT_TRUE(saver.killAtSystemCall(killAt)) << "trial " << trial << ": the child ended by itself";
    ASSERT_TRUE(WIFSIGNALED(saver.status)) << "trial " << trial;

    // The old document, or one of those the child saved in its two rounds.
    const std::string document = caves_test::readFile("dat/eid/save.eid");
    int found = -1;
    for (int saved = 0; saved <= 2 * kSavesPerRound && found < 0; ++saved)
      if (document == documents[(state + saved) % kStates]) found = (state + saved) % kStates;
    ASSERT_GE(found, 0) << "trial " << trial << ", killed at system call " << killAt << " of " << callsOfARound
                        << " a round:\n"
                        << document;
    changedDocuments += found != state;
    state = found;
    temporaries = 0;
    ASSERT_EQ(chunkFiles(temporaries), chunks) << "trial " << trial << ", killed at system call " << killAt;
    trialsWithTemporaries += temporaries > 0;
  }
  std::cout << kTrials << " kills over two rounds of " << callsOfARound
            << " system calls each: the document changed after "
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
