#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "bench/bench_directory.h"
#include "game/data/item_loader.h"
#include "game/data/tile_loader.h"
#include "game/rules/world.h"
#include "game/world/chunk.h"
#include "game/world/chunk_file.h"
#include "game/world/chunk_manager.h"
#include "game/world/save_queue.h"
#include "game/world/world_generation.h"

namespace fs = std::filesystem;

namespace {

void ensureDirectory() { static BenchDirectory directory(Definitions::Load); }

std::shared_ptr<Chunk> generatedChunk(const Map& map, Position position) {
  auto chunk = std::make_shared<Chunk>();
  chunk->x = position.x;
  chunk->y = position.y;
  generateTerrain(*chunk, map.terrainFields());
  return chunk;
}

void BM_GenerateChunk(benchmark::State& state) {
  ensureDirectory();
  Map map;
  configureNoise(map.landNoise, 0.85f, 12345);
  configureNoise(map.temperatureNoise, 0.025f, 678);
  configureNoise(map.moistureNoise, 0.02f, 91011);
  int32_t x = 0;
  for (auto _ : state) benchmark::DoNotOptimize(generatedChunk(map, {250 + (x++ % 64), 250}));
}
BENCHMARK(BM_GenerateChunk)->Unit(benchmark::kMicrosecond);

void BM_WriteChunkFile(benchmark::State& state) {
  ensureDirectory();
  Map map;
  configureNoise(map.landNoise, 0.85f, 12345);
  auto chunk = generatedChunk(map, {250, 250});
  for (auto _ : state) benchmark::DoNotOptimize(chunk->saveToFile());
}
BENCHMARK(BM_WriteChunkFile)->Unit(benchmark::kMicrosecond);

void BM_ReadChunkFile(benchmark::State& state) {
  ensureDirectory();
  Map map;
  configureNoise(map.landNoise, 0.85f, 12345);
  generatedChunk(map, {250, 250})->saveToFile();
  for (auto _ : state) {
    auto chunk = std::make_shared<Chunk>();
    chunk->loadFromFile({250, 250}, map.terrainFields());
    benchmark::DoNotOptimize(chunk);
  }
}
BENCHMARK(BM_ReadChunkFile)->Unit(benchmark::kMicrosecond);

// The main thread's share of a step across a chunk edge: three chunks made (generated on the
// first pass, read back from their files after), three handed to save threads.
void BM_CrossChunkEdge(benchmark::State& state) {
  ensureDirectory();
  std::srand(4242);
  World world;  // its map spawns creatures in each chunk entering the window, as in play
  Map& map = world.map;
  map.setup(12345, 678);
  bool east = true;
  for (auto _ : state) {
    map.chunkX += east ? 1 : -1;
    east = !east;
    map.updateLoadedChunks();
    state.PauseTiming();
    waitForPendingSaves();  // the saves run in the background; keep their cost out of the next step
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CrossChunkEdge)->Unit(benchmark::kMicrosecond);

// Back and forth without pause: each step reads the column whose save the step before started,
// so the main thread also waits for those saves to finish.
void BM_CrossBackAtOnce(benchmark::State& state) {
  ensureDirectory();
  std::srand(4244);
  World world;  // its map spawns creatures in each chunk entering the window, as in play
  Map& map = world.map;
  map.chunkX = 2000;
  map.setup(12345, 678);
  bool east = true;
  for (auto _ : state) {
    map.chunkX += east ? 1 : -1;
    east = !east;
    map.updateLoadedChunks();
  }
  waitForPendingSaves();
}
BENCHMARK(BM_CrossBackAtOnce)->Unit(benchmark::kMicrosecond);

// A step across an edge into new land every time: three chunks generated.
void BM_CrossIntoNewLand(benchmark::State& state) {
  ensureDirectory();
  std::srand(4243);
  World world;  // its map spawns creatures in each chunk entering the window, as in play
  Map& map = world.map;
  map.chunkX = 1000;
  map.setup(12345, 678);
  for (auto _ : state) {
    ++map.chunkX;
    map.updateLoadedChunks();
  }
  waitForPendingSaves();
}
BENCHMARK(BM_CrossIntoNewLand)->Unit(benchmark::kMicrosecond);

}  // namespace
