// The game in a real window, stepped by real key presses (xdotool): one step per press, each with
// a footstep; a walk across a chunk edge, after which the chunks left behind are in their files
// and read back whole; and a step onto a cave entrance, which takes the player underground.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "game/caves.h"
#include "game/rules/creatures.h"
#include "game/world/chunk_file.h"
#include "game/world/save_queue.h"
#include "tests/test_support.h"
#include "vestrel/vestrel.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// What the driver thread reads of the game; written on the main thread once a frame.
struct Seen {
  int frames = 0;
  bool focused = false;
  int steps = 0;           // frames in which the player's position or chunk changed
  int footsteps = 0;       // of those, frames in which a sound was playing right after the step
  Position player;
  Position chunk;
  bool inCave = false;
  bool caveMessage = false;
  bool caveMusic = false;
};

// The tiles of a chunk as the file keeps them.
struct TileRecord {
  int32_t id;
  std::string itemName;
  bool hasItem;
  Liquid liquid;
  bool operator==(const TileRecord& other) const {
    return id == other.id && itemName == other.itemName && hasItem == other.hasItem && liquid == other.liquid;
  }
};

std::vector<TileRecord> recordsOf(const Chunk& chunk) {
  std::vector<TileRecord> records;
  for (const Tile& tile : chunk.tiles) records.push_back({tile.id, tile.itemName, tile.hasItem, tile.liquid});
  return records;
}

// The game with its world ticking but never advancing (the creatures and tiles stay as they
// are), the ground around the player cleared to grass and no creatures about.
class WalkingApp : public vestrel::App {
 public:
  vestrel::WindowProperties getWindowProperties() override { return Caves::windowProperties(); }

  void init() override {
    caves.init();
    caves.world.startGame(28, 10, 0.5f, 4321, 8765);
    caves.gameState = GameState::Playing;
    caves.world.tickInterval = 1.0e9f;
    caves.world.hour = 12.0f;
    clearTheWay();
    for (int32_t dy = -1; dy <= 1; ++dy) {
      const Position left{caves.map->chunkX - 1, caves.map->chunkY + dy};
      leftBehind.push_back(left);
      leftBehindTiles.push_back(recordsOf(*caves.map->surfaceChunks.at(left)));
    }
  }

  void update() override {
    const Position before{caves.player->x, caves.player->y};
    const Position chunkBefore{caves.map->chunkX, caves.map->chunkY};
    caves.update();
    const Position after{caves.player->x, caves.player->y};
    const Position chunkAfter{caves.map->chunkX, caves.map->chunkY};
    std::lock_guard<std::mutex> lock(mutex);
    if (after != before || chunkAfter != chunkBefore) {
      ++seen.steps;
      if (vestrel::Engine::instance().audio->soundsPlaying() > 0) ++seen.footsteps;
    }
    if (chunkAfter != chunkBefore) clearTheWay();
    if (placeEntrance.exchange(false)) {
      Tile& entrance = *caves.map->tileAt(caves.player->x, caves.player->y + 1);
      entrance.id = 6;  // a cave entrance that can be walked onto
      entrance.walkable = true;
    }
    seen.player = after;
    seen.chunk = chunkAfter;
    seen.inCave = caves.map->inCave;
    seen.caveMessage = !caves.world.actionLog.empty() &&
                       caves.world.actionLog.back() == "You enter a dark cave underground.";
    const vestrel::AudioTrack* music = vestrel::Engine::instance().audio->findTrack("ambient_cave");
    seen.caveMusic = music && music->isPlaying();
    if (finished) glfwSetWindowShouldClose(vestrel::Engine::instance().window->glfwWindow, 1);
  }

  void imguiRender() override {
    caves.imguiRender();
    std::lock_guard<std::mutex> lock(mutex);
    ++seen.frames;
    seen.focused = glfwGetWindowAttrib(vestrel::Engine::instance().window->glfwWindow, GLFW_FOCUSED) != 0;
  }

  Seen snapshot() {
    std::lock_guard<std::mutex> lock(mutex);
    return seen;
  }

  Caves caves;
  std::vector<Position> leftBehind;
  std::vector<std::vector<TileRecord>> leftBehindTiles;
  std::atomic<bool> placeEntrance{false};
  std::atomic<bool> finished{false};

