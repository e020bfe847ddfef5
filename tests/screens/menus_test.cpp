/*
 * Drives the title screen, the settings window and the map generator through the screen fixture,
 * with windows placed by the shipped layout file. Each test checks what a click changes in the
 * game state. The title tests follow the menu flow: New Game opens character creation, Start
 * begins play, and after a death Start and New Game differ in what the next game keeps. Other
 * tests cover the interface state forgotten between games, the settings labels, slider clamping
 * and the free-view toggle. The generator's preview and the layout written on shutdown are checked
 * last.
 */
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "game/screens/map_generator.h"
#include "game/screens/settings_window.h"
#include "game/screens/title_screen.h"
#include "game/world/save_queue.h"
#include "tests/screens/screen_fixture.h"

namespace {

// The windows stand where the shipped layout puts them, as on a player's first run.
class MenusTest : public caves_test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // Loading the layout before any frame puts each window where a first run would.
    std::string layout = caves_test::readFile(caves_test::sourcePath("res/default_imgui.ini"));
    ImGui::LoadIniSettingsFromMemory(layout.c_str(), layout.size());
  }

  // Types a value into a slider with Ctrl+click, as a player can, and confirms it.
  void typeIntoSlider(const std::string& label, const std::string& value) {
    auto declare = [&] { drawSettingsWindow(*caves); };
    gui->frames(3, declare);
    ImVec2 at;
    ASSERT_TRUE(gui->findText("Settings", label, at)) << label;
    // The click lands 20 pixels left of the label and 4 below its top, on the slider beside the
    // label. Ctrl+click turns the slider into a text field, and Enter confirms the typed value.
    gui->ctrlClickAt(ImVec2(at.x - 20.0f, at.y + 4.0f), declare);
    gui->type(value, declare);
    gui->pressKey(GLFW_KEY_ENTER, declare);
  }
};

TEST_F(MenusTest, TitleShowsTheMenuAndTheCharacterWindowOnlyAfterNewGame) {
  auto declare = [&] { drawTitleScreen(*caves); };
  gui->frames(3, declare);
  EXPECT_NE(gui->drawnText("title").find("Quelvix"), std::string::npos);
  ImVec2 at;
  EXPECT_TRUE(gui->findText("Menu", "Continue Game", at));
  EXPECT_FALSE(gui->findText("Create your Character", "Start", at));
  Tile picked;
  caves->selectedTile = &picked;
  // New Game clears the picked tile and opens creation but leaves the state at Title. The creation
  // window appears only on later frames.
  ASSERT_TRUE(gui->clickText("Menu", "New Game", declare));
  EXPECT_TRUE(caves->characterCreation);
  EXPECT_EQ(caves->selectedTile, nullptr) << "no tile of the old world stays picked";
  EXPECT_EQ(caves->gameState, GameState::Title);
  gui->frames(3, declare);
  EXPECT_TRUE(gui->findText("Create your Character", "Start", at));
}

TEST_F(MenusTest, StartBeginsPlayInTheChosenColour) {
  caves->characterCreation = true;
  caves->creationColor[0] = 0.25f;
  caves->creationColor[1] = 0.5f;
  caves->creationColor[2] = 0.75f;
  auto declare = [&] { drawTitleScreen(*caves); };
  gui->frames(3, declare);
  // A few frames of the title screen already put the chosen colour on the clothes, before Start is
  // clicked.
  EXPECT_EQ(caves->inventory->clothesColor, (Rgb{0.25f, 0.5f, 0.75f}));
  ASSERT_TRUE(gui->clickText("Create your Character", "Start", declare));
  EXPECT_EQ(caves->gameState, GameState::Playing);
  // Start leaves characterCreation set.
  EXPECT_TRUE(caves->characterCreation);
}

TEST_F(MenusTest, ContinueClearsThePickedTile) {
  Tile picked;
  caves->selectedTile = &picked;
  continueSavedGame(*caves);
  EXPECT_EQ(caves->selectedTile, nullptr);
}

