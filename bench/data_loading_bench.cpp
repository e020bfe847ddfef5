#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/data/data_loading.h"
#include "game/data/item.h"
#include "game/data/tile.h"
#include "game/rules/world.h"
#include "vestrel/log.h"

namespace {

namespace fs = std::filesystem;

// Runs in a fresh directory holding a copy of the shipped "dat/eid" (below CAVES_SOURCE_DIR, or
// below the directory the benchmark is started in), as the game finds it at start-up.
class ShippedData {
 public:
  ShippedData() : previous(fs::current_path()) {
    const char* root = std::getenv("CAVES_SOURCE_DIR");
    const fs::path source = (root ? fs::path(root) : fs::current_path()) / "dat" / "eid";
    dir = fs::temp_directory_path() / ("caves_bench_" + std::to_string(std::rand()));
    fs::create_directories(dir / "dat");
    fs::copy(source, dir / "dat" / "eid", fs::copy_options::recursive);
    fs::current_path(dir);
  }
  ~ShippedData() {
    fs::current_path(previous);
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }

 private:
  fs::path previous;
  fs::path dir;
};

// The whole start-up read: both definition loaders on their threads and the tile glyphs.
void BM_LoadShippedDefinitions(benchmark::State& state) {
  ShippedData data;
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
