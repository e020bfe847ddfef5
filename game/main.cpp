#include <cstdlib>

#include "game/caves.h"
#include "vestrel/vestrel.h"

int main() {
  vestrel::Engine& engine = vestrel::Engine::instance();
  // Made once and never destroyed: the engine may still refer to it while the process ends.
  static Caves* caves = new Caves();
  engine.apps = {caves};
  // A game that could not run (no display, say) tells whatever started it through its status.
  return engine.run() ? EXIT_SUCCESS : EXIT_FAILURE;
}
