#include "game/rules/tile_simulation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "game/data/item.h"
#include "game/rules/dice.h"
#include "game/world/chunk_file.h"
#include "game/world/chunk_manager.h"
#include "game/world/world_generation.h"
#include "tests/test_support.h"
#include "tests/world/world_test_support.h"
#include "vestrel/vestrel.h"

namespace {

// A map whose current chunk is one hand-built surface chunk of open ground, with the shipped
// definitions loaded; the player stands far from everything unless a test moves them.
class TileSimulationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    caves_test::loadShippedDefinitions();
    clearScriptedRolls();
    chunk = std::make_shared<Chunk>();
    chunk->x = map.chunkX;
    chunk->y = map.chunkY;
    map.surfaceChunks[key()] = chunk;
    player.x = 29;
    player.y = 29;
  }
  void TearDown() override {
    clearScriptedRolls();
    // Colour fades point into this test's chunk: they end with it.
    vestrel::Engine::instance().lerpStack.clear();
  }

  Position key() const { return {map.chunkX, map.chunkY}; }
  Tile& at(int32_t x, int32_t y) { return chunk->tiles[tileIndex(x, y)]; }
  void update() { map.updateTiles(key(), player); }

  // A burning tile that is not a campfire.
  Tile& fireAt(int32_t x, int32_t y) {
    Tile& tile = at(x, y);
    tile.liquid = Liquid::Fire;
    tile.liquidAge = 0;
    return tile;
  }

  Tile& campfireAt(int32_t x, int32_t y) {
    Tile& tile = fireAt(x, y);
    tile.hasItem = true;
    tile.itemName = "CAMPFIRE";
    return tile;
  }

  static Item cookable(const std::string& id, int32_t cookTicks, int32_t amount) {
    Item item = makeItem(id);
    item.cookTicks = cookTicks;
    item.amount = amount;
    return item;
  }

  Map map;
  Player player;
  std::shared_ptr<Chunk> chunk;
};

// ---------------------------------------------------------------------------------------------
// Fire

TEST_F(TileSimulationTest, AFireBurnsFiveTicksThenStaysBurntUntilItsCountComesRoundToZero) {
  Tile& tile = fireAt(10, 10);
  for (int32_t tick = 1; tick <= 5; ++tick) {
    caves_test::ScriptedRolls rolls({0, 9});  // no flicker mark, no spread
    ASSERT_EQ(tile.liquid, Liquid::Fire) << tick;
    update();
    EXPECT_EQ(scriptedRollsLeft(), 0u);
  }
  EXPECT_EQ(tile.liquid, Liquid::None);
  EXPECT_EQ(tile.burnCount, 6);
  for (int32_t tick = 6; tick < 99; ++tick) update();
  EXPECT_EQ(tile.burnCount, 99);
  update();
  EXPECT_EQ(tile.burnCount, 0);
}

// "Burn" sets fire on a tile whatever its count, and a campfire lit on burnt ground keeps the
// ground's count for as long as it burns: however fire reaches a tile, its count stays below 100
// and comes round to 0.
TEST_F(TileSimulationTest, BurntGroundSetAlightAtAnyCountKeepsItsCountBelowAHundred) {
  Tile& tile = at(10, 10);
  for (int32_t count = 0; count < kBurntTicksEnd; ++count) {
    fireAt(10, 10).burnCount = count;
    bool cameRound = false;
    for (int32_t tick = 1; tick <= kBurntTicksEnd + kBurnedOut; ++tick) {
      caves_test::ScriptedRolls rolls({0, 9});  // no flicker mark, no spread
      update();
      ASSERT_GE(tile.burnCount, 0) << "set alight at " << count << ", after " << tick << " updates";
      ASSERT_LT(tile.burnCount, kBurntTicksEnd) << "set alight at " << count << ", after " << tick << " updates";
      cameRound = cameRound || (tile.burnCount == 0 && tile.liquid == Liquid::None);
    }
    EXPECT_TRUE(cameRound) << count;
  }
  campfireAt(10, 10).burnCount = kBurntTicksEnd - 1;
  for (int32_t tick = 0; tick < 10; ++tick) update();
  EXPECT_EQ(tile.burnCount, kBurntTicksEnd - 1) << "a lit campfire never ages";
  tile.hasItem = false;  // picked up: the fire it stood in burns on
  update();
  EXPECT_EQ(tile.burnCount, 0);
  EXPECT_EQ(tile.liquid, Liquid::None);
}

