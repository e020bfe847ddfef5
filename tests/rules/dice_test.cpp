/*
 * Checks that roll(n) takes scripted values before the runtime generator, reducing each one modulo
 * n, and that a script is emptied once its holder leaves scope.
 */
#include "game/rules/dice.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/test_support.h"

TEST(Dice, ScriptedValuesComeFirstWithTheModuloApplied) {
  caves_test::ScriptedRolls rolls({7, 2, 31});
  EXPECT_EQ(roll(5), 2);
  EXPECT_EQ(roll(5), 2);
  // 31 % 30 gives 1, which also leaves the script empty.
  EXPECT_EQ(roll(30), 1);
  EXPECT_EQ(scriptedRollsLeft(), 0u);
}

TEST(Dice, WithoutAScriptDrawsFromTheRuntimeGenerator) {
  clearScriptedRolls();
  std::srand(1234);
  const int expected = std::rand() % 10;
  std::srand(1234);
  EXPECT_EQ(roll(10), expected);
}

TEST(Dice, ScriptEndsWithItsScope) {
  { caves_test::ScriptedRolls rolls({1, 2, 3}); }
  EXPECT_EQ(scriptedRollsLeft(), 0u);
}
