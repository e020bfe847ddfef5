/*
 * Tests the lerp stack, a map from key to entry that eases the float behind a pointer from its
 * start value to an end value. addLerp records the target's current value as the start and sets
 * elapsed to zero. stepLerpStack advances every entry by a frame's milliseconds against a duration
 * given in seconds, writes the new value through the pointer and drops entries that are finished.
 * It also drops entries with a null target, each with a log line. lerpVec3 and Engine::addLerp put
 * their entries on the engine's own stack. Log lines are checked through logHistory, which the
 * fixture clears before each test.
 */
#include "vestrel/lerp_stack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vestrel/vestrel.h"

namespace {

constexpr double kFrameMs60 = 1000.0 / 60.0;

class LerpStackTest : public ::testing::Test {
 protected:
  void SetUp() override { vestrel::logHistory.clear(); }

  // Steps until the stack is empty; the target's value after each step.
  std::vector<float> stepUntilEmpty(double frameMs, const float& target) {
    std::vector<float> values;
    // The cap of 1000 steps ends the loop if an entry never finishes; the size assertion in the
    // test then fails instead of hanging.
    while (!stack.empty() && values.size() < 1000) {
      vestrel::stepLerpStack(stack, frameMs);
      // target refers to the float the entry writes, so this reads the value left by the step just
      // taken.
      values.push_back(target);
    }
    return values;
  }

  // Steps once with the console captured; the log lines of that step.
  std::vector<std::string> stepLogging(double frameMs) {
    size_t before = vestrel::logHistory.size();
    testing::internal::CaptureStdout();
    vestrel::stepLerpStack(stack, frameMs);
    testing::internal::GetCapturedStdout();
    // Only lines appended after `before` are returned, so earlier log lines do not count against
    // this step.
    return {vestrel::logHistory.begin() + static_cast<long>(before), vestrel::logHistory.end()};
  }

  vestrel::LerpStack stack;
};

struct RunCase {
  const char* label;
  float start;
  float end;
  float duration;
  double frameMs;
  // Steps taken until the stack is empty, counting the last step, which must land exactly on end.
  size_t steps;
};

TEST_F(LerpStackTest, MovesLinearlyAndFinishesExactlyAtEnd) {
  // Duration is in seconds and frameMs in milliseconds: 500 ms / 16.67 ms gives 30 steps of 1.0
  // for 0 to 30, and 100 ms / 25 ms gives 4 steps of -0.175 for 1.0 to 0.3.
  const RunCase cases[] = {
      {"half a second at 60 fps", 0.0f, 30.0f, 0.5f, kFrameMs60, 30},
      {"a colour fading down", 0.9f, 0.1f, 0.5f, kFrameMs60, 30},
      {"shorter than one frame", 0.2f, 0.7f, 0.01f, kFrameMs60, 1},
      {"no duration at all", 0.3f, 0.6f, 0.0f, kFrameMs60, 1},
      {"four frames of 25 ms", 1.0f, 0.3f, 0.1f, 25.0, 4},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.label);
    float target = c.start;
    vestrel::addLerp(stack, "key", &target, c.end, c.duration);
    std::vector<float> values = stepUntilEmpty(c.frameMs, target);
    ASSERT_EQ(values.size(), c.steps);
    float perStep = (c.end - c.start) / static_cast<float>(c.steps);
    for (size_t i = 0; i + 1 < values.size(); ++i)
      EXPECT_NEAR(values[i], c.start + perStep * static_cast<float>(i + 1), 1e-4f) << "step " << i + 1;
    // The final value is compared exactly, so the last step must write end itself rather than a
    // sum of increments.
    EXPECT_EQ(values.back(), c.end);
  }
}

TEST_F(LerpStackTest, EntryAddedSilentlyStartsFromTargetsValue) {
  float target = 4.0f;
  vestrel::addLerp(stack, "fade", &target, 8.0f, 1.0f);
  // Adding a key that is not yet on the stack logs nothing.
  EXPECT_TRUE(vestrel::logHistory.empty());
  const vestrel::LerpEntry& entry = stack.at("fade");
  EXPECT_EQ(entry.target, &target);
  EXPECT_EQ(entry.start, 4.0f);
  EXPECT_EQ(entry.end, 8.0f);
  EXPECT_EQ(entry.duration, 1.0f);
  EXPECT_EQ(entry.elapsed, 0.0f);
}

// Keys are visited in the order of their bytes, whatever numbers they hold; null targets make
// each visit show up as a log line, in visiting order.
TEST_F(LerpStackTest, KeysAreSteppedInByteOrder) {
  for (const char* key : {"tileColor1", "bgColor3", "fade2", "bgColor1", "fade10"})
    vestrel::addLerp(stack, key, nullptr, 1.0f, 1.0f);
  std::vector<std::string> lines = stepLogging(kFrameMs60);
  std::vector<std::string> expected;
  // Byte order puts "fade10" before "fade2", because '1' sorts before '2', and "bgColor" before
  // "fade" before "tileColor".
  for (const char* key : {"bgColor1", "bgColor3", "fade10", "fade2", "tileColor1"})
    expected.push_back(std::string("[ Line 165 ]: \033[1;31m") + key +
                       " is nullptr. Removing from lerp stack...\033[0m\n");
  EXPECT_EQ(lines, expected);
  EXPECT_TRUE(stack.empty());
}

