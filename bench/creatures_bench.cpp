// The creatures' share of a world update, and a whole world update, with 40 creatures in the
// five chunks that an update visits.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_directory.h"
#include "game/data/item_loader.h"
#include "game/data/tile_loader.h"
#include "game/rules/creatures.h"
#include "game/rules/world.h"
#include "vestrel/lerp_stack.h"
#include "vestrel/vestrel.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kMobsPerChunk = 8;
// Updates between two fresh worlds: the creatures drift into the corner chunks, which no
// update visits, so the count that acts would slowly fall.
constexpr int64_t kUpdatesPerWorld = 500;

void ensureDirectory() { static BenchDirectory directory(Definitions::Load); }

// The chunks an update visits: the current one and its four neighbours.
std::vector<Position> updatedChunks(const Map& map) {
  const Position here{map.chunkX, map.chunkY};
  return {here, {here.x + 1, here.y}, {here.x - 1, here.y}, {here.x, here.y + 1}, {here.x, here.y - 1}};
}

// A walkable tile of the chunk, searched from a random one.
Position walkableTile(const Chunk& chunk) {
  const int32_t start = std::rand() % kChunkTiles;
  for (int32_t n = 0; n < kChunkTiles; ++n) {
    const Tile& tile = chunk.tiles[(start + n) % kChunkTiles];
    if (tile.walkable) return {tile.x, tile.y};
  }
  return {0, 0};
}

// A game started at fixed seeds whose updated chunks hold eight creatures each, every kind among
// them, on walkable tiles; the spawned creatures are replaced so that the count is fixed.
std::unique_ptr<World> populatedWorld() {
  auto world = std::make_unique<World>();
  world->startGame(15, 15, 0.5f, 12345, 678);
  std::srand(2026);
  for (auto& [key, chunk] : world->map.surfaceChunks) chunk->mobs.clear();
  const MobKind kinds[] = {MobKind::Zombie, MobKind::Chicken, MobKind::Human,
                           MobKind::Frog,   MobKind::Cat,     MobKind::Bull};
  for (Position key : updatedChunks(world->map)) {
    Chunk& chunk = *world->map.surfaceChunks.at(key);
    for (int32_t n = 0; n < kMobsPerChunk; ++n) {
      const Position at = walkableTile(chunk);
      chunk.mobs.push_back(makeMob(kinds[n % 6], at.x, at.y));
    }
    refreshOccupancy(chunk);
  }
  return world;
}

// The median, 99th percentile and slowest of the timed updates, in milliseconds.
void reportPercentiles(benchmark::State& state, std::vector<double>& ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  state.counters["max_ms"] = ms.back();
}

template <typename Update>
void timeUpdates(benchmark::State& state, Update update) {
  ensureDirectory();
  std::unique_ptr<World> world;
  std::vector<double> ms;
  int64_t done = 0;
  for (auto _ : state) {
    if (done++ % kUpdatesPerWorld == 0) {
      vestrel::Engine::instance().lerpStack.clear();
      world = populatedWorld();
    }
    const auto start = std::chrono::steady_clock::now();
    update(*world);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count() / 1000.0);
    ms.push_back(took.count());
    // Between two updates the frames ease the colours on.
    vestrel::stepLerpStack(vestrel::Engine::instance().lerpStack, world->tickInterval);
  }
  vestrel::Engine::instance().lerpStack.clear();
  reportPercentiles(state, ms);
}

// The creatures of the five updated chunks take one step each (when their draw says so).
void BM_CreaturesUpdate(benchmark::State& state) {
  timeUpdates(state, [](World& world) {
    for (Position key : updatedChunks(world.map)) world.updateMobs(key);
  });
}
BENCHMARK(BM_CreaturesUpdate)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A whole world update (needs, weather, time, creatures, tiles and light) with those creatures.
void BM_WorldUpdateWithCreatures(benchmark::State& state) {
  timeUpdates(state, [](World& world) {
    world.tickElapsed = world.tickInterval;
    world.tick();
  });
}
BENCHMARK(BM_WorldUpdateWithCreatures)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
