/*
 * Tests the creature rules: which creature a spawn draw makes and what each kind starts with; how
 * damage, wandering, chasing, targeting and liquid coverings change a creature; how a chunk update
 * attacks the player; and how a creature crosses into a neighbouring chunk. Every random choice is
 * fed from a ScriptedRolls list, so each test lists its draws in the order the code takes them.
 * scriptedRollsLeft then checks that exactly that many were used. The fixture builds a 3 by 3
 * window of blank chunks around (250, 250) in its own World. It clears the engine's easing stack
 * before and after each test, because hits on the player queue colour easings that point into that
 * world.
 */
#include "game/rules/creatures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

#include "game/rules/dice.h"
#include "game/rules/mob.h"
#include "game/rules/world.h"
#include "tests/world/world_test_support.h"
#include "vestrel/vestrel.h"

namespace {

using caves_test::ScriptedRolls;

// Noise values that put a whole chunk into one biome (normalised to (value + 1) / 2, split at 0.5).
constexpr float kCool = -0.5f, kWarm = 0.5f, kDry = -0.5f, kWet = 0.5f;

// Land is 0, and temperature and moisture are the given constants at every point, so spawnMobs
// sees one biome on each tile. For example, kWarm and kDry normalise to 0.75 and 0.25.
TerrainFields fixedFields(float temperature, float moisture) {
  TerrainFields fields;
  fields.land = [](double, double) { return 0.0f; };
  fields.temperature = [temperature](double, double) { return temperature; };
  fields.moisture = [moisture](double, double) { return moisture; };
  return fields;
}

// Compares addresses, so it asks whether this very creature is in the chunk's list, not one equal
// to it.
bool listed(const Chunk& chunk, const Mob& mob) {
  return std::any_of(chunk.mobs.begin(), chunk.mobs.end(),
                     [&mob](const std::shared_ptr<Mob>& entry) { return entry.get() == &mob; });
}

// The positions of the chunk's tiles that hold the liquid.
std::set<Position> tilesWith(const Chunk& chunk, Liquid liquid) {
  std::set<Position> found;
  for (const Tile& tile : chunk.tiles)
    if (tile.liquid == liquid) found.insert({tile.x, tile.y});
  return found;
}

// A world with blank chunks (walkable, dry, empty) in the 3 by 3 window around its current chunk.
class CreaturesTest : public caves_test::WorldTest {
 protected:
  // Draws and easings left by another test are cleared before the window is built, so every script
  // below starts empty.
  void SetUp() override {
    WorldTest::SetUp();
    clearScriptedRolls();
    vestrel::Engine::instance().lerpStack.clear();
    loadBlankWindow({250, 250});
    // No background applied yet: footsteps are the one plain file and draw nothing, so that the
    // scripts below hold the creatures' own draws only.
    world.bgBiome = 6;
  }
  void TearDown() override {
    // The red flash and the tiles' fades aim at this test's world.
    vestrel::Engine::instance().lerpStack.clear();
    WorldTest::TearDown();
  }

  void loadBlankWindow(Position centre) {
    // Clearing first means a case that reloads the window inside a loop starts from nine new blank
    // chunks, with no creatures left from the case before.
    world.map.surfaceChunks.clear();
    world.map.chunkX = centre.x;
    world.map.chunkY = centre.y;
    // Chunk keys run from centre - 1 to centre + 1 on both axes.
    for (int32_t dx = -1; dx <= 1; ++dx)
      for (int32_t dy = -1; dy <= 1; ++dy) addBlankChunk({centre.x + dx, centre.y + dy});
  }
  Chunk& addBlankChunk(Position at) {
    auto chunk = std::make_shared<Chunk>();
    chunk->x = at.x;
    chunk->y = at.y;
    world.map.surfaceChunks[at] = chunk;
    return *chunk;
  }
  // Uses at(), so asking for a chunk outside the loaded map throws instead of inserting an empty
  // entry.
  Chunk& chunkAt(Position at) { return *world.map.surfaceChunks.at(at); }
  Chunk& current() { return chunkAt({world.map.chunkX, world.map.chunkY}); }
  // Appends the creature to the chunk's list and returns it. The reference stays valid while the
  // list holds the shared pointer.
  static Mob& add(Chunk& chunk, std::shared_ptr<Mob> mob) {
    chunk.mobs.push_back(mob);
    return *mob;
  }
  static Tile& tile(Chunk& chunk, int32_t x, int32_t y) { return chunk.tiles[tileIndex(x, y)]; }
  void placePlayer(int32_t x, int32_t y) {
    world.player.x = x;
    world.player.y = y;
  }

