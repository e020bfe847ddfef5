#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <future>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_directory.h"
#include "bench/iteration_times.h"
#include "game/data/item_loader.h"
#include "game/data/tile_loader.h"
#include "game/rules/world.h"
#include "game/save_game.h"
#include "game/world/save_queue.h"

namespace fs = std::filesystem;

namespace {

void ensureDirectory() { static BenchDirectory directory(Definitions::Load); }

// A world of nine loaded chunks carrying `entries` canteens (which never merge) and a few stacks.
void fillWorld(World& world, int64_t entries) {
  world.map.setup(11, 22);
  for (const char* id : {"ROCK", "STICK", "LEATHER"}) world.inventory.items.push_back(itemRegistry.at(id));
  for (int64_t n = 0; n < entries; ++n) world.inventory.items.push_back(itemRegistry.at("CANTEEN"));
  world.inventory.equipment[EquipSlot::Boots] = itemRegistry.at("LEATHER_BOOTS");
}

// Before each save, untimed: with `afterACrossing` a step across a chunk edge (back and forth),
// whose three chunk saves are still being written when the save starts; else nothing, and the
// last save has long finished.
void prepareSave(World& world, bool afterACrossing, int32_t& step) {
  waitForPendingSaves();
  if (!afterACrossing) return;
  world.map.chunkX += step;
  step = -step;
  world.map.updateLoadedChunks();
}

// What "Save Game" costs the frame it is clicked in: the document and the nine chunk files taken
// as bytes and handed to a save thread.
void BM_SaveGameFrame(benchmark::State& state, bool afterACrossing) {
  ensureDirectory();
  World world;
  fillWorld(world, 50);
  int32_t step = 1;
  IterationTimes times("ms");
  for (auto _ : state) {
    prepareSave(world, afterACrossing, step);
    times.start();
    std::future<bool> saved = saveWorld(world, {});
    times.stop(state);
    if (!saved.get()) state.SkipWithError("the save failed");
  }
  times.report(state);
}
// A thousand frames, so that the 99th percentile stands on the ten slowest rather than on three.
BENCHMARK_CAPTURE(BM_SaveGameFrame, standing_still, false)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1000);
BENCHMARK_CAPTURE(BM_SaveGameFrame, after_a_crossing, true)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1000);

// The whole save, from the click until "Save complete": after a crossing it includes waiting for
// the three chunk saves that the crossing started.
void BM_SaveGameWhole(benchmark::State& state, bool afterACrossing) {
  ensureDirectory();
  World world;
  fillWorld(world, 50);
  int32_t step = 1;
  IterationTimes times("ms");
  for (auto _ : state) {
    prepareSave(world, afterACrossing, step);
    times.start();
    if (!saveWorld(world, {}).get()) state.SkipWithError("the save failed");
    times.stop(state);
  }
  times.report(state);
}
BENCHMARK_CAPTURE(BM_SaveGameWhole, standing_still, false)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK_CAPTURE(BM_SaveGameWhole, after_a_crossing, true)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);

// Reading and checking the document, then continuing a fresh world from it (its chunks read
// back from the files of the save), with 50 and with 1000 carried entries.
void BM_ContinueGame(benchmark::State& state) {
  ensureDirectory();
  {
    World saved;
    fillWorld(saved, state.range(0));
    saveWorld(saved, {}).get();
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<World>();
    state.ResumeTiming();
    std::optional<SavedGame> read = readSavedGame();
    if (!read) {
      state.SkipWithError("the save cannot be continued");
      break;
    }
    startSavedGame(*world, *read);
    state.PauseTiming();
    world.reset();
    waitForPendingSaves();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ContinueGame)->Arg(50)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
