#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/bench_directory.h"
#include "game/data/data_loading.h"
#include "game/data/item.h"
#include "game/data/tile.h"
#include "game/rules/world.h"
#include "vestrel/log.h"

namespace {

namespace fs = std::filesystem;

// The whole start-up read: both definition loaders on their threads and the tile glyphs.
void BM_LoadShippedDefinitions(benchmark::State& state) {
  BenchDirectory data;
  for (auto _ : state) {
    World world;
    loadGameData(world);
    benchmark::DoNotOptimize(world.tileGlyphs);
    state.PauseTiming();
    tileRegistry.clear();
    tileNamesById.clear();
    itemRegistry.clear();
    itemColors.clear();
    vestrel::logHistory.clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadShippedDefinitions)->Unit(benchmark::kMillisecond);

}  // namespace