  World world;
};

// ---------------------------------------------------------------------------------------------
// The creature table and spawning

TEST(SpawnTable, TheDrawChoosesHumanZombieOrTheAnimalOfTheBiome) {
  // A draw r of 1 to 4 gives the biome's animal, 5 to 8 a zombie and 9 to 10 a human. The raw
  // biome value 1 also gives a chicken.
  struct Case {
    int32_t r;
    Biome biome;
    MobKind kind;
  } const cases[] = {
      {1, Biome::Desert, MobKind::Cat},         {4, Biome::Desert, MobKind::Cat},
      {2, Biome::Swamp, MobKind::Frog},         {3, Biome::Forest, MobKind::Chicken},
      {4, Biome::Grassland, MobKind::Bull},     {1, static_cast<Biome>(1), MobKind::Chicken},
      {5, Biome::Desert, MobKind::Zombie},      {8, Biome::Grassland, MobKind::Zombie},
      {9, Biome::Swamp, MobKind::Human},        {10, Biome::Forest, MobKind::Human},
  };
  for (const Case& c : cases)
    EXPECT_EQ(spawnKind(c.r, c.biome), c.kind) << "r " << c.r << " biome " << static_cast<int>(c.biome);
}

// Each row holds one kind's starting values. Drops are compared by id and in order, because
// getItemNames shows them in that order.
TEST_F(CreaturesTest, EveryKindStartsWithItsRowOfTheTableAndItsDropsInOrder) {
  struct Row {
    MobKind kind;
    const char* name;
    float health;
    Behavior behavior;
    bool hostile;
    int32_t sight, damage;
    std::vector<std::string> drops;
  } const rows[] = {
      {MobKind::Human, "Human", 35, Behavior::Neutral, false, 10, 10, {}},
      {MobKind::Zombie, "Zombie", 15, Behavior::Aggressive, true, 7, 8, {"OLD_CLOTH", "GUTS"}},
      {MobKind::Cat, "Cat", 10, Behavior::Passive, false, 5, 1, {"MEAT"}},
      {MobKind::Frog, "Frog", 10, Behavior::Passive, false, 5, 1, {"LEATHER", "MEAT"}},
      {MobKind::Chicken, "Chicken", 10, Behavior::Passive, false, 5, 1, {"MEAT"}},
      {MobKind::Bull, "Bull", 40, Behavior::Aggressive, false, 5, 15, {"LEATHER", "BULL_HORN", "MEAT"}},
  };
  for (const Row& row : rows) {
    auto mob = makeMob(row.kind, 4, 7);
    EXPECT_EQ(mob->name, row.name);
    EXPECT_EQ(mob->kind, row.kind);
    EXPECT_EQ(mob->health, row.health) << row.name;
    EXPECT_EQ(mob->behavior, row.behavior) << row.name;
    EXPECT_EQ(mob->hostile, row.hostile) << row.name;
    EXPECT_EQ(mob->sight, row.sight) << row.name;
    EXPECT_EQ(mob->damage, row.damage) << row.name;
    EXPECT_EQ(Position({mob->x, mob->y}), Position({4, 7}));
    EXPECT_EQ(mob->coveredIn, Liquid::None);
    EXPECT_EQ(mob->coveredTicks, 0);
    EXPECT_FALSE(mob->isPursuing());
    std::vector<std::string> ids;
    for (const Item& item : mob->items) ids.push_back(item.id);
    EXPECT_EQ(ids, row.drops) << row.name;
  }
}

TEST_F(CreaturesTest, ItemNamesAreTheDisplayNamesOfTheDropsInOrder) {
  // Display names follow the drop order of the table above; for a zombie, OLD_CLOTH comes before
  // GUTS.
  EXPECT_EQ(makeMob(MobKind::Zombie, 0, 0)->getItemNames(), (std::vector<std::string>{"Old Cloth", "Guts"}));
  EXPECT_EQ(makeMob(MobKind::Bull, 0, 0)->getItemNames(),
            (std::vector<std::string>{"Leather", "Bull Horn", "Raw Meat"}));
  EXPECT_TRUE(makeMob(MobKind::Human, 0, 0)->getItemNames().empty());
}

TEST_F(CreaturesTest, EachCreatureCostsACountDrawAndThreeDrawsAndTheCountIsRedrawn) {
  Chunk chunk;
  chunk.x = 250;
  chunk.y = 250;
  // count 2: first creature at (5, 10), r 1 (desert: a cat); count 2 again: at the drawn
  // (30, 30), r 6 (a zombie); count 1 < 2: done.
  ScriptedRolls rolls({2, 4, 9, 0, 2, 29, 29, 5, 1});
  spawnMobs(chunk, fixedFields(kWarm, kDry));
  // Nothing is left over: the third count draw, 1, ends the loop before any position draw.
  EXPECT_EQ(scriptedRollsLeft(), 0u);
  ASSERT_EQ(chunk.mobs.size(), 2u);
  EXPECT_EQ(chunk.mobs[0]->kind, MobKind::Cat);
  // Positions are the draws plus one, so 4 and 9 give (5, 10), and r is the draw plus one, so 0
  // gives 1, a desert cat.
  EXPECT_EQ(Position({chunk.mobs[0]->x, chunk.mobs[0]->y}), Position({5, 10}));
  EXPECT_EQ(chunk.mobs[1]->kind, MobKind::Zombie);
  // A drawn 30 would stand outside the grid: it stays on the chunk's edge.
  EXPECT_EQ(Position({chunk.mobs[1]->x, chunk.mobs[1]->y}), Position({29, 29}));
  refreshOccupancy(chunk);
  // refreshOccupancy places the clamped zombie on the tile at (29, 29).
  EXPECT_EQ(tile(chunk, 29, 29).mob, chunk.mobs[1].get());
}

TEST_F(CreaturesTest, ACountDrawOfZeroSpawnsNothingAndFourIsTheMost) {
  Chunk empty;
  {
    // A count of 0 stops before any position draw, leaving the 7 unused.
    ScriptedRolls rolls({0, 7});
    spawnMobs(empty, fixedFields(kWarm, kDry));
    EXPECT_TRUE(empty.mobs.empty());
    EXPECT_EQ(scriptedRollsLeft(), 1u);
  }
  Chunk full;
  // The scripts follow one rule: a creature is added while the count draw is larger than the
  // number already made. So 2, 2, 1 gives two creatures, and here four draws of 4 give four, with
  // the fifth 4 ending the loop.
  ScriptedRolls rolls({4, 0, 0, 0, 4, 1, 1, 1, 4, 2, 2, 2, 4, 3, 3, 3, 4, 7});
  spawnMobs(full, fixedFields(kWarm, kDry));
  EXPECT_EQ(full.mobs.size(), 4u);
  EXPECT_EQ(scriptedRollsLeft(), 1u);  // five count draws and twelve for the creatures
}

TEST_F(CreaturesTest, TheAnimalFollowsTheBiomeAtItsPosition) {
  struct Case {
    float temperature, moisture;
    MobKind animal;
  } const cases[] = {{kWarm, kDry, MobKind::Cat},
                     {kWarm, kWet, MobKind::Frog},
                     {kCool, kWet, MobKind::Chicken},
                     {kCool, kDry, MobKind::Bull}};
  for (const Case& c : cases) {
    Chunk chunk;
    // The draws are a count of 1, position (4, 4), r 4 from the animal row, then a count of 0 that
    // stops.
    ScriptedRolls rolls({1, 3, 3, 3, 0});
    spawnMobs(chunk, fixedFields(c.temperature, c.moisture));
    ASSERT_EQ(chunk.mobs.size(), 1u);
    EXPECT_EQ(chunk.mobs[0]->kind, c.animal);
  }
}

TEST_F(CreaturesTest, ALoadedChunkGetsNewCreatures) {
  // Loading a chunk also spawns creatures: count 1, position (5, 10), r 7 for a zombie, then a
  // count of 0 that stops.
  ScriptedRolls rolls({1, 4, 9, 6, 0});
  world.map.loadChunk({101, 100}, "dat/map/101_100.chunk");
  const auto& loaded = world.map.surfaceChunks.at({101, 100})->mobs;
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0]->kind, MobKind::Zombie);
  EXPECT_EQ(Position({loaded[0]->x, loaded[0]->y}), Position({5, 10}));
}

TEST_F(CreaturesTest, TheGeneratedWindowGetsCreaturesInsideTheirGrids) {
  world.map.surfaceChunks.clear();
  // Only limits are checked here: at most four creatures per chunk, each inside the grid, and at
  // least one in the whole window.
  std::srand(4242);
  world.map.setup(5, 6);
  size_t count = 0;
  for (const auto& [position, chunk] : world.map.surfaceChunks) {
    EXPECT_LE(chunk->mobs.size(), 4u);
    count += chunk->mobs.size();
    for (const auto& mob : chunk->mobs)
      EXPECT_TRUE(mob->x >= 0 && mob->x < kChunkSize && mob->y >= 0 && mob->y < kChunkSize);
  }
  EXPECT_GT(count, 0u);
}

