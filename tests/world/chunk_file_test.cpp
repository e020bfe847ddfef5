#include "game/world/chunk_file.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>

#include "game/data/atomic_file.h"
#include "game/world/chunk.h"
#include "game/world/chunk_manager.h"
#include "game/world/chunk_saves.h"
#include "game/world/save_queue.h"
#include "game/world/saved_world.h"
#include "game/world/world_generation.h"
#include "tests/world/world_test_support.h"
#include "vestrel/log.h"

namespace fs = std::filesystem;

namespace {

class ChunkFileTest : public caves_test::WorldTest {
 protected:
  // A chunk of one definition everywhere, at a chunk position.
  static std::shared_ptr<Chunk> chunkOf(const std::string& definition, Position position) {
    auto chunk = std::make_shared<Chunk>();
    chunk->x = position.x;
    chunk->y = position.y;
    for (Tile& tile : chunk->tiles) {
      int32_t x = tile.x, y = tile.y;
      tile = makeTile(definition);
      tile.x = x;
      tile.y = y;
    }
    return chunk;
  }

  // The chunk read back from the file of `position`; what the file lacks is generated.
  std::shared_ptr<Chunk> reload(Position position) const {
    auto chunk = std::make_shared<Chunk>();
    chunk->loadFromFile(position, noise.terrainFields());
    return chunk;
  }

