#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

#include "game/data/atomic_file.h"
#include "game/data/item.h"
#include "game/data/tile.h"
#include "game/rules/world.h"
#include "game/screens/map_colors.h"
#include "game/world/chunk_file.h"
#include "game/world/save_queue.h"
#include "tests/world/world_test_support.h"
#include "vestrel/vestrel.h"

namespace {

namespace fs = std::filesystem;

// The sizes of itemRegistry, itemColors, tileRegistry and tileNamesById.
using RegistrySizes = std::array<std::size_t, 4>;

RegistrySizes registrySizes() {
  return {itemRegistry.size(), itemColors.size(), tileRegistry.size(), tileNamesById.size()};
}

// The shipped definitions in a folder of the test's own, with the sounds a started game plays.
class RegistryLookupsTest : public caves_test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    fs::copy(caves_test::sourcePath("dat/sounds"), "dat/sounds", fs::copy_options::recursive);
    fs::create_directories("dat/map");
    loaded = registrySizes();
  }

  void TearDown() override {
    waitForPendingSaves();
    for (const char* track : {"rain", "ambient_day"}) vestrel::stopTrack(track);
    vestrel::Engine::instance().lerpStack.clear();
    WorldTest::TearDown();
  }

  RegistrySizes loaded{};
};

struct UnknownLookup {
  std::string what;
  std::function<bool()> givesTheDefault;
};

TEST_F(RegistryLookupsTest, UnknownNamesGiveTheDefaultWithoutBecomingEntries) {
  const UnknownLookup lookups[] = {
      {"makeItem of NULL",
       [] {
         const Item item = makeItem("NULL");
         return item.id.empty() && item.name.empty() && item.amount == 1 && item.sprite == "#";
       }},
      {"makeItem of a lower-case id", [] { return makeItem("stick").id.empty(); }},
      {"getItemColor of NULL", [] { return getItemColor("NULL") == Rgb{0.0f, 0.0f, 0.0f}; }},
      {"makeTile of an empty name", [] { return makeTile("").id == -1; }},
      {"makeTile of an unknown name",
       [] {
         const Tile tile = makeTile("TILE_NOWHERE");
         return tile.id == -1 && tile.walkable && tile.itemName == "NULL";
       }},
  };
  for (const UnknownLookup& lookup : lookups) {
    SCOPED_TRACE(lookup.what);
    EXPECT_TRUE(lookup.givesTheDefault());
    EXPECT_EQ(registrySizes(), loaded);
  }
}

// A chunk file whose records read whole but name a tile id, an item on the tile and container
// entries that nothing defines.
void writeChunkNamingUnknownIds(Position chunk) {
  std::string bytes;
  for (int32_t index = 0; index < kChunkTiles; ++index) {
    TileSave record;
    record.id = 9999;
    record.x = index / kChunkSize;
    record.y = index % kChunkSize;
    record.hasItem = true;
    record.itemName = "ITEM_" + std::to_string(index);
    record.hasContainer = index % 7 == 0;
    if (record.hasContainer) record.containerItems = {"STORED_" + std::to_string(index)};
    record.write(bytes);
  }
  std::string error;
  ASSERT_TRUE(writeFileAtomically(chunkFilePath(chunk), bytes, error, false)) << error;
}

// A world of generated chunks around a damaged one and a chunk whose file names unknown ids,
// updated and drawn for a while: every name the cells carry is looked up, none is added.
TEST_F(RegistryLookupsTest, WorldUpdatesOfGeneratedAndDamagedChunksLeaveTheRegistriesAsLoaded) {
  World world;
  writeChunkNamingUnknownIds({world.map.chunkX, world.map.chunkY});
  std::string error;
  ASSERT_TRUE(writeFileAtomically(chunkFilePath({world.map.chunkX + 1, world.map.chunkY}), "cut short", error,
                                  false));
  testing::internal::CaptureStdout();
  world.startGame(10, 10, 0.5f, 1234, 5678);
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(world.map.surfaceChunks.size(), 9u);

  for (int32_t update = 0; update < 40; ++update) {
    world.tickElapsed = world.tickInterval;
    world.tick();
    for (const auto& [position, chunk] : world.map.surfaceChunks)
      for (const Tile& tile : chunk->tiles) itemColor(world, tile);
  }
  EXPECT_EQ(registrySizes(), loaded);
  EXPECT_EQ(itemRegistry.count("NULL"), 0u);
  EXPECT_EQ(itemRegistry.count("ITEM_0"), 0u);
}

}  // namespace