TEST_F(LerpStackTest, ReplacingRestartsFromCurrentValueWithWarning) {
  float target = 0.0f;
  vestrel::addLerp(stack, "fade", &target, 10.0f, 1.0f);
  vestrel::stepLerpStack(stack, 500.0);
  // 500 ms of a 1 s lerp from 0 to 10 is halfway, which gives 5.
  ASSERT_FLOAT_EQ(target, 5.0f);

  testing::internal::CaptureStdout();
  vestrel::addLerp(stack, "fade", &target, 0.0f, 2.0f);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(vestrel::logHistory,
            std::vector<std::string>{"[ Line 50 ]: \033[0;33mfade already on lerp stack. Overwritting...\033[0m\n"});
  ASSERT_EQ(stack.size(), 1u);
  EXPECT_EQ(stack.at("fade").elapsed, 0.0f);

  // The replaced entry runs from 5 to 0 over 2 s, so 1000 ms takes it halfway, to 2.5.
  vestrel::stepLerpStack(stack, 1000.0);
  EXPECT_FLOAT_EQ(target, 2.5f);
}

TEST_F(LerpStackTest, NullTargetIsRemovedOnceAndNeighboursStillStep) {
  float before = 0.0f;
  float after = 0.0f;
  vestrel::addLerp(stack, "a", &before, 1.0f, 1.0f);
  vestrel::addLerp(stack, "b", nullptr, 1.0f, 1.0f);
  vestrel::addLerp(stack, "c", &after, 1.0f, 1.0f);

  std::vector<std::string> lines = stepLogging(100.0);
  EXPECT_EQ(lines, std::vector<std::string>{"[ Line 165 ]: \033[1;31mb is nullptr. Removing from lerp stack...\033[0m\n"});
  EXPECT_FLOAT_EQ(before, 0.1f);
  // The neighbours each advance by 100 ms of 1 s, which gives 0.1, in the same step that removes
  // b.
  EXPECT_FLOAT_EQ(after, 0.1f);
  EXPECT_EQ(stack.count("b"), 0u);

  // The second step logs nothing, so the null entry was erased and is not reported again.
  EXPECT_TRUE(stepLogging(100.0).empty());
  EXPECT_FLOAT_EQ(before, 0.2f);
  EXPECT_FLOAT_EQ(after, 0.2f);
}

class LerpVec3Test : public LerpStackTest {
 protected:
  void SetUp() override {
    LerpStackTest::SetUp();
    // The engine is a singleton whose stack outlives each test; clearing it in both SetUp and
    // TearDown keeps entries from pointing at another test's local floats.
    engine.lerpStack.clear();
  }
  void TearDown() override { engine.lerpStack.clear(); }

  vestrel::Engine& engine = vestrel::Engine::instance();
};

TEST_F(LerpVec3Test, ThreeComponentKeysFinishInTheSameFrame) {
  float colour[3] = {0.0f, 0.5f, 1.0f};
  const float end[3] = {1.0f, 0.0f, 0.25f};
  // A duration of 0.05 s is 50 ms: after one 30 ms step all three entries remain, and after 60 ms
  // all three finish together.
  vestrel::lerpVec3("bgColor", colour, end, 0.05f);
  std::vector<std::string> keys;
  for (const auto& [key, entry] : engine.lerpStack) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"bgColor1", "bgColor2", "bgColor3"}));
  EXPECT_EQ(engine.lerpStack.at("bgColor2").target, &colour[1]);

  vestrel::stepLerpStack(engine.lerpStack, 30.0);
  EXPECT_EQ(engine.lerpStack.size(), 3u);
  vestrel::stepLerpStack(engine.lerpStack, 30.0);
  EXPECT_TRUE(engine.lerpStack.empty());
  EXPECT_EQ(colour[0], 1.0f);
  EXPECT_EQ(colour[1], 0.0f);
  EXPECT_EQ(colour[2], 0.25f);
}

TEST_F(LerpVec3Test, RunningKeyWarnsOncePerComponentAndRestarts) {
  float colour[3] = {0.0f, 0.0f, 0.0f};
  const float first[3] = {1.0f, 1.0f, 1.0f};
  const float second[3] = {0.0f, 0.5f, 1.0f};
  vestrel::lerpVec3("tileColor", colour, first, 1.0f);
  // Halfway from 0 to 1 leaves every component at 0.5, which the replacing call then takes as its
  // start.
  vestrel::stepLerpStack(engine.lerpStack, 500.0);

  testing::internal::CaptureStdout();
  vestrel::lerpVec3("tileColor", colour, second, 1.0f);
  testing::internal::GetCapturedStdout();
  std::vector<std::string> expected;
  for (const char* key : {"tileColor1", "tileColor2", "tileColor3"})
    expected.push_back(std::string("[ Line 50 ]: \033[0;33m") + key + " already on lerp stack. Overwritting...\033[0m\n");
  EXPECT_EQ(vestrel::logHistory, expected);
  for (const char* key : {"tileColor1", "tileColor2", "tileColor3"}) {
    EXPECT_FLOAT_EQ(engine.lerpStack.at(key).start, 0.5f) << key;
    EXPECT_EQ(engine.lerpStack.at(key).elapsed, 0.0f) << key;
  }
  EXPECT_EQ(engine.lerpStack.at("tileColor2").end, 0.5f);
}

TEST_F(LerpVec3Test, EngineAddLerpFeedsItsOwnStack) {
  float target = 2.0f;
  engine.addLerp("solo", &target, 4.0f, 1.0f);
  ASSERT_EQ(engine.lerpStack.count("solo"), 1u);
  EXPECT_EQ(engine.lerpStack.at("solo").start, 2.0f);
}

}  // namespace