// Earlier versions let such ground count on without end, and their chunk files keep the counts:
// the next update brings each round to 0, burning or not, and none overflows.
TEST_F(TileSimulationTest, ACountPastTheEndFromAnEarlierVersionComesRoundAtTheNextUpdate) {
  Tile& tile = at(10, 10);
  for (int32_t count : {kBurntTicksEnd, kBurntTicksEnd + 1, 5000, kMaxStoredBurnCount}) {
    for (bool burning : {true, false}) {
      if (burning) fireAt(10, 10);
      tile.burnCount = count;
      caves_test::ScriptedRolls rolls({0, 9});  // no flicker mark, no spread
      update();
      EXPECT_EQ(tile.burnCount, 0) << count << (burning ? " burning" : " burnt");
      EXPECT_EQ(tile.liquid, Liquid::None) << count;
    }
  }
}

TEST_F(TileSimulationTest, TheSpreadDrawPicksANeighbourOrNothing) {
  struct Case {
    int32_t draw;  // the raw draw: the rule adds 1 to it
    Position expectedFire;
  };
  const std::vector<Case> cases = {
      {0, {11, 10}}, {1, {10, 11}}, {2, {9, 10}}, {3, {10, 9}}, {4, {-1, -1}}, {9, {-1, -1}}};
  for (const Case& c : cases) {
    chunk = std::make_shared<Chunk>();
    map.surfaceChunks[key()] = chunk;
    fireAt(10, 10);
    caves_test::ScriptedRolls rolls({0, c.draw});
    update();
    std::vector<Position> burning;
    for (const Tile& tile : chunk->tiles)
      if (tile.liquid == Liquid::Fire && !(tile.x == 10 && tile.y == 10)) burning.push_back({tile.x, tile.y});
    if (c.expectedFire.x < 0) {
      EXPECT_TRUE(burning.empty()) << c.draw;
    } else {
      ASSERT_EQ(burning.size(), 1u) << c.draw;
      EXPECT_EQ(burning[0], c.expectedFire) << c.draw;
      // A new fire does its first burning in the next tick, and it lights its surroundings.
      const Tile& lit = at(c.expectedFire.x, c.expectedFire.y);
      EXPECT_EQ(lit.burnCount, 0);
      EXPECT_EQ(lit.liquidAge, 0);
      EXPECT_TRUE(lit.lit);
    }
  }
}

TEST_F(TileSimulationTest, FireSpreadsOntoAnyLiquidButNotOntoABurntTile) {
  at(11, 10).setLiquid(Liquid::Water, true);
  at(11, 10).walkable = false;
  fireAt(10, 10);
  {
    caves_test::ScriptedRolls rolls({0, 0});
    update();
  }
  EXPECT_EQ(at(11, 10).liquid, Liquid::Fire);
  EXPECT_EQ(at(11, 10).liquidAge, 0);

  at(10, 11).burnCount = 6;
  fireAt(10, 12);
  {
    // The fire at (10, 10) burns first (spreads to (10, 11)); then (10, 12) toward -y, (11, 10) nowhere.
    caves_test::ScriptedRolls rolls({0, 1, 0, 3, 0, 9});
    update();
  }
  EXPECT_EQ(at(10, 11).liquid, Liquid::None);
  EXPECT_EQ(at(10, 11).burnCount, 7);
}

