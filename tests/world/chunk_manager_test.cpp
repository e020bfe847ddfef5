/*
 * Tests how the map keeps a 3 by 3 window of surface chunks around its current chunk. Chunks that
 * enter the window are read from their files or generated from rand(), and chunks that leave are
 * written by save threads. The tests also cover tile and overlay lookups and the separate cave
 * layer. Most tests call setup first, then change chunkX or chunkY and call updateLoadedChunks.
 * The fixture's helpers rebuild expected chunks by reseeding rand() and replaying the draws in the
 * same order, and they read chunk-file paths back out of the engine's log history.
 */
#include "game/world/chunk_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "game/rules/creatures.h"
#include "game/rules/world.h"
#include "game/world/chunk_file.h"
#include "game/world/save_queue.h"
#include "tests/world/world_test_support.h"
#include "vestrel/vestrel.h"

namespace fs = std::filesystem;

namespace {

class ChunkManagerTest : public caves_test::WorldTest {
 protected:
  void TearDown() override {
    // Pending saves are finished before the base teardown, so no chunk write from this test is
    // still running when the next test starts.
    waitForPendingSaves();
    caves_test::WorldTest::TearDown();
  }

  // The chunk generation would make at `position` with the map's fields, with the creatures a
  // game's map spawns in it, drawing from rand() now.
  static std::shared_ptr<Chunk> expectedChunk(const Map& map, Position position) {
    auto chunk = std::make_shared<Chunk>();
    chunk->x = position.x;
    chunk->y = position.y;
    // Terrain is drawn before mobs, matching the order the manager uses. Swapping these calls
    // would shift every later rand() draw and the comparison would fail.
    generateTerrain(*chunk, map.terrainFields());
    spawnMobs(*chunk, map.terrainFields());
    return chunk;
  }

  // Only id, itemName, growthTarget and baseColor are compared for each tile. Other tile fields
  // may differ between two chunks that still count as the same.
  static bool sameTiles(const Chunk& a, const Chunk& b) {
    for (int32_t index = 0; index < kChunkTiles; ++index) {
      const Tile& first = a.tiles[index];
      const Tile& second = b.tiles[index];
      if (first.id != second.id || first.itemName != second.itemName || first.growthTarget != second.growthTarget ||
          first.baseColor != second.baseColor)
        return false;
    }
    // Mobs must match in count and in list order, each by kind and position.
    if (a.mobs.size() != b.mobs.size()) return false;
    for (size_t n = 0; n < a.mobs.size(); ++n)
      if (a.mobs[n]->kind != b.mobs[n]->kind || a.mobs[n]->x != b.mobs[n]->x || a.mobs[n]->y != b.mobs[n]->y) return false;
    return true;
  }

  // For every log line from index `from` onward that contains the marker, this keeps the text
  // after the marker up to the first escape character. A line "Reading Chunk from
  // dat/map/250_249.chunk" followed by a colour escape gives "dat/map/250_249.chunk". If no escape
  // follows, find returns npos and substr keeps the rest of the line.
  static std::vector<std::string> chunkReadsSince(size_t from) {
    std::vector<std::string> reads;
    const std::string marker = "Reading Chunk from ";
    for (size_t n = from; n < vestrel::logHistory.size(); ++n) {
      size_t at = vestrel::logHistory[n].find(marker);
      if (at == std::string::npos) continue;
      size_t start = at + marker.size();
      reads.push_back(vestrel::logHistory[n].substr(start, vestrel::logHistory[n].find('\033', start) - start));
    }
    return reads;
  }

  // The outer loop is over dy, so positions come row by row. For centre (250, 250) the order is
  // (249, 249), (250, 249), (251, 249), (249, 250), and so on. The tests use this order for
  // generation, file reads and listener calls.
  static std::vector<Position> window(Position centre) {
    std::vector<Position> positions;
    for (int32_t dy = -1; dy <= 1; ++dy)
      for (int32_t dx = -1; dx <= 1; ++dx) positions.push_back({centre.x + dx, centre.y + dy});
    return positions;
  }