  static void writeBytes(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    // A new file rather than a truncated one: closing a truncated file makes ext4 write it out.
    std::error_code ignored;
    fs::remove(path, ignored);
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  // Lines logged since `from` that mention `text`.
  static int loggedSince(size_t from, const std::string& text) {
    int count = 0;
    for (size_t n = from; n < vestrel::logHistory.size(); ++n)
      if (vestrel::logHistory[n].find(text) != std::string::npos) ++count;
    return count;
  }

  Map noise;  // its fields generate the tiles a damaged file lost
};

std::string bytesOf(std::initializer_list<int> values) {
  std::string bytes;
  for (int value : values) bytes.push_back(static_cast<char>(value));
  return bytes;
}

// ---------------------------------------------------------------------------------------------
// The record layout

TEST(TileSaveLayout, AnEmptyTileIsFortyEightBytes) {
  std::string bytes;
  TileSave().write(bytes);
  const std::string expected = bytesOf({
      0xff, 0xff, 0xff, 0xff,  // id -1
      0, 0, 0, 0,              // liquid
      0, 0, 0, 0,              // burnCount
      0, 0, 0, 0,              // growthTicks
      1, 0, 0, 0,              // growthTarget
      0, 0, 0, 0,              // liquidAge
      0,                       // hasItem
      0, 0, 0, 0,              // x
      0, 0, 0, 0,              // y
      0, 0,                    // biome
      0,                       // hasContainer
      4, 0, 0, 0, 0, 0, 0, 0, 'N', 'U', 'L', 'L',
  });
  EXPECT_EQ(bytes, expected);
}

TEST(TileSaveLayout, EveryFieldSitsAtItsOffsetLittleEndian) {
  TileSave record;
  record.id = 0x04030201;
  record.liquid = 5;
  record.burnCount = -2;
  record.growthTicks = 0x0a0b0c0d;
  record.growthTarget = 9999;
  record.liquidAge = -1;
  record.hasItem = true;
  record.x = 17;
  record.y = 29;
  record.biome = 0x0304;
  record.hasContainer = true;
  record.containerX = 17;
  record.containerY = 29;
  record.containerItems = {"ROCK", "STICK"};
  record.itemName = "MATCH";
  std::string bytes;
  record.write(bytes);
  const std::string expected =
      bytesOf({1, 2, 3, 4, 5, 0, 0, 0, 0xfe, 0xff, 0xff, 0xff, 0x0d, 0x0c, 0x0b, 0x0a, 0x0f, 0x27, 0, 0,
               0xff, 0xff, 0xff, 0xff, 1, 17, 0, 0, 0, 29, 0, 0, 0, 4, 3, 1}) +
      bytesOf({2, 0, 0, 0, 0, 0, 0, 0}) + bytesOf({4, 0, 0, 0, 0, 0, 0, 0}) + "ROCK" +
      bytesOf({5, 0, 0, 0, 0, 0, 0, 0}) + "STICK" + bytesOf({17, 0, 0, 0, 29, 0, 0, 0}) +
      bytesOf({5, 0, 0, 0, 0, 0, 0, 0}) + "MATCH";
  ASSERT_EQ(bytes.size(), expected.size());
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(bytes.substr(kTileSaveFixedBytes - 1, 9), bytesOf({1, 2, 0, 0, 0, 0, 0, 0, 0}));

  std::istringstream in(bytes);
  ChunkFileReader reader(in, bytes.size());
  TileSave back;
  ASSERT_TRUE(back.read(reader));
  EXPECT_EQ(back.id, record.id);
  EXPECT_EQ(back.burnCount, -2);
  EXPECT_EQ(back.liquidAge, -1);
  EXPECT_EQ(back.biome, 0x0304);
  EXPECT_EQ(back.containerItems, record.containerItems);
  EXPECT_EQ(back.itemName, "MATCH");
  EXPECT_EQ(reader.bytesLeft(), 0u);
}

TEST_F(ChunkFileTest, ABlankChunkFileIsNineHundredRecordsOfFortyEightBytes) {
  auto chunk = std::make_shared<Chunk>();
  chunk->x = 250;
  chunk->y = 251;
  ASSERT_TRUE(chunk->saveToFile());
  std::string bytes = caves_test::readFile("dat/map/250_251.chunk");
  ASSERT_EQ(bytes.size(), 900u * 48u);
  // Record n is the tile at x = n / 30, y = n % 30: record 31 is (1, 1).
  EXPECT_EQ(bytes.substr(31 * 48 + 25, 8), bytesOf({1, 0, 0, 0, 1, 0, 0, 0}));
  EXPECT_EQ(bytes.substr(899 * 48 + 25, 8), bytesOf({29, 0, 0, 0, 29, 0, 0, 0}));
}

// ---------------------------------------------------------------------------------------------
// Round trips

TEST_F(ChunkFileTest, AContainerKeepsOneIdPerEntryAndReadsBackWithAmountsOfOne) {
  auto chunk = chunkOf("TILE_GRASS", {250, 250});
  Tile& chest = chunk->tiles[tileIndex(4, 7)];
  Container& container = chunk->addContainer(chest);
  container.addItem(makeItem("ROCK"), 5);
  container.addItem(makeItem("STICK"), 1);
  ASSERT_TRUE(chunk->saveToFile());

  auto back = reload({250, 250});
  const Tile& tile = back->tiles[tileIndex(4, 7)];
  ASSERT_NE(tile.container, nullptr);
  ASSERT_EQ(back->containers.size(), 1u);
  EXPECT_EQ(back->containers[0].get(), tile.container);
  ASSERT_EQ(tile.container->items.size(), 2u);
  EXPECT_EQ(tile.container->items[0].id, "ROCK");
  EXPECT_EQ(tile.container->items[1].id, "STICK");
  EXPECT_EQ(tile.container->items[0].amount, 1);
  EXPECT_EQ(tile.container->items[1].amount, 1);
  EXPECT_EQ(tile.container->getLabels(), (std::vector<std::string>{"Rock", "Stick"}));
  for (const Tile& other : back->tiles) {
    if (&other == &tile) continue;
    EXPECT_EQ(other.container, nullptr);
  }
}

TEST_F(ChunkFileTest, ContainerIdsWithoutADefinitionAreKeptForTheNextSave) {
  auto chunk = chunkOf("TILE_GRASS", {250, 250});
  chunk->addContainer(chunk->tiles[0]).addItem(makeItem("ROCK"), 1);
  Item unknown;
  unknown.id = "NO_SUCH_ITEM";
  chunk->tiles[0].container->addItem(unknown, 1);
  ASSERT_TRUE(chunk->saveToFile());
  auto back = reload({250, 250});
  ASSERT_EQ(back->tiles[0].container->items.size(), 2u);
  EXPECT_EQ(back->tiles[0].container->items[1].id, "NO_SUCH_ITEM");
  EXPECT_EQ(itemRegistry.count("NO_SUCH_ITEM"), 0u);
}

TEST_F(ChunkFileTest, TemporaryWaterComesBackFreshAndPermanentWaterStaysPermanent) {
  auto chunk = chunkOf("TILE_GRASS", {250, 250});
  chunk->tiles[0].liquid = Liquid::Water;
  chunk->tiles[0].liquidAge = 37;
  chunk->tiles[1].biome = 4;
  chunk->tiles[1].setLiquid(Liquid::Water, true);
  chunk->tiles[2].liquid = Liquid::Mud;
  chunk->tiles[2].liquidAge = -1;
  ASSERT_TRUE(chunk->saveToFile());
  auto back = reload({250, 250});
  EXPECT_EQ(back->tiles[0].liquid, Liquid::Water);
  EXPECT_EQ(back->tiles[0].liquidAge, 0);
  EXPECT_EQ(back->tiles[1].liquid, Liquid::Water);
  EXPECT_EQ(back->tiles[1].liquidAge, -1);
  EXPECT_EQ(back->tiles[1].color, (Rgb{0.0f, 0.5f, 1.0f}));
  EXPECT_EQ(back->tiles[2].liquid, Liquid::Mud);
  EXPECT_EQ(back->tiles[2].liquidAge, -1);
}

TEST_F(ChunkFileTest, GrassIsRetintedByItsBiome) {
  const Rgb plain = tileRegistry.at("TILE_GRASS").baseColor;
  auto chunk = chunkOf("TILE_GRASS", {250, 250});
  const int16_t biomes[] = {3, 4, 0, 5};
  for (int32_t index = 0; index < kChunkTiles; ++index) chunk->tiles[index].biome = biomes[index % 4];
  ASSERT_TRUE(chunk->saveToFile());
  std::srand(11);
  auto back = reload({250, 250});
  for (int32_t index = 0; index < kChunkTiles; ++index) {
    const Tile& tile = back->tiles[index];
    ASSERT_EQ(tile.color, tile.baseColor);
    switch (tile.biome) {
      case 3:
        EXPECT_EQ(tile.baseColor[0], 0.5f);
        EXPECT_EQ(tile.baseColor[2], 0.35f);
        EXPECT_GE(tile.baseColor[1], 0.41f - 1e-6f);
        EXPECT_LE(tile.baseColor[1], 0.70f + 1e-6f);
        break;
      case 4:
        EXPECT_EQ(tile.baseColor[0], plain[0]);
        EXPECT_EQ(tile.baseColor[2], 0.35f);
        EXPECT_GE(tile.baseColor[1], plain[1] - 0.14f - 1e-6f);
        EXPECT_LE(tile.baseColor[1], plain[1] + 0.15f + 1e-6f);
        break;
      default: EXPECT_EQ(tile.baseColor, plain); break;
    }
  }
}

TEST_F(ChunkFileTest, RestoredTilesTakeTheirRulesFromTheirDefinition) {
  auto chunk = chunkOf("TILE_SAPLING", {250, 250});
  Tile& stone = chunk->tiles[0];
  stone = makeTile("TILE_STONE");
  stone.walkable = true;  // the desert's cave entrance is walkable; its definition is not
  Tile& mover = chunk->tiles[1];
  mover = makeTile(tileNamesById.at(101));
  mover.x = 0;
  mover.y = 1;
  Tile& tree = chunk->tiles[2];
  tree = makeTile("TILE_TREE_BASE");
  tree.x = 0;
  tree.y = 2;
  chunk->tiles[3].growthTicks = 123;
  chunk->tiles[3].growthTarget = 456;
  ASSERT_TRUE(chunk->saveToFile());

  auto back = reload({250, 250});
  EXPECT_FALSE(back->tiles[0].walkable);
  EXPECT_EQ(back->tiles[1].direction, tileRegistry.at(tileNamesById.at(101)).direction);
  EXPECT_NE(back->tiles[1].direction, 0);
  EXPECT_TRUE(back->tiles[2].double_size);
  const Tile& sapling = back->tiles[3];
  EXPECT_TRUE(sapling.changesOverTime);
  EXPECT_EQ(sapling.timedReplacement, "TILE_TREE_BASE");
  EXPECT_EQ(sapling.growthTicks, 123);
  EXPECT_EQ(sapling.growthTarget, 456);
}

// ---------------------------------------------------------------------------------------------
// File names

TEST(ChunkFileNames, PositionsWhoseDigitsRunTogetherGetFilesOfTheirOwn) {
  EXPECT_EQ(chunkFilePath({1, 12}), "dat/map/1_12.chunk");
  EXPECT_EQ(chunkFilePath({11, 2}), "dat/map/11_2.chunk");
  EXPECT_EQ(chunkFilePath({-1, 23}), "dat/map/-1_23.chunk");
  EXPECT_NE(chunkFilePath({-1, 23}), chunkFilePath({-12, 3}));
  EXPECT_EQ(legacyChunkFilePath({250, 251}), "dat/map/250251.chunk");
}

TEST_F(ChunkFileTest, TwoPositionsThatOnceSharedAFileKeepTheirOwnTiles) {
  auto first = chunkOf("TILE_SAND", {1, 12});
  auto second = chunkOf("TILE_MUD", {11, 2});
  ASSERT_TRUE(first->saveToFile());
  ASSERT_TRUE(second->saveToFile());
  EXPECT_EQ(reload({1, 12})->tiles[0].id, makeTile("TILE_SAND").id);
  EXPECT_EQ(reload({11, 2})->tiles[0].id, makeTile("TILE_MUD").id);
}

TEST_F(ChunkFileTest, OldStyleNamesAreReadOnlyWhenUnambiguousAndTheNewNameWins) {
  auto old = chunkOf("TILE_SAND", {250, 251});
  ASSERT_TRUE(old->saveToFile());
  fs::rename("dat/map/250_251.chunk", "dat/map/250251.chunk");
  EXPECT_EQ(existingChunkFile({250, 251}), std::optional<std::string>("dat/map/250251.chunk"));
  EXPECT_EQ(reload({250, 251})->tiles[5].id, makeTile("TILE_SAND").id);

  auto newer = chunkOf("TILE_MUD", {250, 251});
  ASSERT_TRUE(newer->saveToFile());
  EXPECT_EQ(existingChunkFile({250, 251}), std::optional<std::string>("dat/map/250_251.chunk"));
  EXPECT_EQ(reload({250, 251})->tiles[5].id, makeTile("TILE_MUD").id);

  // "112.chunk" could be (1, 12) or (11, 2): neither reads it.
  writeBytes("dat/map/112.chunk", caves_test::readFile("dat/map/250_251.chunk"));
  EXPECT_FALSE(existingChunkFile({1, 12}));
  EXPECT_FALSE(existingChunkFile({11, 2}));
}

// ---------------------------------------------------------------------------------------------
// Failures

// A damaged file is kept aside under a name of its own, which is never read as a chunk nor
// removed as a stray temporary; the records read whole are kept and every other tile is
// generated afresh, as for a chunk never visited; one red line says all of that.
TEST_F(ChunkFileTest, ADamagedFileIsKeptAsideAndTheTilesItLostAreGeneratedAnew) {
  const std::string path = "dat/map/250_250.chunk";
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
    int32_t wholeRecords;
  } const cases[] = {
      {"cut after 500 records", [](std::string& bytes) { bytes.resize(500 * 48); }, 500},
      {"an empty file", [](std::string& bytes) { bytes.clear(); }, 0},
      {"an impossible name length in record 300",
       [](std::string& bytes) { bytes.replace(300 * 48 + 36, 8, std::string(8, '\xff')); }, 300},
      {"bytes after the last record", [](std::string& bytes) { bytes += "left over"; }, 900},
      {"an unknown liquid in record 10", [](std::string& bytes) { bytes[10 * 48 + 4] = 77; }, 900},
  };
  const int32_t sand = makeTile("TILE_SAND").id;
  for (const Case& c : cases) {
    fs::remove_all("dat/map");
    ASSERT_TRUE(chunkOf("TILE_SAND", {250, 250})->saveToFile());
    std::string damaged = caves_test::readFile(path);
    c.damage(damaged);
    writeBytes(path, damaged);

    Map map;
    std::srand(9);
    auto fresh = std::make_shared<Chunk>();
    fresh->x = 250;
    fresh->y = 250;
    generateTerrain(*fresh, map.terrainFields());
    std::srand(9);  // sand takes no draws when read, so the lost tiles draw what `fresh` drew
    size_t logStart = vestrel::logHistory.size();
    map.loadChunk({250, 250}, path);
    const Chunk& back = *map.surfaceChunks.at({250, 250});
    for (int32_t index = 0; index < kChunkTiles; ++index) {
      const Tile& tile = back.tiles[index];
      const Tile& expected = index < c.wholeRecords ? makeTile("TILE_SAND") : fresh->tiles[index];
      ASSERT_EQ(tile.id, index < c.wholeRecords ? sand : expected.id) << c.what << ", tile " << index;
      ASSERT_EQ(tile.itemName, expected.itemName) << c.what << ", tile " << index;
      ASSERT_EQ(tile.x, index / 30) << c.what;
      ASSERT_EQ(tile.y, index % 30) << c.what;
    }

    // The damaged bytes are kept, under a name that nothing reads or clears away.
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator("dat/map"))
      if (entry.path().filename() != "250_250.chunk") kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u) << c.what;
    const std::string keptName = kept[0].filename().string();
    EXPECT_EQ(caves_test::readFile(kept[0]), damaged) << c.what;
    EXPECT_FALSE(isTemporaryFileName(keptName)) << keptName;
    removeStrayTemporaries();
    EXPECT_TRUE(fs::exists(kept[0])) << keptName;
    // In its place already: a whole file of the chunk as read, what a save of it writes.
    const std::string inPlace = caves_test::readFile(path);

