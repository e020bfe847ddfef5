#include "game/data/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/test_support.h"
#include "vestrel/log.h"

namespace fs = std::filesystem;

namespace {

using RemoveTemporaryFilesTest = caves_test::TempDirTest;

// Only what a write of the game's cut short left is cleared: a regular file at a temporary name.
// Anything else there (a FIFO, a link, whatever it leads to, a folder) is not the game's and stays.
TEST_F(RemoveTemporaryFilesTest, RemovesTheRegularFilesAtTemporaryNamesAndNothingElse) {
  writeFile("outside/precious.txt", "not the game's");
  writeFile("dat/eid/save.eid", "the save");
  writeFile("dat/eid/save.eid.tmp0", "cut short");
  ASSERT_EQ(::mkfifo("dat/eid/save.eid.tmp1", 0644), 0);
  fs::create_symlink(fs::absolute("outside/precious.txt"), "dat/eid/save.eid.tmp2");
  fs::create_symlink(fs::absolute("outside/missing.txt"), "dat/eid/save.eid.tmp3");
  fs::create_directory("dat/eid/save.eid.tmp4");
  const size_t logStart = vestrel::logHistory.size();

  removeTemporaryFiles("dat/eid");

  EXPECT_FALSE(fs::exists(fs::symlink_status("dat/eid/save.eid.tmp0")));
  EXPECT_EQ(caves_test::loggedSince(logStart, "Removed the unfinished file dat/eid/save.eid.tmp0"), 1);
  EXPECT_EQ(caves_test::loggedSince(logStart, "Removed the unfinished file"), 1);
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status("dat/eid/save.eid.tmp1")));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status("dat/eid/save.eid.tmp2")));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status("dat/eid/save.eid.tmp3")));
  EXPECT_TRUE(fs::is_directory(fs::symlink_status("dat/eid/save.eid.tmp4")));
  EXPECT_EQ(caves_test::readFile("outside/precious.txt"), "not the game's");
  EXPECT_EQ(caves_test::readFile("dat/eid/save.eid"), "the save");
}

}  // namespace