  // The tests compare this list against positions sorted by x and then y, so they expect
  // surfaceChunks to iterate in that order.
  static std::vector<Position> loadedPositions(const Map& map) {
    std::vector<Position> positions;
    for (const auto& entry : map.surfaceChunks) positions.push_back(entry.first);
    return positions;
  }
};

// ---------------------------------------------------------------------------------------------
// The loaded window

TEST_F(ChunkManagerTest, TheFirstSetUpMakesTheNineChunksRowByRow) {
  std::srand(77);
  World world;
  Map& map = world.map;
  map.setup(5, 6);
  // setup centres the window on chunk (250, 250), so the nine chunks run from 249 to 251 on both
  // axes.
  ASSERT_EQ(map.surfaceChunks.size(), 9u);
  EXPECT_EQ(map.landSeed, 5);
  EXPECT_EQ(map.biomeSeed, 6);
  // Generation and spawning draw from rand(), so only the order (249, 249), (250, 249), (251, 249),
  // (249, 250) ... (251, 251), after the one draw of the moisture seed, each chunk's creatures
  // drawn right after its terrain, gives these very chunks.
  std::srand(77);
  std::rand();
  // expectedChunk is called in window order so each chunk replays the same rand() draws the setup
  // used.
  for (Position position : window({250, 250})) {
    auto expected = expectedChunk(map, position);
    const auto& loaded = map.surfaceChunks.at(position);
    EXPECT_EQ(loaded->x, position.x);
    EXPECT_EQ(loaded->y, position.y);
    EXPECT_TRUE(sameTiles(*loaded, *expected)) << position.x << ", " << position.y;
  }
}

TEST_F(ChunkManagerTest, TheFirstSetUpReadsTheChunksThatHaveFilesInWindowOrder) {
  Map map;
  for (Position position : {Position{251, 251}, Position{250, 249}, Position{249, 250}}) {
    Chunk chunk;
    chunk.x = position.x;
    chunk.y = position.y;
    // This marker tells a chunk read from its file apart from a generated one.
    chunk.tiles[0].itemName = "FROM_FILE";
    ASSERT_TRUE(chunk.saveToFile());
  }
  size_t logStart = vestrel::logHistory.size();
  map.setup(5, 6);
  EXPECT_EQ(chunkReadsSince(logStart), (std::vector<std::string>{"dat/map/250_249.chunk", "dat/map/249_250.chunk",
                                                                 "dat/map/251_251.chunk"}));
  EXPECT_EQ(map.surfaceChunks.at({250, 249})->tiles[0].itemName, "FROM_FILE");
  // Position (250, 250) has no file, so its chunk must be generated and must not carry the marker.
  EXPECT_EQ(map.surfaceChunks.at({250, 250})->tiles[0].itemName == "FROM_FILE", false);
  EXPECT_TRUE(map.surfaceChunks.at({250, 250})->generated);
}

TEST_F(ChunkManagerTest, CrossingEastMakesTheNewColumnAndSavesTheOldOne) {
  std::srand(3);
  World world;
  Map& map = world.map;
  map.setup(5, 6);
  // Copying the shared pointers lets the test check that chunks staying in the window are the same
  // objects afterwards.
  std::map<Position, std::shared_ptr<Chunk>> before(map.surfaceChunks.begin(), map.surfaceChunks.end());
  // Moving from column 250 to 251 drops column 249 and brings in column 252.
  map.chunkX = 251;
  std::srand(88);
  map.updateLoadedChunks();
  EXPECT_EQ(loadedPositions(map), (std::vector<Position>{{250, 249}, {250, 250}, {250, 251}, {251, 249}, {251, 250},
                                                          {251, 251}, {252, 249}, {252, 250}, {252, 251}}));
  for (Position kept : {Position{250, 250}, Position{251, 251}}) EXPECT_EQ(map.surfaceChunks.at(kept), before.at(kept));
  std::srand(88);
  for (Position made : {Position{252, 249}, Position{252, 250}, Position{252, 251}})
    EXPECT_TRUE(sameTiles(*map.surfaceChunks.at(made), *expectedChunk(map, made))) << made.y;
  waitForPendingSaves();
  for (int32_t y = 249; y <= 251; ++y) {
    EXPECT_TRUE(fs::exists("dat/map/249_" + std::to_string(y) + ".chunk"));
    EXPECT_EQ(fs::file_size("dat/map/249_" + std::to_string(y) + ".chunk") >= 900u * 48u, true);
  }
  // A move saves only the chunks that leave; (250, 250) stays loaded and gets no file.
  EXPECT_FALSE(fs::exists("dat/map/250_250.chunk"));
}

TEST_F(ChunkManagerTest, CrossingBackReadsTheSavedColumnFromItsFiles) {
  Map map;
  map.setup(5, 6);
  for (int32_t y = 249; y <= 251; ++y) map.surfaceChunks.at({249, y})->tiles[7].itemName = "LEFT_" + std::to_string(y);
  map.chunkX = 251;
  map.updateLoadedChunks();
  size_t logStart = vestrel::logHistory.size();
  map.chunkX = 250;
  map.updateLoadedChunks();
  EXPECT_EQ(chunkReadsSince(logStart), (std::vector<std::string>{"dat/map/249_249.chunk", "dat/map/249_250.chunk",
                                                                 "dat/map/249_251.chunk"}));
  for (int32_t y = 249; y <= 251; ++y)
    EXPECT_EQ(map.surfaceChunks.at({249, y})->tiles[7].itemName, "LEFT_" + std::to_string(y));
  std::vector<Position> expected = window({250, 250});
  // loadedPositions follows map order, so the window list is sorted before the comparison.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(loadedPositions(map), expected);
}

// The chunk manager tells its listener of each chunk entering the window, read or generated, in
// window order, once the chunk is made and before it is stored; a map without one spawns nothing.
TEST_F(ChunkManagerTest, EveryChunkEnteringTheWindowIsToldToTheListener) {
  Chunk onFile;
  onFile.x = 250;
  onFile.y = 249;
  onFile.tiles[0].itemName = "FROM_FILE";
  ASSERT_TRUE(onFile.saveToFile());
  Map map;
  std::vector<Position> told;
  // The listener captures the map so it can check that the chunk is not yet in surfaceChunks when
  // it is called.
  map.chunkEntered = [&](Chunk& chunk) {
    told.push_back({chunk.x, chunk.y});
    EXPECT_EQ(map.surfaceChunks.count({chunk.x, chunk.y}), 0u);
    EXPECT_EQ(chunk.tiles[0].itemName == "FROM_FILE", chunk.x == 250 && chunk.y == 249);
  };
  map.setup(5, 6);
  EXPECT_EQ(told, window({250, 250}));
  told.clear();
  map.chunkX = 251;
  map.updateLoadedChunks();
  EXPECT_EQ(told, (std::vector<Position>{{252, 249}, {252, 250}, {252, 251}}));
  told.clear();
  map.setup(5, 6);  // the window is full: nothing enters
  EXPECT_TRUE(told.empty());

  Map quiet;
  quiet.setup(5, 6);
  for (const auto& [position, chunk] : quiet.surfaceChunks) EXPECT_TRUE(chunk->mobs.empty());
}

TEST_F(ChunkManagerTest, SetUpAgainKeepsTheLoadedChunksAndDrawsANewMoistureSeed) {
  Map map;
  map.setup(5, 6);
  std::map<Position, std::shared_ptr<Chunk>> before(map.surfaceChunks.begin(), map.surfaceChunks.end());
  // This overlay cell is set only so the test can see setup clear it.
  map.overlay[3][4] = 2;
  // setup must draw exactly one value from rand(). After srand(500) and setup, the next value must
  // equal the second value of the sequence.
  std::srand(500);
  map.setup(5, 6);
  int afterSetup = std::rand();
  std::srand(500);
  std::rand();
  EXPECT_EQ(std::rand(), afterSetup);
  // A second setup keeps the same chunk objects and reloads nothing.
  for (const auto& [position, chunk] : map.surfaceChunks) EXPECT_EQ(chunk, before.at(position));
  EXPECT_EQ(map.overlay[3][4], 0);
}

TEST_F(ChunkManagerTest, EasingsIntoAChunkThatLeavesEndWithIt) {
  Map map;
  map.setup(5, 6);
  vestrel::LerpStack& easings = vestrel::Engine::instance().lerpStack;
  float elsewhere = 0.0f;
  // Easings that point into a chunk's tile colours are removed when that chunk leaves the window.
  // Easings pointing elsewhere survive both the move and discardChunks.
  easings["test_leaving"] = {&map.surfaceChunks.at({249, 250})->tiles[5].color[1], 0.5f, 0.0f, 1.0f, 0.0f};
  easings["test_staying"] = {&map.surfaceChunks.at({250, 250})->tiles[5].color[1], 0.5f, 0.0f, 1.0f, 0.0f};
  easings["test_elsewhere"] = {&elsewhere, 0.5f, 0.0f, 1.0f, 0.0f};
  map.chunkX = 251;
  map.updateLoadedChunks();
  EXPECT_EQ(easings.count("test_leaving"), 0u);
  EXPECT_EQ(easings.count("test_staying"), 1u);
  EXPECT_EQ(easings.count("test_elsewhere"), 1u);
  map.discardChunks();
  EXPECT_EQ(easings.count("test_staying"), 0u);
  EXPECT_EQ(easings.count("test_elsewhere"), 1u);
  // The lerp stack belongs to the engine singleton and outlives this test. The easing on the local
  // float is removed so the stack holds no pointer to it afterwards.
  easings.erase("test_elsewhere");
}

// A folder where a chunk file should be, or a file where the chunk folder should be: each is
// reported in red, the chunks are made all the same, and leaving them for their save threads
// reports what cannot be written and ends nothing.
TEST_F(ChunkManagerTest, ThingsInTheWayOfChunkFilesAreReportedAndPlayGoesOn) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::string reported;  // a path named in red
  } const cases[] = {
      {"a folder named as a chunk file", [] { fs::create_directories("dat/map/250_250.chunk/inside"); },
       "dat/map/250_250.chunk"},
      {"an empty folder named as a chunk file", [] { fs::create_directories("dat/map/249_250.chunk"); },
       "dat/map/249_250.chunk"},
      {"a file where the chunk folder should be",
       [] { std::ofstream("dat/map") << "not a folder"; }, "dat/map/249_249.chunk"},
  };
  for (const Case& c : cases) {
    // Each case starts with no dat/map at all.
    fs::remove_all("dat/map");
    c.arrange();
    size_t logStart = vestrel::logHistory.size();
    Map map;
    ASSERT_NO_THROW(map.setup(5, 6)) << c.what;
    ASSERT_EQ(map.surfaceChunks.size(), 9u) << c.what;
    for (const auto& [position, chunk] : map.surfaceChunks)
      for (const Tile& tile : chunk->tiles) ASSERT_EQ(tileNamesById.count(tile.id), 1u) << c.what;
    // A jump of two columns makes columns 249 and 250 leave, so their save threads try to write
    // into the blocked paths.
    map.chunkX = 252;
    ASSERT_NO_THROW(map.updateLoadedChunks()) << c.what;
    waitForPendingSaves();
    bool reported = false;
    for (size_t n = logStart; n < vestrel::logHistory.size(); ++n) {
      const std::string& line = vestrel::logHistory[n];
      // A case counts as reported only if one line holds both the red colour code and the expected
      // path.
      reported = reported || (line.find(vestrel::kRed) != std::string::npos && line.find(c.reported) != std::string::npos);
    }
    EXPECT_TRUE(reported) << c.what;
  }
}