TEST_F(TileSimulationTest, AFireMarksTheCellAboveItOnOneDrawInThree) {
  fireAt(10, 10);
  {
    caves_test::ScriptedRolls rolls({0, 9});
    update();
  }
  EXPECT_EQ(map.overlay[9][10], 0);
  {
    caves_test::ScriptedRolls rolls({1, 9});
    update();
  }
  EXPECT_EQ(map.overlay[9][10], 1);
}

// Marks and fires that would fall outside the grid are dropped, but still cost their draws; a
// mark must not land in the last row and a fire not in the next row (run under ASan too).
TEST_F(TileSimulationTest, MarksAndFiresAcrossTheGridsEdgeAreDroppedWithTheirDraws) {
  fireAt(0, 0);
  fireAt(29, 29);
  {
    caves_test::ScriptedRolls rolls({1, 2, 1, 0});  // (0, 0): mark row -1, spread to (-1, 0);
    update();                                        // (29, 29): mark (28, 29), spread to (30, 29)
    EXPECT_EQ(scriptedRollsLeft(), 0u);
  }
  for (int32_t y = 0; y < kChunkSize; ++y) EXPECT_EQ(map.overlay[29][y], 0) << y;
  EXPECT_EQ(map.overlay[28][29], 1);
  fireAt(0, 29);
  fireAt(29, 0);
  {
    // (0, 0) toward -y, (0, 29) toward +y, (29, 0) toward +x, (29, 29) toward +y.
    caves_test::ScriptedRolls rolls({0, 3, 0, 1, 0, 0, 0, 1});
    update();
    EXPECT_EQ(scriptedRollsLeft(), 0u);
  }
  int32_t burning = 0;
  for (const Tile& tile : chunk->tiles) burning += tile.liquid == Liquid::Fire;
  EXPECT_EQ(burning, 4);
  EXPECT_EQ(at(1, 0).liquid, Liquid::None);   // not the next row's first tile
  EXPECT_EQ(at(28, 29).liquid, Liquid::None);
}

// A burnt tile that holds no liquid is left alone: no recolouring, no colour fades on the lerp
// stack, no warnings in the log.
TEST_F(TileSimulationTest, AFullyBurntChunkAddsNoColourFadesAndLogsNothing) {
  for (Tile& tile : chunk->tiles) tile.burnCount = 6;
  vestrel::Engine::instance().lerpStack.clear();
  const size_t linesBefore = vestrel::logHistory.size();
  for (int tick = 0; tick < 10; ++tick) update();
  EXPECT_TRUE(vestrel::Engine::instance().lerpStack.empty());
  EXPECT_EQ(vestrel::logHistory.size(), linesBefore);
  EXPECT_EQ(at(5, 5).burnCount, 16);

  at(5, 5).setLiquid(Liquid::Blood, false);
  update();
  EXPECT_EQ(at(5, 5).liquid, Liquid::None);  // a burnt tile loses any liquid it gets
}

// ---------------------------------------------------------------------------------------------
// Campfires

TEST_F(TileSimulationTest, ALitCampfireNeverBurnsOutAndItsFireNeverAges) {
  Tile& tile = campfireAt(10, 10);
  tile.itemMoved = true;
  for (int tick = 0; tick < 120; ++tick) {
    caves_test::ScriptedRolls rolls({0});  // the flicker draw only: a campfire does not spread
    update();
    ASSERT_EQ(scriptedRollsLeft(), 0u);
  }
  EXPECT_EQ(tile.liquid, Liquid::Fire);
  EXPECT_EQ(tile.burnCount, 0);
  EXPECT_EQ(tile.liquidAge, 0);
  EXPECT_TRUE(tile.itemMoved);
  EXPECT_NEAR(at(10, 14).darkness, 0.5f, 1e-6);  // radius 5
}

