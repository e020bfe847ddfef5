#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_directory.h"
#include "game/data/item_loader.h"
#include "game/data/tile_loader.h"
#include "game/rules/mob.h"
#include "game/rules/world.h"
#include "vestrel/vestrel.h"

namespace fs = std::filesystem;

namespace {

void ensureDirectory() { static BenchDirectory directory(Definitions::Load); }

// What the fires change on a tile, kept to put the scene back before each update.
struct FireState {
  Liquid liquid;
  int32_t liquidAge;
  int32_t burnCount;
};

// The current chunk of a started game with a campfire that cooks, 50 fires and 20 glowing
// items, or with every tile burnt out; 40 creatures over the current chunk and its neighbours.
struct Scene {
  explicit Scene(bool burnt) {
    ensureDirectory();
    std::srand(2024);
    world.startGame(10, 10, 0.5f, 12345, 678);
    world.hour = 12.0f;
    const Position here{world.map.chunkX, world.map.chunkY};
    Chunk& chunk = *world.map.surfaceChunks.at(here);
    if (burnt) {
      // Burnt out: the first update after the fire took every liquid away.
      for (Tile& tile : chunk.tiles) {
        tile.burnCount = 6;
        tile.liquid = Liquid::None;
      }
    } else {
      Tile& campfire = chunk.tiles[tileIndex(12, 12)];
      campfire.liquid = Liquid::Fire;
      campfire.hasItem = true;
      campfire.itemName = "CAMPFIRE";
      Container& pot = chunk.addContainer(campfire);
      for (int n = 0; n < 10; ++n) pot.addItem(makeItem("MEAT"), 1);
      for (int n = 0; n < 50; ++n) {
        Tile& fire = chunk.tiles[tileIndex(2 + (n * 7) % 26, 2 + (n * 11) % 26)];
        fire.liquid = Liquid::Fire;
        fire.liquidAge = 0;
      }
      for (int n = 0; n < 20; ++n) {
        Tile& glowing = chunk.tiles[tileIndex(1 + (n * 13) % 28, 1 + (n * 5) % 28)];
        glowing.hasItem = true;
        glowing.itemName = "GLOWING_MUSHROOM";
      }
    }
    for (auto& [position, loaded] : world.map.surfaceChunks) loaded->mobs.clear();
    const Position keys[5] = {here, {here.x + 1, here.y}, {here.x - 1, here.y}, {here.x, here.y + 1}, {here.x, here.y - 1}};
    for (int n = 0; n < 40; ++n) {
      Chunk& holder = *world.map.surfaceChunks.at(keys[n % 5]);
      const MobKind kind = n % 3 == 0 ? MobKind::Zombie : n % 3 == 1 ? MobKind::Chicken : MobKind::Human;
      holder.mobs.push_back(makeMob(kind, 3 + (n * 7) % 24, 3 + (n * 3) % 24));
    }
    for (const Tile& tile : chunk.tiles) start.push_back({tile.liquid, tile.liquidAge, tile.burnCount});
    meat = chunk.tiles[tileIndex(12, 12)].container ? chunk.tiles[tileIndex(12, 12)].container->items
                                                     : std::vector<Item>{};
  }

  // The colour fades point into this scene's tiles: they end with it.
  ~Scene() { vestrel::Engine::instance().lerpStack.clear(); }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // Back to the fires, the burnt ground and the raw meat of the start, so that every update
  // sees the same scene; the colour fades of the last update are finished as a frame would.
  void restore() {
    Chunk& chunk = *world.map.getCurrentChunk();
    for (size_t n = 0; n < start.size(); ++n) {
      Tile& tile = chunk.tiles[n];
      tile.liquid = start[n].liquid;
      tile.liquidAge = start[n].liquidAge;
      tile.burnCount = start[n].burnCount;
    }
    if (Container* pot = chunk.tiles[tileIndex(12, 12)].container) pot->items = meat;
    world.player = Player{};
    world.player.x = 10;
    world.player.y = 10;
    vestrel::stepLerpStack(vestrel::Engine::instance().lerpStack, 1000.0);
  }

  World world;
  std::vector<FireState> start;
  std::vector<Item> meat;
};

// Runs one world update per iteration and reports the median, the 99th percentile and the
// slowest update in milliseconds, and the log lines written per update.
void runWorldUpdates(benchmark::State& state, bool burnt) {
  Scene scene(burnt);
  std::vector<double> milliseconds;
  const size_t linesBefore = vestrel::logHistory.size();
  for (auto _ : state) {
    state.PauseTiming();
    scene.restore();
    scene.world.tickElapsed = scene.world.tickInterval;
    state.ResumeTiming();
    const auto begin = std::chrono::steady_clock::now();
    scene.world.tick();
    const auto end = std::chrono::steady_clock::now();
    milliseconds.push_back(std::chrono::duration<double, std::milli>(end - begin).count());
  }
  std::sort(milliseconds.begin(), milliseconds.end());
  const size_t count = milliseconds.size();
  state.counters["median_ms"] = milliseconds[count / 2];
  state.counters["p99_ms"] = milliseconds[std::min(count - 1, count * 99 / 100)];
  state.counters["max_ms"] = milliseconds.back();
  state.counters["log_lines"] =
      benchmark::Counter(static_cast<double>(vestrel::logHistory.size() - linesBefore), benchmark::Counter::kAvgIterations);
}

// A world update over the loaded chunks: 40 creatures, a campfire, 50 fires, 20 glowing items.
void BM_WorldUpdateWithFires(benchmark::State& state) { runWorldUpdates(state, false); }
BENCHMARK(BM_WorldUpdateWithFires)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// The same with every tile of the current chunk burnt out.
void BM_WorldUpdateBurntChunk(benchmark::State& state) { runWorldUpdates(state, true); }
BENCHMARK(BM_WorldUpdateBurntChunk)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// The tile simulation alone: the current chunk and its four neighbours, as the update runs it.
void runTileUpdates(benchmark::State& state, bool burnt) {
  Scene scene(burnt);
  const Position here{scene.world.map.chunkX, scene.world.map.chunkY};
  const Position keys[5] = {here, {here.x + 1, here.y}, {here.x - 1, here.y}, {here.x, here.y + 1}, {here.x, here.y - 1}};
  const size_t linesBefore = vestrel::logHistory.size();
  for (auto _ : state) {
    state.PauseTiming();
    scene.restore();
    state.ResumeTiming();
    for (Position key : keys) scene.world.map.updateTiles(key, scene.world.player);
  }
  state.counters["log_lines"] =
      benchmark::Counter(static_cast<double>(vestrel::logHistory.size() - linesBefore), benchmark::Counter::kAvgIterations);
}

void BM_TileUpdate(benchmark::State& state) { runTileUpdates(state, false); }
BENCHMARK(BM_TileUpdate)->Unit(benchmark::kMicrosecond);

void BM_TileUpdateBurntChunk(benchmark::State& state) { runTileUpdates(state, true); }
BENCHMARK(BM_TileUpdateBurntChunk)->Unit(benchmark::kMicrosecond);

}  // namespace