TEST_F(CreaturesTest, ACaveGetsOneStrongZombieAwayFromItsBorder) {
  // The cave chunk at the current key gets one zombie whose values differ from the spawn table's:
  // 35 health, sight 10 and no drops.
  world.map.enterCave();
  const auto& mobs = world.map.caveChunks.at({250, 250})->mobs;
  ASSERT_EQ(mobs.size(), 1u);
  const Mob& zombie = *mobs[0];
  EXPECT_EQ(zombie.name, "Zombie");
  EXPECT_EQ(zombie.kind, MobKind::Zombie);
  EXPECT_EQ(zombie.behavior, Behavior::Aggressive);
  EXPECT_TRUE(zombie.hostile);
  EXPECT_EQ(zombie.health, 35.0f);
  EXPECT_EQ(zombie.sight, 10);
  EXPECT_EQ(zombie.damage, 8);
  EXPECT_TRUE(zombie.items.empty());
  // The cave zombie is placed between 3 and 26 on both axes, keeping it off the last three tiles
  // at each edge.
  EXPECT_TRUE(zombie.x >= 3 && zombie.x <= 26 && zombie.y >= 3 && zombie.y <= 26) << zombie.x << ", " << zombie.y;
}

// ---------------------------------------------------------------------------------------------
// Targets

TEST(MobTarget, ATargetThatIsGoneStillCountsUntilItIsCleared) {
  // isPursuing is true while a target is set, even an expired one, or while chasing. Here only
  // reset() of the weak pointer makes it false again.
  auto hunter = makeMob(MobKind::Zombie, 0, 0);
  EXPECT_FALSE(hunter->isPursuing());
  {
    auto prey = makeMob(MobKind::Chicken, 1, 1);
    hunter->target = prey;
  }
  EXPECT_TRUE(hunter->target.expired());
  EXPECT_TRUE(hunter->hasTarget());
  EXPECT_TRUE(hunter->isPursuing());
  hunter->target.reset();
  EXPECT_FALSE(hunter->isPursuing());
  hunter->chasing = true;
  EXPECT_TRUE(hunter->isPursuing());
}

// Targets are weak pointers, so two creatures aiming at each other hold no ownership cycle, and
// both are freed with the chunk's list.
TEST(MobTarget, TwoCreaturesTargetingEachOtherAreFreedWithTheirChunk) {
  auto chunk = std::make_shared<Chunk>();
  chunk->mobs = {makeMob(MobKind::Zombie, 0, 0), makeMob(MobKind::Human, 1, 1)};
  chunk->mobs[0]->target = chunk->mobs[1];
  chunk->mobs[1]->target = chunk->mobs[0];
  std::weak_ptr<Mob> first = chunk->mobs[0], second = chunk->mobs[1];
  chunk.reset();
  EXPECT_TRUE(first.expired());
  EXPECT_TRUE(second.expired());
}

// ---------------------------------------------------------------------------------------------
// Damage

TEST_F(CreaturesTest, DamageIsToldAndTheLastHitSaysDies) {
  // Health drops by the full damage, even below zero. The message changes to "dies" once health
  // reaches 0, as 15 - 15 and 15 - 20 both show.
  struct Case {
    float health;
    int32_t damage;
    const char* message;
  } const cases[] = {{15, 8, "Zombie takes 8 damage."},
                     {15, 0, "Zombie takes 0 damage."},
                     {15, 15, "Zombie dies."},
                     {15, 20, "Zombie dies."}};
  for (const Case& c : cases) {
    Chunk chunk;
    Mob& zombie = add(chunk, makeMob(MobKind::Zombie, 10, 10));
    zombie.health = c.health;
    std::vector<std::string> log;
    // A splash draw of 4 marks only the creature's own tile, so the log is all that these cases
    // check.
    ScriptedRolls rolls({4});
    takeDamage(zombie, c.damage, log, chunk);
    EXPECT_EQ(zombie.health, c.health - static_cast<float>(c.damage));
    EXPECT_EQ(log, std::vector<std::string>{c.message});
    EXPECT_TRUE(listed(chunk, zombie));  // a corpse stays in the list
  }
}

TEST_F(CreaturesTest, AHitMarksBloodAndMaybeASplashBesideWithoutEasing) {
  // The one draw picks the splash: 0 is +x, 1 is +y, 2 is -x and 3 is -y, while 4 and 7 give none.
  // Every marked tile is red with an age of 0.
  struct Case {
    int32_t draw;
    std::set<Position> blood;
  } const cases[] = {
      {0, {{10, 10}, {11, 10}}}, {1, {{10, 10}, {10, 11}}}, {2, {{10, 10}, {9, 10}}},
      {3, {{10, 10}, {10, 9}}},  {4, {{10, 10}}},           {7, {{10, 10}}},
  };
  for (const Case& c : cases) {
    Chunk chunk;
    Mob& cat = add(chunk, makeMob(MobKind::Cat, 10, 10));
    std::vector<std::string> log;
    ScriptedRolls rolls({c.draw});
    takeDamage(cat, 1, log, chunk);
    EXPECT_EQ(tilesWith(chunk, Liquid::Blood), c.blood) << "draw " << c.draw;
    for (Position at : c.blood) {
      EXPECT_EQ(tile(chunk, at.x, at.y).liquidAge, 0);
      EXPECT_EQ(tile(chunk, at.x, at.y).color, (Rgb{1.0f, 0.0f, 0.0f}));
    }
  }
  // Blood colour is set at once; no easing is queued for the tiles.
  EXPECT_TRUE(vestrel::Engine::instance().lerpStack.empty());
}

TEST_F(CreaturesTest, ASplashOffTheGridIsDroppedAndMarksNoOtherRow) {
  // Each case puts the splash one step off the grid from an edge or corner. Only the creature's
  // own tile may hold blood, so the splash is neither clamped back onto the grid nor carried onto
  // another row.
  struct Case {
    Position at;
    int32_t draw;
  } const cases[] = {{{29, 29}, 0}, {{29, 29}, 1}, {{0, 0}, 2}, {{0, 0}, 3}, {{5, 29}, 1}, {{5, 0}, 3}};
  for (const Case& c : cases) {
    Chunk chunk;
    Mob& frog = add(chunk, makeMob(MobKind::Frog, c.at.x, c.at.y));
    std::vector<std::string> log;
    ScriptedRolls rolls({c.draw});
    takeDamage(frog, 1, log, chunk);
    EXPECT_EQ(tilesWith(chunk, Liquid::Blood), std::set<Position>{c.at}) << c.at.x << ", " << c.at.y;
    EXPECT_EQ(scriptedRollsLeft(), 0u);  // the splash is still drawn
  }
}

