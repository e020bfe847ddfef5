#include "game/rules/dice.h"

#include <cstdlib>
#include <deque>

namespace {

std::deque<int32_t>& scripted() {
  static std::deque<int32_t> draws;
  return draws;
}

}  // namespace

int32_t drawRandom() {
  std::deque<int32_t>& draws = scripted();
  if (draws.empty()) return std::rand();
  int32_t value = draws.front();
  draws.pop_front();
  return value;
}

void scriptDraws(std::vector<int32_t> values) {
  std::deque<int32_t>& draws = scripted();
  draws.assign(values.begin(), values.end());
}

size_t scriptedDrawsLeft() { return scripted().size(); }

void clearScriptedDraws() { scripted().clear(); }
