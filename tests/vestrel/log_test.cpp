#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/test_support.h"
#include "vestrel/log.h"

namespace {

class LogTest : public caves_test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    vestrel::logHistory.clear();
  }
};

TEST_F(LogTest, LineFormForEachOverload) {
  struct Case {
    std::string printed;
    std::string expected;
  };
  testing::internal::CaptureStdout();
  vestrel::log(std::string("hello"), vestrel::kGreen, 225);
  vestrel::log("", vestrel::kRed, -1);
  vestrel::log(-42, vestrel::kYellow, 0);
  std::string console = testing::internal::GetCapturedStdout();

  std::vector<std::string> expected = {
      "[ Line 225 ]: \033[1;32mhello\033[0m\n",
      "[ Line -1 ]: \033[1;31m\033[0m\n",
      "[ Line 0 ]: \033[0;33m-42\033[0m\n",
  };
  EXPECT_EQ(vestrel::logHistory, expected);
  // Every console line is followed by an empty line.
  EXPECT_EQ(console, expected[0] + "\n" + expected[1] + "\n" + expected[2] + "\n");
}

TEST_F(LogTest, HistoryFileHoldsLinesBackToBack) {
  testing::internal::CaptureStdout();
  vestrel::log("one", vestrel::kGrey, 1);
  vestrel::log("two", vestrel::kRed, 2);
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(vestrel::writeLogHistory("output_log.txt"));
  EXPECT_EQ(caves_test::readFile("output_log.txt"),
            "[ Line 1 ]: \033[0;37mone\033[0m\n[ Line 2 ]: \033[1;31mtwo\033[0m\n");
}

TEST_F(LogTest, EmptyHistoryWritesEmptyFileOverOldOne) {
  writeFile("output_log.txt", "stale");
  ASSERT_TRUE(vestrel::writeLogHistory("output_log.txt"));
  EXPECT_EQ(caves_test::readFile("output_log.txt"), "");
}

TEST_F(LogTest, UnwritableFileIsReported) {
  EXPECT_FALSE(vestrel::writeLogHistory("no_such_folder/output_log.txt"));
}

// A disk that fills up while the log is written: the write fails part way (here through the file
// size limit, which holds for root too and gives the same short write as a full disk). The log of
// the last run stays whole, and standard error says why.
TEST_F(LogTest, AFailedWriteKeepsTheLastLogWholeAndSaysSo) {
  const std::string lastLog = "[ Line 1 ]: the last run's log\n";
  writeFile("output_log.txt", lastLog);
  testing::internal::CaptureStdout();
  for (int i = 0; i < 200; ++i) vestrel::log("a line of this run, number " + std::to_string(i), vestrel::kGrey, i);
  testing::internal::GetCapturedStdout();
  constexpr rlim_t kRoomLeft = 1024;  // less than the log, more than the line on standard error

  testing::internal::CaptureStderr();
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit full = before;
  full.rlim_cur = kRoomLeft;
  auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
  const bool written = vestrel::writeLogHistory("output_log.txt");
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, previousHandler);
  const std::string printed = testing::internal::GetCapturedStderr();

  EXPECT_FALSE(written);
  EXPECT_EQ(caves_test::readFile("output_log.txt"), lastLog);
  EXPECT_NE(printed.find("Could not write the log output_log.txt ("), std::string::npos) << printed;
  EXPECT_NE(printed.find("File too large"), std::string::npos) << printed;
  EXPECT_NE(printed.find("the one there is left as it was."), std::string::npos) << printed;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    EXPECT_EQ(entry.path().filename().string().find("output_log.txt."), std::string::npos) << entry.path();
  // Once there is room again, the whole log is written.
  ASSERT_TRUE(vestrel::writeLogHistory("output_log.txt"));
  EXPECT_EQ(caves_test::readFile("output_log.txt").size(), [] {
    size_t size = 0;
    for (const std::string& line : vestrel::logHistory) size += line.size();
    return size;
  }());
}

// Several threads logging at once: no line is torn or lost, and each thread's lines keep their order.
TEST_F(LogTest, ConcurrentLinesStayWholeAndOrdered) {
  constexpr int kThreads = 4;
  constexpr int kLines = 200;
  testing::internal::CaptureStdout();
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) vestrel::log("t" + std::to_string(t) + "-" + std::to_string(i), vestrel::kGrey, t);
    });
  for (std::thread& thread : threads) thread.join();
  std::string console = testing::internal::GetCapturedStdout();

  ASSERT_EQ(vestrel::logHistory.size(), size_t(kThreads * kLines));
  std::vector<int> next(kThreads, 0);
  std::string rebuilt;
  for (const std::string& line : vestrel::logHistory) {
    int t = line[7] - '0';
    ASSERT_EQ(line, "[ Line " + std::to_string(t) + " ]: \033[0;37mt" + std::to_string(t) + "-" +
                        std::to_string(next[t]++) + "\033[0m\n");
    rebuilt += line + "\n";
  }
  EXPECT_EQ(console, rebuilt);
  ASSERT_TRUE(vestrel::writeLogHistory("output_log.txt"));
  EXPECT_EQ(caves_test::readFile("output_log.txt").size(), rebuilt.size() - vestrel::logHistory.size());
}

}  // namespace