// ---------------------------------------------------------------------------------------------
// One creature step

TEST_F(CreaturesTest, WanderingFollowsTheDrawAndEightAndNineStay) {
  // Draws 0 to 7 pick one of the eight neighbours, and 8 and 9 stay put. The player at (2, 2) is
  // far enough away not to block any step.
  const Position steps[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}, {0, 0}, {0, 0}};
  placePlayer(2, 2);
  Mob& chicken = add(current(), makeMob(MobKind::Chicken, 15, 15));
  for (int32_t c = 0; c < 10; ++c) {
    chicken.x = 15;
    chicken.y = 15;
    ScriptedRolls rolls({c});
    world.updateMob(chicken, current());
    EXPECT_EQ(Position({chicken.x, chicken.y}), Position({15 + steps[c].x, 15 + steps[c].y})) << "c " << c;
    EXPECT_EQ(scriptedRollsLeft(), 0u);
  }
}

TEST_F(CreaturesTest, AFootstepDrawsAfterTheWanderAndBeforeTheCovering) {
  // Inside updateMob the draws come in this order: the wander c, then a footstep on dry ground
  // (background 4 has three footstep files), then the covering. The leftover 99 confirms how many
  // draws were taken.
  struct Case {
    const char* what;
    Liquid ground;
    std::vector<int32_t> draws;  // c, then the footstep (none out of water), then the covering
    int32_t ticksAfter;
  } const cases[] = {
      {"dry ground", Liquid::Blood, {0, 1, 20, 99}, 29},
      {"water", Liquid::Water, {0, 20, 99}, 29},
  };
  for (const Case& c : cases) {
    loadBlankWindow({250, 250});
    world.bgBiome = 4;  // grass: a footstep is one of three files
    placePlayer(2, 2);
    Mob& cat = add(current(), makeMob(MobKind::Cat, 15, 15));
    tile(current(), 15, 15).liquid = c.ground;
    ScriptedRolls rolls(c.draws);
    world.updateMob(cat, current());
    // A covering draw of 20 gives 20 % 21 + 10 = 30 steps, less the one just taken: 29.
    EXPECT_EQ(cat.coveredTicks, c.ticksAfter) << c.what;
    EXPECT_EQ(scriptedRollsLeft(), 1u) << c.what;
  }
}

TEST_F(CreaturesTest, InWaterACreatureAlwaysMovesOneRowUpAndIsCovered) {
  placePlayer(2, 2);
  Mob& cat = add(current(), makeMob(MobKind::Cat, 15, 15));
  tile(current(), 15, 15).liquid = Liquid::Water;
  ScriptedRolls rolls({2, 5});  // the wander draw (ignored), then 5 % 21 + 10 steps of covering
  world.updateMob(cat, current());
  // The wander draw is overridden: x falls by one, to (14, 15).
  EXPECT_EQ(Position({cat.x, cat.y}), Position({14, 15}));
  EXPECT_EQ(cat.coveredIn, Liquid::Water);
  EXPECT_EQ(cat.coveredTicks, 14);  // 15, less this step
}

TEST_F(CreaturesTest, AWallAboveTheWaterKeepsTheCreatureInItUncovered) {
  placePlayer(2, 2);
  Mob& cat = add(current(), makeMob(MobKind::Cat, 15, 15));
  tile(current(), 15, 15).liquid = Liquid::Water;
  // The tile at (14, 15), where the water would push the cat, becomes a wall.
  tile(current(), 14, 15).walkable = false;
  ScriptedRolls rolls({2, 99});
  world.updateMob(cat, current());
  EXPECT_EQ(Position({cat.x, cat.y}), Position({15, 15}));
  EXPECT_EQ(cat.coveredIn, Liquid::None);
  EXPECT_EQ(scriptedRollsLeft(), 1u);  // an undone step draws no covering
}

TEST_F(CreaturesTest, NoStepOfItsOwnEntersAWallOrThePlayerAndBesideThePlayerItStays) {
  struct Case {
    Position player;
    Position wall;  // (-5, -5): none
    int32_t draw;
  } const cases[] = {
      {{15, 16}, {-5, -5}, 0},  // beside the player: no wander at all
      {{16, 16}, {-5, -5}, 4},  // the diagonal step would land on the player
      {{2, 2}, {16, 15}, 0},    // onto a wall
  };
  for (const Case& c : cases) {
    loadBlankWindow({250, 250});
    placePlayer(c.player.x, c.player.y);
    if (c.wall.x >= 0) tile(current(), c.wall.x, c.wall.y).walkable = false;
    Mob& chicken = add(current(), makeMob(MobKind::Chicken, 15, 15));
    ScriptedRolls rolls({c.draw});
    world.updateMob(chicken, current());
    // In each case the chicken stays at (15, 15).
    EXPECT_EQ(Position({chicken.x, chicken.y}), Position({15, 15})) << "draw " << c.draw;
  }
}

// Each aggressive creature chases within its sight: fewer line points than its sight.
TEST_F(CreaturesTest, SightLimitsOfEachKind) {
  // A human starts neutral. Made aggressive and hostile here, it is the case labelled "hit human",
  // with sight 10.
  auto hitHuman = [] {
    auto human = makeMob(MobKind::Human, 0, 0);
    human->behavior = Behavior::Aggressive;
    human->hostile = true;
    return human;
  };
  struct Case {
    const char* what;
    std::shared_ptr<Mob> (*make)();
    int32_t distance;
    bool chases;
  };
  auto zombie = [] { return makeMob(MobKind::Zombie, 0, 0); };
  auto caveZombie = [] { return makeCaveZombie(0, 0); };
  auto bull = [] { return makeMob(MobKind::Bull, 0, 0); };
  auto human = [] { return makeMob(MobKind::Human, 0, 0); };
  auto chicken = [] { return makeMob(MobKind::Chicken, 0, 0); };
  // The line from (10, 5) to (10, 5 + d) has d + 1 points, counting both ends, and a chase needs
  // fewer points than the sight. A zombie (sight 7) chases at 5, which is 6 points, but not at 6;
  // the cave zombie and the hit human (sight 10) chase at 8 but not 9; the bull (sight 5) chases
  // at 3 but not 4.
  const Case cases[] = {
      {"zombie", zombie, 5, true},          {"zombie", zombie, 6, false},
      {"cave zombie", caveZombie, 8, true}, {"cave zombie", caveZombie, 9, false},
      {"hit human", hitHuman, 8, true},     {"hit human", hitHuman, 9, false},
      {"bull", bull, 3, true},              {"bull", bull, 4, false},
      {"neutral human", human, 2, false},   {"chicken", chicken, 2, false},
  };
  for (const Case& c : cases) {
    loadBlankWindow({250, 250});
    Mob& mob = add(current(), c.make());
    mob.x = 10;
    mob.y = 5;
    placePlayer(10, 5 + c.distance);
    ScriptedRolls rolls({8});  // a wander stays put
    world.updateMob(mob, current());
    EXPECT_EQ(mob.chasing, c.chases) << c.what << " at " << c.distance;
    // A chaser steps one along y toward the player, to 6, while a non-chaser's wander draw of 8
    // keeps it at 5.
    EXPECT_EQ(mob.y, c.chases ? 6 : 5) << c.what << " at " << c.distance;
  }
}

