#include <gtest/gtest.h>

#include <filesystem>

#include "game/rules/dice.h"
#include "game/rules/world.h"
#include "game/world/chunk_file.h"
#include "game/world/save_queue.h"
#include "tests/world/world_test_support.h"
#include "vestrel/audio_output.h"
#include "vestrel/vestrel.h"

namespace {

namespace fs = std::filesystem;

// A world started from the shipped data and sounds, in the test's own directory.
class StartGameTest : public caves_test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    clearScriptedRolls();
    fs::copy(caves_test::sourcePath("dat/sounds"), "dat/sounds", fs::copy_options::recursive);
    fs::create_directories("dat/map");
  }

  void TearDown() override {
    waitForPendingSaves();
    for (const char* track : {"rain", "ambient_day", "ambient_cave"}) vestrel::stopTrack(track);
    WorldTest::TearDown();
  }

  void start(int32_t landSeed, int32_t biomeSeed, int32_t x = 10, int32_t y = 10) {
    testing::internal::CaptureStdout();
    world.startGame(x, y, 0.5f, landSeed, biomeSeed);
    printed = testing::internal::GetCapturedStdout();
  }

  static const vestrel::AudioTrack* track(const std::string& name) {
    return vestrel::Engine::instance().audio->findTrack(name);
  }

  World world;
  std::string printed;
};

TEST_F(StartGameTest, ANewGameStartsClearOnTheSurfaceAroundItsPosition) {
  scriptRolls({100});
  start(-1, -1, 10, 12);
  EXPECT_EQ(world.map.weather, 0);
  EXPECT_EQ(world.map.weatherTicks, 115);
  EXPECT_EQ(world.tickInterval, 500.0f);
  EXPECT_EQ(world.rainInterval, 50.0f);
  EXPECT_EQ(world.player.x, 10);
  EXPECT_EQ(world.player.y, 12);
  EXPECT_FALSE(world.map.inCave);
  EXPECT_EQ(world.actionLog.back(), "Welcome to Quelvix! Press H to open the help menu.");
  EXPECT_EQ(world.map.surfaceChunks.size(), 9u);
  EXPECT_NE(world.map.getCurrentChunk(), nullptr);
  EXPECT_GE(world.map.landSeed, 1) << "-1 asks for a drawn seed";
  EXPECT_GE(world.map.biomeSeed, 1);
  EXPECT_EQ(world.recipeBook.recipes.count("CAMPFIRE"), 1u);
  EXPECT_EQ(world.grassSteps.size(), 3u);
  EXPECT_EQ(world.rockSteps[2], "dat/sounds/movement/rock_walk3.wav");
  EXPECT_FLOAT_EQ(world.biomeColors[3][1], 0.2f);
  ASSERT_NE(track("ambient_day"), nullptr);
  EXPECT_TRUE(track("ambient_day")->isPlaying());
}

TEST_F(StartGameTest, TheFirstWeatherChangeComesAfterFifteenToSixHundredUpdates) {
  for (int32_t draw : {0, 585, 586}) {
    scriptRolls({draw});
    start(77, 88);
    EXPECT_EQ(world.map.weatherTicks, draw % 586 + 15);
  }
}

// A new world must not keep the chunks of the old one: they would be written back over the
// deleted files and come back in the new world.
TEST_F(StartGameTest, ANewWorldDeletesTheOldFilesAndForgetsTheOldChunks) {
  writeFile("dat/map/250_250.chunk", "old world");
  auto old = std::make_shared<Chunk>();
  old->tiles[0].itemName = "OLD_WORLD";
  world.map.surfaceChunks[{250, 250}] = old;
  world.map.caveChunks[{250, 250}] = std::make_shared<Chunk>();
  world.map.inCave = true;
  start(-1, -1);
  EXPECT_NE(printed.find("Deleted: "), std::string::npos);
  EXPECT_NE(world.map.surfaceChunks.at({250, 250}), old);
  EXPECT_TRUE(world.map.caveChunks.empty());
  EXPECT_FALSE(world.map.inCave);
  waitForPendingSaves();
  EXPECT_TRUE(fs::is_empty("dat/map")) << "nothing of the old world was written back";
}

TEST_F(StartGameTest, AContinuedGameKeepsItsSeedsFilesAndLoadedChunks) {
  writeFile("dat/map/900_900.chunk", "elsewhere");
  auto kept = std::make_shared<Chunk>();
  world.map.surfaceChunks[{250, 250}] = kept;
  start(77, 88, 3, 4);
  EXPECT_EQ(world.map.landSeed, 77);
  EXPECT_EQ(world.map.biomeSeed, 88);
  EXPECT_TRUE(fs::exists("dat/map/900_900.chunk"));
  EXPECT_EQ(world.map.surfaceChunks.at({250, 250}), kept);
  EXPECT_EQ(printed.find("Deleted: "), std::string::npos);
}

