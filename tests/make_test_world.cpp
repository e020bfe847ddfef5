// Writes the world of the whole-program window tests (tests/window_test_world.h) into the working
// directory, a game folder holding the game's definitions in "dat/eid": make_test_world
#include <cstdio>

#include "tests/window_test_world.h"

int main(int argc, char**) {
  if (argc != 1) {
    std::fprintf(stderr, "usage: make_test_world (in a game folder)\n");
    return 2;
  }
  return caves_test::writeTestWorld() ? 0 : 1;
}
