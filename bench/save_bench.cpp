#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "bench/bench_directory.h"
#include "game/data/item_loader.h"
#include "game/data/tile_loader.h"
#include "game/rules/world.h"
#include "game/save_game.h"
#include "game/world/chunk_saves.h"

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

// Each save comes right after a step across a chunk edge, so the three chunks that left the
// window are still being written by their threads when the save starts waiting for them.
void BM_SaveGame(benchmark::State& state) {
  ensureDirectory();
  World world;
  fillWorld(world, 50);
  int32_t step = 1;
  for (auto _ : state) {
    state.PauseTiming();
    world.map.chunkX += step;
    step = -step;
    world.map.updateLoadedChunks();
    state.ResumeTiming();
    if (!saveWorld(world, {})) state.SkipWithError("the save failed");
  }
}
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMillisecond);

// A save with no chunk save pending: the nine chunk files and the document alone.
void BM_SaveGameStandingStill(benchmark::State& state) {
  ensureDirectory();
  World world;
  fillWorld(world, 50);
  for (auto _ : state)
    if (!saveWorld(world, {})) state.SkipWithError("the save failed");
}
BENCHMARK(BM_SaveGameStandingStill)->Unit(benchmark::kMillisecond);

// Reading and checking the document, then continuing a fresh world from it (its chunks read
// back from the files of the save), with 50 and with 1000 carried entries.
void BM_ContinueGame(benchmark::State& state) {
  ensureDirectory();
  {
    World saved;
    fillWorld(saved, state.range(0));
    saveWorld(saved, {});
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
