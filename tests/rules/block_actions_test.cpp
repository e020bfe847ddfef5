#include "game/rules/block_actions.h"

#include <gtest/gtest.h>

#include "tests/rules/hands_fixture.h"

namespace caves_test {
namespace {

class BlockActionsTest : public HandsTest {
 protected:
  void carry(const std::string& id, int32_t count) { world().inventory.addItems(id, count); }
  std::string lastMessage() { return world().actionLog.empty() ? "" : world().actionLog.back(); }
};

TEST_F(BlockActionsTest, ChunkHoldingFindsSurfaceAndCaveTilesOnly) {
  auto cave = std::make_shared<Chunk>();
  world().map.caveChunks[{chunk->x, chunk->y}] = cave;
  EXPECT_EQ(chunkHolding(world().map, tileAt(0, 0)), chunk.get());
  EXPECT_EQ(chunkHolding(world().map, tileAt(29, 29)), chunk.get());
  EXPECT_EQ(chunkHolding(world().map, cave->tiles[tileIndex(3, 4)]), cave.get());
  Tile loose;
  EXPECT_EQ(chunkHolding(world().map, loose), nullptr);
}

// A wall or floor takes the place of the tile's definition but stays where the tile is, in its
// biome: a later "Burn" lights the right place and the chunk file stays readable.
TEST_F(BlockActionsTest, BuildingKeepsPositionAndBiome) {
  carry("ROCK", 2);
  struct Case {
    const char* definition;
    int32_t x, y;
  };
  for (const Case& c : {Case{"TILE_STONE", 4, 7}, Case{"TILE_STONE_FLOOR", 29, 0}}) {
    SCOPED_TRACE(c.definition);
    Tile& tile = tileAt(c.x, c.y);
    tile.biome = 3;
    EXPECT_TRUE(buildOnTile(world(), tile, c.definition));
    EXPECT_EQ(tile.id, makeTile(c.definition).id);
    EXPECT_EQ(tile.x, c.x);
    EXPECT_EQ(tile.y, c.y);
    EXPECT_EQ(tile.biome, 3);
  }
  EXPECT_EQ(counts("ROCK").total(), 0);
}

// Building over a container, an item or a creature would lose it: the tile is refused whole.
TEST_F(BlockActionsTest, BuildingIsRefusedOnAnOccupiedTile) {
  carry("ROCK", 1);
  carry("MEAT", 1);
  Tile& withItem = tileAt(1, 1);
  withItem.hasItem = true;
  withItem.itemName = "SCRAP";
  Tile& withContainer = tileAt(2, 2);
  chunk->addContainer(withContainer).addItem(makeItem("MEAT"), 1);
  placeMob(MobKind::Chicken, 3, 3, 0.0f);
  for (Tile* tile : {&withItem, &withContainer, &tileAt(3, 3)}) {
    const int32_t id = tile->id;
    EXPECT_FALSE(buildOnTile(world(), *tile, "TILE_STONE"));
    EXPECT_EQ(tile->id, id);
    EXPECT_EQ(lastMessage(), "You can't build there: something is in the way.");
  }
  EXPECT_EQ(counts("ROCK"), (ItemCounts{1, 0, 0, 0, 0}));
  EXPECT_EQ(counts("SCRAP"), (ItemCounts{0, 0, 1, 0, 0}));
  EXPECT_EQ(counts("MEAT"), (ItemCounts{1, 0, 0, 1, 1}));
  EXPECT_EQ(withContainer.container, chunk->containers.front().get());
}

TEST_F(BlockActionsTest, BuildingNeedsARock) {
  EXPECT_FALSE(canBuild(world().inventory));
  EXPECT_FALSE(buildOnTile(world(), tileAt(5, 5), "TILE_STONE"));
  EXPECT_EQ(tileAt(5, 5).id, makeTile("TILE_GRASS").id);
  carry("ROCK", 1);
  world().inventory.items[0].coveredIn = Liquid::Water;
  world().inventory.items[0].liquidAmount = 100.0f;
  EXPECT_FALSE(canBuild(world().inventory));
  world().inventory.items[0].liquidAmount = 75.0f;
  EXPECT_TRUE(canBuild(world().inventory));
}

// Collecting a dropped chest destroys its container: it leaves the tile and the chunk's list,
// so no unreachable container is kept or saved.
TEST_F(BlockActionsTest, CollectedChestLeavesTheChunk) {
  carry("CHEST", 1);
  int32_t index = 0;
  Tile& tile = tileAt(6, 6);
  dropSelectedItem(world(), tile, "Chest", index);
  ASSERT_NE(tile.container, nullptr);
  ASSERT_EQ(chunk->containers.size(), 1u);
  EXPECT_TRUE(collectTile(world(), tile));
  EXPECT_EQ(tile.container, nullptr);
  EXPECT_TRUE(chunk->containers.empty());
  EXPECT_EQ(counts("CHEST"), (ItemCounts{1, 0, 0, 0, 0}));
}

// A second chest dropped where a container already stands brings no second container.
TEST_F(BlockActionsTest, ATileKeepsItsOneContainer) {
  carry("CHEST", 1);
  Tile& tile = tileAt(7, 7);
  Container& first = chunk->addContainer(tile);
  int32_t index = 0;
  dropSelectedItem(world(), tile, "Chest", index);
  EXPECT_EQ(tile.container, &first);
  EXPECT_EQ(chunk->containers.size(), 1u);
}

TEST_F(BlockActionsTest, TakeEntryNeedsAnEntry) {
  std::vector<Item> entries = {makeItem("LEATHER"), makeItem("MEAT")};
  for (int32_t index : {-1, 2}) EXPECT_FALSE(takeEntry(entries, index, world().inventory));
  EXPECT_EQ(entries.size(), 2u);
  EXPECT_TRUE(takeEntry(entries, 1, world().inventory));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].id, "LEATHER");
  EXPECT_EQ(counts("MEAT").carried, 1);
}

TEST_F(BlockActionsTest, FullContainerTakesNothing) {
  carry("ROCK", 1);
  Container& container = chunk->addContainer(tileAt(8, 8));
  container.capacity = 0;
  int32_t index = 0;
  EXPECT_FALSE(putSelectedInContainer(container, world().inventory, "Rock", index));
  EXPECT_EQ(counts("ROCK"), (ItemCounts{1, 0, 0, 0, 0}));
}

// Of two canteens the selected full one goes into the chest: the empty one stays carried and no
// water is made.
TEST_F(BlockActionsTest, PutTakesTheSelectedStackNotTheFirstOfItsId) {
  carry("CANTEEN", 2);
  world().inventory.items[1].heldLiquid = Liquid::Water;
  world().inventory.items[1].liquidAmount = 100.0f;
  Container& container = chunk->addContainer(tileAt(8, 8));
  int32_t index = 1;
  ASSERT_TRUE(putSelectedInContainer(container, world().inventory, world().inventory.labels[1], index));
  ASSERT_EQ(container.items.size(), 1u);
  EXPECT_EQ(container.items[0].liquidAmount, 100.0f);
  ASSERT_EQ(world().inventory.items.size(), 1u);
  EXPECT_EQ(world().inventory.items[0].liquidAmount, 0.0f);
}

}  // namespace
}  // namespace caves_test
