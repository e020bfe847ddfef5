#include "vestrel/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

// Something that stands at a temporary name before a write, and how it must still stand after it.
struct Taken {
  enum Kind { Fifo, LinkToAFile, LinkToNothing, File, Folder };
  Kind kind;
  std::string name;
};

// What the links lead to: a folder beside the one written into, as a file outside the game's
// folder would be.
const char* const kOutsideFile = "outside/precious.txt";
const char* const kOutsideMissing = "outside/missing.txt";
const char* const kOutsideText = "not the game's";

void make(const Taken& taken) {
  const fs::path at = "game" / fs::path(taken.name);
  switch (taken.kind) {
    case Taken::Fifo:
      ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0) << at;
      break;
    case Taken::LinkToAFile:
      fs::create_symlink(fs::absolute(kOutsideFile), at);
      break;
    case Taken::LinkToNothing:
      fs::create_symlink(fs::absolute(kOutsideMissing), at);
      break;
    case Taken::File:
      std::ofstream(at, std::ios::binary) << "someone else's";
      break;
    case Taken::Folder:
      fs::create_directory(at);
      break;
  }
}

void expectUnchanged(const Taken& taken) {
  const fs::path at = "game" / fs::path(taken.name);
  const fs::file_status own = fs::symlink_status(at);
  switch (taken.kind) {
    case Taken::Fifo:
      EXPECT_TRUE(fs::is_fifo(own)) << at;
      break;
    case Taken::LinkToAFile:
      ASSERT_TRUE(fs::is_symlink(own)) << at;
      EXPECT_EQ(fs::read_symlink(at), fs::absolute(kOutsideFile));
      break;
    case Taken::LinkToNothing:
      ASSERT_TRUE(fs::is_symlink(own)) << at;
      EXPECT_EQ(fs::read_symlink(at), fs::absolute(kOutsideMissing));
      break;
    case Taken::File:
      ASSERT_TRUE(fs::is_regular_file(own)) << at;
      EXPECT_EQ(caves_test::readFile(at), "someone else's");
      break;
    case Taken::Folder:
      EXPECT_TRUE(fs::is_directory(own)) << at;
      break;
  }
}

struct TakenNames {
  const char* label;
  std::vector<Taken> taken;
};

const TakenNames kTakenNames[] = {
    {"AFifoAtTmp0", {{Taken::Fifo, "data.txt.tmp0"}}},
    {"FifosAtTmp0AndTmp1", {{Taken::Fifo, "data.txt.tmp0"}, {Taken::Fifo, "data.txt.tmp1"}}},
    {"ALinkToAFileOutside", {{Taken::LinkToAFile, "data.txt.tmp0"}}},
    {"ALinkToNothing", {{Taken::LinkToNothing, "data.txt.tmp0"}}},
    {"ARegularFileAtTmp0", {{Taken::File, "data.txt.tmp0"}}},
    {"AFolderAtTmp0", {{Taken::Folder, "data.txt.tmp0"}}},
    {"OneOfEachInARow",
     {{Taken::File, "data.txt.tmp0"}, {Taken::Fifo, "data.txt.tmp1"}, {Taken::LinkToAFile, "data.txt.tmp2"},
      {Taken::LinkToNothing, "data.txt.tmp3"}, {Taken::Folder, "data.txt.tmp4"}}},
};

void PrintTo(const TakenNames& names, std::ostream* out) { *out << names.label; }

class TakenTemporaryNameTest : public caves_test::TempDirTest,
                               public ::testing::WithParamInterface<TakenNames> {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    fs::create_directories("game");
    writeFile(kOutsideFile, kOutsideText);
    writeFile("game/data.txt", "old bytes");
  }
};

// Whatever already stands at a temporary name is never opened, followed, waited on or removed: the
// write passes over it to the next free number and lands whole.
TEST_P(TakenTemporaryNameTest, IsPassedOverAndLeftAsItWas) {
  for (const Taken& taken : GetParam().taken) make(taken);
  std::string error;
  {
    caves_test::HangGuard guard(60, "a write with something at its temporary name");
    ASSERT_TRUE(vestrel::writeFileAtomically("game/data.txt", "new bytes", error)) << error;
  }
  EXPECT_EQ(caves_test::readFile(kOutsideFile), kOutsideText);
  EXPECT_FALSE(fs::exists(fs::symlink_status(kOutsideMissing)));
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("game/data.txt")));
  EXPECT_EQ(caves_test::readFile("game/data.txt"), "new bytes");
  for (const Taken& taken : GetParam().taken) expectUnchanged(taken);
  // The name the write did use is gone with the rename.
  const std::string used = "game/data.txt.tmp" + std::to_string(GetParam().taken.size());
  EXPECT_FALSE(fs::exists(fs::symlink_status(used))) << used;
}

INSTANTIATE_TEST_SUITE_P(Names, TakenTemporaryNameTest, ::testing::ValuesIn(kTakenNames),
                         [](const ::testing::TestParamInfo<TakenNames>& info) { return info.param.label; });

using AtomicFileTest = caves_test::TempDirTest;

// A folder whose temporary names are all taken cannot spin a write forever: it fails with a reason
// that says so, and the file and every name stay as they were.
TEST_F(AtomicFileTest, AWriteWhoseTemporaryNamesAreAllTakenFailsAndSaysSo) {
  writeFile("data.txt", "old bytes");
  for (int n = 0; n < vestrel::kMostTemporaryNames; ++n)
    writeFile("data.txt.tmp" + std::to_string(n), "taken " + std::to_string(n));
  std::string error;
  EXPECT_FALSE(vestrel::writeFileAtomically("data.txt", "new bytes", error));
  EXPECT_EQ(error, "cannot create a temporary file for data.txt: data.txt.tmp0 to data.txt.tmp" +
                       std::to_string(vestrel::kMostTemporaryNames - 1) + " are all taken");
  EXPECT_EQ(caves_test::readFile("data.txt"), "old bytes");
  EXPECT_EQ(caves_test::readFile("data.txt.tmp0"), "taken 0");
  EXPECT_FALSE(fs::exists("data.txt.tmp" + std::to_string(vestrel::kMostTemporaryNames)));
}

// Writes of one path at once each make a temporary file of their own: every one lands whole, and
// none is left behind.
TEST_F(AtomicFileTest, WritesOfOnePathAtOnceEachUseANameOfTheirOwn) {
  constexpr int kWriters = 8;
  constexpr int kWritesEach = 25;
  std::vector<std::string> contents;
  for (int writer = 0; writer < kWriters; ++writer)
    contents.push_back(std::string(4096, static_cast<char>('a' + writer)));
  std::vector<int> failures(kWriters, 0);
  std::vector<std::thread> writers;
  for (int writer = 0; writer < kWriters; ++writer) {
    writers.emplace_back([&, writer] {
      for (int n = 0; n < kWritesEach; ++n) {
        std::string error;
        if (!vestrel::writeFileAtomically("data.txt", contents[writer], error, false)) ++failures[writer];
      }
    });
  }
  for (std::thread& each : writers) each.join();
  EXPECT_EQ(failures, std::vector<int>(kWriters, 0));
  const std::string landed = caves_test::readFile("data.txt");
  EXPECT_NE(std::find(contents.begin(), contents.end(), landed), contents.end());
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator("."))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"data.txt"});
}

}  // namespace