TEST_F(TileSimulationTest, ACampfireCooksEachEntryByOneTickAndAppendsTheCookedCopy) {
  Tile& tile = campfireAt(10, 10);
  Container& box = chunk->addContainer(tile);
  box.addItem(cookable("MEAT", 1, 3), 3);
  box.addItem(makeItem("STICK"), 1);
  box.addItem(cookable("MEAT", 2, 1), 1);
  update();
  ASSERT_EQ(box.items.size(), 3u);
  EXPECT_EQ(box.items[0].id, "STICK");
  EXPECT_EQ(box.items[1].id, "MEAT");
  EXPECT_EQ(box.items[1].cookTicks, 1);
  EXPECT_EQ(box.items[2].id, "COOKED_MEAT");
  EXPECT_EQ(box.items[2].amount, 3);
  update();
  ASSERT_EQ(box.items.size(), 3u);
  EXPECT_EQ(box.items[1].id, "COOKED_MEAT");
  EXPECT_EQ(box.items[2].id, "COOKED_MEAT");
  EXPECT_EQ(box.items[2].amount, 1);
}

TEST_F(TileSimulationTest, MeatAtTheDefaultCooksInSixteenTicks) {
  Container& box = chunk->addContainer(campfireAt(10, 10));
  box.addItem(makeItem("MEAT"), 1);
  for (int tick = 1; tick < 16; ++tick) update();
  EXPECT_EQ(box.items[0].id, "MEAT");
  update();
  EXPECT_EQ(box.items[0].id, "COOKED_MEAT");
}

TEST_F(TileSimulationTest, AFullCampfireKeepsTheRawItemUntilThereIsRoom) {
  Container& box = chunk->addContainer(campfireAt(10, 10));
  box.addItem(cookable("MEAT", 1, 2), 2);
  while (box.items.size() < 999) box.addItem(makeItem("STICK"), 1);
  update();
  ASSERT_EQ(box.items.size(), 999u);
  EXPECT_EQ(box.items[0].id, "MEAT");
  EXPECT_EQ(box.items[0].amount, 2);
  box.items.pop_back();
  update();
  ASSERT_EQ(box.items.size(), 998u);
  EXPECT_EQ(box.items[0].id, "STICK");
  EXPECT_EQ(box.items.back().id, "COOKED_MEAT");
  EXPECT_EQ(box.items.back().amount, 2);
}

TEST_F(TileSimulationTest, AnUnlitCampfireAndAFireWithoutACampfireDoNotCook) {
  Tile& unlit = at(5, 5);
  unlit.hasItem = true;
  unlit.itemName = "CAMPFIRE";
  Container& cold = chunk->addContainer(unlit);
  cold.addItem(cookable("MEAT", 1, 1), 1);
  Container& plain = chunk->addContainer(fireAt(10, 10));
  plain.addItem(cookable("MEAT", 1, 1), 1);
  caves_test::ScriptedRolls rolls({0, 9});
  update();
  EXPECT_EQ(cold.items[0].id, "MEAT");
  EXPECT_EQ(plain.items[0].id, "MEAT");
  EXPECT_EQ(plain.items[0].cookTicks, 1);
}

// ---------------------------------------------------------------------------------------------
// Warmth

TEST_F(TileSimulationTest, WarmthByDistanceFromAFire) {
  struct Case {
    Position player;
    float gain;
  };
  const std::vector<Case> cases = {{{10, 10}, 0.1f}, {{11, 10}, 0.1f}, {{9, 9}, 0.1f},
                                   {{12, 10}, 0.15f}, {{10, 14}, 0.15f}, {{6, 7}, 0.15f},
                                   {{15, 10}, 0.0f},  {{10, 5}, 0.0f},   {{29, 29}, 0.0f}};
  for (const Case& c : cases) {
    Player warmed;
    warmed.x = c.player.x;
    warmed.y = c.player.y;
    warmed.warmth = 97.0f;
    warmByFire(warmed, {10, 10});
    EXPECT_NEAR(warmed.warmth, 97.0f + c.gain, 1e-4) << c.player.x << "," << c.player.y;
  }
}

