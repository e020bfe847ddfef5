// What the keys do in each game state. At most one key is newly pressed per frame: the engine's
// latch holds one key at a time, so the order of the tests below decides which key a frame sees.
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "game/caves.h"
#include "game/console.h"
#include "game/rules/action_log.h"
#include "game/screens/window_widgets.h"
#include "vestrel/audio.h"

namespace {

// A direction key pair: the arrow is tested first, the letter only when the arrow gave no press.
struct DirectionKeys {
  int arrow;
  int letter;
  int32_t direction;  // 1 up, 2 down, 3 left, 4 right, as stepPlayer takes it
  int32_t rowChange;
  int32_t columnChange;
};

constexpr DirectionKeys kDirectionKeys[] = {
    {GLFW_KEY_UP, GLFW_KEY_W, 1, -1, 0},
    {GLFW_KEY_DOWN, GLFW_KEY_S, 2, 1, 0},
    {GLFW_KEY_LEFT, GLFW_KEY_A, 3, 0, -1},
    {GLFW_KEY_RIGHT, GLFW_KEY_D, 4, 0, 1},
};

// A text field being edited owns the keyboard: Ctrl+A there selects its text and must not also
// walk the player. Dear ImGui reports the field of the last frame; the active item is checked as
// well, so that the frame right after a field was opened by a click counts too.
bool textFieldHasKeyboard() {
  if (!ImGui::GetCurrentContext()) return false;
  const ImGuiID active = ImGui::GetActiveID();
  return ImGui::GetIO().WantTextInput || (active != 0 && ImGui::GetInputTextState(active));
}

bool noKey(int) { return false; }

}  // namespace

void Caves::applyFrame(const std::function<bool(int)>& keyDown) {
  const std::function<bool(int)> gameKeyDown = textFieldHasKeyboard() ? noKey : keyDown;
  if (gameKeyDown(GLFW_KEY_M)) {
    if (gameState != GameState::Playing) {
      gameState = GameState::MapGenerator;
      map->setup(map->landSeed, map->biomeSeed);
      return;
    }
  } else if (gameState != GameState::Playing) {
    return;
  }
  if (player->health <= 0.0f) {
    gameState = GameState::Title;
    player->health = 100.0f;
  }
  applyPlayingKeys(keyDown, gameKeyDown);
}

// The open console keeps its own keys, typed into its field or not; every other key is a game key.
void Caves::applyPlayingKeys(const std::function<bool(int)>& consoleKeyDown,
                             const std::function<bool(int)>& keyDown) {
  if (consoleOpen) {
    if (consoleKeyDown(GLFW_KEY_ENTER)) submitConsoleLine(consoleHistory, world);
    if (!consoleHistory.empty() && consoleKeyDown(GLFW_KEY_UP)) recallConsoleLine(consoleHistory);
  }
  if ((consoleOpen ? consoleKeyDown : keyDown)(GLFW_KEY_GRAVE_ACCENT)) consoleOpen = !consoleOpen;
  if (consoleOpen) return;
  // While crafting, the C that opened the window stays latched until its own button closes it.
  if (!craftingOpen) {
    if (keyDown(GLFW_KEY_P)) debugOpen = !debugOpen;
    if (keyDown(GLFW_KEY_C)) craftingOpen = !craftingOpen;
    if (keyDown(GLFW_KEY_H)) helpOpen = !helpOpen;
    if (keyDown(GLFW_KEY_I)) equipmentOpen = !equipmentOpen;
    if (keyDown(GLFW_KEY_ESCAPE)) settingsOpen = !settingsOpen;
  }
  if (craftingOpen) return;
  world.tick();
  applyDirectionKeys(keyDown);
}

void Caves::applyDirectionKeys(const std::function<bool(int)>& keyDown) {
  for (const DirectionKeys& keys : kDirectionKeys) {
    if (!keyDown(keys.arrow) && !keyDown(keys.letter)) continue;
    if (selectingDirection) {
      selectedTile = map->getTileHere(player->x + keys.rowChange, player->y + keys.columnChange);
      selectingDirection = false;
      return;
    }
    clearSelection();
    world.stepPlayer(keys.direction);
    facing = keys.direction - 1;
    vestrel::playSound(world.walkSound());
    return;
  }
  if (keyDown(GLFW_KEY_E)) {
    pushMessage(world.actionLog, "Which direction will you interact with?");
    selectingDirection = true;
  } else if (keyDown(GLFW_KEY_F)) {
    flashlightOn = !flashlightOn;
    playSoundEffect(*this, "click");
  }
}

void Caves::clearSelection() { selectedTile = nullptr; }

void Caves::clearPlayState() {
  clearSelection();
  selectedItemName.clear();
  selectedItemIndex = 0;
  selectedContainerItemIndex = 0;
  selectedRecipe.clear();
  selectedRecipeIndex = 0;
  useMode = false;
  selectingDirection = false;
  craftingOpen = false;
}

void Caves::updateViewRanges() {
  if (world.freeView) {
    viewRows = {player->x - xDist, player->x + xDist};
    viewColumns = {player->y - yDist, player->y + yDist};
  } else {
    viewRows = {0, kChunkSize};
    viewColumns = {0, kChunkSize};
  }
}
