// The part of a frame that writing the window layout takes: the game screen declared headless,
// in a frame in which Dear ImGui asks for its layout to be written, beside the same frame without;
// and the game's own part of it, Dear ImGui's text read into the game's layout, made usable and
// written again.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/bench_directory.h"
#include "bench/iteration_times.h"
#include "game/caves.h"
#include "game/data/item.h"
#include "game/data/tile.h"
#include "game/screens/window_layout.h"
#include "game/world/save_queue.h"
#include "tests/screens/docking_fixture.h"
#include "tests/screens/headless_imgui.h"
#include "vestrel/vestrel.h"

namespace {

// A game in play with every window of play open, declared headless, its layout the first run's.
struct PlayingScreen {
  BenchDirectory directory{Definitions::Load};
  std::unique_ptr<Caves> caves = std::make_unique<Caves>();
  caves_test::HeadlessImGui gui{sourceRoot().string(), ImVec2(1340, 720)};

  PlayingScreen() {
    caves->initGame();
    caves->map->setup(1234, 5678);
    caves->gameState = GameState::Playing;
    caves->statsOpen = caves->helpOpen = caves->equipmentOpen = caves->debugOpen = caves->consoleOpen = true;
    loadWindowLayout();
  }
};

// One frame of the game screen with every window of play open and the first-run layout, docked
// in the dock space as the game has it. With `writeAsked` Dear ImGui asks for the layout to be
// written in that frame, as its timer does a few seconds after a window moved: the frame takes
// the layout's text and hands it to a save thread. A window moves by a pixel every frame in both,
// so each layout differs from the last one written. The write itself (and the time the save
// thread takes) is waited for between frames, untimed.
void BM_LayoutWriteFrame(benchmark::State& state, bool writeAsked) {
  PlayingScreen screen;
  Caves* caves = screen.caves.get();
  caves_test::HeadlessImGui& gui = screen.gui;
  // Only the benchmark asks for writes: Dear ImGui's own timer would ask in some frames of both.
  ImGui::GetIO().IniSavingRate = 1e9f;
  int frame = 0;
  auto declare = [&] {
    caves->imguiRender();
    ImGui::SetWindowPos("Stats", ImVec2(524.0f + static_cast<float>(frame % 2), 4.0f));
  };
  gui.frames(10, declare);  // warm: every window fitted, the layout written once
  waitForPendingSaves();

  IterationTimes times("us");
  for (auto _ : state) {
    ++frame;
    ImGui::GetIO().WantSaveIniSettings = writeAsked;
    times.start();
    gui.frame(declare);
    times.stop(state);
    waitForPendingSaves();
  }
  times.report(state);
  vestrel::logHistory.clear();
}
BENCHMARK_CAPTURE(BM_LayoutWriteFrame, without_a_write, false)
    ->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1000);
BENCHMARK_CAPTURE(BM_LayoutWriteFrame, with_a_write, true)
    ->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1000);

// Dear ImGui's text after a player docked Stats and Inventory at the left and the Debug Window
// below the map, every window of play open, through the game's layout as each write takes it.
void BM_LayoutThroughTheModel(benchmark::State& state) {
  PlayingScreen screen;
  Caves* caves = screen.caves.get();
  caves_test::HeadlessImGui& gui = screen.gui;
  const auto declare = [&] { caves->imguiRender(); };
  gui.frames(2, declare);
  gui.frame([&] {
    caves_test::dockAtTheSide(ImGuiDir_Left, 0.25f, {"Stats", "Inventory"});
    caves_test::dockAtTheSide(ImGuiDir_Down, 0.3f, {"Debug Window"});
    declare();
  });
  gui.frames(3, declare);
  const std::string written = ImGui::SaveIniSettingsToMemory();
  const std::string firstRun = firstRunLayout();

  IterationTimes times("us");
  for (auto _ : state) {
    times.start();
    benchmark::DoNotOptimize(layoutForTheScreen(written, firstRun).text);
    times.stop(state);
  }
  times.report(state);
  vestrel::logHistory.clear();
}
BENCHMARK(BM_LayoutThroughTheModel)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1000);

}  // namespace