// ---------------------------------------------------------------------------------------------
// Lookups

TEST_F(ChunkManagerTest, GetTileStepsOnceIntoANeighbourAndThenClamps) {
  // getTile moves at most one chunk in each direction, then clamps within that chunk. (65, 10)
  // from (250, 250) goes to (251, 250) with x = 35, clamped to 29. (65, 70) goes to (251, 251)
  // with both coordinates outside, which gives nothing. (5, 5) in (252, 250) gives nothing because
  // that chunk is not loaded.
  Map map;
  map.setup(5, 6);
  struct Case {
    Position local, chunk;
    bool found;
    Position inChunk, tile;
  } const cases[] = {
      {{30, 0}, {250, 250}, true, {251, 250}, {0, 0}},
      {{-1, -1}, {250, 250}, true, {249, 249}, {29, 29}},
      {{65, 10}, {250, 250}, true, {251, 250}, {29, 10}},
      {{65, 70}, {250, 250}, false, {0, 0}, {0, 0}},
      {{12, 30}, {250, 250}, true, {250, 251}, {12, 0}},
      {{12, -30}, {250, 250}, true, {250, 249}, {12, 0}},
      {{29, 29}, {250, 250}, true, {250, 250}, {29, 29}},
      {{5, 5}, {252, 250}, false, {0, 0}, {0, 0}},
      {{-1, 5}, {252, 250}, true, {251, 250}, {29, 5}},
  };
  for (const Case& c : cases) {
    Tile* tile = map.getTile(c.local, c.chunk);
    ASSERT_EQ(tile != nullptr, c.found) << c.local.x << ", " << c.local.y;
    if (!tile) continue;
    EXPECT_EQ(tile, &map.surfaceChunks.at(c.inChunk)->tiles[tileIndex(c.tile.x, c.tile.y)]) << c.local.x << ", " << c.local.y;
  }
  // getTileHere takes its chunk from the current position, which is (250, 250) after setup.
  EXPECT_EQ(map.getTileHere(30, 0), map.getTile({30, 0}, {250, 250}));
  // Lookups that find nothing must not load or generate chunks.
  EXPECT_EQ(map.surfaceChunks.size(), 9u);
}