    // One red line: which file, where it is kept, and what became of its tiles.
    EXPECT_EQ(loggedSince(logStart, vestrel::kRed), 1) << c.what;
    EXPECT_EQ(loggedSince(logStart, path + " is damaged"), 1) << c.what;
    EXPECT_EQ(loggedSince(logStart, "kept as " + kept[0].string()), 1) << c.what;
    const std::string generated = std::to_string(kChunkTiles - c.wholeRecords) + " tiles are generated anew";
    EXPECT_EQ(loggedSince(logStart, generated), c.wholeRecords < kChunkTiles ? 1 : 0) << c.what;

    // The next save writes what was kept and generated; the damaged bytes stay where they are.
    ASSERT_TRUE(back.saveToFile());
    EXPECT_EQ(caves_test::readFile(path), inPlace) << c.what;
    Map again;
    size_t rereadStart = vestrel::logHistory.size();
    again.loadChunk({250, 250}, path);
    EXPECT_EQ(loggedSince(rereadStart, vestrel::kRed), 0) << c.what;
    EXPECT_EQ(again.surfaceChunks.at({250, 250})->tiles[899].id, back.tiles[899].id) << c.what;
    EXPECT_EQ(caves_test::readFile(kept[0]), damaged) << c.what;
  }

  // A second damage of the same chunk is kept beside the first, which stays as it was.
  writeBytes(path, "damaged again");
  Map map;
  map.loadChunk({250, 250}, path);
  int keptFiles = 0;
  for (const auto& entry : fs::directory_iterator("dat/map")) keptFiles += entry.path().filename() != "250_250.chunk";
  EXPECT_EQ(keptFiles, 2);
}