// Starting at the seeds of the world goes on from what the world holds: needs, carried items and
// the log stay (a continued game sets the player from its save).
TEST_F(StartGameTest, ASecondGameKeepsWhatTheFirstLeft) {
  start(77, 88);
  world.player.thirst = 40.0f;
  world.inventory.addItems("STICK", 2);
  start(77, 88);
  EXPECT_EQ(world.player.thirst, 40.0f);
  EXPECT_EQ(world.inventory.items.size(), 1u);
  ASSERT_EQ(world.actionLog.size(), 2u);
  EXPECT_EQ(world.actionLog[0], world.actionLog[1]);
}

// A new world is a new game: the player who died in the world before is not carried into it.
TEST_F(StartGameTest, ANewWorldStartsThePlayerAsAtAFirstStart) {
  start(77, 88);
  world.inventory.addItems("STICK", 5);
  world.inventory.addItems("LEATHER_HAT", 1);
  world.inventory.equip(1);
  world.recipeBook.saveRecipe("CAMPFIRE");
  world.player.coveredIn = Liquid::Mud;
  world.player.coveredDuration = 20;
  world.player.warmth = 96.0f;
  world.player.thirst = world.player.hunger = 0.0f;
  world.player.health = 1.0f;
  vestrel::Engine::instance().deltaTimeMs = world.tickInterval;
  world.tick();
  vestrel::Engine::instance().deltaTimeMs = 0.0;
  ASSERT_LE(world.player.health, 0.0f) << "thirst and hunger took the last of the health";

  start(-1, -1, 10, 12);
  const Player atStart;
  EXPECT_EQ(world.player.health, atStart.health);
  EXPECT_EQ(world.player.thirst, atStart.thirst);
  EXPECT_EQ(world.player.hunger, atStart.hunger);
  EXPECT_EQ(world.player.coveredIn, atStart.coveredIn);
  EXPECT_EQ(world.player.coveredTicks, atStart.coveredTicks);
  EXPECT_EQ(world.player.coveredDuration, atStart.coveredDuration);
  EXPECT_EQ(world.player.warmth, atStart.warmth);
  EXPECT_EQ(world.player.x, 10);
  EXPECT_EQ(world.player.y, 12);
  EXPECT_TRUE(world.inventory.items.empty());
  EXPECT_TRUE(world.inventory.labels.empty());
  EXPECT_TRUE(world.inventory.equipment.empty());
  EXPECT_TRUE(world.recipeBook.savedRecipes.empty());
}

// A death in the cave left the cave's loop playing; a new game is on the surface.
TEST_F(StartGameTest, StartingAGameStopsTheRainAndTheCaveLoop) {
  vestrel::playTrack("dat/sounds/wet-pizza-rat.mp3", "ambient_cave");
  world.map.setWeather(2);
  ASSERT_NE(track("ambient_cave"), nullptr);
  ASSERT_NE(track("rain"), nullptr);
  start(77, 88);
  EXPECT_FALSE(track("ambient_cave")->isPlaying());
  EXPECT_FALSE(track("rain")->isPlaying());
  EXPECT_EQ(world.map.weather, 0);
}

// The engine's audio of this process stays as other tests expect it (not started): the test
// plays through a started audio object of its own, put in the engine's place for its duration.
class StartedAudio {
 public:
  StartedAudio() : original(std::move(vestrel::Engine::instance().audio)) {
    vestrel::Engine::instance().audio = std::make_unique<vestrel::Audio>();
  }
  ~StartedAudio() { vestrel::Engine::instance().audio = std::move(original); }
  bool started() { return vestrel::Engine::instance().audio->start() == vestrel::kAudioStarted; }

 private:
  std::unique_ptr<vestrel::Audio> original;
};

TEST_F(StartGameTest, RainPlaysAtHalfTheMasterVolumeAndClearStopsIt) {
  StartedAudio audio;
  if (!audio.started()) GTEST_SKIP() << "no audio output in this process";
  vestrel::setMasterVolume(0.8f);
  for (int32_t weather : {1, 2}) {
    world.map.setWeather(weather);
    ASSERT_NE(track("rain"), nullptr);
    EXPECT_TRUE(track("rain")->isPlaying());
    EXPECT_FLOAT_EQ(track("rain")->volume(), 0.4f);
    world.map.setWeather(0);
    EXPECT_FALSE(track("rain")->isPlaying());
  }
}

// The whole tick over a loaded world, with every later rule it calls: a day passes.
TEST_F(StartGameTest, ADayOfUpdatesOverTheStartedWorldKeepsThePlayerInIt) {
  std::srand(5);
  start(77, 88);
  world.player.thirst = world.player.hunger = 1e6f;
  world.player.health = 1e6f;
  for (int n = 0; n < 480; ++n) {
    world.rainElapsed = world.rainInterval;
    vestrel::Engine::instance().deltaTimeMs = world.tickInterval;
    world.tick();
  }
  vestrel::Engine::instance().deltaTimeMs = 0.0;
  EXPECT_NEAR(world.hour, 6.0f, 0.1f);
  EXPECT_EQ(world.map.surfaceChunks.size(), 9u);
  EXPECT_GE(world.tickDuration, 0.0f);
}

}  // namespace