TEST_F(TileSimulationTest, WarmthAtAHundredOrMoreIsHeldAtAHundred) {
  Player hot;
  hot.x = 10;
  hot.y = 11;
  hot.warmth = 100.3f;
  warmByFire(hot, {10, 10});
  EXPECT_FLOAT_EQ(hot.warmth, 100.0f);
  hot.x = 20;
  hot.warmth = 100.3f;
  warmByFire(hot, {10, 10});  // out of reach: nothing at all
  EXPECT_FLOAT_EQ(hot.warmth, 100.3f);
}

TEST_F(TileSimulationTest, EachBurningTileAndEachCampfireWarmsOnItsOwn) {
  player.x = 10;
  player.y = 11;
  player.warmth = 97.0f;
  fireAt(10, 10);
  campfireAt(10, 13);
  caves_test::ScriptedRolls rolls({0, 9, 0});
  update();
  EXPECT_NEAR(player.warmth, 97.0f + 0.1f + 0.15f, 1e-4);
}

// ---------------------------------------------------------------------------------------------
// Drying and growth

TEST_F(TileSimulationTest, ATemporaryLiquidIsGoneAtItsHundredthTickAPermanentOneStays) {
  at(3, 3).setLiquid(Liquid::Water, false);
  at(3, 4).setLiquid(Liquid::Water, true);
  at(3, 5).setLiquid(Liquid::Mud, false);
  at(3, 5).liquidAge = 50;
  for (int tick = 1; tick < 100; ++tick) update();
  EXPECT_EQ(at(3, 3).liquid, Liquid::Water);
  EXPECT_EQ(at(3, 3).liquidAge, 99);
  EXPECT_EQ(at(3, 5).liquid, Liquid::None);
  update();
  EXPECT_EQ(at(3, 3).liquid, Liquid::None);
  EXPECT_EQ(at(3, 4).liquid, Liquid::Water);
  EXPECT_EQ(at(3, 4).liquidAge, -1);
}

TEST_F(TileSimulationTest, AGrowingTileBecomesItsReplacementKeepingPlaceBiomeAndContainer) {
  Tile& tile = at(7, 8);
  tile = makeTile("TILE_SAPLING");
  tile.x = 7;
  tile.y = 8;
  tile.biome = 5;
  tile.growthTicks = 0;
  tile.growthTarget = 2;
  Container& chest = chunk->addContainer(tile);
  chest.addItem(makeItem("STICK"), 4);
  update();
  EXPECT_EQ(tile.id, makeTile("TILE_SAPLING").id);
  update();
  const Tile tree = makeTile("TILE_TREE_BASE");
  EXPECT_EQ(tile.id, tree.id);
  EXPECT_EQ(tile.walkable, tree.walkable);
  EXPECT_EQ(tile.changesOverTime, tree.changesOverTime);
  EXPECT_EQ(tile.x, 7);
  EXPECT_EQ(tile.y, 8);
  EXPECT_EQ(tile.biome, 5);
  ASSERT_EQ(tile.container, &chest);
  EXPECT_EQ(chest.items[0].amount, 4);
}

TEST_F(TileSimulationTest, AWetTileWaitsAndGrowsOnItsFirstDryTick) {
  Tile& tile = at(7, 8);
  tile = makeTile("TILE_SAPLING");
  tile.x = 7;
  tile.y = 8;
  tile.growthTicks = 0;
  tile.growthTarget = 1;
  tile.setLiquid(Liquid::Water, false);
  tile.liquidAge = 97;
  update();  // due but wet: waits, and the puddle ages to 98
  update();  // 99
  EXPECT_EQ(tile.id, makeTile("TILE_SAPLING").id);
  EXPECT_EQ(tile.growthTicks, 0);
  update();  // the puddle dries at the end of this tick
  EXPECT_EQ(tile.id, makeTile("TILE_SAPLING").id);
  update();
  EXPECT_EQ(tile.id, makeTile("TILE_TREE_BASE").id);
}

