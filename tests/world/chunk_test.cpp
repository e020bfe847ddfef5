/*
 * Tests the basic parts of chunks and containers. A new chunk holds blank tiles that know their
 * own coordinates. Chunk::getTile clamps coordinates that fall outside the chunk. addContainer
 * links a container to a tile and to the chunk's list. The Container tests cover capacity and item
 * labels.
 */
#include "game/world/chunk.h"

#include <gtest/gtest.h>

#include "game/world/container.h"

namespace {

TEST(Chunk, NewChunkHoldsBlankTilesAtTheirOwnPositions) {
  auto chunk = std::make_shared<Chunk>();
  EXPECT_FALSE(chunk->generated);
  EXPECT_TRUE(chunk->containers.empty());
  EXPECT_TRUE(chunk->mobs.empty());
  for (int32_t x = 0; x < kChunkSize; ++x)
    for (int32_t y = 0; y < kChunkSize; ++y) {
      const Tile& tile = chunk->tiles[tileIndex(x, y)];
      EXPECT_EQ(tile.id, -1);
      EXPECT_EQ(tile.x, x);
      EXPECT_EQ(tile.y, y);
    }
}

struct GetTileCase {
  int32_t x, y;
  bool found;
  int32_t tileX, tileY;
};

// Each coordinate outside 0 to 29 is clamped to the nearest edge while the other coordinate is
// inside, so (30, 5) gives (29, 5). When both coordinates are outside, the result is null, as with
// (31, -1).
TEST(Chunk, GetTileClampsEachCoordinateAndFindsNothingWhenBothAreOutside) {
  auto chunk = std::make_shared<Chunk>();
  const GetTileCase cases[] = {
      {0, 0, true, 0, 0},     {29, 29, true, 29, 29}, {30, 5, true, 29, 5},
      {-4, 12, true, 0, 12},  {29, 30, true, 29, 29}, {12, -100, true, 12, 0},
      {31, -1, false, 0, 0},  {-1, -1, false, 0, 0},  {30, 30, false, 0, 0},
      {INT32_MIN, 3, true, 0, 3}, {INT32_MAX, INT32_MIN, false, 0, 0},
  };
  for (const GetTileCase& c : cases) {
    Tile* tile = chunk->getTile(c.x, c.y);
    ASSERT_EQ(tile != nullptr, c.found) << c.x << ", " << c.y;
    if (!tile) continue;
    EXPECT_EQ(tile, &chunk->tiles[tileIndex(c.tileX, c.tileY)]) << c.x << ", " << c.y;
  }
}

TEST(Chunk, AddContainerAttachesItToTheTileAndListsIt) {
  auto chunk = std::make_shared<Chunk>();
  Tile& tile = chunk->tiles[tileIndex(3, 4)];
  Container& container = chunk->addContainer(tile);
  EXPECT_EQ(tile.container, &container);
  ASSERT_EQ(chunk->containers.size(), 1u);
  EXPECT_EQ(chunk->containers[0].get(), &container);
  EXPECT_EQ(container.capacity, 999);
}

Item namedItem(const std::string& id, const std::string& name) {
  Item item;
  item.id = id;
  item.name = name;
  return item;
}

// addItem stores a copy with the given amount and leaves the original's amount at 40. Each call
// adds its own entry, so 999 entries fill the container and the next call is refused.
TEST(Container, AddItemStoresACopyWithTheAmountUntilFull) {
  Container container;
  Item rock = namedItem("ROCK", "Rock");
  rock.amount = 40;
  EXPECT_TRUE(container.addItem(rock, 5));
  ASSERT_EQ(container.items.size(), 1u);
  EXPECT_EQ(container.items[0].amount, 5);
  EXPECT_EQ(rock.amount, 40);
  for (int n = 1; n < 999; ++n) ASSERT_TRUE(container.addItem(rock, 1));
  EXPECT_FALSE(container.addItem(rock, 1));
  EXPECT_EQ(container.items.size(), 999u);
}

// A label adds " x amount" only when the amount is 2 or more; amounts of 1 and 0 show the name
// alone.
TEST(Container, LabelsShowAnAmountOnlyFromTwoUp) {
  Container container;
  container.addItem(namedItem("ROCK", "Rock"), 5);
  container.addItem(namedItem("STICK", "Stick"), 1);
  container.addItem(namedItem("MEAT", "Meat"), 2);
  container.addItem(namedItem("SCRAP", "Scrap"), 0);
  EXPECT_EQ(container.getLabels(), (std::vector<std::string>{"Rock x 5", "Stick", "Meat x 2", "Scrap"}));
}

}  // namespace