// A damaged file of the name older versions used is kept aside under that name; the chunk is
// written under its own name, which every later read takes.
TEST_F(ChunkFileTest, ADamagedFileOfTheOldNameIsKeptAsideAndTheChunkWrittenUnderItsOwnName) {
  ASSERT_TRUE(chunkOf("TILE_SAND", {250, 251})->saveToFile());
  std::string bytes = caves_test::readFile("dat/map/250_251.chunk");
  bytes[8 + 3] = '\x80';  // a negative burn count in the first record
  fs::remove("dat/map/250_251.chunk");
  writeBytes("dat/map/250251.chunk", bytes);
  auto back = reload({250, 251});
  EXPECT_EQ(caves_test::readFile("dat/map/250251.chunk.damaged"), bytes);
  EXPECT_FALSE(fs::exists("dat/map/250251.chunk"));
  EXPECT_EQ(existingChunkFile({250, 251}), "dat/map/250_251.chunk");
  const size_t logStart = vestrel::logHistory.size();
  auto again = reload({250, 251});
  EXPECT_EQ(loggedSince(logStart, "Chunk file"), 0);
  for (int32_t index = 0; index < kChunkTiles; ++index)
    ASSERT_EQ(caves_test::recordAsReadBack(again->tiles[index]), caves_test::recordAsReadBack(back->tiles[index])) << index;
}

