// The key rules of each game state, with scripted keys going through the engine's own latch.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/console.h"
#include "tests/caves_fixture.h"
#include "vestrel/vestrel.h"

namespace {

// Each test gets a fresh Caves from CavesTest. Keys reach it only through applyFrame, which asks
// the lambda in frameHolding whether each key is down, so the engine's latch decides what counts
// as a press.
class KeysTest : public caves_test::CavesTest {
 protected:
  void SetUp() override {
    CavesTest::SetUp();
    // The latch lives on the engine singleton and outlasts a test. Clearing it keeps a key latched
    // by an earlier test from swallowing this test's first press.
    vestrel::Engine::instance().keyLatched = false;
  }
  // A frame with `key` held down (0: none), then a frame with it released.
  void press(int key) {
    // The released frame lets the latch let go. The toggle test relies on this when it presses the
    // same key twice in a row.
    frameHolding(key);
    frameHolding(0);
  }
  void frameHolding(int held) {
    vestrel::Engine& engine = vestrel::Engine::instance();
    // latchKey hears that a key is down only when it equals held, so with held 0 every polled key
    // is reported up.
    caves->applyFrame([&](int key) { return engine.latchKey(key, key == held); });
  }
  // The player stands at (10, 10) on the added chunk, so the interaction test below expects (10,
  // 11) after E then D.
  void play() {
    addChunk();
    caves->gameState = GameState::Playing;
    caves->player->x = 10;
    caves->player->y = 10;
  }
};

TEST_F(KeysTest, StartsOnTheTitleWithTheInterfaceDefaultsAndFullEffectsVolume) {
  EXPECT_EQ(caves->gameState, GameState::Title);
  EXPECT_TRUE(caves->statsOpen && caves->helpOpen && caves->world.freeView);
  EXPECT_FALSE(caves->consoleOpen || caves->equipmentOpen || caves->craftingOpen || caves->settingsOpen);
  EXPECT_EQ(caves->xDist, 15);
  EXPECT_EQ(caves->yDist, 15);
  EXPECT_EQ(caves->ySep, 2);
  EXPECT_EQ(caves->facing, 1);
  EXPECT_EQ(caves->world.lastBgBiome, 6);
  EXPECT_FLOAT_EQ(caves->sfxSound, 1.0f);
  EXPECT_FLOAT_EQ(caves->musicSound, 1.0f);
  // Eight effects are loaded at the start; the flashlight test below removes one and expects
  // seven.
  EXPECT_EQ(caves->soundEffects.size(), 8u);
  EXPECT_EQ(caves->soundEffects.at("collect"), "dat/sounds/bckp.wav");
  EXPECT_EQ(caves_test::countLogged("Done!"), 1);
}

TEST_F(KeysTest, OnTheTitleOnlyMActsAndOpensTheMapGenerator) {
  // On the title screen, Escape, the console key, P and W leave every window shut and the state
  // unchanged.
  for (int key : {GLFW_KEY_ESCAPE, GLFW_KEY_GRAVE_ACCENT, GLFW_KEY_P, GLFW_KEY_W}) press(key);
  EXPECT_EQ(caves->gameState, GameState::Title);
  EXPECT_FALSE(caves->settingsOpen || caves->consoleOpen || caves->debugOpen);
  caves->map->landSeed = 1234;
  caves->map->biomeSeed = 5678;
  press(GLFW_KEY_M);
  EXPECT_EQ(caves->gameState, GameState::MapGenerator);
  // Nine surface chunks are built from the seeds set just above, and the seed itself is left as it
  // was.
  EXPECT_EQ(caves->map->surfaceChunks.size(), 9u) << "the generator is set up with the current seeds";
  EXPECT_EQ(caves->map->landSeed, 1234);
  // A second M does not leave the map generator.
  press(GLFW_KEY_M);
  EXPECT_EQ(caves->gameState, GameState::MapGenerator);
}

TEST_F(KeysTest, WhilePlayingMDoesNothingAndTheWindowKeysToggle) {
  play();
  press(GLFW_KEY_M);
  EXPECT_EQ(caves->gameState, GameState::Playing);
  // A member pointer per key lets one loop check every window flag: the first press must flip it
  // and the second must flip it back.
  struct Toggle {
    int key;
    bool Caves::*flag;
  };
  const Toggle toggles[] = {{GLFW_KEY_P, &Caves::debugOpen},    {GLFW_KEY_H, &Caves::helpOpen},
                            {GLFW_KEY_I, &Caves::equipmentOpen}, {GLFW_KEY_ESCAPE, &Caves::settingsOpen},
                            {GLFW_KEY_F, &Caves::flashlightOn},  {GLFW_KEY_GRAVE_ACCENT, &Caves::consoleOpen}};
  for (const Toggle& toggle : toggles) {
    SCOPED_TRACE(toggle.key);
    bool before = (*caves).*toggle.flag;
    press(toggle.key);
    EXPECT_NE((*caves).*toggle.flag, before);
    press(toggle.key);
    EXPECT_EQ((*caves).*toggle.flag, before);
  }
}

// The flashlight's click is looked up, not made: a table without it stays as it is.
TEST_F(KeysTest, TheFlashlightKeyWithoutAClickSoundAddsNoSound) {
  play();
  caves->soundEffects.erase("click");
  press(GLFW_KEY_F);
  EXPECT_TRUE(caves->flashlightOn);
  EXPECT_EQ(caves->soundEffects.count("click"), 0u);
  EXPECT_EQ(caves->soundEffects.size(), 7u);
}

TEST_F(KeysTest, WhileCraftingNoKeyActsNotEvenTheConsoleKey) {
  play();
  press(GLFW_KEY_C);
  ASSERT_TRUE(caves->craftingOpen);
  // The C that opened the window is not polled again, so it holds the latch.
  for (int key : {GLFW_KEY_GRAVE_ACCENT, GLFW_KEY_ESCAPE, GLFW_KEY_C, GLFW_KEY_F, GLFW_KEY_E}) press(key);
  EXPECT_FALSE(caves->consoleOpen || caves->settingsOpen || caves->flashlightOn || caves->selectingDirection);
  EXPECT_TRUE(caves->craftingOpen);
  // No key closes the crafting window, so the flag is cleared directly.
  caves->craftingOpen = false;  // the window's own button
  // An empty press gives the latch a frame to release the C now that keys are polled again. Only
  // after that does Escape open the settings.
  press(0);
  press(GLFW_KEY_ESCAPE);
  EXPECT_TRUE(caves->settingsOpen);
}

TEST_F(KeysTest, TheConsoleRunsTheTypedLineOnEnterAndStopsTheWorld) {
  play();
  press(GLFW_KEY_GRAVE_ACCENT);
  ASSERT_TRUE(caves->consoleOpen);
  // The console reads its line from the global consoleInput buffer. Enter runs the line and clears
  // the buffer, and Up brings the last line back.
  std::strcpy(consoleInput, "set health 42");
  press(GLFW_KEY_ENTER);
  EXPECT_FLOAT_EQ(caves->player->health, 42.0f);
  EXPECT_STREQ(consoleInput, "");
  press(GLFW_KEY_UP);
  EXPECT_STREQ(consoleInput, "set health 42");
  press(GLFW_KEY_F);
  EXPECT_FALSE(caves->flashlightOn) << "keys of play wait while the console is open";
}

TEST_F(KeysTest, DeathReturnsToTheTitleWithFullHealth) {
  play();
  caves->player->health = 0.0f;
  // The death check runs on an ordinary frame with no key held.
  press(0);
  EXPECT_EQ(caves->gameState, GameState::Title);
  EXPECT_FLOAT_EQ(caves->player->health, 100.0f);
}

TEST_F(KeysTest, EThenADirectionPicksTheNeighbouringTileAndAStepClearsIt) {
  play();
  press(GLFW_KEY_E);
  EXPECT_TRUE(caves->selectingDirection);
  EXPECT_EQ(caves->world.actionLog.back(), "Which direction will you interact with?");
  // D picks the tile one step along y from the player at (10, 10) without turning the player. An
  // arrow key then clears the pick and sets the facing.
  press(GLFW_KEY_D);
  EXPECT_FALSE(caves->selectingDirection);
  ASSERT_NE(caves->selectedTile, nullptr);
  EXPECT_EQ(caves->selectedTile->x, 10);
  EXPECT_EQ(caves->selectedTile->y, 11);
  EXPECT_EQ(caves->facing, 1) << "picking does not turn the player";
  press(GLFW_KEY_LEFT);
  EXPECT_EQ(caves->selectedTile, nullptr);
  EXPECT_EQ(caves->facing, 2);
}

TEST_F(KeysTest, EachDirectionKeySetsTheFacing) {
  play();
  // Arrow keys and WASD share the four facings: up and W give 0, S and down 1, A and left 2, right
  // and D 3. The mixed order keeps a facing left over from the previous key from passing by
  // chance.
  const std::pair<int, int32_t> keys[] = {{GLFW_KEY_UP, 0},   {GLFW_KEY_S, 1},    {GLFW_KEY_A, 2},
                                          {GLFW_KEY_RIGHT, 3}, {GLFW_KEY_W, 0},   {GLFW_KEY_DOWN, 1},
                                          {GLFW_KEY_LEFT, 2},  {GLFW_KEY_D, 3}};
  for (const auto& key : keys) {
    press(key.first);
    EXPECT_EQ(caves->facing, key.second) << key.first;
  }
}

}  // namespace
