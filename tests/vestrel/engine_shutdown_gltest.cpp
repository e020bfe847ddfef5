#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/probe_app.h"
#include "tests/test_support.h"
#include "vestrel/vestrel.h"

namespace {

using namespace std::chrono_literals;

// Runs the engine with a probe application in a child process whose console goes to
// "console.txt"; the application logs each of its calls, so "output_log.txt" shows them.
pid_t startEngineInChild(const std::function<void()>& prepareEnvironment) {
  pid_t child = fork();
  if (child != 0) return child;
  int console = open("console.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(console, STDOUT_FILENO);
  prepareEnvironment();
  std::vector<std::string> journal;
  caves_test::ProbeApp app("child", journal);
  app.closeAfterUpdates = -1;
  app.onInit = [] { vestrel::log("init called", vestrel::kGreen, -1); };
  app.onUpdate = [](int update) {
    if (update == 1) std::fclose(std::fopen("running", "w"));
  };
  vestrel::Engine& engine = vestrel::Engine::instance();
  engine.apps.push_back(&app);
  engine.run();
  vestrel::log("run returned", vestrel::kGreen, -1);
  std::fflush(stdout);
  _exit(journal.back() == "child shutdown" ? 0 : 3);
}

// The child's exit status, or -1 when it has not ended within the time allowed.
int waitForExit(pid_t child, std::chrono::seconds allowed) {
  auto deadline = std::chrono::steady_clock::now() + allowed;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(20ms);
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return -1;
}

bool waitForFile(const char* path, std::chrono::seconds allowed) {
  auto deadline = std::chrono::steady_clock::now() + allowed;
  while (!std::filesystem::exists(path)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

struct DisplayCase {
  const char* name;
  const char* display;  // null: unset
};

void PrintTo(const DisplayCase& c, std::ostream* out) { *out << c.name; }

class WindowFailureTest : public caves_test::TempDirTest, public ::testing::WithParamInterface<DisplayCase> {};

// The application never starts without a window, and the run still ends with its log written.
TEST_P(WindowFailureTest, RunEndsCleanlyWithTheLogWrittenAndNoInit) {
  const char* display = GetParam().display;
  pid_t child = startEngineInChild([display] {
    if (display)
      setenv("DISPLAY", display, 1);
    else
      unsetenv("DISPLAY");
  });
  // The child's status 3 means the run returned, but without the application's shutdown.
  EXPECT_EQ(waitForExit(child, 120s), 3);
  std::string log = caves_test::readFile("output_log.txt");
  EXPECT_NE(log.find("The window or its OpenGL context could not be created"), std::string::npos) << log;
  EXPECT_EQ(log.find("init called"), std::string::npos) << log;
  EXPECT_NE(caves_test::readFile("console.txt").find("Failed to create GLFW window\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Displays, WindowFailureTest,
                         ::testing::Values(DisplayCase{"Unset", nullptr}, DisplayCase{"NoServer", ":4999"}),
                         [](const ::testing::TestParamInfo<DisplayCase>& info) { return std::string(info.param.name); });

struct SignalCase {
  const char* name;
  int signal;
};

void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

class CloseSignalTest : public caves_test::TempDirTest, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(CloseSignalTest, EndsTheLoopNormallyWithShutdownAndTheLogWritten) {
  pid_t child = startEngineInChild([] {});
  ASSERT_TRUE(waitForFile("running", 120s));
  ASSERT_EQ(kill(child, GetParam().signal), 0);
  EXPECT_EQ(waitForExit(child, 120s), 0);
  std::string log = caves_test::readFile("output_log.txt");
  EXPECT_NE(log.find("init called"), std::string::npos) << log;
  // The file is written by the end of the run, before anything logged after it.
  EXPECT_EQ(log.find("run returned"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Signals, CloseSignalTest,
                         ::testing::Values(SignalCase{"Terminate", SIGTERM}, SignalCase{"Interrupt", SIGINT}),
                         [](const ::testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

}  // namespace
