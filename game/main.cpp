#include "game/caves.h"
#include "vestrel/vestrel.h"

int main() {
  vestrel::Engine& engine = vestrel::Engine::instance();
  // Made once and never destroyed: the engine may still refer to it while the process ends.
  static Caves* caves = new Caves();
  engine.apps = {caves};
  engine.run();
  return 0;
}
