#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/probe_app.h"
#include "tests/test_support.h"
#include "vestrel/vestrel.h"

namespace {

constexpr const char* kTitle = "KeyLatchProbe";

// Real key presses from xdotool to the engine's window on this test's X server, sent once the
// window has the focus. A held key stays down for glfwGetKey through the server's auto-repeat.
std::string keyScript(const std::string& presses) {
  return std::string("wid=$(xdotool search --sync --name ") + kTitle + " | head -n 1) && xdotool windowfocus --sync \"$wid\" && " +
         presses + " touch keys_done";
}

const std::string kHold = " sleep 0.4;";

struct Report {
  int key;
  bool wHeld;
  bool operator==(const Report& other) const { return key == other.key && wHeld == other.wHeld; }
};

void PrintTo(const Report& report, std::ostream* out) {
  *out << (report.key == GLFW_KEY_W ? "W" : "S") << (report.wHeld ? " while W held" : " while W up");
}

pid_t startKeySender(const std::string& presses) {
  pid_t sender = fork();
  if (sender == 0) {
    setpgid(0, 0);  // its own group, so that a test that gives up can end xdotool with it
    execl("/bin/sh", "sh", "-c", keyScript(presses).c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return sender;
}

class KeyLatchWindowTest : public caves_test::TempDirTest {
 protected:
  // Runs the engine until the script has sent its keys; poll is called once a frame.
  void runWithKeys(const std::string& presses, const std::function<void()>& poll) {
    std::vector<std::string> journal;
    caves_test::ProbeApp app("keys", journal);
    app.props.title = kTitle;
    app.closeAfterUpdates = -1;
    pid_t sender = -1;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    app.onUpdate = [&](int) {
      GLFWwindow* window = vestrel::Engine::instance().window->glfwWindow;
      if (sender < 0 && glfwGetWindowAttrib(window, GLFW_FOCUSED)) sender = startKeySender(presses);
      poll();
      if (std::filesystem::exists("keys_done") || std::chrono::steady_clock::now() > deadline)
        glfwSetWindowShouldClose(window, 1);
    };
    vestrel::Engine& engine = vestrel::Engine::instance();
    engine.apps = {&app};
    engine.run();
    ASSERT_GT(sender, 0) << "the window never had the focus";
    if (!std::filesystem::exists("keys_done")) kill(-sender, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(sender, &status, 0), sender);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "xdotool failed";
  }

  void record(int key) {
    GLFWwindow* window = vestrel::Engine::instance().window->glfwWindow;
    if (vestrel::getKeyDown(key)) reports.push_back({key, glfwGetKey(window, GLFW_KEY_W) == GLFW_PRESS});
  }

  std::vector<Report> reports;
};

TEST_F(KeyLatchWindowTest, HeldKeyReportsOnceAndAnotherKeyWaitsForItsRelease) {
  std::string presses = "xdotool keydown w;" + kHold + " xdotool keyup w;" + kHold +  // one press
                        " xdotool keydown w;" + kHold + " xdotool keydown s;" + kHold +  // S while W held
                        " xdotool keyup w;" + kHold + " xdotool keyup s;" + kHold;
  runWithKeys(presses, [&] {
    record(GLFW_KEY_W);
    record(GLFW_KEY_S);
  });
  EXPECT_EQ(reports, (std::vector<Report>{{GLFW_KEY_W, true}, {GLFW_KEY_W, true}, {GLFW_KEY_S, false}}));
}

TEST_F(KeyLatchWindowTest, LatchedKeyThatIsNoLongerPolledBlocksEveryOtherKey) {
  std::string presses = "xdotool keydown w;" + kHold + " xdotool keyup w;" + kHold + " xdotool keydown s;" +
                        kHold + " xdotool keyup s;" + kHold;
  runWithKeys(presses, [&] {
    if (reports.empty())
      record(GLFW_KEY_W);
    else
      record(GLFW_KEY_S);
  });
  EXPECT_EQ(reports, (std::vector<Report>{{GLFW_KEY_W, true}}));
}

}  // namespace
