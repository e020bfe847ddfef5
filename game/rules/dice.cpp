/*
 * Serves each draw from a queue of scripted raw values while any remain, and from std::rand()
 * after that; the modulo applies either way.
 */
#include "game/rules/dice.h"

#include <cstdlib>
#include <deque>

namespace {

std::deque<int32_t>& scripted() {
  static std::deque<int32_t> values;
  return values;
}

}  // namespace

int32_t roll(int32_t n) {
  std::deque<int32_t>& values = scripted();
  if (values.empty()) return std::rand() % n;
  int32_t value = values.front();
  values.pop_front();
  // A scripted 7 drawn with n = 5 returns 2.
  return value % n;
}

void scriptRolls(const std::vector<int32_t>& values) {
  scripted().insert(scripted().end(), values.begin(), values.end());
}

std::size_t scriptedRollsLeft() { return scripted().size(); }

void clearScriptedRolls() { scripted().clear(); }
