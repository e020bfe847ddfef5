#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_directory.h"
#include "bench/iteration_times.h"
#include "game/data/item_loader.h"
#include "game/data/tile_loader.h"
#include "game/rules/world.h"
#include "vestrel/vestrel.h"

namespace fs = std::filesystem;

namespace {

// A game loaded around (250, 250) in the rain, a light-giving weapon in hand, one stack of every
// item carried and the player soaked, so that every part of the tick does its work.
World& rainyWorld() {
  static BenchDirectory directory(Definitions::Load);
  static World world;
  static bool started = false;
  if (started) return world;
  std::srand(42);
  world.startGame(10, 10, 0.5f, 77, 88);
  world.map.setWeather(1);
  world.map.weatherTicks = 1 << 30;
  Item lamp = itemRegistry.at("LIGHTER");
  lamp.emissionDistance = std::max(lamp.emissionDistance, 5);
  world.inventory.equipment[EquipSlot::Weapon] = lamp;
  for (const auto& [id, item] : itemRegistry) world.inventory.addItem(item);
  world.player.health = world.player.thirst = world.player.hunger = 1e9f;
  for (int step = 0; step < 300; ++step) world.updateRain();  // drops all the way down
  started = true;
  return world;
}

void keepSoaked(World& world) {
  world.player.coveredIn = Liquid::Water;
  world.player.coveredTicks = 0;
}

// A frame whose tick runs a world update (with its rain step and the carried light).
void BM_WorldUpdate(benchmark::State& state) {
  World& world = rainyWorld();
  vestrel::Engine& engine = vestrel::Engine::instance();
  IterationTimes times("us");
  for (auto _ : state) {
    keepSoaked(world);
    world.rainElapsed = world.rainInterval;
    engine.deltaTimeMs = world.tickInterval;
    times.start();
    world.tick();
    times.stop(state);
  }
  times.report(state);
}
BENCHMARK(BM_WorldUpdate)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);

// A frame of play between updates and rain steps: the timers and the carried light.
void BM_FrameTickWithoutUpdate(benchmark::State& state) {
  World& world = rainyWorld();
  vestrel::Engine::instance().deltaTimeMs = 1.0;
  for (auto _ : state) {
    world.tickElapsed = 0.0;
    world.rainElapsed = 0.0;
    world.tick();
  }
}
BENCHMARK(BM_FrameTickWithoutUpdate)->Unit(benchmark::kMicrosecond);

// One rain step over a grid full of falling drops.
void BM_UpdateRain(benchmark::State& state) {
  World& world = rainyWorld();
  for (auto _ : state) world.updateRain();
}
BENCHMARK(BM_UpdateRain)->Unit(benchmark::kMicrosecond);

}  // namespace