// From (10, 10) the zombie moves onto the second point of its line to the player: toward (13, 12)
// that is (11, 11), and toward (14, 11) it is (11, 10). A straight line gives the next tile along
// it, as (7, 10) gives (9, 10).
TEST_F(CreaturesTest, TheChaseStepsToTheLinesSecondPoint) {
  struct Case {
    Position player;
    Position next;
  } const cases[] = {
      {{13, 12}, {11, 11}}, {{14, 11}, {11, 10}}, {{7, 10}, {9, 10}}, {{10, 6}, {10, 9}}, {{12, 13}, {11, 11}},
  };
  for (const Case& c : cases) {
    loadBlankWindow({250, 250});
    placePlayer(c.player.x, c.player.y);
    Mob& zombie = add(current(), makeMob(MobKind::Zombie, 10, 10));
    ScriptedRolls rolls({0});
    world.updateMob(zombie, current());
    EXPECT_EQ(Position({zombie.x, zombie.y}), c.next) << c.player.x << ", " << c.player.y;
  }
}

TEST_F(CreaturesTest, AWallOnTheLineHoldsTheChaserBackButItKeepsChasing) {
  placePlayer(10, 13);
  // The wall stands on (10, 11), the second point of the line toward (10, 13).
  tile(current(), 10, 11).walkable = false;
  Mob& zombie = add(current(), makeMob(MobKind::Zombie, 10, 10));
  ScriptedRolls rolls({0});
  world.updateMob(zombie, current());
  EXPECT_EQ(Position({zombie.x, zombie.y}), Position({10, 10}));
  // Even when blocked, the zombie still counts as chasing.
  EXPECT_TRUE(zombie.chasing);
}

TEST_F(CreaturesTest, GutsEndAZombiesPursuitAfterOneLastStepButNotABulls) {
  placePlayer(10, 13);
  // With guts on the player, the zombie still takes its step to (10, 11) but stops chasing
  // afterward. The bull at (12, 13) moves to (11, 13) and keeps chasing.
  world.player.coveredIn = Liquid::Guts;
  Mob& zombie = add(current(), makeMob(MobKind::Zombie, 10, 10));
  Mob& bull = add(current(), makeMob(MobKind::Bull, 12, 13));
  ScriptedRolls rolls({0, 0});
  world.updateMob(zombie, current());
  world.updateMob(bull, current());
  EXPECT_EQ(Position({zombie.x, zombie.y}), Position({10, 11}));
  EXPECT_FALSE(zombie.chasing);
  EXPECT_EQ(Position({bull.x, bull.y}), Position({11, 13}));
  EXPECT_TRUE(bull.chasing);
}

TEST_F(CreaturesTest, AWoundedCreatureWandersAndDropsItsTarget) {
  placePlayer(10, 13);
  Mob& zombie = add(current(), makeMob(MobKind::Zombie, 10, 10));
  add(current(), makeMob(MobKind::Chicken, 10, 12));
  // At 5 health, the zombie ignores the chicken two tiles away and wanders instead.
  zombie.health = 5.0f;
  ScriptedRolls rolls({1});  // wander: x - 1
  world.updateMob(zombie, current());
  EXPECT_EQ(Position({zombie.x, zombie.y}), Position({9, 10}));
  EXPECT_FALSE(zombie.hasTarget());
}

TEST_F(CreaturesTest, TheTargetIsTheNearestLivingCreatureInSightAndTheEarlierOnATie) {
  placePlayer(25, 25);
  Chunk& chunk = current();
  Mob& chicken = add(chunk, makeMob(MobKind::Chicken, 10, 10));  // sight 5: four points at most
  add(chunk, makeMob(MobKind::Cat, 10, 11)).health = 0.0f;      // the dead are no targets
  auto east = makeMob(MobKind::Cat, 10, 13);
  auto south = makeMob(MobKind::Frog, 13, 10);
  add(chunk, east);
  add(chunk, south);
  // There are two updates, each with a wander draw of 8, so the chicken stays at (10, 10).
  ScriptedRolls rolls({8, 8});
  world.updateMob(chicken, chunk);
  // The cat at (10, 13) and the frog at (13, 10) are each three away, four line points, which is
  // under sight 5. On this tie, the creature earlier in the list wins.
  EXPECT_EQ(chicken.target.lock(), east);

  // Swapping them in the list makes the frog the earlier one and so the target.
  std::swap(chunk.mobs[2], chunk.mobs[3]);
  world.updateMob(chicken, chunk);
  EXPECT_EQ(chicken.target.lock(), south);
}

TEST_F(CreaturesTest, WithNoneInSightTheTargetStaysAndWithNoOtherLivingItIsCleared) {
  placePlayer(25, 25);
  Chunk& chunk = current();
  Mob& chicken = add(chunk, makeMob(MobKind::Chicken, 10, 10));
  auto old = makeMob(MobKind::Cat, 0, 0);  // not in this chunk
  chicken.target = old;
  Mob& far = add(chunk, makeMob(MobKind::Cat, 10, 14));  // five points: not fewer than the sight
  ScriptedRolls rolls({8, 8});
  world.updateMob(chicken, chunk);
  // With no living creature in sight, the old target is kept, even one outside the chunk.
  EXPECT_EQ(chicken.target.lock(), old);

  far.health = 0.0f;
  world.updateMob(chicken, chunk);
  // With no other living creature in the chunk, the target is cleared.
  EXPECT_FALSE(chicken.hasTarget());
}

// ---------------------------------------------------------------------------------------------
// Liquids on creatures

TEST_F(CreaturesTest, ACreatureOnALiquidIsCoveredForTenToThirtySteps) {
  struct Case {
    int32_t draw;
    int32_t ticksAfter;
  } const cases[] = {{0, 9}, {20, 29}, {21, 9}};
  for (const Case& c : cases) {
    loadBlankWindow({250, 250});
    placePlayer(2, 2);
    Mob& chicken = add(current(), makeMob(MobKind::Chicken, 15, 15));
    tile(current(), 15, 15).liquid = Liquid::Blood;
    ScriptedRolls rolls({0, c.draw});
    world.updateMob(chicken, current());
    // Draw 0 moves the chicken to (16, 15); the covering comes from the tile it stood on before
    // the step.
    EXPECT_EQ(Position({chicken.x, chicken.y}), Position({16, 15}));
    EXPECT_EQ(chicken.coveredIn, Liquid::Blood);
    EXPECT_EQ(chicken.coveredTicks, c.ticksAfter) << "draw " << c.draw;
  }
}

