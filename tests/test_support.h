#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace caves_test {

// Runs each test in a fresh temporary working directory, removed afterwards: the game reads
// and writes paths relative to the working directory, never the source tree.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes text to a file below the working directory, making its folders.
  void writeFile(const std::string& path, const std::string& text) const;

  std::filesystem::path dir;
  std::filesystem::path previousDir;
};

// A path inside the source tree (for the shipped data), from CAVES_SOURCE_DIR.
std::filesystem::path sourcePath(const std::string& relative);

// Puts what the whole game reads into the working directory: a copy of "dat/eid" and "res" (the
// game writes into both), and links to the fonts and the sounds.
void installGameFiles();

// How many lines of the log history so far contain the text.
int countLogged(const std::string& text);
// How many lines logged since line `from` hold the text (and the second text, when one is given).
int loggedSince(size_t from, const std::string& text, const std::string& alsoText = "");

// Reads a whole file; empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);

// Marks a file or a folder immutable (or not), as chattr +i does: then not even root can remove
// it, nor rename or remove what a folder holds. False where the file system or the process's
// rights do not allow it.
bool setImmutable(const std::string& path, bool immutable);

// Ends the test process, with a line on standard error naming what hung, when the scope has not
// been left `seconds` after it was entered: a step that faulty code would wait on forever (opening
// a FIFO for writing, say) then fails its test rather than stalling the whole suite. The bound is
// far above what the step takes, so no pass or failure depends on the machine's speed. One at a
// time (it holds the process's only alarm).
class HangGuard {
 public:
  HangGuard(unsigned seconds, const std::string& what);
  ~HangGuard();
  HangGuard(const HangGuard&) = delete;
  HangGuard& operator=(const HangGuard&) = delete;
};

// Scripts the next random draws of the rules for one scope; the queue is emptied when it ends, so
// a test that leaves draws unused does not pass them on to the next.
class ScriptedRolls {
 public:
  explicit ScriptedRolls(const std::vector<int32_t>& values);
  ~ScriptedRolls();
  ScriptedRolls(const ScriptedRolls&) = delete;
  ScriptedRolls& operator=(const ScriptedRolls&) = delete;
};

}  // namespace caves_test