TEST_F(ChunkFileTest, AChunkFileThatCannotBeWrittenIsReportedInRed) {
  writeBytes("dat/placeholder", "");
  fs::remove("dat/placeholder");
  writeBytes("dat/map", "a file where the folder should be");
  auto chunk = chunkOf("TILE_SAND", {3, 4});
  size_t logStart = vestrel::logHistory.size();
  EXPECT_FALSE(chunk->saveToFile());
  EXPECT_EQ(loggedSince(logStart, "dat/map/3_4.chunk"), 1);
  EXPECT_EQ(loggedSince(logStart, vestrel::kRed), 1);
}

TEST_F(ChunkFileTest, WritingReplacesTheWholeFileAndLeavesNoTemporaryFile) {
  auto chunk = chunkOf("TILE_SAND", {7, 8});
  chunk->tiles[9].hasItem = true;
  chunk->tiles[9].itemName = std::string(300, 'Q');
  ASSERT_TRUE(chunk->saveToFile());
  chunk->tiles[9].hasItem = false;
  chunk->tiles[9].itemName = "NULL";
  ASSERT_TRUE(chunk->saveToFile());
  EXPECT_EQ(fs::file_size("dat/map/7_8.chunk"), 900u * 48u);
  int files = 0;
  for (const auto& entry : fs::directory_iterator("dat/map")) {
    ++files;
    EXPECT_EQ(entry.path().filename(), "7_8.chunk");
  }
  EXPECT_EQ(files, 1);
}

// ---------------------------------------------------------------------------------------------
// A fuzz table of damaged files: whatever the damage, reading ends, every tile keeps its own
// position, containers stay within their capacity and are listed once, and the damage is
// reported once.

class DamagedChunkFileTest : public ChunkFileTest {
 protected:
  void SetUp() override {
    ChunkFileTest::SetUp();
    auto chunk = chunkOf("TILE_GRASS", {250, 250});
    for (int32_t index = 0; index < kChunkTiles; ++index) {
      Tile& tile = chunk->tiles[index];
      if (index % 3 == 0) {
        tile.hasItem = true;
        tile.itemName = "STICK";
      }
      if (index % 11 == 0) chunk->addContainer(tile).addItem(makeItem("ROCK"), 2);
      if (index % 17 == 0 && !tile.container) chunk->addContainer(tile);
      if (index % 5 == 0) tile.setLiquid(Liquid::Blood, false);
    }
    std::string offsetsSource;
    for (const Tile& tile : chunk->tiles) {
      recordStarts.push_back(offsetsSource.size());
      makeTileSave(tile).write(offsetsSource);
    }
    recordStarts.push_back(offsetsSource.size());
    whole = offsetsSource;
  }