TEST_F(CreaturesTest, ACoveredCreatureDripsOnTheDryTileItLeftAndFireBurnsIt) {
  struct Case {
    Liquid covering;
    int32_t ticks;
    float healthAfter;
    Liquid coveringAfter;
  } const cases[] = {
      {Liquid::Blood, 3, 10.0f, Liquid::Blood},
      {Liquid::Blood, 0, 10.0f, Liquid::None},  // the last drip ends the covering
      {Liquid::Fire, 3, 5.0f, Liquid::Fire},
      {Liquid::Mud, 1, 10.0f, Liquid::Mud},
  };
  for (const Case& c : cases) {
    loadBlankWindow({250, 250});
    placePlayer(2, 2);
    Mob& chicken = add(current(), makeMob(MobKind::Chicken, 15, 15));
    chicken.coveredIn = c.covering;
    chicken.coveredTicks = c.ticks;
    // Draw 0 steps the chicken off (15, 15). The 99 is left because a dry tile draws no new
    // covering.
    ScriptedRolls rolls({0, 99});
    world.updateMob(chicken, current());
    const Tile& left = tile(current(), 15, 15);
    // The covering drips onto the tile just left, fresh at age 0.
    EXPECT_EQ(left.liquid, c.covering);
    EXPECT_EQ(left.liquidAge, 0);
    // Fire costs 5 health per step here, so 10 becomes 5; blood and mud cost nothing.
    EXPECT_EQ(chicken.health, c.healthAfter);
    // Blood at 0 ticks ends on this step, while mud at 1 tick falls to 0 and stays on.
    EXPECT_EQ(chicken.coveredIn, c.coveringAfter);
    EXPECT_EQ(chicken.coveredTicks, std::max(c.ticks - 1, 0));
    EXPECT_EQ(scriptedRollsLeft(), 1u);  // dripping draws nothing
  }
}

TEST_F(CreaturesTest, ACreatureBurntToDeathGetsNoMessage) {
  placePlayer(2, 2);
  Mob& chicken = add(current(), makeMob(MobKind::Chicken, 15, 15));
  chicken.health = 5.0f;
  chicken.coveredIn = Liquid::Fire;
  chicken.coveredTicks = 4;
  ScriptedRolls rolls({0});
  // Fire takes the last 5 health, and death by burning adds nothing to the action log.
  world.updateMob(chicken, current());
  EXPECT_LE(chicken.health, 0.0f);
  EXPECT_TRUE(world.actionLog.empty());
}

// ---------------------------------------------------------------------------------------------
// The update of a chunk's creatures and their attacks

TEST_F(CreaturesTest, TheDeadMakeNoDrawAndNeverAttack) {
  placePlayer(5, 5);
  Mob& corpse = add(current(), makeMob(MobKind::Zombie, 5, 6));
  corpse.health = 0.0f;
  add(current(), makeMob(MobKind::Chicken, 20, 20));
  ScriptedRolls rolls({9, 77});  // the chicken's draw (10: no step), then nothing more
  // updateMobs first draws whether a creature steps at all. A 9 means no step, so the chicken
  // takes only one draw, while the corpse takes none and does not attack.
  world.updateMobs({250, 250});
  EXPECT_EQ(scriptedRollsLeft(), 1u);
  EXPECT_EQ(world.player.health, 100.0f);
  EXPECT_EQ(tile(current(), 5, 6).mob, &corpse);  // still on its tile
}

// Each update first checks for an attack on the player, then takes the step draw (0 means a step),
// then the wander or chase c.
TEST_F(CreaturesTest, AHostileCreatureBesideThePlayerAttacksEveryUpdateBeforeItsStep) {
  placePlayer(5, 5);
  world.biomeBgColor = {0.1f, 0.15f, 0.05f};
  Mob& zombie = add(current(), makeMob(MobKind::Zombie, 5, 7));
  ScriptedRolls rolls({0, 0, 0, 0, 0, 0});  // each update: a step (1 in the 3 of 10), then c
  world.updateMobs({250, 250});
  // Not beside the player when it could attack; its chase then brings it there.
  EXPECT_EQ(Position({zombie.x, zombie.y}), Position({5, 6}));
  EXPECT_EQ(world.player.health, 100.0f);
  world.updateMobs({250, 250});
  world.updateMobs({250, 250});
  EXPECT_EQ(Position({zombie.x, zombie.y}), Position({5, 6}));  // never onto the player
  // Two updates beside the player give two hits of 8, so 100 becomes 84.
  EXPECT_EQ(world.actionLog,
            (std::vector<std::string>{"Zombie hits you for 8 damage!", "Zombie hits you for 8 damage!"}));
  EXPECT_EQ(world.player.health, 84.0f);
  // A hit covers the player in blood for a duration of 20 and flashes the background to dark red.
  EXPECT_EQ(world.player.coveredIn, Liquid::Blood);
  EXPECT_EQ(world.player.coveredDuration, 20);
  EXPECT_EQ(world.bgColor, (Rgb{0.5f, 0.0f, 0.0f}));
  vestrel::LerpStack& easings = vestrel::Engine::instance().lerpStack;
  // Each colour channel gets an easing keyed bgColor1 to bgColor3 that writes into world.bgColor
  // and reaches the biome colour after 0.5.
  for (int channel = 0; channel < 3; ++channel) {
    auto easing = easings.find("bgColor" + std::to_string(channel + 1));
    ASSERT_NE(easing, easings.end());
    EXPECT_EQ(easing->second.target, &world.bgColor[channel]);
    EXPECT_EQ(easing->second.end, world.biomeBgColor[channel]);
    EXPECT_EQ(easing->second.duration, 0.5f);
  }
}

// The east-chunk zombie is updated under its own key while the player stands in the current chunk,
// and the bull and the unhit human are not hostile. A draw of 9 keeps each one still.
TEST_F(CreaturesTest, OnlyHostileCreaturesOfTheCurrentChunkAttack) {
  struct Case {
    const char* what;
    MobKind kind;
    Position chunk;
  } const cases[] = {
      {"a zombie of the chunk to the east", MobKind::Zombie, {251, 250}},
      {"a bull", MobKind::Bull, {250, 250}},
      {"a human not yet hit", MobKind::Human, {250, 250}},
  };
  for (const Case& c : cases) {
    loadBlankWindow({250, 250});
    placePlayer(5, 5);
    add(chunkAt(c.chunk), makeMob(c.kind, 5, 6));
    ScriptedRolls rolls({9});
    world.updateMobs(c.chunk);
    EXPECT_EQ(world.player.health, 100.0f) << c.what;
    EXPECT_TRUE(world.actionLog.empty()) << c.what;
  }
}

