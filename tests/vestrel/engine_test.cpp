/*
 * Exercises the engine singleton's frame timing, its one-key input latch, scene registration and a
 * run with no application. Every fixture reaches the same object through Engine::instance(), so
 * each test first resets the fields it reads; state left by one test would otherwise shift the
 * results of the next. Frame times go in as nanosecond timestamps and come out as a millisecond
 * delta, a frame count and a rate that changes only when a window of at least 1000 ms closes.
 */
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "vestrel/graphics/scene.h"
#include "vestrel/vestrel.h"

namespace {

// 16 ms in nanoseconds, the unit advanceFrameTime takes.
constexpr int64_t kSixteenMsNs = 16'000'000;

class EngineTimingTest : public ::testing::Test {
 protected:
  // Zeroes the timing fields of the shared engine so the first advance measures from time zero and
  // the rate starts at 0.
  void SetUp() override {
    engine.lastFrameTime = 0;
    engine.fpsTimerMs = 0.0;
    engine.fps = 0.0;
    engine.deltaTimeMs = 0.0;
    engine.frameCount = 0;
  }

  vestrel::Engine& engine = vestrel::Engine::instance();
};

// The rate is a count of frames over a window of at least 1000 ms: 62 frames of 16 ms are 992 ms,
// so the 63rd frame closes the window at 1008 ms and the 8 ms beyond it are dropped.
TEST_F(EngineTimingTest, SixteenMillisecondFramesGiveSixtyThreeEveryWindow) {
  int64_t now = 0;
  for (int window = 0; window < 2; ++window) {
    // The rate from the previous window must hold for each of this window's first 62 frames.
    double fpsBefore = engine.fps;
    for (int frame = 1; frame <= 62; ++frame) {
      now += kSixteenMsNs;
      engine.advanceFrameTime(now);
      ASSERT_DOUBLE_EQ(engine.deltaTimeMs, 16.0);
      ASSERT_EQ(engine.fps, fpsBefore) << "window " << window << " frame " << frame;
      ASSERT_EQ(engine.frameCount, frame);
    }
    now += kSixteenMsNs;
    engine.advanceFrameTime(now);
    EXPECT_EQ(engine.fps, 63.0);
    EXPECT_EQ(engine.frameCount, 0);
    EXPECT_EQ(engine.fpsTimerMs, 0.0);
  }
  EXPECT_EQ(engine.lastFrameTime, now);
}

TEST_F(EngineTimingTest, DeltaIsMeasuredFromThePreviousFrame) {
  // 5,002,500,000 minus 5,000,000,000 is 2,500,000 ns, which is 2.5 ms; the timestamp stays in
  // nanoseconds while the delta is in milliseconds.
  engine.lastFrameTime = 5'000'000'000;
  engine.advanceFrameTime(5'002'500'000);
  EXPECT_NEAR(engine.deltaTimeMs, 2.5, 1e-6);
  EXPECT_EQ(engine.lastFrameTime, 5'002'500'000);
}

// One call to latchKey: the key, whether it is down, and whether that call should report a press.
struct Poll {
  int key;
  bool pressed;
  bool reported;
};

struct LatchCase {
  const char* name;
  std::vector<Poll> polls;
};

void PrintTo(const LatchCase& c, std::ostream* out) { *out << c.name; }

class KeyLatchTest : public ::testing::TestWithParam<LatchCase> {};

TEST_P(KeyLatchTest, ReportsEachPressOnceThroughOneSharedLatch) {
  vestrel::Engine& engine = vestrel::Engine::instance();
  engine.keyLatched = false;
  engine.latchedKey = 0;
  const std::vector<Poll>& polls = GetParam().polls;
  for (size_t i = 0; i < polls.size(); ++i)
    EXPECT_EQ(engine.latchKey(polls[i].key, polls[i].pressed), polls[i].reported) << "poll " << i;
}

constexpr int W = GLFW_KEY_W;
constexpr int S = GLFW_KEY_S;

// Each case's name becomes the test's suffix, so names must be unique identifiers. One key at a
// time holds the latch and reports only on the poll that takes it; every other key, and further
// presses of the same key, report nothing until the latched key is polled as released.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyLatchTest,
    ::testing::Values(
        LatchCase{"HeldKeyReportsOnce", {{W, true, true}, {W, true, false}, {W, true, false}}},
        LatchCase{"ReleasedWhilePolledThenPressedAgain",
                  {{W, true, true}, {W, false, false}, {W, true, true}, {W, true, false}}},
        LatchCase{"OtherKeyWaitsUntilLatchedKeyIsPolledUp",
                  {{W, true, true}, {S, true, false}, {S, true, false}, {W, false, false}, {S, true, true}}},
        LatchCase{"UnpolledLatchedKeyBlocksEveryOtherKey",
                  {{W, true, true}, {S, true, false}, {S, false, false}, {S, true, false}, {GLFW_KEY_A, true, false}}},
        LatchCase{"ReleaseOfAnotherKeyDoesNotFreeTheLatch", {{W, true, true}, {S, false, false}, {W, true, false}}},
        LatchCase{"ReleasedKeyNeverReports", {{W, false, false}, {S, false, false}, {S, true, true}}}),
    [](const ::testing::TestParamInfo<LatchCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

class AddSceneTest : public ::testing::Test {
 protected:
  // The scene list keeps raw pointers to scenes on a test's stack, so it is emptied before and
  // after each test to leave no dangling entries.
  void SetUp() override { engine.scenes.clear(); }
  void TearDown() override { engine.scenes.clear(); }

  vestrel::Engine& engine = vestrel::Engine::instance();
};

TEST_F(AddSceneTest, SameSceneTwiceIsListedTwiceAndEachAddIsLogged) {
  vestrel::Scene scene("main");
  size_t logLines = vestrel::logHistory.size();
  testing::internal::CaptureStdout();
  EXPECT_TRUE(engine.addScene(&scene));
  EXPECT_TRUE(engine.addScene(&scene));
  // The console copy is discarded; only the log history is checked.
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(engine.scenes, (std::vector<vestrel::Scene*>{&scene, &scene}));
  ASSERT_EQ(vestrel::logHistory.size(), logLines + 2);
  EXPECT_EQ(vestrel::logHistory.back(), "[ Line 225 ]: \033[1;32mSuccesfully added scene named 'main' to engine.\033[0m\n");
}

TEST_F(AddSceneTest, NoSceneIsRefusedAndLogged) {
  testing::internal::CaptureStdout();
  EXPECT_FALSE(engine.addScene(nullptr));
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(engine.scenes.empty());
  EXPECT_EQ(vestrel::logHistory.back(), "[ Line 229 ]: \033[1;31mERROR: Failed to add a scene: there is no scene.\033[0m\n");
}

}  // namespace

namespace {

// Without an application to run, nothing is started (no window, no log file) and the run says
// that it did not happen.
TEST(EngineRunWithoutAppTest, NoApplicationIsLoggedAndNothingStarts) {
  vestrel::Engine& engine = vestrel::Engine::instance();
  // Runs once with no apps and once with a single null app; both count as nothing to run.
  for (const std::vector<vestrel::App*>& apps : {std::vector<vestrel::App*>{}, std::vector<vestrel::App*>{nullptr}}) {
    engine.apps = apps;
    testing::internal::CaptureStdout();
    const bool ran = engine.run();
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(ran);
    EXPECT_EQ(engine.currentApp, nullptr);
    EXPECT_EQ(engine.window->glfwWindow, nullptr);
    EXPECT_EQ(vestrel::logHistory.back(), "[ Line -1 ]: \033[1;31mThere is no application to run.\033[0m\n");
  }
  // Leaves no null app behind for later users of the engine.
  engine.apps.clear();
}

}  // namespace