  // Reads `bytes` as the chunk file of (250, 250) and checks what must hold whatever they are.
  void readDamaged(const std::string& bytes, const std::string& what) {
    writeBytes("dat/map/250_250.chunk", bytes);
    size_t logStart = vestrel::logHistory.size();
    auto back = reload({250, 250});
    size_t listed = 0;
    for (int32_t index = 0; index < kChunkTiles; ++index) {
      const Tile& tile = back->tiles[index];
      ASSERT_EQ(tile.x, index / 30) << what;
      ASSERT_EQ(tile.y, index % 30) << what;
      ASSERT_GE(static_cast<int32_t>(tile.liquid), 0) << what;
      ASSERT_LE(static_cast<int32_t>(tile.liquid), 5) << what;
      if (!tile.container) continue;
      ++listed;
      ASSERT_LE(tile.container->items.size(), 999u) << what;
    }
    ASSERT_EQ(listed, back->containers.size()) << what;
    ASSERT_LE(loggedSince(logStart, "dat/map/250_250.chunk"), 1) << what;
    const int reports = loggedSince(logStart, "is damaged");
    damageReports += reports;
    // A damaged file was moved aside; the next attempt starts without it.
    ASSERT_EQ(fs::exists("dat/map/250_250.chunk.damaged"), reports == 1) << what;
    fs::remove("dat/map/250_250.chunk.damaged");
  }

  std::string whole;
  std::vector<size_t> recordStarts;
  int damageReports = 0;
};

TEST_F(DamagedChunkFileTest, TruncatedAtEveryRecordBoundaryAndInsideRecords) {
  for (size_t record = 0; record < recordStarts.size(); ++record) {
    size_t start = recordStarts[record];
    const bool last = record + 1 == recordStarts.size();
    for (size_t inside : {size_t{0}, size_t{1}, size_t{24}, size_t{35}, size_t{36}, size_t{40}, size_t{44}}) {
      // Every boundary, and the inside of every thirteenth record (containers sit at every
      // eleventh and seventeenth, so their blocks are cut too).
      if (inside > 0 && (last || record % 13 != 0)) continue;
      size_t cut = start + inside;
      damageReports = 0;
      readDamaged(whole.substr(0, cut), "cut at " + std::to_string(cut));
      EXPECT_EQ(damageReports, cut == whole.size() ? 0 : 1) << cut;
    }
  }
}

TEST_F(DamagedChunkFileTest, ImpossibleLengthsAndCountsAreDamageNotAllocations) {
  const std::string huge = bytesOf({0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f});
  const std::string justTooLong = bytesOf({0x00, 0x10, 0, 0, 0, 0, 0, 0});  // 4096 + 1 below
  for (size_t record = 0; record + 1 < recordStarts.size(); record += 7) {
    size_t start = recordStarts[record];
    bool hasContainer = whole[start + 35] != 0;
    // The first length after the fixed part: the container count, or the item name's length.
    for (const std::string& length : {huge, justTooLong}) {
      std::string bytes = whole;
      bytes.replace(start + 36, 8, length);
      if (length == justTooLong) bytes[start + 36] = 1;
      damageReports = 0;
      readDamaged(bytes, "length at record " + std::to_string(record));
      EXPECT_EQ(damageReports, 1) << record;
    }
    // A container flag on a tile without one, and the reverse: the rest no longer lines up.
    std::string flipped = whole;
    flipped[start + 35] = hasContainer ? 0 : 1;
    readDamaged(flipped, "container flag at record " + std::to_string(record));
  }
}

TEST_F(DamagedChunkFileTest, RandomlyCorruptedBytes) {
  std::mt19937 random(20261215);
  for (int attempt = 0; attempt < 400; ++attempt) {
    std::string bytes = whole;
    int changes = 1 + static_cast<int>(random() % 8);
    for (int n = 0; n < changes; ++n) bytes[random() % bytes.size()] = static_cast<char>(random());
    if (random() % 4 == 0) bytes.resize(random() % bytes.size());
    readDamaged(bytes, "attempt " + std::to_string(attempt));
  }
  readDamaged(std::string(), "an empty file");
  readDamaged(whole + "trailing", "bytes after the last record");
}

TEST_F(ChunkFileTest, ValuesOutOfPlaceAreRepairedAndReportedOnce) {
  auto chunk = chunkOf("TILE_GRASS", {250, 250});
  ASSERT_TRUE(chunk->saveToFile());
  std::string bytes = caves_test::readFile("dat/map/250_250.chunk");
  bytes[10 * 48 + 4] = 77;        // liquid 77
  bytes[20 * 48 + 25] = 99;       // x 99 at record 20
  bytes[30 * 48 + 29 + 3] = 0x7f;  // y far away at record 30
  for (int n = 0; n < 3; ++n) bytes[40 * 48 + 8 + n] = '\xff';
  bytes[40 * 48 + 8 + 3] = 0x7f;  // a burn count of 2^31 - 1, which the next update would overflow
  bytes[50 * 48 + 8 + 3] = '\x80';  // a negative burn count
  writeBytes("dat/map/250_250.chunk", bytes);
  size_t logStart = vestrel::logHistory.size();
  auto back = reload({250, 250});
  EXPECT_EQ(back->tiles[10].liquid, Liquid::None);
  EXPECT_EQ(back->tiles[20].x, 0);
  EXPECT_EQ(back->tiles[20].y, 20);
  EXPECT_EQ(back->tiles[30].y, 0);
  EXPECT_EQ(back->tiles[30].id, makeTile("TILE_GRASS").id);
  EXPECT_EQ(back->tiles[40].burnCount, kMaxStoredBurnCount);
  EXPECT_EQ(back->tiles[50].burnCount, 0);
  EXPECT_EQ(loggedSince(logStart, "is damaged"), 1);
  EXPECT_EQ(loggedSince(logStart, "(5 with values out of range put right)"), 1);
}