// ---------------------------------------------------------------------------------------------
// Light sources in the simulation

TEST_F(TileSimulationTest, ALightSourceAndAGlowingItemLightWithFlicker) {
  at(10, 10).id = 14;
  at(20, 20).hasItem = true;
  at(20, 20).itemName = "GLOWING_MUSHROOM";
  const int32_t glow = makeItem("GLOWING_MUSHROOM").emissionDistance;
  ASSERT_GT(glow, 0);
  update();
  EXPECT_GE(at(10, 10).darkness, 0.05f - 1e-6);
  EXPECT_LE(at(10, 10).darkness, 0.07f + 1e-6);
  EXPECT_LT(at(20, 20 + glow - 1).darkness, 1.0f);
  EXPECT_FLOAT_EQ(at(20, 20 + glow).darkness, 1.0f);
}

TEST_F(TileSimulationTest, ATileLitBeforeItsTurnKeepsItsLightAndOneLitAfterKeepsItIntoTheNextTick) {
  at(10, 10).id = 14;
  update();
  // (9, 10) was lit after its turn: it keeps the light through the next tick's turn, and the
  // source lights it no more since (10, 10) comes later; (10, 11) is lit again after its turn.
  EXPECT_LT(at(9, 10).darkness, 1.0f);
  EXPECT_TRUE(at(9, 10).lit);
  EXPECT_LT(at(11, 10).darkness, 1.0f);
  at(10, 10).id = -1;
  update();
  EXPECT_LT(at(9, 10).darkness, 1.0f);  // kept through its turn, its mark now cleared
  EXPECT_FALSE(at(9, 10).lit);
  EXPECT_FLOAT_EQ(at(11, 10).darkness, 1.0f);
  update();
  EXPECT_FLOAT_EQ(at(9, 10).darkness, 1.0f);
}

// ---------------------------------------------------------------------------------------------
// Movers

TEST_F(TileSimulationTest, AnItemOnMoversTowardPlusYMovesOneTilePerTick) {
  for (int32_t y = 0; y < 6; ++y) {
    at(5, y).id = 103;
    at(5, y).direction = 3;
  }
  at(5, 0).hasItem = true;
  at(5, 0).itemName = "ROCK";
  update();
  EXPECT_TRUE(at(5, 1).hasItem);
  EXPECT_FALSE(at(5, 0).hasItem);
  EXPECT_EQ(at(5, 0).itemName, "ROCK");  // the name stays behind
  update();
  EXPECT_TRUE(at(5, 2).hasItem);
  EXPECT_FALSE(at(5, 1).hasItem);
}

TEST_F(TileSimulationTest, AnItemOnMoversTowardMinusYMovesEverySecondTick) {
  for (int32_t y = 0; y < 8; ++y) {
    at(5, y).id = 102;
    at(5, y).direction = 2;
  }
  at(5, 7).hasItem = true;
  at(5, 7).itemName = "ROCK";
  std::vector<int32_t> where;
  for (int tick = 0; tick < 4; ++tick) {
    update();
    for (int32_t y = 0; y < 8; ++y)
      if (at(5, y).hasItem) where.push_back(y);
  }
  EXPECT_EQ(where, (std::vector<int32_t>{6, 6, 5, 5}));
}