 private:
  // Grass around the player, with no creature in any loaded chunk: the steps meet nothing.
  void clearTheWay() {
    for (auto& [position, chunk] : caves.map->surfaceChunks) {
      chunk->mobs.clear();
      refreshOccupancy(*chunk);
    }
    Chunk& here = *caves.map->getCurrentChunk();
    for (int32_t x = caves.player->x - 2; x <= caves.player->x + 2; ++x)
      for (int32_t y = caves.player->y - 1; y <= caves.player->y + 6; ++y) {
        if (x < 0 || x >= kChunkSize || y < 0 || y >= kChunkSize) continue;
        Tile& tile = here.tiles[tileIndex(x, y)];
        const int16_t biome = tile.biome;
        tile = makeTile("TILE_GRASS");
        tile.x = x;
        tile.y = y;
        tile.biome = biome;
      }
  }

  std::mutex mutex;
  Seen seen;
};

bool waitFor(const std::function<bool()>& condition, double seconds) {
  const Clock::time_point limit = Clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
  while (Clock::now() < limit) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return condition();
}

bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// The frames drawn so far, and a wait until `count` more have been drawn; the game reads keys once
// a frame, so the waits below count frames rather than time, which a busy machine stretches.
int framesDrawn(WalkingApp& app) { return app.snapshot().frames; }
bool waitForFrames(WalkingApp& app, int from, int count) {
  return waitFor([&] { return framesDrawn(app) >= from + count; }, 120.0);
}

// A key held across several frames, as a player presses it.
void press(WalkingApp& app, const std::string& key) {
  run("xdotool keydown " + key);
  const int down = framesDrawn(app);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  waitForFrames(app, down, 3);
  run("xdotool keyup " + key);
}

// Presses the key, waits for the step it makes and some frames longer, and reports a press that
// made no step or more than one.
void stepOnce(WalkingApp& app, const std::string& key, std::vector<std::string>& failures) {
  const int stepsBefore = app.snapshot().steps;
  press(app, key);
  if (!waitFor([&] { return app.snapshot().steps > stepsBefore; }, 60.0)) {
    failures.push_back("no step after pressing " + key);
    return;
  }
  if (!waitForFrames(app, framesDrawn(app), 10)) failures.push_back("the game stopped drawing after " + key);
  const int made = app.snapshot().steps - stepsBefore;
  if (made != 1) failures.push_back(std::to_string(made) + " steps for one press of " + key);
}

class WalkingTest : public caves_test::TempDirTest {};

TEST_F(WalkingTest, OneStepPerPressAcrossAChunkEdgeAndIntoACave) {
  caves_test::installGameFiles();

  static WalkingApp* app = new WalkingApp();  // the engine never lets go of its application
  vestrel::Engine& engine = vestrel::Engine::instance();
  engine.apps = {app};

  std::vector<std::string> failures;
  Position start;
  Position chunkBefore;
  std::thread driver([&] {
    if (!waitFor([&] { return app->snapshot().frames > 5; }, 60.0)) {
      failures.push_back("the window never drew");
    } else {
      run("xdotool search --sync --name '^Caves$' windowfocus --sync");
      if (!waitFor([&] { return app->snapshot().focused; }, 60.0)) failures.push_back("the window never had the focus");
      start = app->snapshot().player;
      chunkBefore = app->snapshot().chunk;
      stepOnce(*app, "s", failures);  // to row 29
      stepOnce(*app, "s", failures);  // across the edge, to row 0 of the chunk below
      stepOnce(*app, "d", failures);
      stepOnce(*app, "Right", failures);
      app->placeEntrance = true;
      waitFor([&] { return !app->placeEntrance; }, 60.0);
      stepOnce(*app, "d", failures);  // onto the entrance
      waitFor([&] { return app->snapshot().inCave; }, 60.0);
    }
    app->finished = true;
  });
  engine.run();
  driver.join();

  for (const std::string& failure : failures) ADD_FAILURE() << failure;
  const Seen seen = app->snapshot();
  EXPECT_EQ(start, (Position{28, 10}));
  EXPECT_EQ(seen.steps, 5);
  EXPECT_EQ(seen.footsteps, seen.steps) << "a step without a footstep";
  EXPECT_EQ(seen.chunk, (Position{chunkBefore.x + 1, chunkBefore.y}));
  EXPECT_EQ(seen.player, (Position{0, 13}));
  EXPECT_TRUE(seen.inCave);
  EXPECT_TRUE(seen.caveMessage);
  EXPECT_TRUE(seen.caveMusic);

  // The chunks left behind went to save threads; their files hold them whole.
  for (size_t n = 0; n < app->leftBehind.size(); ++n) {
    const Position position = app->leftBehind[n];
    waitForChunkSave(position);
    ASSERT_TRUE(fs::exists(chunkFilePath(position))) << position.x << "," << position.y;
    auto back = std::make_shared<Chunk>();
    back->loadFromFile(position, app->caves.world.map.terrainFields());
    EXPECT_TRUE(recordsOf(*back) == app->leftBehindTiles[n]) << position.x << "," << position.y;
  }
}

}  // namespace
