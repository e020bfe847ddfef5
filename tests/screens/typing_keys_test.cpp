// Keys typed into a text field of a window are text, not game keys: the frame's key rules run
// with a Dear ImGui field being edited, the keys going through the engine's own latch.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/console.h"
#include "game/screens/player_windows.h"
#include "game/screens/settings_window.h"
#include "tests/screens/screen_fixture.h"
#include "vestrel/vestrel.h"

namespace {

class TypingKeysTest : public caves_test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    std::string layout = caves_test::readFile(caves_test::sourcePath("res/default_imgui.ini"));
    ImGui::LoadIniSettingsFromMemory(layout.c_str(), layout.size());
    vestrel::Engine::instance().keyLatched = false;
    addChunk();
    caves->gameState = GameState::Playing;
    caves->player->x = 10;
    caves->player->y = 10;
  }

  void declare() {
    drawSettingsWindow(*caves);
    drawConsoleWindow(*caves);
    drawDebugWindow(*caves);
  }

  // Ctrl+click `offset` pixels left of the label: a slider becomes a text field there, and a
  // number field takes the keyboard.
  void openField(const std::string& window, const std::string& label, float offset) {
    auto frame = [&] { declare(); };
    gui->frames(3, frame);
    ImVec2 at;
    ASSERT_TRUE(gui->findText(window, label, at)) << label << " in " << window;
    gui->ctrlClickAt(ImVec2(at.x - offset, at.y + 4.0f), frame);
    ASSERT_TRUE(ImGui::GetIO().WantTextInput) << label << " takes the keyboard";
  }

  // One frame of play with `key` held down, then one with it released, as the engine runs them:
  // the key rules first, then the windows.
  void press(int key) {
    vestrel::Engine& engine = vestrel::Engine::instance();
    for (int held : {key, 0}) {
      caves->applyFrame([&](int k) { return engine.latchKey(k, k == held); });
      gui->frame([&] { declare(); });
    }
  }
};

struct TextField {
  const char* window;
  const char* label;
  float offset;  // where the field is, left of its label
};

const TextField kFields[] = {
    {"Settings", "View Distance (Width)", 20.0f},
    {"Settings", "Y Separator Value", 20.0f},
    {"Debug Window", "New Tickrate", 80.0f},
};

TEST_F(TypingKeysTest, NoGameKeyActsWhileATextFieldHasTheKeyboard) {
  for (const TextField& field : kFields) {
    SCOPED_TRACE(field.label);
    // One window at a time: the shipped layout lets one open over the other.
    caves->settingsOpen = std::string(field.window) == "Settings";
    caves->debugOpen = !caves->settingsOpen;
    openField(field.window, field.label, field.offset);
    // Ctrl+A selects the field's text; A, H, the backtick and Escape are game keys elsewhere.
    ImGui::GetIO().KeyCtrl = true;
    press(GLFW_KEY_A);
    ImGui::GetIO().KeyCtrl = false;
    for (int key : {GLFW_KEY_H, GLFW_KEY_GRAVE_ACCENT, GLFW_KEY_F}) press(key);
    EXPECT_EQ(caves->player->x, 10);
    EXPECT_EQ(caves->player->y, 10);
    EXPECT_TRUE(caves->helpOpen);
    EXPECT_FALSE(caves->consoleOpen);
    EXPECT_FALSE(caves->flashlightOn);
    // Enter confirms the typed value and gives the keys back to the game.
    gui->pressKey(GLFW_KEY_ENTER, [&] { declare(); });
    gui->frame([&] { declare(); });
    press(GLFW_KEY_D);
    EXPECT_EQ(caves->player->y, 11) << "once the field is left, D walks again";
    caves->player->y = 10;
  }
}

TEST_F(TypingKeysTest, TheConsoleKeepsItsKeysWhileItsFieldIsEdited) {
  caves->consoleOpen = true;
  openField("Console", "console", 60.0f);
  std::strcpy(consoleInput, "set thirst 42");
  press(GLFW_KEY_ENTER);
  EXPECT_FLOAT_EQ(caves->player->thirst, 42.0f);
  press(GLFW_KEY_GRAVE_ACCENT);
  EXPECT_FALSE(caves->consoleOpen);
}

}  // namespace