TEST_F(ChunkManagerTest, TileAtStaysInTheCurrentChunk) {
  Map map;
  EXPECT_EQ(map.tileAt(3, 3), nullptr);
  EXPECT_EQ(map.getCurrentChunk(), nullptr);
  map.setup(5, 6);
  const auto& current = map.surfaceChunks.at({250, 250});
  EXPECT_EQ(map.getCurrentChunk(), current);
  EXPECT_EQ(map.tileAt(3, 4), &current->tiles[tileIndex(3, 4)]);
  // tileAt never leaves the current chunk. It clamps each coordinate, so (30, -2) gives tile (29,
  // 0).
  EXPECT_EQ(map.tileAt(30, -2), &current->tiles[tileIndex(29, 0)]);
}

TEST_F(ChunkManagerTest, LookupsNeverAddChunks) {
  Map map;
  map.setup(5, 6);
  map.chunkX = 400;  // a current position that holds no chunk yet
  EXPECT_EQ(map.getCurrentChunk(), nullptr);
  EXPECT_EQ(map.tileAt(1, 1), nullptr);
  EXPECT_EQ(map.getTileHere(-1, 40), nullptr);
  // In the cave with no cave chunks, lookups also return null and must not create a cave chunk.
  map.inCave = true;
  EXPECT_EQ(map.getCurrentChunk(), nullptr);
  EXPECT_EQ(map.getTile({5, 5}, {250, 250}), nullptr);
  EXPECT_EQ(map.surfaceChunks.size(), 9u);
  EXPECT_TRUE(map.caveChunks.empty());
}

