/*
 * Draws the title screen and carries out its buttons. New Game starts a world and opens the
 * character window. That window's Start button calls beginPlay, which hands out the kit and
 * switches gameState to Playing. Continue Game clears the selection and loads the save.
 */
#include "game/screens/title_screen.h"

#include <imgui_internal.h>

#include "game/caves.h"
#include "vestrel/vestrel.h"

namespace {

void drawTitle() {
  ImGui::Begin("title");
  // The title is the interface font drawn at three times its size.
  ImGui::GetCurrentContext()->FontSize = 48.0f;
  ImGui::TextUnformatted("Quelvix");
  // Set back to the interface size before End, so later text draws at normal size.
  ImGui::GetCurrentContext()->FontSize = 16.0f;
  ImGui::End();
}

void drawCharacterWindow(Caves& caves) {
  ImGui::Begin("Create your Character");
  // The picker writes into a four-float array; alpha is fixed at 1 and never copied back.
  float picked[4] = {caves.creationColor[0], caves.creationColor[1], caves.creationColor[2], 1.0f};
  if (ImGui::ColorPicker3("Clothes Color", picked))
    for (int i = 0; i < 3; ++i) caves.creationColor[i] = picked[i];
  // Copied into the inventory every frame the window shows, whether or not a colour was picked.
  for (int i = 0; i < 3; ++i) caves.inventory->clothesColor[static_cast<size_t>(i)] = caves.creationColor[i];
  if (ImGui::Button("Start")) beginPlay(caves);
  ImGui::End();
}

}  // namespace

void drawTitleScreen(Caves& caves) {
  // Pushed around everything the title screen draws and popped at the end.
  ImGui::PushFont(vestrel::Engine::instance().getFont("ui"));
  drawTitle();
  ImGui::Begin("Menu");
  if (caves.characterCreation) drawCharacterWindow(caves);
  if (ImGui::Button("New Game")) startNewGame(caves);
  if (ImGui::Button("Continue Game")) continueSavedGame(caves);
  ImGui::End();
  ImGui::PopFont();
}

void startNewGame(Caves& caves) {
  // A failed start returns early, leaving the play state and the title as they were.
  if (!caves.world.startGame(10, 10, 0.5f, -1, -1)) return;
  caves.clearPlayState();
  caves.characterCreation = true;
}

void beginPlay(Caves& caves) {
  caves.inventory->addItems("BANDAGE", 1);
  caves.inventory->addItems("MATCH", 1);
  caves.inventory->addItems("MATCH", 1);
  caves.gameState = GameState::Playing;
}

void continueSavedGame(Caves& caves) {
  caves.clearSelection();
  caves.continueGame();
}