TEST_F(TileSimulationTest, AStraightMoverTurnsTheCornerMoverItFeeds) {
  struct Case {
    int32_t straight;
    int32_t corner;
    int32_t cornerDirection;  // -1: left as it was (7)
  };
  const std::vector<Case> cases = {
      {100, 104, 3}, {100, 105, 2}, {100, 106, -1}, {100, 107, -1}, {101, 104, -1}, {101, 105, -1},
      {101, 106, 3}, {101, 107, 2}, {102, 104, 1},  {102, 105, -1}, {102, 106, 0},  {102, 107, -1},
      {103, 104, -1}, {103, 105, 1}, {103, 106, -1}, {103, 107, 0}};
  const Position offsets[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  for (const Case& c : cases) {
    chunk = std::make_shared<Chunk>();
    map.surfaceChunks[key()] = chunk;
    Tile& mover = at(10, 10);
    mover.id = c.straight;
    mover.direction = c.straight - 100;
    mover.hasItem = true;
    mover.itemName = "ROCK";
    const Position offset = offsets[c.straight - 100];
    Tile& corner = at(10 + offset.x, 10 + offset.y);
    corner.id = c.corner;
    corner.direction = 7;
    moveItemAlong(mover, *chunk, 10, 10);
    EXPECT_TRUE(corner.hasItem);
    EXPECT_TRUE(corner.itemMoved);
    EXPECT_EQ(corner.direction, c.cornerDirection < 0 ? 7 : c.cornerDirection)
        << c.straight << " feeding " << c.corner;
  }
}

TEST_F(TileSimulationTest, AStraightMoverFeedingATileOfAnyOtherIdLeavesItsDirection) {
  for (int32_t id : {INT32_MIN, -1, 1, 103, 108, INT32_MAX}) {
    Tile& mover = at(10, 10);
    mover.id = 103;
    mover.direction = 3;
    mover.hasItem = true;
    mover.itemName = "ROCK";
    Tile& fed = at(10, 11);
    fed.id = id;
    fed.direction = 7;
    fed.itemMoved = false;
    moveItemAlong(mover, *chunk, 10, 10);
    EXPECT_TRUE(fed.hasItem) << id;
    EXPECT_EQ(fed.direction, 7) << id;
  }
}

TEST_F(TileSimulationTest, AMoverPointingOutOfTheGridKeepsItsItem) {
  struct Case {
    Position mover;
    int32_t direction;
  };
  const std::vector<Case> cases = {{{0, 4}, 0}, {{29, 4}, 1}, {{4, 0}, 2}, {{4, 29}, 3}};
  for (const Case& c : cases) {
    Tile& mover = at(c.mover.x, c.mover.y);
    mover.id = 100 + c.direction;
    mover.direction = c.direction;
    mover.hasItem = true;
    mover.itemName = "ROCK";
    moveItemAlong(mover, *chunk, c.mover.x, c.mover.y);
    EXPECT_TRUE(mover.hasItem) << c.direction;
  }
  EXPECT_FALSE(at(5, 0).hasItem);  // (4, 29) + 1 is not the next row's first tile
  EXPECT_FALSE(at(3, 29).hasItem);
}

TEST_F(TileSimulationTest, AStraightMoverPointedAstrayCarriesOnceThatWayThenItsOwn) {
  at(5, 5).id = 103;
  at(5, 5).direction = 0;
  at(5, 5).hasItem = true;
  at(5, 5).itemName = "ROCK";
  moveItemAlong(at(5, 5), *chunk, 5, 5);
  EXPECT_TRUE(at(4, 5).hasItem);
  EXPECT_EQ(at(5, 5).direction, 3);
}

TEST_F(TileSimulationTest, ACornerMoverCarriesAlongItsOwnDirection) {
  at(5, 5).id = 106;
  at(5, 5).direction = 0;
  at(5, 5).hasItem = true;
  at(5, 5).itemName = "ROCK";
  moveItemAlong(at(5, 5), *chunk, 5, 5);
  EXPECT_TRUE(at(4, 5).hasItem);
  EXPECT_EQ(at(5, 5).direction, 0);
  at(4, 5).id = 1;  // not a mover: the item stays
  moveItemAlong(at(4, 5), *chunk, 4, 5);
  EXPECT_TRUE(at(4, 5).hasItem);
}

TEST_F(TileSimulationTest, UpdatingAChunkThatIsNotLoadedDoesNothing) {
  map.updateTiles({map.chunkX + 5, map.chunkY}, player);
  map.inCave = true;
  fireAt(10, 10);
  update();  // no cave chunk at this key
  EXPECT_EQ(at(10, 10).burnCount, 0);
}

// ---------------------------------------------------------------------------------------------
// Counters read from a chunk file

// Whatever counters a chunk file holds, the rules never overflow on them: each comes back within
// the range the rules keep it in, and stays there tick after tick.
class StoredCountersTest : public caves_test::WorldTest {
 protected:
  void TearDown() override {
    vestrel::Engine::instance().lerpStack.clear();
    caves_test::WorldTest::TearDown();
  }

  Map map;
  Player player;
};

TEST_F(StoredCountersTest, NoCounterReadFromAChunkFileCanOverflowARule) {
  constexpr int32_t kTop = std::numeric_limits<int32_t>::max();
  constexpr int32_t kBottom = std::numeric_limits<int32_t>::min();
  struct Case {
    const char* what;
    std::function<void(Tile&)> stored;
    std::function<void(Tile&)> afterReading;  // what play does to the tile before it is updated
  } const cases[] = {
      {"a burnt tile counting at the top", [](Tile& tile) { tile.burnCount = kTop; }, [](Tile&) {}},
      {"a burning tile counting at the top",
       [](Tile& tile) {
         tile.liquid = Liquid::Fire;
         tile.burnCount = kTop;
       },
       [](Tile&) {}},
      {"a burning tile counting from the bottom",
       [](Tile& tile) {
         tile.liquid = Liquid::Fire;
         tile.burnCount = kBottom;
       },
       [](Tile&) {}},
      {"a growing tile due at the top",
       [](Tile& tile) {
         tile.id = makeTile("TILE_SAPLING").id;
         tile.growthTicks = kTop;
         tile.growthTarget = kTop;
       },
       [](Tile&) {}},
      {"a growing tile counting from the bottom",
       [](Tile& tile) {
         tile.id = makeTile("TILE_SAPLING").id;
         tile.growthTicks = kBottom;
         tile.growthTarget = kBottom;
       },
       [](Tile&) {}},
      // The Burn action sets fire without touching the age, so a stored age counts on.
      {"a dry tile's liquid age at the top, then set on fire", [](Tile& tile) { tile.liquidAge = kTop; },
       [](Tile& tile) { tile.liquid = Liquid::Fire; }},
      {"a dry tile's liquid age at the bottom, then set on fire", [](Tile& tile) { tile.liquidAge = kBottom; },
       [](Tile& tile) { tile.liquid = Liquid::Fire; }},
  };
  for (const Case& c : cases) {
    auto stored = std::make_shared<Chunk>();
    stored->x = map.chunkX;
    stored->y = map.chunkY;
    for (Tile& tile : stored->tiles) {
      tile.id = makeTile("TILE_SAND").id;
      c.stored(tile);
    }
    ASSERT_TRUE(stored->saveToFile());
    map.surfaceChunks.clear();
    map.loadChunk({map.chunkX, map.chunkY}, chunkFilePath({map.chunkX, map.chunkY}));
    Chunk& chunk = *map.surfaceChunks.at({map.chunkX, map.chunkY});
    for (Tile& tile : chunk.tiles) c.afterReading(tile);
    for (int tick = 0; tick < 3; ++tick) {
      map.updateTiles({map.chunkX, map.chunkY}, player);
      for (const Tile& tile : chunk.tiles) {
        ASSERT_GE(tile.burnCount, 0) << c.what;
        ASSERT_LE(tile.burnCount, 99) << c.what;
        ASSERT_GE(tile.growthTicks, 0) << c.what;
        ASSERT_LE(tile.growthTicks, kMaxGrowthTarget) << c.what;
        ASSERT_GE(tile.growthTarget, 1) << c.what;
        ASSERT_LE(tile.growthTarget, kMaxGrowthTarget) << c.what;
        ASSERT_GE(tile.liquidAge, -1) << c.what;
        ASSERT_LE(tile.liquidAge, 99) << c.what;
      }
    }
    std::filesystem::remove_all("dat/map");
  }
}

}  // namespace