// getOverlay wraps both coordinates modulo 30 onto the single 30 by 30 overlay, adding 30 to a
// negative remainder. For INT32_MIN, C++ truncation gives -8, and adding 30 gives 22; INT32_MAX
// gives 7. The extreme cases show that wrapping stays in bounds.
TEST(Overlay, GetOverlayWrapsOntoTheOneOverlay) {
  Map map;
  for (int32_t x = 0; x < 30; ++x)
    for (int32_t y = 0; y < 30; ++y) map.overlay[x][y] = x * 100 + y;
  struct Case {
    int32_t x, y, overlayX, overlayY;
  } const cases[] = {
      {30, 31, 0, 1}, {-1, -30, 29, 0}, {0, 0, 0, 0}, {29, 29, 29, 29}, {59, -1, 29, 29}, {-30, 59, 0, 29},
      // Beyond one chunk away the overlay keeps repeating, and is never read out of bounds.
      {60, 90, 0, 0}, {-31, -61, 29, 29}, {INT32_MIN, INT32_MAX, INT32_MIN % 30 + 30, INT32_MAX % 30},
  };
  for (const Case& c : cases)
    EXPECT_EQ(map.getOverlay(c.x, c.y), c.overlayX * 100 + c.overlayY) << c.x << ", " << c.y;
}

// ---------------------------------------------------------------------------------------------
// The cave layer

