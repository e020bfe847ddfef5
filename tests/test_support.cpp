/*
 * Shared test helpers. Each TempDirTest runs in its own temporary working directory, entered in
 * SetUp and left and deleted in TearDown once pending saves finish. Free functions find the source
 * tree, install game data, count log lines and read files. HangGuard arms the process alarm with a
 * preformatted message that its signal handler writes before exiting. ScriptedRolls empties the
 * roll queue at both ends of its scope.
 */
#include "tests/test_support.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "game/rules/dice.h"
#include "game/world/save_queue.h"
#include "game/world/unwritten_chunks.h"
#include "vestrel/log.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

namespace caves_test {

namespace fs = std::filesystem;

void TempDirTest::SetUp() {
  previousDir = fs::current_path();
  std::random_device device;
  // Joining two draws gives a folder name unlikely to match another test's folder.
  dir = fs::temp_directory_path() / ("caves_test_" + std::to_string(device()) + std::to_string(device()));
  fs::create_directories(dir);
  fs::current_path(dir);
}

void TempDirTest::TearDown() {
  // A chunk kept because its file could not be written belongs to this test's world: a later test
  // that loads its position would get it back.
  waitForPendingSaves();
  forgetUnwrittenChunks();
  // The folder is left before it is deleted, and removal errors are ignored, so a leftover file
  // does not fail the test.
  fs::current_path(previousDir);
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

void TempDirTest::writeFile(const std::string& path, const std::string& text) const {
  fs::path full = dir / path;
  fs::create_directories(full.parent_path());
  std::ofstream(full, std::ios::binary) << text;
}

fs::path sourcePath(const std::string& relative) {
  const char* root = std::getenv("CAVES_SOURCE_DIR");
  // Without the variable, the path is relative to the working directory, which inside a
  // TempDirTest is the temporary folder.
  return fs::path(root ? root : ".") / relative;
}

void installGameFiles() {
  fs::create_directories("dat");
  fs::copy(sourcePath("dat/eid"), "dat/eid", fs::copy_options::recursive);
  // Link targets are made absolute because a relative target would resolve from inside dat.
  fs::create_directory_symlink(fs::absolute(sourcePath("dat/fonts")), "dat/fonts");
  fs::create_directory_symlink(fs::absolute(sourcePath("dat/sounds")), "dat/sounds");
  fs::copy(sourcePath("res"), "res", fs::copy_options::recursive);
}

int countLogged(const std::string& text) { return loggedSince(0, text); }

int loggedSince(size_t from, const std::string& text, const std::string& alsoText) {
  int count = 0;
  for (size_t n = from; n < vestrel::logHistory.size(); ++n) {
    const std::string& line = vestrel::logHistory[n];
    // With the default empty alsoText, the second find always matches, so only text decides the
    // count.
    if (line.find(text) != std::string::npos && line.find(alsoText) != std::string::npos) ++count;
  }
  return count;
}

std::string readFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

bool setImmutable(const std::string& path, bool immutable) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  int flags = 0;
  bool done = ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
  // Only the immutable bit changes: the other flags read above are written back, and a failed read
  // skips the write.
  flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
  done = done && ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(descriptor);
  return done;
}

namespace {

// Filled before the alarm is set and only read by its handler, which may call nothing but
// async-signal-safe functions.
char hangMessage[512];

void reportHang(int) {
  const ssize_t ignored = ::write(STDERR_FILENO, hangMessage, std::strlen(hangMessage));
  (void)ignored;
  ::_exit(1);
}

}  // namespace

HangGuard::HangGuard(unsigned seconds, const std::string& what) {
  std::snprintf(hangMessage, sizeof hangMessage, "\nHUNG: %s (not done after %u s)\n", what.c_str(), seconds);
  std::signal(SIGALRM, reportHang);
  ::alarm(seconds);
}

HangGuard::~HangGuard() {
  ::alarm(0);
  // The alarm is cancelled before the default handler returns, so a late signal cannot reach the
  // default action, which ends the process.
  std::signal(SIGALRM, SIG_DFL);
}

ScriptedRolls::ScriptedRolls(const std::vector<int32_t>& values) {
  // Clearing first drops any draws another scope left queued.
  clearScriptedRolls();
  scriptRolls(values);
}

ScriptedRolls::~ScriptedRolls() { clearScriptedRolls(); }

}  // namespace caves_test