// After a death, "Start" goes on in the same world with the stacks kept and the kit given again;
// "New Game" then "Start" is a new game: the kit alone, nothing worn, full needs.
TEST_F(MenusTest, AfterADeathStartGoesOnAndNewGameStartsAfresh) {
  auto declare = [&] { drawTitleScreen(*caves); };
  auto click = [&](const char* window, const char* button) {
    gui->frames(3, declare);
    ASSERT_TRUE(gui->clickText(window, button, declare)) << button;
  };
  // Stdout is captured to keep the game's output out of the test log, and the text is discarded.
  testing::internal::CaptureStdout();
  click("Menu", "New Game");
  click("Create your Character", "Start");
  ASSERT_EQ(caves->gameState, GameState::Playing);
  EXPECT_EQ(caves->inventory->labels, (std::vector<std::string>{"Bandage", "Match x 2"}));
  caves->inventory->addItems("STICK", 5);
  caves->inventory->addItems("LEATHER_HAT", 1);
  // Index 3 is the hat, after the kit's two stacks and the sticks.
  caves->inventory->equip(3);
  caves->player->coveredIn = Liquid::Mud;
  caves->player->warmth = 96.0f;
  const int32_t landSeed = caves->map->landSeed;

  caves_test::dieOfThirstAndHunger(*caves);
  ASSERT_EQ(caves->gameState, GameState::Title);
  click("Create your Character", "Start");
  ASSERT_EQ(caves->gameState, GameState::Playing);
  // Start after a death keeps the stacks and the worn hat and gives the kit again, so the bandage
  // and match counts double. The unchanged land seed shows the world is the same.
  EXPECT_EQ(caves->inventory->labels, (std::vector<std::string>{"Bandage x 2", "Match x 4", "Stick x 5"}));
  EXPECT_TRUE(caves->inventory->isEquipped(EquipSlot::Hat, "LEATHER_HAT"));
  EXPECT_EQ(caves->map->landSeed, landSeed) << "the same world";

  caves_test::dieOfThirstAndHunger(*caves);
  ASSERT_EQ(caves->gameState, GameState::Title);
  click("Menu", "New Game");
  click("Create your Character", "Start");
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(caves->gameState, GameState::Playing);
  EXPECT_EQ(caves->inventory->labels, (std::vector<std::string>{"Bandage", "Match x 2"}));
  EXPECT_TRUE(caves->inventory->equipment.empty());
  // A freshly built Player holds the starting values the new game must match.
  const Player atStart;
  EXPECT_EQ(caves->player->health, atStart.health);
  EXPECT_EQ(caves->player->thirst, atStart.thirst);
  EXPECT_EQ(caves->player->hunger, atStart.hunger);
  EXPECT_EQ(caves->player->coveredIn, atStart.coveredIn);
  EXPECT_EQ(caves->player->warmth, atStart.warmth);
}

// What the interface held of the dead game (a picked stack, "Use" on, E waiting for a direction,
// the crafting window open on a recipe, a container entry picked) is not carried into the next.
TEST_F(MenusTest, ContinueOrNewGameAfterADeathForgetsWhatTheDeadGameHadPicked) {
  auto declare = [&] { drawTitleScreen(*caves); };
  for (const char* button : {"Continue Game", "New Game"}) {
    SCOPED_TRACE(button);
    testing::internal::CaptureStdout();
    // Each round starts a game, saves it and waits for the save queue, so Continue Game has a save
    // to load.
    caves->world.startGame(10, 10, 0.5f, 3, 4);
    caves->gameState = GameState::Playing;
    caves->inventory->addItems("STICK", 5);
    caves->saveGame();
    waitForPendingSaves();
    caves->selectedItemName = "Stick x 5";
    caves->selectedItemIndex = 0;
    caves->useMode = true;
    caves->selectingDirection = true;
    caves->craftingOpen = true;
    caves->selectedRecipe = "CAMPFIRE";
    caves->selectedRecipeIndex = 2;
    caves->selectedContainerItemIndex = 1;
    caves->player->health = 0.0f;
    // Health 0 makes this frame's update end the game and return to the title.
    caves->applyFrame([](int) { return false; });
    ASSERT_EQ(caves->gameState, GameState::Title);
    gui->frames(3, declare);
    ASSERT_TRUE(gui->clickText("Menu", button, declare));
    testing::internal::GetCapturedStdout();
    // Both buttons reset each selection set above to empty, 0 or false.
    EXPECT_EQ(caves->selectedItemName, "");
    EXPECT_EQ(caves->selectedItemIndex, 0);
    EXPECT_FALSE(caves->useMode);
    EXPECT_FALSE(caves->selectingDirection);
    EXPECT_FALSE(caves->craftingOpen);
    EXPECT_EQ(caves->selectedRecipe, "");
    EXPECT_EQ(caves->selectedRecipeIndex, 0);
    EXPECT_EQ(caves->selectedContainerItemIndex, 0);
  }
}