TEST_F(ChunkManagerTest, EnteringTheCaveMakesOneCaveChunkAndReusesItLater) {
  World world;
  Map& map = world.map;
  map.setup(5, 6);
  world.bgColor = {0.3f, 0.3f, 0.3f};
  world.biomeBgColor = {0.2f, 0.2f, 0.2f};
  // The first entry makes one cave chunk at the current surface position and makes it the current
  // chunk.
  EXPECT_TRUE(world.enterCave());
  EXPECT_TRUE(map.inCave);
  ASSERT_EQ(map.caveChunks.size(), 1u);
  auto cave = map.caveChunks.at({250, 250});
  EXPECT_EQ(map.getCurrentChunk(), cave);
  EXPECT_EQ(world.lastBgBiome, 6);
  EXPECT_EQ(world.biomeBgColor, (Rgb{0.0f, 0.0f, 0.0f}));
  // The background fades to black over half a second on the engine's lerp stack.
  vestrel::LerpStack& easings = vestrel::Engine::instance().lerpStack;
  for (int channel = 0; channel < 3; ++channel) {
    auto easing = easings.find("bgColor" + std::to_string(channel + 1));
    ASSERT_NE(easing, easings.end());
    EXPECT_EQ(easing->second.target, &world.bgColor[channel]);
    EXPECT_EQ(easing->second.end, 0.0f);
    EXPECT_EQ(easing->second.duration, 0.5f);
  }
  // This world ends with the test; its easings must not outlive it.
  for (const char* key : {"bgColor1", "bgColor2", "bgColor3"}) easings.erase(key);
  // A new cave chunk is filled with stone; tile (0, 0) is checked as a sample.
  EXPECT_EQ(map.tileAt(0, 0)->id, tileRegistry.at("TILE_STONE").id);
  // No neighbouring cave yet: nothing one step outside.
  EXPECT_EQ(map.getTileHere(30, 5), nullptr);
  // Entering while already in the cave returns false and makes nothing.
  EXPECT_FALSE(world.enterCave());
  EXPECT_EQ(map.caveChunks.size(), 1u);

  // After leaving and coming back, the stored cave chunk is reused with its change intact.
  // lastBgBiome keeps the value set here, so reuse does not set it again.
  map.inCave = false;
  world.lastBgBiome = 2;
  cave->tiles[100].itemName = "LEFT_IN_CAVE";
  EXPECT_TRUE(world.enterCave());
  EXPECT_EQ(map.getCurrentChunk(), cave);
  EXPECT_EQ(map.tileAt(3, 10)->itemName, "LEFT_IN_CAVE");
  EXPECT_EQ(world.lastBgBiome, 2);
  EXPECT_EQ(map.surfaceChunks.size(), 9u);
}

TEST_F(ChunkManagerTest, TheCaveLayerIsNeverSavedOrUnloaded) {
  Map map;
  map.setup(5, 6);
  ASSERT_EQ(map.enterCave(), CaveEntry::NewCave);
  map.inCave = false;
  // Moving to column 260 replaces the whole surface window, which saves (250, 250), while the cave
  // chunk stays.
  map.chunkX = 260;
  map.updateLoadedChunks();
  waitForPendingSaves();
  EXPECT_EQ(map.caveChunks.size(), 1u);
  EXPECT_EQ(map.surfaceChunks.size(), 9u);
  EXPECT_TRUE(fs::exists("dat/map/250_250.chunk"));
  // At the new position (260, 250) no cave chunk exists yet, so entering makes a second one.
  EXPECT_EQ(map.enterCave(), CaveEntry::NewCave);
  EXPECT_EQ(map.caveChunks.size(), 2u);
}

// ---------------------------------------------------------------------------------------------
// Stress: walking back and forth over chunk edges while the chunks left behind are written on
// their own threads, then a new world. Runs under ThreadSanitizer in CI.

class WalkingStressTest : public ChunkManagerTest {
 protected:
  // Every change made, by chunk position and tile index: the item name put there.
  std::map<std::pair<Position, int32_t>, std::string> changes;

