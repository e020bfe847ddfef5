/*
 * Tests the world update loop with the dice scripted: the fixture builds a World with blank
 * surface and cave chunks at the current position, and `frame` sets the engine's frame length
 * before calling `tick`. `update` pushes the rain timer far back so a frame gives one world update
 * and no rain step. The tests cover the update and rain timing, the hour and darkness curve,
 * weather changes, one update's effect on the player's needs, covering and warmth, wet carried
 * items, the rain overlay, footsteps, the action log, and which chunks an update reaches. Where a
 * test scripts draws, it often checks that all of them were used.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "game/rules/action_log.h"
#include "game/rules/dice.h"
#include "game/rules/world.h"
#include "tests/test_support.h"
#include "vestrel/vestrel.h"

namespace {

namespace fs = std::filesystem;

// A world between two updates, with blank chunks for the current position on both layers and
// the first draws of the dice scripted where a test needs them. No chunk file, definition or
// sound is needed.
class WorldTickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Cleared first so draws left over from another test cannot feed this one.
    clearScriptedRolls();
    surface = std::make_shared<Chunk>();
    cave = std::make_shared<Chunk>();
    // The map's current chunk is (250, 250) unless a test moves it, so these two chunks are the
    // ones an update reaches on each layer.
    world.map.surfaceChunks[{250, 250}] = surface;
    world.map.caveChunks[{250, 250}] = cave;
    // Each update takes one off this countdown (100000 becomes 99999), so no weather change can
    // come due inside any of these tests.
    world.map.weatherTicks = 100000;  // no weather change unless a test wants one
    world.player.x = 10;
    world.player.y = 12;
  }

  void TearDown() override {
    clearScriptedRolls();
    // The engine is a single shared instance, so the frame length has to be reset or it would
    // carry into the next test.
    vestrel::Engine::instance().deltaTimeMs = 0.0;
  }

  void frame(double ms) {
    // `tick` adds this to both the update and rain accumulators; the update fires once
    // `tickElapsed` reaches `tickInterval`.
    vestrel::Engine::instance().deltaTimeMs = ms;
    world.tick();
  }

  // One world update and nothing else: no rain step falls into it.
  void update() {
    // A rain accumulator this far below zero cannot reach its 50 ms step within one frame, so only
    // the world update runs.
    world.rainElapsed = -1e9;
    frame(world.tickInterval);
  }

  // Reads the player's tile on whichever layer `inCave` selects, which is the tile whose liquid
  // the needs rules look at.
  Tile& underfoot() { return *(world.map.inCave ? cave : surface)->getTile(world.player.x, world.player.y); }

  World world;
  std::shared_ptr<Chunk> surface;
  std::shared_ptr<Chunk> cave;
};

// ---------------------------------------------------------------------------------------------
// Timing

TEST_F(WorldTickTest, AFrameOfNineHundredMillisecondsGivesOneUpdateAndDropsTheExcess) {
  // 900 ms is 400 ms past the 500 ms interval; the update sets `tickElapsed` to 0 rather than 400,
  // so the following 100 ms frame stays short of a second update.
  frame(900.0);
  EXPECT_FLOAT_EQ(world.hour, 6.05f);
  EXPECT_EQ(world.map.weatherTicks, 99999);
  EXPECT_EQ(world.tickElapsed, 0.0);
  frame(100.0);
  EXPECT_FLOAT_EQ(world.hour, 6.05f) << "the 400 ms beyond the interval were not kept";
}

TEST_F(WorldTickTest, TwoFramesOfAQuarterSecondGiveOneUpdate) {
  // 250 ms alone is below the interval: no update yet, and the time is kept for the next frame.
  frame(250.0);
  EXPECT_FLOAT_EQ(world.hour, 6.0f);
  EXPECT_EQ(world.tickElapsed, 250.0);
  frame(250.0);
  EXPECT_FLOAT_EQ(world.hour, 6.05f);
  EXPECT_EQ(world.tickElapsed, 0.0);
}

TEST_F(WorldTickTest, RainStepsAtItsOwnIntervalBetweenUpdates) {
  // Weather 1 is rain. The first 30 ms frame stays below the 50 ms rain step, and the second
  // reaches it, at 60 ms.
  world.map.weather = 1;
  frame(30.0);
  EXPECT_EQ(world.map.overlay[0], decltype(world.map.overlay)::value_type{}) << "no step before 50 ms";
  scriptRolls({4, 9});  // the two new drops' columns
  frame(30.0);
  EXPECT_EQ(world.rainElapsed, 0.0);
  // A value of 2 in the overlay is a falling drop; the two scripted draws give the new drops'
  // columns in row 0.
  EXPECT_EQ(world.map.overlay[0][4], 2);
  EXPECT_EQ(world.map.overlay[0][9], 2);
  EXPECT_FLOAT_EQ(world.hour, 6.0f) << "a rain step is not a world update";
}

// ---------------------------------------------------------------------------------------------
// Time of day and darkness

TEST_F(WorldTickTest, ADaysDarknessRisesFromEightHoldsAtTenAndLiftsBeforeSix) {
  world.player.thirst = world.player.hunger = 1e9f;  // the player outlives the two days
  float before = world.darkTime;
  bool sawFullDark = false, sawLifting = false;
  // At 0.05 hours per update, 2 × 481 updates run through at least two full days, covering each
  // transition twice.
  for (int n = 0; n < 2 * 481; ++n) {
    const float hourBefore = world.hour;
    const bool darkeningBefore = world.darkening;
    update();
    const float hour = world.hour;
    // Night is from 20:00 up to 6:00. By day darkness is held at 1; at night it rises by 0.45 per
    // update while darkening, capped at 10, so going from 1 to 10 takes 20 updates, then falls by
    // 0.5 per update down to 1.
    const bool night = hour >= 20.0f || hour < 6.0f;
    // The update that lands exactly on 6.0 is checked by neither branch.
    if (!night && hour != 6.0f) {
      EXPECT_EQ(world.darkTime, 1.0f) << "by day at " << hour;
      EXPECT_TRUE(world.darkening);
    } else if (night && darkeningBefore) {
      EXPECT_FLOAT_EQ(world.darkTime, std::min(before + 0.45f, 10.0f)) << "at " << hour;
    } else if (night) {
      EXPECT_FLOAT_EQ(world.darkTime, std::max(before - 0.5f, 1.0f)) << "at " << hour;
      sawLifting = true;
    }
    if (world.darkTime == 10.0f) sawFullDark = true;
    if (hourBefore + 0.05f > 24.0f) {
      EXPECT_EQ(hour, 0.0f);
    }
    // By 4:00 to 5:00 at night, darkening must already have stopped, leaving room for darkness to
    // lift before 6:00.
    if (night && hour >= 4.0f && hour <= 5.0f) {
      EXPECT_FALSE(world.darkening) << "at " << hour;
    }
    before = world.darkTime;
  }
  EXPECT_TRUE(sawFullDark);
  EXPECT_TRUE(sawLifting);
}

TEST_F(WorldTickTest, DarkeningStopsBetweenFourAndFive) {
  // 3.94 steps to 3.99 (still darkening, held at the cap of 10), then to 4.04 where darkening
  // stops, then the first lifting update gives 10 − 0.5 = 9.5.
  world.hour = 3.94f;
  world.darkTime = 10.0f;
  update();
  EXPECT_TRUE(world.darkening);
  EXPECT_FLOAT_EQ(world.darkTime, 10.0f);
  update();
  EXPECT_FALSE(world.darkening) << "at " << world.hour;
  update();
  EXPECT_FLOAT_EQ(world.darkTime, 9.5f);
}

TEST_F(WorldTickTest, TheHourWrapsToZeroNotToTheRemainder) {
  const struct {
    float before, after;
  } cases[] = {{24.0f, 0.0f}, {23.99f, 0.0f}, {23.5f, 23.55f}, {0.0f, 0.05f}};
  for (const auto& c : cases) {
    world.hour = c.before;
    update();
    EXPECT_FLOAT_EQ(world.hour, c.after) << c.before;
  }
}

TEST_F(WorldTickTest, TheCaveIsDarkAtFourWhateverTheHour) {
  world.map.inCave = true;
  for (float hour : {12.0f, 22.0f, 2.0f}) {
    world.hour = hour;
    // Darkness in the cave is set to 4 on every update, whatever value it started from.
    world.darkTime = 1.0f;
    update();
    EXPECT_EQ(world.darkTime, 4.0f) << hour;
  }
}

// ---------------------------------------------------------------------------------------------
// Weather

TEST_F(WorldTickTest, AChangeRedrawsUntilTheWeatherDiffersAndSaysSoOnce) {
  // A countdown of 1 expires on this update, so the change and its redraws happen now.
  world.map.weatherTicks = 1;
  world.map.weather = 0;
  // Twice the same weather, then thunder; then the countdown; then the rain on the player misses.
  scriptRolls({0, 3, 2, 5, 0});
  update();
  EXPECT_EQ(world.map.weather, 2);
  // The countdown draw of 5 ends as 605, inside the 600 to 1000 range the long run checks.
  EXPECT_EQ(world.map.weatherTicks, 605);
  ASSERT_EQ(world.actionLog.size(), 1u);
  EXPECT_EQ(world.actionLog.back(), "Thunder booms in the distance.");
  EXPECT_EQ(scriptedRollsLeft(), 0u);
}

TEST_F(WorldTickTest, OverManyUpdatesEachChangeIsANewWeatherWithOneMessageAndANewCountdown) {
  // A fixed seed for `std::rand` so the unscripted draws come out the same on every run.
  std::srand(20261215);
  world.map.weatherTicks = 15;
  world.player.thirst = world.player.hunger = 1e9f;
  const std::map<int32_t, std::string> messages = {
      {0, "The weather clears up."}, {1, "It begins to rain."}, {2, "Thunder booms in the distance."}};
  int changes = 0;
  for (int n = 0; n < 8000; ++n) {
    const int32_t weatherBefore = world.map.weather;
    const int32_t ticksBefore = world.map.weatherTicks;
    // Cleared each update so the check sees only the messages of this one update.
    world.actionLog.clear();
    update();
    // A countdown at 1 before the update is the update on which the weather changes.
    if (ticksBefore == 1) {
      ++changes;
      EXPECT_NE(world.map.weather, weatherBefore);
      EXPECT_GE(world.map.weatherTicks, 600);
      EXPECT_LE(world.map.weatherTicks, 1000);
      ASSERT_EQ(world.actionLog.size(), 1u);
      EXPECT_EQ(world.actionLog[0], messages.at(world.map.weather));
    } else {
      EXPECT_EQ(world.map.weather, weatherBefore);
      EXPECT_EQ(world.map.weatherTicks, ticksBefore - 1);
      EXPECT_TRUE(world.actionLog.empty());
    }
  }
  // The first change comes at update 15 and each countdown is at most 1000, so 8000 updates hold
  // well over six changes.
  EXPECT_GE(changes, 6);
}

// Outside 0..2 there is no weather: the debug window names the weather from a table of three.
TEST_F(WorldTickTest, SetWeatherTakesOnlyClearRainAndThunder) {
  const struct {
    int32_t given, kept;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {-1, 0}, {3, 0}, {1000, 0}};
  for (const auto& c : cases) {
    // Values -1, 3 and 1000 all fall back to 0, so the weather always stays within the three named
    // kinds.
    world.map.setWeather(c.given);
    EXPECT_EQ(world.map.weather, c.kept) << c.given;
  }
}

// ---------------------------------------------------------------------------------------------
// Needs, covering and warmth: one world update from a given state

struct NeedsCase {
  const char* what;
  Player before;
  Liquid underfoot;
  int32_t weather;
  std::vector<std::pair<EquipSlot, std::string>> worn;
  float hour;
  bool cave;
  std::vector<int32_t> draws;  // the scripted draws of the update, in order
  float health;
  Liquid coveredIn;
  int32_t coveredTicks;
  int32_t coveredDuration;
  float warmth;  // NaN: not looked at
};

// Builds a starting player with the given covering and needs, defaulting to dry, duration 50,
// warmth 98.5 and full thirst and hunger, so a case spells out only what differs.
Player with(Liquid coveredIn, int32_t ticks = 0, int32_t duration = 50, float warmth = 98.5f,
            float thirst = 100.0f, float hunger = 100.0f) {
  Player player;
  player.coveredIn = coveredIn;
  player.coveredTicks = ticks;
  player.coveredDuration = duration;
  player.warmth = warmth;
  player.thirst = thirst;
  player.hunger = hunger;
  return player;
}

const Liquid kDry = Liquid::None, kWater = Liquid::Water, kBlood = Liquid::Blood,
             kFire = Liquid::Fire, kMud = Liquid::Mud;
const std::vector<std::pair<EquipSlot, std::string>> kNothing;
const std::vector<std::pair<EquipSlot, std::string>> kBoots = {{EquipSlot::Boots, "LEATHER_BOOTS"}};
const std::vector<std::pair<EquipSlot, std::string>> kRaincoat = {{EquipSlot::Shirt, "RAINCOAT"}};
// Here the raincoat is worn in the Hat slot, so the rain case using this list shows that only the
// Shirt slot keeps rain off.
const std::vector<std::pair<EquipSlot, std::string>> kCloth = {{EquipSlot::Shirt, "CLOTH_SHIRT"},
                                                                {EquipSlot::Hat, "RAINCOAT"}};

// Read across: spent thirst and hunger, burning and warmth below 95 at night each cost one health
// (100 to 99); any wet covering costs 0.025 warmth (98.5 to 98.475); day on the surface warms 97
// by 0.025 and a body at 99 cools by 0.025. Water draw 0 gives duration 10, mud draw 7 gives 17,
// and in these rows rain draws 1 and 8 soak while 2 misses.
const NeedsCase kNeedsCases[] = {
    {"thirst and hunger spent", with(kDry, 0, 50, 98.5f, 0.0f, 0.0f), kDry, 0, kNothing, 10.0f, false, {},
     99.0f, kDry, 0, 50, 98.5f},
    {"burning", with(kFire, 0), kDry, 0, kNothing, 10.0f, false, {}, 99.0f, kFire, 1, 50, 98.5f},
    // (the fire's warmth is the tile simulation's, not looked at here)
    {"fire underfoot covers nothing", with(kDry), kFire, 0, kNothing, 10.0f, false, {}, 100.0f, kDry, 0, 50, NAN},
    {"a covering ends past its duration", with(kBlood, 50, 50), kDry, 0, kNothing, 10.0f, false, {}, 100.0f,
     kDry, 0, 50, 98.5f},
    {"mud over blood", with(kBlood, 5), kMud, 0, kNothing, 10.0f, false, {7}, 100.0f, kMud, 6, 17, 98.5f},
    {"water washes blood off", with(kBlood, 5), kWater, 0, kNothing, 10.0f, false, {0}, 100.0f, kDry, 6, 10,
     98.5f},
    {"water on a dry player", with(kDry), kWater, 0, kNothing, 10.0f, false, {0}, 100.0f, kWater, 0, 10,
     98.475f},
    {"more of the same liquid lengthens it", with(kWater, 20), kWater, 0, kNothing, 10.0f, false, {3}, 100.0f,
     kWater, 8, 13, 98.475f},
    {"boots keep the liquid off", with(kDry), kMud, 0, kBoots, 10.0f, false, {}, 100.0f, kDry, 0, 50, 98.5f},
    {"rain soaks", with(kDry), kDry, 1, kNothing, 10.0f, false, {1}, 100.0f, kWater, 0, 15, 98.475f},
    {"rain misses", with(kDry), kDry, 2, kNothing, 10.0f, false, {2}, 100.0f, kDry, 0, 50, 98.5f},
    {"rain soaks in the cave too", with(kDry), kDry, 2, kNothing, 10.0f, true, {8}, 100.0f, kWater, 0, 15,
     98.475f},
    {"rain lengthens a soaking", with(kWater, 20), kDry, 1, kNothing, 10.0f, false, {1}, 100.0f, kWater, 6,
     15, 98.475f},
    {"rain washes mud off", with(kMud, 3), kDry, 1, kNothing, 10.0f, false, {1}, 100.0f, kDry, 4, 15, 98.5f},
    {"a raincoat keeps rain off", with(kDry), kDry, 1, kRaincoat, 10.0f, false, {1}, 100.0f, kDry, 0, 50, 98.5f},
    {"a raincoat on the head does not", with(kDry), kDry, 1, kCloth, 10.0f, false, {1}, 100.0f, kWater, 0, 15,
     98.475f},
    {"day warms a cold body", with(kDry, 0, 50, 97.0f), kDry, 0, kNothing, 10.0f, false, {}, 100.0f, kDry, 0, 50,
     97.025f},
    {"night does not", with(kDry, 0, 50, 97.0f), kDry, 0, kNothing, 21.0f, false, {}, 100.0f, kDry, 0, 50, 97.0f},
    {"nor the cave", with(kDry, 0, 50, 97.0f), kDry, 0, kNothing, 10.0f, true, {}, 100.0f, kDry, 0, 50, 97.0f},
    {"a hot body cools", with(kDry, 0, 50, 99.0f), kDry, 0, kNothing, 10.0f, false, {}, 100.0f, kDry, 0, 50,
     98.975f},
    {"cold costs health", with(kDry, 0, 50, 94.9f), kDry, 0, kNothing, 21.0f, false, {}, 99.0f, kDry, 0, 50,
     94.9f},
};

class NeedsTest : public WorldTickTest, public ::testing::WithParamInterface<NeedsCase> {};

TEST_P(NeedsTest, OneUpdateChangesThePlayerByTheRules) {
  const NeedsCase& c = GetParam();
  // The position is set again after copying because `with` leaves the player's x and y at their
  // defaults, and `underfoot` reads the tile at the player's position.
  world.player = c.before;
  world.player.x = 10;
  world.player.y = 12;
  world.map.inCave = c.cave;
  world.map.weather = c.weather;
  world.hour = c.hour;
  underfoot().liquid = c.underfoot;
  for (const auto& [slot, id] : c.worn) {
    // Each worn entry becomes a bare item carrying only its id, placed in that slot.
    Item item;
    item.id = id;
    world.inventory.equipment[slot] = item;
  }
  scriptRolls(c.draws);
  update();
  EXPECT_EQ(scriptedRollsLeft(), 0u) << "every draw the case scripted was made";
  const float thirstBefore = c.before.thirst, hungerBefore = c.before.hunger;
  // Every case loses 0.075 thirst and 0.05 hunger per update, floored at 0, so the expected values
  // are derived rather than listed.
  EXPECT_FLOAT_EQ(world.player.thirst, std::max(thirstBefore - 0.075f, 0.0f));
  EXPECT_FLOAT_EQ(world.player.hunger, std::max(hungerBefore - 0.05f, 0.0f));
  EXPECT_FLOAT_EQ(world.player.health, c.health);
  EXPECT_EQ(world.player.coveredIn, c.coveredIn);
  EXPECT_EQ(world.player.coveredTicks, c.coveredTicks);
  EXPECT_EQ(world.player.coveredDuration, c.coveredDuration);
  // A NaN warmth in the table skips this check.
  if (!std::isnan(c.warmth)) {
    EXPECT_NEAR(world.player.warmth, c.warmth, 1e-4);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, NeedsTest, ::testing::ValuesIn(kNeedsCases),
                         [](const ::testing::TestParamInfo<NeedsCase>& info) {
                           // Test names keep only the letters and digits of `what`; each case's
                           // text stays distinct after stripping, so the names do not collide.
                           std::string name;
                           for (const char* c = info.param.what; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

TEST_F(WorldTickTest, StandingInWaterAfterTheWashCoversThePlayerInIt) {
  world.player.coveredIn = Liquid::Blood;
  underfoot().liquid = Liquid::Water;
  scriptRolls({0, 0});
  // The first update only washes the blood off, leaving the player uncovered; the water covers
  // them on the next update.
  update();
  EXPECT_EQ(world.player.coveredIn, Liquid::None);
  update();
  EXPECT_EQ(world.player.coveredIn, Liquid::Water);
}

// ---------------------------------------------------------------------------------------------
// Carried items get wet and dry

TEST_F(WorldTickTest, AWettedItemIsDryAtTheNthUpdateAfter) {
  Item cloth;
  cloth.id = "OLD_CLOTH";
  world.inventory.addItem(cloth);
  world.inventory.addItem(cloth);  // not stackable: a second stack, which the dice miss
  world.player.coveredIn = Liquid::Mud;
  world.player.coveredDuration = 1000;
  scriptRolls({4, 10, 3});  // the first stack is hit and dries in 40, the second is missed
  update();
  const Item& wet = world.inventory.items[0];
  EXPECT_EQ(wet.coveredIn, Liquid::Mud);
  EXPECT_EQ(wet.initialTickTime, 40);
  // The wetting update already counts as one, so 39 of the 40 ticks remain.
  EXPECT_EQ(wet.ticksUntilDry, 39);
  EXPECT_EQ(world.inventory.items[1].coveredIn, Liquid::None);
  // Uncovering the player stops the item from being wetted again while the test waits for it to
  // dry.
  world.player.coveredIn = Liquid::None;
  // Updates 1 to 39 after the wetting leave it wet; the 40th dries it.
  for (int n = 1; n < 40; ++n) {
    update();
    ASSERT_EQ(wet.coveredIn, Liquid::Mud) << "still wet after " << n;
  }
  update();
  EXPECT_EQ(wet.coveredIn, Liquid::None);
}

// ---------------------------------------------------------------------------------------------
// The rain animation

TEST_F(WorldTickTest, ADropFallsFasterLowerDownAndEndsInTheLastRows) {
  // Value 2 marks a drop; this one starts in row 0, column 5.
  world.map.overlay[0][5] = 2;
  std::vector<int32_t> rows = {0};
  for (int step = 0; step < 20; ++step) {
    scriptRolls({0});  // never lands
    world.updateRain();
    int32_t row = -1;
    for (int32_t i = 0; i < kChunkSize; ++i)
      if (world.map.overlay[i][5] == 2) row = i;
    if (row < 0) break;
    rows.push_back(row);
  }
  // The drop moves one row per step through row 9, two rows per step to 19, then three; from 28
  // the next step would pass the grid, so it ends there.
  EXPECT_EQ(rows, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 13, 15, 17, 19, 22, 25, 28}));
}

TEST_F(WorldTickTest, ADropLandsOnDryGroundAsAPuddle) {
  Tile& ground = *surface->getTile(7, 3);
  ground.id = 0;
  ground.baseColor = {0.2f, 0.4f, 0.6f};
  world.map.overlay[7][3] = 2;
  scriptRolls({1});
  world.updateRain();
  EXPECT_EQ(world.map.overlay[7][3], 0);
  EXPECT_EQ(world.map.overlay[8][3], 0);
  EXPECT_EQ(ground.liquid, Liquid::Water);
  EXPECT_EQ(ground.liquidAge, 0);
  // The colour is the base colour shifted by −0.1, +0.175 and +0.45 (0.2→0.1, 0.4→0.575,
  // 0.6→1.05).
  EXPECT_FLOAT_EQ(ground.color[0], 0.1f);
  EXPECT_FLOAT_EQ(ground.color[1], 0.575f);
  EXPECT_FLOAT_EQ(ground.color[2], 1.05f);
}

TEST_F(WorldTickTest, ADropFallsOnPastTileThirteenAndPastALiquid) {
  surface->getTile(7, 3)->id = 13;
  surface->getTile(7, 4)->liquid = Liquid::Mud;
  world.map.overlay[7][3] = 2;
  world.map.overlay[7][4] = 2;
  // Both drops draw 1, which lands a drop on dry ground, yet tile id 13 and a tile already holding
  // mud do not take it, so both fall one row further.
  scriptRolls({1, 1});
  world.updateRain();
  EXPECT_EQ(world.map.overlay[8][3], 2);
  EXPECT_EQ(world.map.overlay[8][4], 2);
  EXPECT_EQ(surface->getTile(7, 3)->liquid, Liquid::None);
  EXPECT_EQ(surface->getTile(7, 4)->liquid, Liquid::Mud);
}

TEST_F(WorldTickTest, RainAddsTwoDropsInTheTopRowAndClearWeatherNone) {
  world.map.weather = 2;
  // Thunder (weather 2) adds drops as rain does; the draws are their columns, here the last column
  // and the first.
  scriptRolls({29, 0});
  world.updateRain();
  EXPECT_EQ(world.map.overlay[0][29], 2);
  EXPECT_EQ(world.map.overlay[0][0], 2);
  world.map.weather = 0;
  // Clear weather adds no drops, so after the existing two fall, row 0 is empty.
  scriptRolls({0, 0});  // the two drops fall
  world.updateRain();
  for (int32_t j = 0; j < kChunkSize; ++j) EXPECT_EQ(world.map.overlay[0][j], 0) << j;
}

// Splash marks drift up and to the right; at the edges they leave the grid instead of wrapping.
TEST_F(WorldTickTest, SplashMarksDriftStayOrLeaveAtTheEdges) {
  const struct {
    int32_t i, j;
    std::vector<int32_t> draws;  // moves?, right, up
    int32_t toI, toJ;            // -1: gone
  } cases[] = {
      {5, 5, {1, 2, 1}, 4, 7},   {5, 5, {0}, 5, 5},       {0, 29, {1, 2, 0}, -1, -1},
      {0, 0, {1, 0, 2}, -1, -1}, {29, 29, {1, 0, 0}, 29, 29}, {1, 28, {1, 1, 1}, 0, 29},
      {29, 0, {1, 0, 2}, 27, 0},
  };
  for (const auto& c : cases) {
    world.map.overlay = {};
    world.map.overlay[c.i][c.j] = 1;
    scriptRolls(c.draws);
    world.updateRain();
    int marks = 0;
    for (const auto& row : world.map.overlay)
      for (int32_t cell : row) marks += cell;
    if (c.toI < 0) {
      EXPECT_EQ(marks, 0) << c.i << "," << c.j;
    } else {
      EXPECT_EQ(marks, 1) << c.i << "," << c.j;
      EXPECT_EQ(world.map.overlay[c.toI][c.toJ], 1) << c.i << "," << c.j;
    }
  }
}

TEST_F(WorldTickTest, DropsInTheLastTwoRowsEndAndOtherValuesAreNotCarried) {
  world.map.overlay[28][1] = 2;
  world.map.overlay[29][2] = 2;
  // 7 is neither a drop nor a splash mark, so the step clears it instead of carrying it on.
  world.map.overlay[10][10] = 7;
  world.updateRain();
  for (const auto& row : world.map.overlay)
    for (int32_t cell : row) EXPECT_EQ(cell, 0);
}

// ---------------------------------------------------------------------------------------------
// Footsteps and the action log

TEST_F(WorldTickTest, FootstepsFollowTheGroundAndTheCaveIsAlwaysRock) {
  world.sandSteps = {"s0", "s1", "s2"};
  world.grassSteps = {"g0", "g1", "g2"};
  world.rockSteps = {"r0", "r1", "r2"};
  const struct {
    bool cave;
    int32_t biome;
    int32_t draw;
    std::string file;
  } cases[] = {{false, 0, 1, "s1"}, {false, 1, 2, "s2"}, {false, 2, 0, "g0"}, {false, 5, 4, "g1"},
               {false, 6, 0, "dat/sounds/bfxr/walk1.wav"},   {false, -1, 0, "dat/sounds/bfxr/walk1.wav"},
               {true, 4, 2, "r2"}, {true, 9, 0, "r0"}};
  for (const auto& c : cases) {
    world.map.inCave = c.cave;
    world.bgBiome = c.biome;
    scriptRolls({c.draw});
    EXPECT_EQ(world.walkSound(), c.file) << c.cave << " " << c.biome;
    // Cleared after each case so an unused draw cannot leak into the next one.
    clearScriptedRolls();
  }
}

TEST(ActionLog, KeepsTheSixteenNewestLines) {
  std::vector<std::string> log;
  for (int n = 0; n < 20; ++n) pushMessage(log, "line " + std::to_string(n));
  ASSERT_EQ(log.size(), 16u);
  EXPECT_EQ(log.front(), "line 4");
  EXPECT_EQ(log.back(), "line 19");
}

// ---------------------------------------------------------------------------------------------
// Which chunks an update reaches

// Each chunk carries a tile that counts the updates of its chunk's tiles.
class ChunkUpdatesTest : public WorldTickTest {
 protected:
  void place(ChunkMap& layer, Position at) {
    auto chunk = std::make_shared<Chunk>();
    chunk->x = at.x;
    chunk->y = at.y;
    // A growing tile with a target far beyond any test's updates counts `growthTicks` up on each
    // update without ever becoming due, so a nonzero count shows that the chunk was updated.
    chunk->tiles[0].changesOverTime = true;
    chunk->tiles[0].growthTarget = 1 << 30;
    layer[at] = chunk;
  }
  // Collects the chunks, tagged by layer, whose counter tile has moved.
  std::set<std::pair<bool, std::pair<int32_t, int32_t>>> updated() const {
    std::set<std::pair<bool, std::pair<int32_t, int32_t>>> chunks;
    for (bool cave : {false, true})
      for (const auto& [at, chunk] : cave ? world.map.caveChunks : world.map.surfaceChunks)
        if (chunk->tiles[0].growthTicks > 0) chunks.insert({cave, {at.x, at.y}});
    return chunks;
  }
  void placeAround(ChunkMap& layer, Position centre) {
    for (Position at : {centre, Position{centre.x + 1, centre.y}, Position{centre.x - 1, centre.y},
                        Position{centre.x, centre.y + 1}, Position{centre.x, centre.y - 1}})
      place(layer, at);
  }
};

TEST_F(ChunkUpdatesTest, OnTheSurfaceTheChunkAndItsFourNeighboursInsideTheWorld) {
  const struct {
    Position here;
    std::set<std::pair<int32_t, int32_t>> expected;
  } cases[] = {
      {{250, 250}, {{250, 250}, {251, 250}, {249, 250}, {250, 251}, {250, 249}}},
      {{0, 0}, {{0, 0}, {1, 0}, {0, 1}}},
      {{499, 5}, {{499, 5}, {498, 5}, {499, 6}, {499, 4}}},
  };
  // At the world's edge, placeAround still puts chunks at -1 or 500, but the update skips them;
  // only the neighbours inside 0 to 499 are counted.
  for (const auto& c : cases) {
    world.map.surfaceChunks.clear();
    world.map.caveChunks.clear();
    world.map.chunkX = c.here.x;
    world.map.chunkY = c.here.y;
    placeAround(world.map.surfaceChunks, c.here);
    update();
    std::set<std::pair<bool, std::pair<int32_t, int32_t>>> expected;
    for (const auto& at : c.expected) expected.insert({false, at});
    EXPECT_EQ(updated(), expected) << c.here.x << ", " << c.here.y;
  }
}

TEST_F(ChunkUpdatesTest, InTheCaveOnlyTheCaveChunk) {
  world.map.surfaceChunks.clear();
  world.map.caveChunks.clear();
  placeAround(world.map.surfaceChunks, {250, 250});
  placeAround(world.map.caveChunks, {250, 250});
  world.map.inCave = true;
  // In the cave only the cave chunk at the current position is updated; neither its neighbours nor
  // any surface chunk are.
  update();
  EXPECT_EQ(updated(), (std::set<std::pair<bool, std::pair<int32_t, int32_t>>>{{true, {250, 250}}}));
}

}  // namespace
