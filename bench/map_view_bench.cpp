// The map window declared headless (Dear ImGui with no OpenGL), and the game's start-up read.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "bench/bench_directory.h"
#include "game/caves.h"
#include "game/data/item.h"
#include "game/data/tile.h"
#include "game/screens/map_view.h"
#include "tests/screens/headless_imgui.h"
#include "vestrel/vestrel.h"

namespace fs = std::filesystem;

// Every heap allocation of the process, through operator new or Dear ImGui's allocator.
static std::atomic<long> heapAllocations{0};

// The replaced operator new takes its memory from malloc, so free is its matching release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  heapAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* memory = std::malloc(size ? size : 1)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
#pragma GCC diagnostic pop

namespace {

void* countedImGuiAlloc(size_t size, void*) {
  heapAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size);
}
void countedImGuiFree(void* memory, void*) { std::free(memory); }

void clearRegistries() {
  tileRegistry.clear();
  tileNamesById.clear();
  itemRegistry.clear();
  itemColors.clear();
}

// Caves::init without its window: the interface defaults, both loader threads and the glyphs.
void BM_CavesInit(benchmark::State& state) {
  BenchDirectory directory;
  for (auto _ : state) {
    state.PauseTiming();
    clearRegistries();
    auto caves = std::make_unique<Caves>();
    state.ResumeTiming();
    caves->initGame();
    benchmark::DoNotOptimize(caves->world.tileGlyphs);
  }
  vestrel::logHistory.clear();
}
BENCHMARK(BM_CavesInit)->Unit(benchmark::kMillisecond);

// One headless frame of the "Map" window over a generated world at night, with the flashlight
// on: state.range(0) cells on each side of the player (15 is the default view, 40 the largest).
void BM_MapWindow(benchmark::State& state) {
  BenchDirectory directory;
  clearRegistries();
  auto caves = std::make_unique<Caves>();
  caves->initGame();
  caves->map->setup(1234, 5678);
  caves->gameState = GameState::Playing;
  caves->world.freeView = true;
  caves->world.hour = 22.0f;
  caves->world.darkTime = 6.0f;
  caves->flashlightOn = true;
  caves->player->x = 12;
  caves->player->y = 17;
  caves->xDist = caves->yDist = static_cast<int32_t>(state.range(0));
  caves->updateViewRanges();

  ImGui::SetAllocatorFunctions(countedImGuiAlloc, countedImGuiFree);
  caves_test::HeadlessImGui gui(sourceRoot().string(), ImVec2(2000, 2000));
  auto declare = [&] {
    ImGui::SetNextWindowSize(ImVec2(1900, 1900));
    ImGui::PushFont(vestrel::Engine::instance().getFont("ui"));
    drawMapWindow(*caves);
    ImGui::PopFont();
  };
  gui.frames(10, declare);  // warm: the window fitted, every buffer at its full size

  long allocationsBefore = heapAllocations.load();
  for (auto _ : state) gui.frame(declare);
  long allocations = heapAllocations.load() - allocationsBefore;

  int glyphs = static_cast<int>(gui.glyphs("Map").size());
  state.counters["glyphs"] = glyphs;
  state.counters["vertices"] = gui.vertexCount("Map");
  state.counters["vertices_over_4_per_glyph"] = gui.vertexCount("Map") - 4 * glyphs;
  state.counters["allocations_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
  vestrel::logHistory.clear();
}
BENCHMARK(BM_MapWindow)->Arg(15)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace
