#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/probe_app.h"
#include "tests/test_support.h"
#include "vestrel/vestrel.h"

namespace {

constexpr const char* kTitle = "KeyLatchProbe";

// One step of a key script: an xdotool action, and the keys (W, S) that the window must then
// have seen held or up in one of its frames before the next step is sent.
struct KeyStep {
  std::string action;  // "keydown w", "keyup s", ...
  std::string seen;    // "W1S0": W held, S up
};

// Real key presses from xdotool to the engine's window on this test's X server. The script
// waits until the window has the focus, then sends each step only once the window has drawn a
// frame with the keys as the step before left them, however slow the machine: a press is never
// over before a frame saw it. It gives up (and fails) after 60 seconds without progress.
std::string keyScript(const std::vector<KeyStep>& steps) {
  std::string script = std::string("wid=$(xdotool search --sync --name ") + kTitle +
                       " | head -n 1) && xdotool windowfocus --sync \"$wid\" || exit 1; "
                       "seen() { n=0; until [ \"$(cat keys_seen 2>/dev/null)\" = \"$1\" ]; do "
                       "n=$((n+1)); [ $n -gt 1200 ] && exit 1; sleep 0.05; done; }; seen W0S0; ";
  for (const KeyStep& step : steps) script += "xdotool " + step.action + " && seen " + step.seen + "; ";
  return script + "touch keys_done";
}

struct Report {
  int key;
  bool wHeld;
  bool operator==(const Report& other) const { return key == other.key && wHeld == other.wHeld; }
};

void PrintTo(const Report& report, std::ostream* out) {
  *out << (report.key == GLFW_KEY_W ? "W" : "S") << (report.wHeld ? " while W held" : " while W up");
}

pid_t startKeySender(const std::vector<KeyStep>& steps) {
  const std::string script = keyScript(steps);
  pid_t sender = fork();
  if (sender == 0) {
    setpgid(0, 0);  // its own group, so that a test that gives up can end xdotool with it
    execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return sender;
}

class KeyLatchWindowTest : public caves_test::TempDirTest {
 protected:
  // Runs the engine until the script has sent its keys; poll is called once a frame, and then
  // the keys that frame saw are written for the script.
  void runWithKeys(const std::vector<KeyStep>& steps, const std::function<void()>& poll) {
    std::vector<std::string> journal;
    caves_test::ProbeApp app("keys", journal);
    app.props.title = kTitle;
    app.closeAfterUpdates = -1;
    pid_t sender = -1;
    std::string seen;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    app.onUpdate = [&](int update) {
      GLFWwindow* window = vestrel::Engine::instance().window->glfwWindow;
      // Keys go out once a whole frame has been drawn and the window has the focus.
      if (sender < 0 && update > 1 && glfwGetWindowAttrib(window, GLFW_FOCUSED)) sender = startKeySender(steps);
      poll();
      const std::string now = std::string("W") + (glfwGetKey(window, GLFW_KEY_W) == GLFW_PRESS ? "1" : "0") +
                              "S" + (glfwGetKey(window, GLFW_KEY_S) == GLFW_PRESS ? "1" : "0");
      if (now != seen) {
        seen = now;
        std::ofstream("keys_seen.new") << now;
        std::filesystem::rename("keys_seen.new", "keys_seen");
      }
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
  const std::vector<KeyStep> steps = {
      {"keydown w", "W1S0"}, {"keyup w", "W0S0"},                         // one press
      {"keydown w", "W1S0"}, {"keydown s", "W1S1"}, {"keyup w", "W0S1"},  // S while W held
      {"keyup s", "W0S0"}};
  runWithKeys(steps, [&] {
    record(GLFW_KEY_W);
    record(GLFW_KEY_S);
  });
  EXPECT_EQ(reports, (std::vector<Report>{{GLFW_KEY_W, true}, {GLFW_KEY_W, true}, {GLFW_KEY_S, false}}));
}

TEST_F(KeyLatchWindowTest, LatchedKeyThatIsNoLongerPolledBlocksEveryOtherKey) {
  const std::vector<KeyStep> steps = {
      {"keydown w", "W1S0"}, {"keyup w", "W0S0"}, {"keydown s", "W0S1"}, {"keyup s", "W0S0"}};
  runWithKeys(steps, [&] {
    if (reports.empty())
      record(GLFW_KEY_W);
    else
      record(GLFW_KEY_S);
  });
  EXPECT_EQ(reports, (std::vector<Report>{{GLFW_KEY_W, true}}));
}

}  // namespace