  // index is step * 37 modulo the tile count. The tile is then looked up as x = index / 30, y =
  // index % 30; for example, step 3 gives index 111, which is tile (3, 21). The test relies on
  // that tile being tiles[index] when it records the change. Every fifth step also adds a
  // container holding one ROCK, unless the tile already has a container.
  void changeTile(Map& map, int step) {
    int32_t index = (step * 37) % kChunkTiles;
    std::string mark = "MARK_" + std::to_string(step);
    Tile* tile = map.tileAt(index / 30, index % 30);
    ASSERT_NE(tile, nullptr);
    tile->hasItem = true;
    tile->itemName = mark;
    if (step % 5 == 0 && !tile->container) map.getCurrentChunk()->addContainer(*tile).addItem(makeItem("ROCK"), 1);
    // A later mark on the same chunk and tile replaces the earlier one, so only the last mark is
    // expected.
    changes[{{map.chunkX, map.chunkY}, index}] = mark;
  }

  // Only chunks now loaded are checked here. Chunks that have left are checked from their files
  // after all saves finish.
  void expectLoadedChangesPresent(const Map& map) {
    for (const auto& [where, mark] : changes) {
      auto chunk = map.surfaceChunks.find(where.first);
      if (chunk == map.surfaceChunks.end()) continue;
      ASSERT_EQ(chunk->second->tiles[where.second].itemName, mark) << where.first.x << ", " << where.first.y;
    }
  }
};

TEST_F(WalkingStressTest, EveryChangeSurvivesAndANewWorldKeepsNothingOfTheOld) {
  std::srand(2026);
  Map map;
  map.setup(31, 41);
  // East and west over the edge at 250 | 251, with a longer walk every so often so that whole
  // columns are written and read back while earlier saves of them may still run.
  const int32_t route[] = {1, -1, 1, -1, 1, 1, 1, -1, -1, -1, 1, -1, 1, 1, -1, -1};
  for (int step = 0; step < 160; ++step) {
    changeTile(map, step);
    map.chunkX += route[step % 16];
    // On steps where step % 7 is 3, the walk also moves one row: up on odd steps, down on even
    // steps.
    if (step % 7 == 3) map.chunkY += step % 2 ? 1 : -1;
    map.updateLoadedChunks();
    ASSERT_EQ(map.surfaceChunks.size(), 9u);
    expectLoadedChangesPresent(map);
  }
  // Every change is in memory or in a complete file.
  waitForPendingSaves();
  for (const auto& [where, mark] : changes) {
    auto loaded = map.surfaceChunks.find(where.first);
    if (loaded != map.surfaceChunks.end()) continue;
    Chunk saved;
    size_t logStart = vestrel::logHistory.size();
    // Each unloaded chunk is read from its file and must hold its last mark. No log line during
    // the read may mention "damaged".
    saved.loadFromFile(where.first, map.terrainFields());
    EXPECT_EQ(saved.tiles[where.second].itemName, mark);
    for (size_t n = logStart; n < vestrel::logHistory.size(); ++n)
      EXPECT_EQ(vestrel::logHistory[n].find("damaged"), std::string::npos) << vestrel::logHistory[n];
  }

  // A new world: nothing of the old one, in memory or on disk.
  map.discardChunks();
  // Standard output is captured only to keep deleteMapFiles' printing out of the test output.
  testing::internal::CaptureStdout();
  deleteMapFiles();
  testing::internal::GetCapturedStdout();
  // New seeds start the new world, and the first 12 moves of the route are replayed.
  map.setup(-1, -1);
  for (int step = 0; step < 12; ++step) {
    map.chunkX += route[step];
    map.updateLoadedChunks();
    for (const auto& [position, chunk] : map.surfaceChunks)
      for (const Tile& tile : chunk->tiles) ASSERT_EQ(tile.itemName.rfind("MARK_", 0), std::string::npos);
  }
  waitForPendingSaves();
  // After the saves finish, every entry in dat/map must be a .chunk file with no mark from the old
  // world.
  for (const auto& entry : fs::directory_iterator("dat/map")) {
    std::string bytes = caves_test::readFile(entry.path());
    EXPECT_EQ(bytes.find("MARK_"), std::string::npos) << entry.path();
    EXPECT_EQ(entry.path().extension(), ".chunk") << entry.path();
  }
}

}  // namespace