TEST_F(MenusTest, SettingsAreDrawnOnlyWhileOpen) {
  gui->frames(3, [&] { drawSettingsWindow(*caves); });
  // A closed settings window draws no glyphs.
  EXPECT_TRUE(gui->glyphs("Settings").empty());
  caves->settingsOpen = true;
  gui->frames(3, [&] { drawSettingsWindow(*caves); });
  std::string text = gui->drawnText("Settings");
  // drawnText joins glyphs without spaces, so each label is searched in that form.
  for (const char* label : {"SaveGame", "--UISettings--", "YSeparatorValue", "ViewDistance(Width)",
                            "ViewDistance(Height)", "SFXVolumeLevel", "MusicVolumeLevel",
                            "FreeViewEnabled(Experimental)"})
    EXPECT_NE(text.find(label), std::string::npos) << label;
}

TEST_F(MenusTest, TypedSliderValuesAreClampedToTheirRange) {
  caves->settingsOpen = true;
  // Each typed value lies outside its slider's range and lands on the nearest bound. The Height
  // slider stores into xDist with 40 as its top, and the Width slider into yDist with 1 as its
  // bottom. Y separator tops out at 20, and both volumes stay within 0..1.
  typeIntoSlider("View Distance (Height)", "1000000");
  EXPECT_EQ(caves->xDist, 40);
  typeIntoSlider("View Distance (Width)", "-7");
  EXPECT_EQ(caves->yDist, 1);
  typeIntoSlider("Y Separator Value", "99");
  EXPECT_EQ(caves->ySep, 20);
  typeIntoSlider("SFX Volume Level", "5");
  EXPECT_FLOAT_EQ(caves->sfxSound, 1.0f);
  typeIntoSlider("Music Volume Level", "-1");
  EXPECT_FLOAT_EQ(caves->musicSound, 0.0f);
}

TEST_F(MenusTest, FreeViewToggleIsAbsentInTheCave) {
  caves->settingsOpen = true;
  auto declare = [&] { drawSettingsWindow(*caves); };
  gui->frames(3, declare);
  bool before = caves->world.freeView;
  // Outside the cave the toggle flips freeView; once inCave is set the toggle is no longer drawn.
  ASSERT_TRUE(gui->clickText("Settings", "Free View Enabled", declare));
  EXPECT_NE(caves->world.freeView, before);
  caves->map->inCave = true;
  gui->frames(2, declare);
  ImVec2 at;
  EXPECT_FALSE(gui->findText("Settings", "Free View Enabled", at));
}

TEST_F(MenusTest, MapGeneratorPreviewsNineChunksAndMarksTheMissing) {
  // One of the nine surface chunks is removed, so its area has no tiles. The large window lets all
  // nine chunk areas be drawn.
  caves->map->setup(11, 22);
  caves->map->surfaceChunks.erase(Position{caves->map->chunkX + 1, caves->map->chunkY + 1});
  gui->frames(3, [&] {
    ImGui::SetWindowSize("Map Generator", ImVec2(2300, 2300));
    drawMapGenerator(*caves);
  });
  std::vector<caves_test::DrawnGlyph> tiles = glyphsIn("Map Generator", "main");
  int marks = count(tiles, "!");
  // The removed chunk alone yields 900 marks, and more than 7000 glyphs means the other eight were
  // drawn.
  EXPECT_GE(marks, 900) << "the chunk that is not loaded shows red marks";
  EXPECT_GT(tiles.size(), 7000u);
  ImVec2 at;
  // The generator's Generate button is drawn into the Settings window.
  EXPECT_TRUE(gui->findText("Settings", "Generate", at));
}

// The layout would otherwise be written only when Dear ImGui's timer asks for it.
TEST_F(MenusTest, ShutdownWritesTheWindowLayout) {
  gui->frames(2, [&] {
    ImGui::SetNextWindowPos(ImVec2(321, 123));
    ImGui::Begin("Help Menu");
    ImGui::End();
  });
  // Shutdown writes imgui.ini itself, and the position set two frames earlier must appear in it.
  caves->shutdown();
  std::string layout = caves_test::readFile("imgui.ini");
  EXPECT_NE(layout.find("[Window][Help Menu]\nPos=321,123"), std::string::npos) << layout;
}

}  // namespace