// What the rules leave on a tile between two updates, as this version and the ones before it
// wrote it: fire with every burn count (burnt ground lit again with "Burn", a campfire lit on
// burnt ground, which never ages), fire on a lake, rain on burnt ground, a campfire's contents.
// Every such record reads back clean and unchanged.
TEST_F(ChunkFileTest, EveryRecordThatPlayLeavesReadsBackCleanAndUnchanged) {
  struct Case {
    const char* what;
    std::function<void(TileSave&, int32_t burnCount)> make;
  } const cases[] = {
      {"fire", [](TileSave& r, int32_t count) {
         r.liquid = static_cast<int32_t>(Liquid::Fire);
         r.burnCount = count;
       }},
      {"a lit campfire with its pot", [](TileSave& r, int32_t count) {
         r.liquid = static_cast<int32_t>(Liquid::Fire);
         r.burnCount = count;
         r.hasItem = true;
         r.itemName = "CAMPFIRE";
         r.hasContainer = true;
         r.containerItems = {"MEAT", "COOKED_MEAT"};
       }},
      {"fire on a lake", [](TileSave& r, int32_t count) {
         r.liquid = static_cast<int32_t>(Liquid::Fire);
         r.liquidAge = -1;
         r.burnCount = count;
       }},
      {"a puddle on burnt ground", [](TileSave& r, int32_t count) {
         r.liquid = static_cast<int32_t>(Liquid::Water);
         r.liquidAge = 37;
         r.burnCount = count;
       }},
      {"burnt ground", [](TileSave& r, int32_t count) { r.burnCount = count; }},
  };
  const int32_t grass = makeTile("TILE_GRASS").id;
  std::vector<TileSave> records(kChunkTiles);
  std::vector<std::string> what(kChunkTiles, "plain grass");
  // Every count the rules leave, and counts past their end that earlier versions left on burnt
  // ground set alight at the end of its count.
  std::vector<int32_t> counts;
  for (int32_t count = 0; count < kBurntTicksEnd; ++count) counts.push_back(count);
  for (int32_t count : {kBurntTicksEnd, kBurntTicksEnd + 1, 150, 5000, kMaxStoredBurnCount}) counts.push_back(count);
  int32_t index = 0;
  for (const Case& c : cases) {
    for (int32_t count : counts) {
      c.make(records[index], count);
      what[index] = std::string(c.what) + " with burn count " + std::to_string(count);
      ++index;
    }
  }
  std::string bytes;
  for (index = 0; index < kChunkTiles; ++index) {
    TileSave& record = records[index];
    record.id = grass;
    record.x = index / kChunkSize;
    record.y = index % kChunkSize;
    if (record.hasContainer) {
      record.containerX = record.x;
      record.containerY = record.y;
    }
    record.write(bytes);
  }
  writeBytes("dat/map/250_250.chunk", bytes);
  const size_t logStart = vestrel::logHistory.size();
  auto back = reload({250, 250});
  EXPECT_EQ(loggedSince(logStart, "Chunk file"), 0);
  EXPECT_FALSE(fs::exists("dat/map/250_250.chunk.damaged"));
  EXPECT_EQ(caves_test::readFile("dat/map/250_250.chunk"), bytes);
  for (index = 0; index < kChunkTiles; ++index)
    ASSERT_EQ(caves_test::recordAsReadBack(back->tiles[index]), caves_test::recordAsReadBack(records[index])) << what[index];
}

// ---------------------------------------------------------------------------------------------
// Deleting and the order of saves

TEST_F(ChunkFileTest, DeleteMapFilesRemovesEveryRegularFileAndSaysSo) {
  writeBytes("dat/map/1_2.chunk", "x");
  writeBytes("dat/map/\"odd\".chunk", "y");
  fs::create_directories("dat/map/folder");
  writeBytes("dat/map/folder/kept.chunk", "z");
  testing::internal::CaptureStdout();
  deleteMapFiles();
  std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(fs::exists("dat/map/1_2.chunk"));
  EXPECT_FALSE(fs::exists("dat/map/\"odd\".chunk"));
  EXPECT_TRUE(fs::exists("dat/map/folder/kept.chunk"));
  fs::path folder = fs::current_path() / "dat" / "map";
  EXPECT_NE(printed.find("Deleted: \"" + (folder / "1_2.chunk").string() + "\"\n"), std::string::npos);
  EXPECT_NE(printed.find("Deleted: \"" + (folder / "\\\"odd\\\".chunk").string() + "\"\n"), std::string::npos);
}