// An attack always leaves blood with a duration of 20. If the player is already in blood, ticks
// drop by 20 but not below 0 (30 becomes 10, 12 becomes 0); with no covering or water, the ticks
// stay as they were.
TEST_F(CreaturesTest, AnAttackCoversThePlayerInBloodAndRepeatedBloodLastsLonger) {
  struct Case {
    Liquid covering;
    int32_t ticks;
    int32_t ticksAfter;
  } const cases[] = {
      {Liquid::None, 5, 5}, {Liquid::Blood, 30, 10}, {Liquid::Blood, 12, 0}, {Liquid::Water, 30, 30},
  };
  for (const Case& c : cases) {
    world.player.coveredIn = c.covering;
    world.player.coveredTicks = c.ticks;
    world.player.coveredDuration = 50;
    placePlayer(5, 5);
    Mob& zombie = add(current(), makeMob(MobKind::Zombie, 4, 5));
    world.attackPlayer(zombie);
    EXPECT_EQ(world.player.coveredIn, Liquid::Blood);
    EXPECT_EQ(world.player.coveredTicks, c.ticksAfter);
    EXPECT_EQ(world.player.coveredDuration, 20);
  }
}

// The diagonal (6, 6) and the two-away tiles (5, 7) and (3, 5) do nothing. Only (6, 5), one along
// x, hits for 8.
TEST_F(CreaturesTest, OnlyACreatureBesideThePlayerAlongARowOrColumnAttacks) {
  placePlayer(5, 5);
  for (Position at : {Position{6, 6}, Position{5, 7}, Position{3, 5}}) {
    Mob& zombie = add(current(), makeMob(MobKind::Zombie, at.x, at.y));
    world.attackPlayer(zombie);
  }
  EXPECT_EQ(world.player.health, 100.0f);
  Mob& below = add(current(), makeMob(MobKind::Zombie, 6, 5));
  world.attackPlayer(below);
  EXPECT_EQ(world.player.health, 92.0f);
}

TEST_F(CreaturesTest, InTheCaveTheCaveChunksCreaturesActAndAttack) {
  // In the cave, updateMobs runs the cave chunk under the given key and not the surface chunk. The
  // cave zombie draws 9 (no step) and hits for 8, and the surface chicken draws nothing.
  world.map.inCave = true;
  Chunk& cave = *(world.map.caveChunks[{250, 250}] = std::make_shared<Chunk>());
  cave.x = 250;
  cave.y = 250;
  placePlayer(10, 10);
  Mob& zombie = add(cave, makeCaveZombie(10, 11));
  add(current(), makeMob(MobKind::Chicken, 3, 3));  // a surface creature: no draw
  ScriptedRolls rolls({9, 77});
  world.updateMobs({250, 250});
  EXPECT_EQ(world.player.health, 92.0f);
  EXPECT_EQ(scriptedRollsLeft(), 1u);
  EXPECT_EQ(cave.tiles[tileIndex(10, 11)].mob, &zombie);
}

TEST_F(CreaturesTest, TheUpdateRebuildsTheTilesOfTheCreaturesThatMoved) {
  placePlayer(2, 2);
  Mob& chicken = add(current(), makeMob(MobKind::Chicken, 15, 15));
  refreshOccupancy(current());
  ScriptedRolls rolls({0, 0});  // a step, then x + 1
  world.updateMobs({250, 250});
  // The update itself clears the moved chicken's old tile and sets its new one.
  EXPECT_EQ(tile(current(), 15, 15).mob, nullptr);
  EXPECT_EQ(tile(current(), 16, 15).mob, &chicken);
}

TEST(Occupancy, RefreshClearsStalePointersAndALaterCreatureOnATileWins) {
  Chunk chunk;
  auto stale = makeMob(MobKind::Cat, 1, 1);
  chunk.tiles[tileIndex(1, 1)].mob = stale.get();
  // Two creatures share (4, 4), and the bull has negative health.
  chunk.mobs = {makeMob(MobKind::Cat, 4, 4), makeMob(MobKind::Frog, 4, 4), makeMob(MobKind::Bull, 7, 8)};
  chunk.mobs[2]->health = -3.0f;
  refreshOccupancy(chunk);
  EXPECT_EQ(chunk.tiles[tileIndex(1, 1)].mob, nullptr);
  // The later creature in the list wins the tile, so the frog replaces the cat.
  EXPECT_EQ(chunk.tiles[tileIndex(4, 4)].mob, chunk.mobs[1].get());
  EXPECT_EQ(chunk.tiles[tileIndex(7, 8)].mob, chunk.mobs[2].get());  // corpses too
}

// ---------------------------------------------------------------------------------------------
// Crossing chunk edges

enum class Crossed { Moved, RefusedByWindow, RefusedByWorldEdge };

// Each direction has three outcomes. A move into the window neighbour wraps 30 to 0 or -1 to 29. A
// hold happens when the neighbour lies outside the 3 by 3 window around the current chunk, or at
// chunk key 0 or 499. A held creature is clamped back to 29 or 0 and stays listed in its chunk.
TEST_F(CreaturesTest, CrossingsInFourDirections) {
  struct Case {
    const char* direction;
    Crossed outcome;
    Position current;  // the current chunk key
    Position from;     // the creature's chunk
    Position off;      // its position off the grid
    Position holder;   // the chunk that holds it afterwards
    Position landed;
  } const cases[] = {
      {"+x", Crossed::Moved, {250, 250}, {250, 250}, {30, 7}, {251, 250}, {0, 7}},
      {"+x", Crossed::RefusedByWindow, {250, 250}, {251, 250}, {30, 7}, {251, 250}, {29, 7}},
      {"+x", Crossed::RefusedByWorldEdge, {499, 250}, {499, 250}, {30, 7}, {499, 250}, {29, 7}},
      {"-x", Crossed::Moved, {250, 250}, {250, 250}, {-1, 7}, {249, 250}, {29, 7}},
      {"-x", Crossed::RefusedByWindow, {250, 250}, {249, 250}, {-1, 7}, {249, 250}, {0, 7}},
      {"-x", Crossed::RefusedByWorldEdge, {0, 250}, {0, 250}, {-1, 7}, {0, 250}, {0, 7}},
      {"+y", Crossed::Moved, {250, 250}, {250, 250}, {7, 30}, {250, 251}, {7, 0}},
      {"+y", Crossed::RefusedByWindow, {250, 250}, {250, 251}, {7, 30}, {250, 251}, {7, 29}},
      {"+y", Crossed::RefusedByWorldEdge, {250, 499}, {250, 499}, {7, 30}, {250, 499}, {7, 29}},
      {"-y", Crossed::Moved, {250, 250}, {250, 250}, {7, -1}, {250, 249}, {7, 29}},
      {"-y", Crossed::RefusedByWindow, {250, 250}, {250, 249}, {7, -1}, {250, 249}, {7, 0}},
      {"-y", Crossed::RefusedByWorldEdge, {250, 0}, {250, 0}, {7, -1}, {250, 0}, {7, 0}},
  };
  for (const Case& c : cases) {
    // The whole window is loaded, the chunk beyond the world's edge included, so that only the
    // rules refuse.
    loadBlankWindow(c.current);
    for (int32_t dx = -1; dx <= 1; ++dx)
      for (int32_t dy = -1; dy <= 1; ++dy)
        if (!world.map.surfaceChunks.count({c.from.x + dx, c.from.y + dy})) addBlankChunk({c.from.x + dx, c.from.y + dy});
    Chunk& from = chunkAt(c.from);
    Mob& cat = add(from, makeMob(MobKind::Cat, c.off.x, c.off.y));
    // Returns true when the creature changed chunks and false when it stayed.
    const bool moved = world.map.moveMobAcrossChunk(cat, from);
    const std::string label = std::string(c.direction) + " " + std::to_string(static_cast<int>(c.outcome));
    EXPECT_EQ(moved, c.outcome == Crossed::Moved) << label;
    EXPECT_TRUE(listed(chunkAt(c.holder), cat)) << label;
    if (moved) {
      EXPECT_FALSE(listed(from, cat)) << label;
    }
    EXPECT_EQ(Position({cat.x, cat.y}), c.landed) << label;
  }
}

