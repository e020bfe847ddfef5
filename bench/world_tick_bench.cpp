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
#include "game/data/item_loader.h"
#include "game/data/tile_loader.h"
#include "game/rules/world.h"
#include "game/world/chunk_saves.h"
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

// The calling thread's processor time in microseconds: unlike the wall clock it leaves out the
// time the thread waited for a processor on a loaded machine.
double threadMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec * 1e6 + now.tv_nsec / 1e3;
}

// Times each iteration by hand, by the wall clock and by the thread's processor time, and
// reports the median and the 99th percentile of both.
class Percentiles {
 public:
  void start() {
    wallStart = std::chrono::steady_clock::now();
    cpuStart = threadMicroseconds();
  }
  // Ends the iteration's timing and hands its wall time to the benchmark.
  void stop(benchmark::State& state) {
    const double wall =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - wallStart).count();
    cpu.push_back(threadMicroseconds() - cpuStart);
    this->wall.push_back(wall);
    state.SetIterationTime(wall / 1e6);
  }
  void report(benchmark::State& state) {
    record(state, wall, "wall");
    record(state, cpu, "cpu");
  }

 private:
  static void record(benchmark::State& state, std::vector<double>& samples, const std::string& clock) {
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    state.counters[clock + "_p50_us"] = samples[samples.size() / 2];
    state.counters[clock + "_p99_us"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
  }

  std::chrono::steady_clock::time_point wallStart;
  double cpuStart = 0.0;
  std::vector<double> wall;
  std::vector<double> cpu;
};

// A frame whose tick runs a world update (with its rain step and the carried light).
void BM_WorldUpdate(benchmark::State& state) {
  World& world = rainyWorld();
  vestrel::Engine& engine = vestrel::Engine::instance();
  Percentiles times;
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
