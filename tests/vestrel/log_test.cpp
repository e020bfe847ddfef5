#include <gtest/gtest.h>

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