TEST_F(CreaturesTest, ACreatureInsideTheGridStaysWhereItIs) {
  // (0, 29) sits on the grid's corner but inside it, so nothing moves.
  Mob& cat = add(current(), makeMob(MobKind::Cat, 0, 29));
  EXPECT_FALSE(world.map.moveMobAcrossChunk(cat, current()));
  EXPECT_EQ(Position({cat.x, cat.y}), Position({0, 29}));
  EXPECT_TRUE(listed(current(), cat));
}

TEST_F(CreaturesTest, ACrossingLeavesTheOtherCreaturesInOrder) {
  Chunk& here = current();
  add(here, makeMob(MobKind::Cat, 3, 3));
  Mob& second = add(here, makeMob(MobKind::Frog, 30, 3));
  Mob& third = add(here, makeMob(MobKind::Bull, 5, 5));
  // The crossing creature leaves the middle of the list. The others keep their order, and it is
  // appended to the end of the new chunk's list.
  world.map.moveMobAcrossChunk(second, here);
  ASSERT_EQ(here.mobs.size(), 2u);
  EXPECT_EQ(here.mobs[1].get(), &third);
  EXPECT_EQ(chunkAt({251, 250}).mobs.back().get(), &second);
}

TEST_F(CreaturesTest, ACornerStepEndsInsideAGridOnBothAxes) {
  // Each axis is decided on its own: one may cross while the other is clamped, and the creature
  // lands in the chunk that both decisions point to.
  struct Case {
    Position from;
    Position off;
    Position holder;
    Position landed;
  } const cases[] = {
      {{250, 250}, {30, 30}, {251, 251}, {0, 0}},    // across both edges
      {{251, 250}, {30, 30}, {251, 251}, {29, 0}},   // x held by the window, y crosses
      {{251, 251}, {30, 30}, {251, 251}, {29, 29}},  // both held
      {{250, 250}, {-1, -1}, {249, 249}, {29, 29}},
      {{249, 250}, {-1, 30}, {249, 251}, {0, 0}},
  };
  for (const Case& c : cases) {
    loadBlankWindow({250, 250});
    Chunk& from = chunkAt(c.from);
    Mob& cat = add(from, makeMob(MobKind::Cat, c.off.x, c.off.y));
    world.map.moveMobAcrossChunk(cat, from);
    EXPECT_TRUE(listed(chunkAt(c.holder), cat)) << c.from.x << ", " << c.from.y;
    EXPECT_EQ(Position({cat.x, cat.y}), c.landed) << c.from.x << ", " << c.from.y;
    // After refreshOccupancy, the holder's tile points at the creature.
    refreshOccupancy(chunkAt(c.holder));
    EXPECT_EQ(tile(chunkAt(c.holder), c.landed.x, c.landed.y).mob, &cat);
  }
}

TEST_F(CreaturesTest, AWanderFromTheCornerCrossesIntoTheDiagonalChunk) {
  placePlayer(2, 2);
  Mob& chicken = add(current(), makeMob(MobKind::Chicken, 29, 29));
  add(current(), makeMob(MobKind::Cat, 5, 5));
  ScriptedRolls rolls({0, 4, 9, 77});  // chicken: a step, x + 1 and y + 1; cat: no step
  world.updateMobs({250, 250});
  EXPECT_TRUE(listed(chunkAt({251, 251}), chicken));
  EXPECT_EQ(Position({chicken.x, chicken.y}), Position({0, 0}));
  ASSERT_EQ(current().mobs.size(), 1u);
  EXPECT_EQ(scriptedRollsLeft(), 1u);  // the cat, now first in the list, still had its draw
  // The chicken's old corner tile is cleared.
  EXPECT_EQ(tile(current(), 29, 29).mob, nullptr);
}

TEST_F(CreaturesTest, APushedCreatureStandsOnATileOfTheChunkThatHoldsIt) {
  // placePushedMob handles a creature already pushed to (30, 7). It moves into the east neighbour
  // at (0, 7), or at key 499 it is clamped to (29, 7); either way the holder's tile is set.
  struct Case {
    const char* what;
    Position current;
    Position holder;
    Position landed;
  } const cases[] = {
      {"into the neighbour", {250, 250}, {251, 250}, {0, 7}},
      {"at the world's edge", {499, 250}, {499, 250}, {29, 7}},
  };
  for (const Case& c : cases) {
    loadBlankWindow(c.current);
    Chunk& here = current();
    Chunk& beyond = chunkAt({c.current.x + 1, c.current.y});
    Mob& zombie = add(here, makeMob(MobKind::Zombie, 30, 7));  // pushed down from row 29
    world.map.placePushedMob(zombie, here);
    EXPECT_EQ(Position({zombie.x, zombie.y}), c.landed) << c.what;
    Chunk& holder = chunkAt(c.holder);
    EXPECT_TRUE(listed(holder, zombie)) << c.what;
    EXPECT_EQ(tile(holder, c.landed.x, c.landed.y).mob, &zombie) << c.what;
    // No tile of a chunk that does not hold the creature points at it.
    for (Chunk* other : {&here, &beyond}) {
      if (other == &holder) continue;
      for (const Tile& cell : other->tiles) EXPECT_NE(cell.mob, &zombie) << c.what;
    }
  }
}

}  // namespace
