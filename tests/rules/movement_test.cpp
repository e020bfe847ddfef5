/*
 * Checks World::stepPlayer on a world of nine blank surface chunks: what a step does by what
 * stands on the target tile, weapon wear, liquids that stick, cover and trail, crossing chunk
 * edges, cave entrances and the daytime background. Every random choice comes from a ScriptedRolls
 * list, and the step helper fails the test if any scripted draw is left unused, so each list
 * states exactly the draws the rule makes. Table-driven tests call SetUp and TearDown themselves
 * for each case, then SetUp once more so the fixture's own TearDown still finds a world.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/rules/creatures.h"
#include "game/rules/dice.h"
#include "game/rules/mob.h"
#include "game/rules/world.h"
#include "game/world/chunk_file.h"
#include "game/world/save_queue.h"
#include "tests/test_support.h"
#include "tests/world/world_test_support.h"
#include "vestrel/vestrel.h"

namespace fs = std::filesystem;

namespace {

// As the tests show, kUp and kDown move the player's x (the row) by -1 and +1, and kLeft and
// kRight move y (the column) by -1 and +1; a direction of 0 does not move.
constexpr int32_t kUp = 1;
constexpr int32_t kDown = 2;
constexpr int32_t kLeft = 3;
constexpr int32_t kRight = 4;

// A world whose loaded window is nine blank surface chunks of open, dry ground around
// (250, 250), with the player at (10, 10) by night (the background stays as it is).
class MovementTest : public caves_test::WorldTest {
 protected:
  // Rolls are cleared before the new World is built so that no draw left from an earlier case is
  // consumed here; the middle chunk, (250, 250), is the one the map starts on, which the edge
  // tests rely on.
  void SetUp() override {
    caves_test::WorldTest::SetUp();
    clearScriptedRolls();
    world = std::make_unique<World>();
    for (int32_t dx = -1; dx <= 1; ++dx)
      for (int32_t dy = -1; dy <= 1; ++dy) addBlankChunk({250 + dx, 250 + dy});
    world->player.x = 10;
    world->player.y = 10;
    // Hour 22 falls in the night range, so a step does not ease the background and leaves no
    // easing in the engine's global stack.
    world->hour = 22.0f;
  }
  // Pending chunk saves are awaited before the world is destroyed, and the engine's lerp stack is
  // cleared because it outlives the world and would carry easings into the next case.
  void TearDown() override {
    clearScriptedRolls();
    waitForPendingSaves();
    vestrel::Engine::instance().lerpStack.clear();
    world.reset();
    caves_test::WorldTest::TearDown();
  }

  // The default Chunk is taken as open, dry ground; registering it under its own position is what
  // lets the map find it as a neighbour or as the current chunk.
  std::shared_ptr<Chunk> addBlankChunk(Position position) {
    auto chunk = std::make_shared<Chunk>();
    chunk->x = position.x;
    chunk->y = position.y;
    world->map.surfaceChunks[position] = chunk;
    return chunk;
  }

  // Assumes the map has a current chunk; only the tests that empty or replace the chunk map must
  // keep that in mind.
  Chunk& current() { return *world->map.getCurrentChunk(); }
  Tile& at(int32_t x, int32_t y) { return current().tiles[tileIndex(x, y)]; }
  Position playerAt() const { return {world->player.x, world->player.y}; }
  Position key() const { return {world->map.chunkX, world->map.chunkY}; }
  // Gives an empty string when nothing was logged, so cases that expect no message compare against
  // "".
  std::string lastLine() const { return world->actionLog.empty() ? "" : world->actionLog.back(); }

  // refreshOccupancy sets the tile's mob pointer, which is how a step finds a creature on its
  // target tile; without it the player would walk onto the creature.
  Mob& addMob(MobKind kind, int32_t x, int32_t y) {
    std::shared_ptr<Mob> mob = makeMob(kind, x, y);
    current().mobs.push_back(mob);
    refreshOccupancy(current());
    return *mob;
  }

  // A maxDurability of -1 marks the weapon as unbreakable, as the wear test shows; the returned
  // reference is the item in the weapon slot itself.
  Item& equipWeapon(float durability, float maxDurability = 40.0f) {
    Item knife = makeItem("KNIFE");
    knife.durability = durability;
    knife.maxDurability = maxDurability;
    return world->inventory.equipment[EquipSlot::Weapon] = knife;
  }

  void wearBoots() { world->inventory.equipment[EquipSlot::Boots] = makeItem("LEATHER_BOOTS"); }

  // The draws are consumed in order; an unused draw fails the calling test with the message below.
  void step(int32_t direction, const std::vector<int32_t>& draws = {}) {
    caves_test::ScriptedRolls rolls(draws);
    world->stepPlayer(direction);
    EXPECT_EQ(scriptedRollsLeft(), 0u) << "a draw was not made";
  }

  std::unique_ptr<World> world;
};

// ---------------------------------------------------------------------------------------------
// What a step does

TEST_F(MovementTest, TheOutcomeOfAStepByWhatStandsThere) {
  // Each case puts one thing on (10, 11), steps right from (10, 10) and checks where the player
  // and creature end, the creature's health and the last log line.
  enum class Target { Empty, Wall, LivingCreature, Corpse };
  struct Case {
    Target target;
    bool armed;
    Position player;  // where the player ends
    Position mob;     // where the creature ends
    float health;     // the creature's health afterwards
    std::string line;
  };
  // The Human has 35 health; the knife deals 6.
  const std::vector<Case> cases = {
      {Target::Empty, false, {10, 11}, {-1, -1}, 0.0f, ""},
      {Target::Empty, true, {10, 11}, {-1, -1}, 0.0f, ""},
      {Target::Wall, false, {10, 10}, {-1, -1}, 0.0f, "You can't walk there."},
      {Target::Wall, true, {10, 10}, {-1, -1}, 0.0f, "You can't walk there."},
      {Target::LivingCreature, true, {10, 10}, {10, 11}, 29.0f, "Human takes 6 damage."},
      {Target::LivingCreature, false, {10, 10}, {10, 12}, 35.0f, ""},
      {Target::Corpse, true, {10, 10}, {10, 12}, 0.0f, ""},
      {Target::Corpse, false, {10, 10}, {10, 12}, 0.0f, ""},
  };
  // Only an armed step onto a living creature attacks: 35 - 6 leaves 29 and nobody moves; any
  // other creature, alive or dead, is pushed one tile on to (10, 12) while the player stays at
  // (10, 10).
  for (const Case& c : cases) {
    SetUp();
    if (c.armed) equipWeapon(10.0f);
    Mob* mob = nullptr;
    if (c.target == Target::Wall) at(10, 11).walkable = false;
    if (c.target == Target::LivingCreature || c.target == Target::Corpse) {
      mob = &addMob(MobKind::Human, 10, 11);
      if (c.target == Target::Corpse) mob->health = 0.0f;
    }
    // Only the hit makes a draw; a hit changes no tile's occupant, so occupancyChanged stays false
    // for it and is true after each push.
    const bool hit = c.target == Target::LivingCreature && c.armed;
    step(kRight, hit ? std::vector<int32_t>{7} : std::vector<int32_t>{});  // 7: no blood splash
    // The label is the enum's numeric value, plus " armed", so a failing case can be told apart.
    const std::string label = std::to_string(static_cast<int>(c.target)) + (c.armed ? " armed" : "");
    EXPECT_EQ(playerAt(), c.player) << label;
    EXPECT_EQ(lastLine(), c.line) << label;
    if (mob) {
      EXPECT_EQ((Position{mob->x, mob->y}), c.mob) << label;
      EXPECT_FLOAT_EQ(mob->health, c.health) << label;
      EXPECT_EQ(at(c.mob.x, c.mob.y).mob, mob) << label;
      EXPECT_EQ(world->map.occupancyChanged, !hit) << label;
    }
    TearDown();
  }
  // Restores a fresh world for the fixture's TearDown after the last case's TearDown.
  SetUp();
}

// The wall at (12, 10) does not stop the push: the chicken lands on it, its old tile is emptied
// and the player stays behind it.
TEST_F(MovementTest, APushPutsTheCreatureOnAnyTileAndMovesItsTilePointer) {
  Mob& chicken = addMob(MobKind::Chicken, 11, 10);
  at(12, 10).walkable = false;
  step(kDown);
  EXPECT_EQ((Position{chicken.x, chicken.y}), (Position{12, 10}));
  EXPECT_EQ(at(11, 10).mob, nullptr);
  EXPECT_EQ(at(12, 10).mob, &chicken);
  EXPECT_EQ(playerAt(), (Position{10, 10}));
}

// With the player at x 28 the chicken stands on the last row, 29, so the push carries it to row 0
// of chunk (251, 250), moving its shared pointer from one chunk's list to the other.
TEST_F(MovementTest, ACreaturePushedOffTheGridGoesToTheNeighbouringChunk) {
  world->player.x = 28;
  Mob& chicken = addMob(MobKind::Chicken, 29, 10);
  step(kDown);
  Chunk& below = *world->map.surfaceChunks.at({251, 250});
  ASSERT_EQ(below.mobs.size(), 1u);
  EXPECT_EQ(below.mobs[0].get(), &chicken);
  EXPECT_EQ(chicken.x, 0);
  EXPECT_EQ(below.tiles[tileIndex(0, 10)].mob, &chicken);
  EXPECT_TRUE(current().mobs.empty());
  EXPECT_EQ(at(29, 10).mob, nullptr);
}

// At the world's edge the creature cannot pass on: it stays clamped in its own chunk, and the
// chunk beyond the edge keeps no pointer to it.
TEST_F(MovementTest, ACreaturePushedAtTheWorldsEdgeStaysOnItsOwnChunk) {
  // Rebuilding the window around chunk x 499 puts chunk (500, 250) in the map, but it lies past
  // the world's edge, so the push clamps the chicken at row 29.
  world->map.surfaceChunks.clear();
  world->map.chunkX = 499;
  for (int32_t dx = -1; dx <= 1; ++dx)
    for (int32_t dy = -1; dy <= 1; ++dy) addBlankChunk({499 + dx, 250 + dy});
  world->player.x = 28;
  Mob& chicken = addMob(MobKind::Chicken, 29, 10);
  step(kDown);
  Chunk& beyond = *world->map.surfaceChunks.at({500, 250});
  for (const Tile& tile : beyond.tiles) ASSERT_EQ(tile.mob, nullptr);
  EXPECT_TRUE(beyond.mobs.empty());
  EXPECT_EQ(chicken.x, 29);
  EXPECT_EQ(at(29, 10).mob, &chicken);
  ASSERT_EQ(current().mobs.size(), 1u);
}

// A single hit is enough to flip a Human from Neutral to hostile and Aggressive; draw 7 is the
// no-splash draw of the hit.
TEST_F(MovementTest, ANeutralCreatureHitOnceTurnsHostileAndAggressive) {
  equipWeapon(10.0f);
  Mob& human = addMob(MobKind::Human, 9, 10);
  ASSERT_EQ(human.behavior, Behavior::Neutral);
  step(kUp, {7});
  EXPECT_TRUE(human.hostile);
  EXPECT_EQ(human.behavior, Behavior::Aggressive);
}

// Stepping from x 1 onto row 0, the target's wall and its creature are both ignored: the player
// ends on the wall tile, on top of the chicken, which is not pushed.
TEST_F(MovementTest, RowZeroColumnZeroAndTheNextChunkAreEnteredWithoutChecks) {
  world->player.x = 1;
  at(0, 10).walkable = false;
  addMob(MobKind::Chicken, 0, 10);
  step(kUp);
  EXPECT_EQ(playerAt(), (Position{0, 10}));
  EXPECT_EQ(current().mobs[0]->x, 0);  // not pushed
}

// ---------------------------------------------------------------------------------------------
// Weapon wear

TEST_F(MovementTest, EachHitWearsTheWeaponAndAnUnbreakableOneNeverWears) {
  // The first hit takes durability from 3 to 2; health is reset so the second hit lands on the
  // same 35-health Human as the first.
  Mob& human = addMob(MobKind::Human, 10, 11);
  equipWeapon(3.0f);
  step(kRight, {7});
  EXPECT_FLOAT_EQ(world->inventory.equipment.at(EquipSlot::Weapon).durability, 2.0f);
  equipWeapon(3.0f, -1.0f);
  human.health = 35.0f;
  step(kRight, {7});
  EXPECT_FLOAT_EQ(world->inventory.equipment.at(EquipSlot::Weapon).durability, 3.0f);
}

// At durability 1 the hit still deals its 6 damage, then the knife leaves the slot without going
// to the carried items and without a log line of its own.
TEST_F(MovementTest, AWeaponAtDurabilityOneBreaksOnItsNextHitAndIsGone) {
  addMob(MobKind::Human, 10, 11);
  equipWeapon(1.0f);
  step(kRight, {7});
  EXPECT_FALSE(world->inventory.hasEquipped(EquipSlot::Weapon));
  EXPECT_TRUE(world->inventory.items.empty());
  EXPECT_EQ(lastLine(), "Human takes 6 damage.");  // no line of its own
}

// With a second, fresh knife carried, the broken one goes and the fresh one stays untouched.
TEST_F(MovementTest, ABreakingWeaponLeavesTheIntactCopyCarried) {
  // The spare shares the id "KNIFE"; breaking the equipped copy must remove only the slot's item,
  // leaving the spare's 40 durability and its single label.
  Item spare = makeItem("KNIFE");
  spare.durability = 40.0f;
  world->inventory.addItem(spare);
  addMob(MobKind::Human, 10, 11);
  equipWeapon(1.0f);
  step(kRight, {7});
  EXPECT_FALSE(world->inventory.hasEquipped(EquipSlot::Weapon));
  ASSERT_EQ(world->inventory.items.size(), 1u);
  EXPECT_EQ(world->inventory.items[0].id, "KNIFE");
  EXPECT_FLOAT_EQ(world->inventory.items[0].durability, 40.0f);
  EXPECT_EQ(world->inventory.labels.size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// Liquids

TEST_F(MovementTest, StuckOnlyInMudOrStandingWaterWithLeatherBootsOnADrawOfThree) {
  // The stuck check is made on the tile the player stands on, (10, 10), before moving.
  struct Case {
    Liquid liquid;
    bool permanent;
    bool boots;
    std::vector<int32_t> draws;  // the stuck draw, then any covering draw of the step
    bool stuck;
  };
  // A stuck draw is made only with leather boots on mud, or on permanent water, and only a 3
  // sticks; a puddle, blood or dry ground makes no draw at all.
  const std::vector<Case> cases = {
      {Liquid::Mud, false, true, {3}, true},
      {Liquid::Mud, false, true, {2}, false},
      {Liquid::Water, true, true, {3}, true},
      {Liquid::Water, true, false, {3}, false},
      {Liquid::Mud, false, false, {3}, false},
      {Liquid::Water, false, true, {}, false},  // a puddle makes no draw
      {Liquid::Blood, false, true, {}, false},
      {Liquid::None, false, true, {}, false},
  };
  for (const Case& c : cases) {
    SetUp();
    if (c.boots) wearBoots();
    at(10, 10).setLiquid(c.liquid, c.permanent);
    step(kRight, c.draws);
    const Position expected = c.stuck ? Position{10, 10} : Position{10, 11};
    EXPECT_EQ(playerAt(), expected) << static_cast<int>(c.liquid) << " boots " << c.boots;
    EXPECT_EQ(lastLine() == "You get stuck in the liquid.", c.stuck) << static_cast<int>(c.liquid);
    TearDown();
  }
  SetUp();
}

// The player stands on mud over tile id 6 by day; being stuck ends the step before the cave check
// and the background update, so neither inCave nor lastBgBiome changes.
TEST_F(MovementTest, AStuckStepDoesNotEnterTheCaveOrChangeTheBackground) {
  wearBoots();
  at(10, 10).setLiquid(Liquid::Mud, false);
  at(10, 10).id = 6;
  world->hour = 12.0f;
  world->lastBgBiome = 6;
  step(kRight, {3});
  EXPECT_FALSE(world->map.inCave);
  EXPECT_EQ(world->lastBgBiome, 6);
}

// The covering draw is made on stepping onto (10, 11): raw draw + 1 >= 3 covers, so 2 covers and 1
// does not. Water washes blood or mud off, leaving None; the same liquid again takes 10 off the
// ticks, with 4 clamped to 0; a different liquid replaces the old one and keeps its ticks. Every
// successful draw sets coveredDuration to 10, even one that washes.
TEST_F(MovementTest, TheGroundsLiquidCoversThePlayerByWhatTheyWereCoveredIn) {
  struct Case {
    Liquid before;
    Liquid ground;
    int32_t draw;  // raw: the rule adds 1 and covers from 3
    Liquid after;
    int32_t ticksAfter;  // from 4 before
  };
  const std::vector<Case> cases = {
      {Liquid::None, Liquid::Blood, 2, Liquid::Blood, 4},
      {Liquid::None, Liquid::Blood, 1, Liquid::None, 4},
      {Liquid::None, Liquid::Water, 4, Liquid::Water, 4},
      {Liquid::Water, Liquid::Water, 2, Liquid::Water, 0},  // 4 - 10, not below 0
      {Liquid::Water, Liquid::Mud, 2, Liquid::Mud, 4},
      {Liquid::Blood, Liquid::Water, 2, Liquid::None, 4},  // washed clean
      {Liquid::Mud, Liquid::Water, 3, Liquid::None, 4},
      {Liquid::Blood, Liquid::Blood, 2, Liquid::Blood, 0},
      {Liquid::Blood, Liquid::Guts, 2, Liquid::Guts, 4},   // keeps the count already run
      {Liquid::Fire, Liquid::Mud, 2, Liquid::Mud, 4},
      {Liquid::Guts, Liquid::Guts, 1, Liquid::Guts, 4},    // the draw failed
  };
  for (const Case& c : cases) {
    SetUp();
    world->player.coveredIn = c.before;
    world->player.coveredTicks = 4;
    world->player.coveredDuration = 50;
    at(10, 11).setLiquid(c.ground, false);
    step(kRight, {c.draw});
    const std::string label = liquidName(c.before) + " into " + liquidName(c.ground);
    EXPECT_EQ(playerAt(), (Position{10, 11})) << label;
    EXPECT_EQ(world->player.coveredIn, c.after) << label;
    EXPECT_EQ(world->player.coveredTicks, c.ticksAfter) << label;
    EXPECT_EQ(world->player.coveredDuration, c.draw + 1 >= 3 ? 10 : 50) << label;
    TearDown();
  }
  SetUp();
}

// The covering draw is still made, and 4 + 1 would cover, but with boots on nothing sticks and
// coveredDuration keeps its 50.
TEST_F(MovementTest, LeatherBootsKeepTheGroundsLiquidOff) {
  wearBoots();
  at(10, 11).setLiquid(Liquid::Blood, false);
  step(kRight, {4});
  EXPECT_EQ(world->player.coveredIn, Liquid::None);
  EXPECT_EQ(world->player.coveredDuration, 50);
}

// The trail draw is made only when covered in blood, water or fire: 2, 3 and 4 leave a trail and 1
// does not. Mud and no covering make no draw. The trail lands on the tile left, (10, 10), at age
// 0, and the player stays covered.
TEST_F(MovementTest, ACoveredPlayerLeavesATrailOnDryGroundThreeTimesInFive) {
  struct Case {
    Liquid coveredIn;
    std::vector<int32_t> draws;
    Liquid trail;
  };
  const std::vector<Case> cases = {
      {Liquid::Blood, {2}, Liquid::Blood}, {Liquid::Blood, {4}, Liquid::Blood},
      {Liquid::Blood, {1}, Liquid::None},  {Liquid::Water, {3}, Liquid::Water},
      {Liquid::Fire, {2}, Liquid::Fire},   {Liquid::Mud, {}, Liquid::None},
      {Liquid::None, {}, Liquid::None},
  };
  for (const Case& c : cases) {
    SetUp();
    world->player.coveredIn = c.coveredIn;
    step(kRight, c.draws);
    EXPECT_EQ(at(10, 10).liquid, c.trail) << liquidName(c.coveredIn);
    if (c.trail != Liquid::None) {
      EXPECT_EQ(at(10, 10).liquidAge, 0) << "a trail dries";
    }
    EXPECT_EQ(at(10, 11).liquid, Liquid::None);
    EXPECT_EQ(world->player.coveredIn, c.coveredIn);
    TearDown();
  }
  SetUp();
}

// Stepping onto wet ground skips the trail draw, so the single draw 2 is the covering draw (2 + 1
// = 3), which swaps blood for guts.
TEST_F(MovementTest, AStepOntoWetGroundLeavesNoTrailButCovers) {
  world->player.coveredIn = Liquid::Blood;
  at(10, 11).setLiquid(Liquid::Guts, false);
  step(kRight, {2});
  EXPECT_EQ(at(10, 10).liquid, Liquid::None);
  EXPECT_EQ(world->player.coveredIn, Liquid::Guts);
}

// ---------------------------------------------------------------------------------------------
// Crossing chunk edges

TEST_F(MovementTest, StepsOffEachEdgeLandInTheNeighbouringChunkAndRebuildTheWindow) {
  // Each case steps off one edge of chunk (250, 250) and lands on the opposite edge of the
  // neighbour, keeping the other coordinate.
  struct Case {
    Position from;
    int32_t direction;
    Position chunk;
    Position landing;
  };
  const std::vector<Case> cases = {
      {{29, 7}, kDown, {251, 250}, {0, 7}},
      {{0, 7}, kUp, {249, 250}, {29, 7}},
      {{7, 29}, kRight, {250, 251}, {7, 0}},
      {{7, 0}, kLeft, {250, 249}, {7, 29}},
  };
  // After the step the window must again be the nine chunks around the new current chunk, so three
  // are dropped and three added.
  for (const Case& c : cases) {
    SetUp();
    world->map.setup(11, 12);  // the window is full: only its noise is set up
    for (auto& entry : world->map.surfaceChunks) entry.second->mobs.clear();
    Mob& pushed = addMob(MobKind::Chicken, 15, 15);
    // The chicken's tile pointer still says (15, 15) while its x says 16; leaving the chunk must
    // re-seat every creature's tile pointer from its coordinates.
    pushed.x = 16;  // moved off its tile since the last rebuild
    world->player.x = c.from.x;
    world->player.y = c.from.y;
    std::shared_ptr<Chunk> left = world->map.getCurrentChunk();
    // Called directly with no script, so no draws are checked here.
    world->stepPlayer(c.direction);
    EXPECT_EQ(key(), c.chunk) << c.direction;
    EXPECT_EQ(playerAt(), c.landing) << c.direction;
    ASSERT_EQ(world->map.surfaceChunks.size(), 9u);
    for (int32_t dx = -1; dx <= 1; ++dx)
      for (int32_t dy = -1; dy <= 1; ++dy)
        EXPECT_EQ(world->map.surfaceChunks.count({c.chunk.x + dx, c.chunk.y + dy}), 1u) << c.direction;
    // The chunk left behind has its creatures standing on their tiles again.
    EXPECT_EQ(left->tiles[tileIndex(16, 15)].mob, &pushed);
    EXPECT_EQ(left->tiles[tileIndex(15, 15)].mob, nullptr);
    TearDown();
  }
  SetUp();
}

// Stepping down from row 29 moves the centre to chunk x 251, so the three chunks at x 249 leave
// the window and are queued to be written.
TEST_F(MovementTest, ChunksLeftBehindAreWrittenToTheirFiles) {
  world->map.setup(11, 12);
  world->player.x = 29;
  world->stepPlayer(kDown);
  // The saves run on the save queue, so the files exist only after the queue is drained.
  waitForPendingSaves();
  for (int32_t dy = -1; dy <= 1; ++dy) {
    const std::string path = chunkFilePath({249, 250 + dy});
    ASSERT_TRUE(fs::exists(path)) << path;
    EXPECT_EQ(fs::file_size(path) % 48u, 0u) << path;
  }
}

// ---------------------------------------------------------------------------------------------
// The cave

class CaveEntranceTest : public MovementTest {
 protected:
  // The cave music is loaded from dat/sounds, so that path is linked to the shipped sounds; the
  // day track is started and freeView set so the tests can see the entrance stop one and clear the
  // other.
  void SetUp() override {
    MovementTest::SetUp();
    // The cave's music comes from the shipped sound file.
    fs::create_directories("dat");
    fs::create_directory_symlink(caves_test::sourcePath("dat/sounds"), "dat/sounds");
    vestrel::playTrack("dat/sounds/ambient12.wav", "ambient_day");
    world->freeView = true;
  }
  // Both tracks are stopped before the world goes, whichever test ran.
  void TearDown() override {
    vestrel::stopTrack("ambient_day");
    vestrel::stopTrack("ambient_cave");
    MovementTest::TearDown();
  }

  // False when no track of that name is loaded.
  static bool isPlaying(const std::string& name) {
    const vestrel::AudioTrack* track = vestrel::Engine::instance().audio->findTrack(name);
    return track && track->isPlaying();
  }
};

// Entering tile id 6 by day switches to the cave: a cave chunk is made under the same key, day
// music gives way to cave music, freeView is cleared and lastBgBiome is set to 6.
TEST_F(CaveEntranceTest, SteppingOntoACaveEntranceTakesThePlayerUnderground) {
  at(10, 11).id = 6;  // reached from (10, 10): a target inside the grid skips no wall test,
  at(10, 11).walkable = true;  // so this entrance is walkable ground
  step(kRight);
  EXPECT_TRUE(world->map.inCave);
  EXPECT_FALSE(world->freeView);
  EXPECT_EQ(lastLine(), "You enter a dark cave underground.");
  EXPECT_FALSE(isPlaying("ambient_day"));
  EXPECT_TRUE(isPlaying("ambient_cave"));
  EXPECT_EQ(world->map.caveChunks.count(key()), 1u);
  EXPECT_EQ(world->lastBgBiome, 6);
}

// The made stone tile carries id 6, and since a row-0 target skips the wall check, the step both
// moves onto it and enters the cave.
TEST_F(CaveEntranceTest, AnEntranceOnRowZeroIsEnteredDespiteItsStone) {
  world->player.x = 1;
  at(0, 10) = makeTile("TILE_STONE");
  step(kUp);
  EXPECT_EQ(playerAt(), (Position{0, 10}));
  EXPECT_TRUE(world->map.inCave);
}

// Back on a stone of id 6 inside the cave, a step of 0 repeats the entrance check but neither logs
// again nor restarts the cave music stopped above.
TEST_F(CaveEntranceTest, OnceInTheCaveAnEntranceDoesNothingMore) {
  at(10, 11).id = 6;
  step(kRight);
  ASSERT_TRUE(world->map.inCave);
  const size_t lines = world->actionLog.size();
  vestrel::stopTrack("ambient_cave");
  Tile& stone = world->map.caveChunks.at(key())->tiles[tileIndex(0, 11)];
  ASSERT_EQ(stone.id, 6);
  world->player.x = 0;
  world->player.y = 11;
  step(0);  // no move: the cave step still runs, on a stone of the cave's own border
  EXPECT_EQ(world->actionLog.size(), lines);
  EXPECT_FALSE(isPlaying("ambient_cave"));
}

// The cave's stone border keeps the player in, and a step off its grid finds no chunk: the
// player stays where they are, the current chunk does not change.
TEST_F(CaveEntranceTest, TheCavesBorderCannotBeLeft) {
  // A step of 0 on the stone at (0, 10) runs the entrance check on the player's own tile, which
  // takes the player into the cave without moving.
  at(0, 10) = makeTile("TILE_STONE");
  world->player.x = 0;
  step(0);
  ASSERT_TRUE(world->map.inCave);
  const Position cave = key();
  struct Case {
    Position from;
    int32_t direction;
  };
  // Each case steps off one side of the cave's grid; with no cave chunk beyond, the step is
  // refused and the current chunk stays set.
  for (const Case& c : std::vector<Case>{{{0, 10}, kUp}, {{0, 0}, kLeft}, {{29, 5}, kDown}, {{5, 29}, kRight}}) {
    world->player.x = c.from.x;
    world->player.y = c.from.y;
    step(c.direction);
    EXPECT_EQ(playerAt(), c.from) << c.direction;
    EXPECT_EQ(key(), cave) << c.direction;
    EXPECT_EQ(lastLine(), "You can't walk there.") << c.direction;
    ASSERT_NE(world->map.getCurrentChunk(), nullptr);
  }
  Chunk& caveChunk = *world->map.caveChunks.at(cave);
  // Replacing the inner tile with plain floor gives a known walkable target, whatever the cave
  // generated there.
  caveChunk.tiles[tileIndex(2, 10)] = makeTile("TILE_STONE_FLOOR");  // no crystal drawn there
  world->player.x = 1;
  world->player.y = 10;
  step(kDown);  // from the border's inner row onto the cave's floor
  EXPECT_EQ(playerAt(), (Position{2, 10}));
}

// ---------------------------------------------------------------------------------------------
// The background by day

TEST_F(MovementTest, ByDayTheBackgroundEasesToTheColourOfTheBiomeGroup) {
  // The minimums push the map's noise to one extreme; group and colour index are not the same
  // number, so group 4 takes colour 3 and group 3 colour 4.
  struct Case {
    float temperatureMinimum;  // +10: always cool; -10: always warm
    float moistureMinimum;     // +10: always dry; -10: always wet
    int32_t group;
    size_t colorIndex;
    float seconds;
  };
  const std::vector<Case> cases = {
      {-10.0f, 10.0f, 0, 0, 0.5f},   // Desert
      {10.0f, -10.0f, 4, 3, 1.0f},   // Forest
      {-10.0f, -10.0f, 3, 4, 0.5f},  // Swamp
      {10.0f, 10.0f, 3, 4, 0.5f},    // Grassland
  };
  for (const Case& c : cases) {
    SetUp();
    world->hour = 6.0f;
    world->biomeColors = {{{0.15f, 0.15f, 0.0f}, {0.0f, 0.1f, 0.15f}, {0.0f, 0.15f, 0.0f},
                          {0.0f, 0.2f, 0.15f}, {0.1f, 0.15f, 0.05f}}};
    // lastBgBiome 6 matches no group, so the first step always counts as a change of group and
    // starts the easing.
    world->lastBgBiome = 6;
    world->map.temperatureMinimum = c.temperatureMinimum;
    world->map.moistureMinimum = c.moistureMinimum;
    vestrel::LerpStack& easings = vestrel::Engine::instance().lerpStack;
    easings.clear();
    step(kRight);
    EXPECT_EQ(world->bgBiome, c.group);
    EXPECT_EQ(world->lastBgBiome, c.group);
    EXPECT_EQ(world->biomeBgColor, world->biomeColors[c.colorIndex]);
    ASSERT_EQ(easings.count("bgColor2"), 1u) << c.group;
    // The easing named bgColor2 runs to the colour's second component, taking 1 second for group 4
    // and 0.5 for the others.
    EXPECT_FLOAT_EQ(easings.at("bgColor2").end, world->biomeColors[c.colorIndex][1]);
    EXPECT_FLOAT_EQ(easings.at("bgColor2").duration, c.seconds);
    easings.clear();
    step(kRight);  // the same group again: nothing
    EXPECT_TRUE(easings.empty());
    TearDown();
  }
  SetUp();
}

TEST_F(MovementTest, AtNightAndInTheCaveTheBackgroundWaits) {
  // Hours 20 to 5.95 all count as night, so lastBgBiome keeps 6.
  for (float hour : {20.0f, 23.5f, 0.0f, 5.95f}) {
    world->hour = hour;
    world->lastBgBiome = 6;
    step(kRight);
    EXPECT_EQ(world->lastBgBiome, 6) << hour;
  }
  world->hour = 12.0f;
  world->map.inCave = true;
  // With inCave set the map looks up its current chunk among the cave chunks, so one is placed
  // under the current key.
  world->map.caveChunks[key()] = std::make_shared<Chunk>();
  step(kRight);
  EXPECT_EQ(world->lastBgBiome, 6);
  world->map.inCave = false;
  step(kRight);
  EXPECT_NE(world->lastBgBiome, 6);
}

}  // namespace