// A folder that does not exist has nothing to delete; anything else that stops the walk is
// reported, on standard error and in red in the log.
TEST_F(ChunkFileTest, DeleteMapFilesIsSilentWithoutTheFolderAndReportsOtherErrors) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    bool reported;
  } const cases[] = {
      {"no chunk folder", [] {}, false},
      {"a file where the chunk folder should be", [] { writeBytes("dat/map", "not a folder"); }, true},
      {"no data folder at all", [] { fs::remove_all("dat"); }, false},
  };
  for (const Case& c : cases) {
    fs::remove_all("dat/map");
    writeBytes("dat/other/keep.chunk", "x");
    c.arrange();
    size_t logStart = vestrel::logHistory.size();
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    deleteMapFiles();
    std::string printed = testing::internal::GetCapturedStdout();
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed.find("Deleted: "), std::string::npos) << c.what;
    if (c.reported) {
      EXPECT_EQ(errors.rfind("Error deleting files: ", 0), 0u) << c.what << ": " << errors;
      EXPECT_EQ(loggedSince(logStart, vestrel::kRed), 1) << c.what;
    } else {
      EXPECT_EQ(errors, "") << c.what;
      EXPECT_EQ(loggedSince(logStart, vestrel::kRed), 0) << c.what;
    }
    EXPECT_EQ(fs::exists("dat/other/keep.chunk"), fs::exists("dat")) << c.what;
  }
}

TEST_F(ChunkFileTest, DeleteMapFilesWaitsForEverySaveStartedBefore) {
  for (int32_t n = 0; n < 24; ++n) startChunkSave(chunkOf("TILE_SAND", {n, 300}));
  testing::internal::CaptureStdout();
  deleteMapFiles();
  testing::internal::GetCapturedStdout();
  waitForPendingSaves();
  EXPECT_TRUE(fs::is_empty("dat/map"));
}

// Even a program that forgets to wait ends only after its started saves, each file whole.
TEST_F(ChunkFileTest, TheProgramEndsOnlyAfterEveryStartedSaveHasFinished) {
  // The child runs this test anew in a fresh process, so that it holds none of the threads that
  // earlier tests of this process left (audio, saves): a forked copy of them cannot end cleanly.
  // Its own set-up made it a directory of its own; it writes into this test's directory instead,
  // which it learns from the environment (set here first, and kept by the child).
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  setenv("CAVES_EXIT_TEST_DIR", dir.c_str(), 0);
  EXPECT_EXIT(
      {
        const fs::path own = fs::current_path();
        fs::current_path(std::getenv("CAVES_EXIT_TEST_DIR"));
        if (own != fs::current_path()) fs::remove_all(own);
        for (int32_t n = 0; n < 30; ++n) startChunkSave(chunkOf("TILE_SAND", {n, 7}));
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
  unsetenv("CAVES_EXIT_TEST_DIR");
  for (int32_t n = 0; n < 30; ++n) {
    std::string path = chunkFilePath({n, 7});
    ASSERT_TRUE(fs::exists(path)) << path;
    EXPECT_EQ(fs::file_size(path), 900u * 48u) << path;
  }
}

// The save threads stay with the parent of a fork; the child's own saves are still written.
TEST_F(ChunkFileTest, AProcessForkedWhileSaveThreadsWaitWritesItsOwnSaves) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "ThreadSanitizer cannot follow a child that starts threads after such a fork";
#endif
  startChunkSave(chunkOf("TILE_SAND", {40, 7}));
  waitForPendingSaves();  // the save thread now waits for the next write
  std::cout.flush();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(120);  // a child that waits for a thread it does not have ends here instead
    startChunkSave(chunkOf("TILE_MUD", {41, 7}));
    waitForPendingSaves();
    ::_exit(fs::exists(chunkFilePath({41, 7})) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(reload({41, 7})->tiles[0].id, makeTile("TILE_MUD").id);
}

TEST_F(ChunkFileTest, WaitingForASaveGivesItsWholeFile) {
  for (int round = 0; round < 20; ++round) {
    auto chunk = chunkOf(round % 2 ? "TILE_SAND" : "TILE_MUD", {5, 5});
    chunk->tiles[0].hasItem = true;
    chunk->tiles[0].itemName = "ROUND_" + std::to_string(round);
    startChunkSave(std::move(chunk));
    waitForChunkSave({5, 5});
    auto back = reload({5, 5});
    EXPECT_EQ(back->tiles[0].itemName, "ROUND_" + std::to_string(round));
    EXPECT_EQ(back->tiles[899].id, makeTile(round % 2 ? "TILE_SAND" : "TILE_MUD").id);
  }
  waitForPendingSaves();
}

}  // namespace
