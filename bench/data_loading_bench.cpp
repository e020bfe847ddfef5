/*
 * Times the game's start-up read of the shipped definitions inside a fresh benchmark directory.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "bench/bench_directory.h"
#include "game/data/data_loading.h"
#include "game/data/item.h"
#include "game/data/tile.h"
#include "vestrel/log.h"

namespace {

namespace fs = std::filesystem;

// The whole start-up read: both definition loaders on their threads and the tile glyphs.
void BM_LoadShippedDefinitions(benchmark::State& state) {
  BenchDirectory data;
  for (auto _ : state) {
    std::map<std::string, std::string> itemSprites;
    std::map<int32_t, std::string> tileGlyphs;
    loadGameData(itemSprites, tileGlyphs);
    benchmark::DoNotOptimize(tileGlyphs);
    // The registries and the log are emptied untimed, so each iteration loads into empty ones the
    // way a first start does.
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
