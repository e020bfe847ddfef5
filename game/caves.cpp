#include "game/caves.h"

#include <future>
#include <string>
#include <utility>
#include <vector>

#include "game/data/data_loading.h"
#include "game/data/file_list.h"
#include "game/screens/game_screen.h"
#include "game/screens/map_generator.h"
#include "game/screens/settings_window.h"
#include "game/screens/title_screen.h"
#include "game/screens/window_layout.h"
#include "game/world/save_queue.h"
#include "game/world/unwritten_chunks.h"
#include "vestrel/vestrel.h"

namespace {

// The windows of a new screen come to the front as they appear, over the windows that a key opened
// and that stayed open across the change (a death, "Start", "Continue Game"): those are brought
// forward again, the settings last.
void bringKeyWindowsToFront(const Caves& caves, GameState drawn) {
  const bool playing = drawn == GameState::Playing;
  const std::pair<bool, const char*> windows[] = {
      {playing && caves.equipmentOpen, "Equipment"},
      {playing && caves.debugOpen, "Debug Window"},
      {playing && caves.consoleOpen, "Console"},
      {caves.settingsOpen, "Settings"},
  };
  for (const auto& [open, name] : windows)
    if (open) ImGui::SetWindowFocus(name);
}

// The last line of a run that could not put everything on disk names what the next "Continue
// Game" will not have: the files (the document, chunks) that `behind` names, and the chunks kept
// because their files could not be written whose last try, once no save is writing any more,
// fails too. Those end with the program.
void sayWhatIsLost(std::vector<std::string> behind) {
  writeUnwrittenChunks(unwrittenChunkPositions());
  for (std::string& file : unwrittenChunksNotOnDisk()) behind.push_back(std::move(file));
  forgetUnwrittenChunks();
  if (!behind.empty())
    vestrel::log("Lost: " + listedFiles(behind) + " could not be written before the game ended.", vestrel::kRed, -1);
}

}  // namespace

Caves::Caves() {
  soundEffects = {
      {"craft", "dat/sounds/craft.wav"},       {"fail", "dat/sounds/fail.wav"},
      {"collect", "dat/sounds/bckp.wav"},      {"ui_select", "dat/sounds/ui_confirm.wav"},
      {"splash", "dat/sounds/enter_water.wav"}, {"click", "dat/sounds/click.wav"},
      {"crunch", "dat/sounds/eat.wav"},        {"drink", "dat/sounds/drink.wav"},
  };
}

vestrel::WindowProperties Caves::windowProperties() {
  vestrel::WindowProperties props;
  props.moveFromTitleBarOnly = true;
  props.dockingEnabled = true;
  props.viewportsEnabled = false;
  props.fontPaths = {"dat/fonts/symbolic/symbolic_cattail_extended.ttf",
                     "dat/fonts/symbolic/symbolic_items_extended.ttf", "dat/fonts/VGA437.ttf",
                     "dat/fonts/symbolic/symbolic_mobs_extended.ttf"};
  props.fontNames = {"main", "items", "ui", "mobs"};
  props.fontSize = 16.0f;
  props.title = "Caves";
  props.width = 1340;
  props.height = 720;
  props.swapInterval = 0;
  props.clearColor[0] = 0.5f;
  props.clearColor[1] = 0.5f;
  props.clearColor[2] = 0.5f;
  props.clearColor[3] = 1.0f;
  props.useFramebuffer = false;
  return props;
}

vestrel::WindowProperties Caves::getWindowProperties() { return windowProperties(); }

void Caves::init() {
  initGame([this] {
    vestrel::Engine::instance().addScene(&scene);
    scene.createObject("Box", glm::vec2(0.0f, 0.0f), glm::vec2(1.0f, 1.0f), "res/plank.png");
    box = scene.getObject("Box");
  });
  loadWindowLayout();
}

void Caves::initGame(const std::function<void()>& withWindow) {
  // The loaders fill the registries on their threads; nothing here reads them.
  loadGameData(world.itemSprites, world.tileGlyphs, [&] {
    if (withWindow) withWindow();
    setInterfaceDefaults();
  });
  world.lastBgBiome = 6;  // no background colour applied yet: the first step by day applies one
  vestrel::log("Done!", vestrel::kGreen, 1326);
}

void Caves::setInterfaceDefaults() {
  gameState = GameState::Title;
  player->health = 100.0f;
  statsOpen = true;
  helpOpen = true;
  consoleOpen = false;
  equipmentOpen = false;
  world.freeView = true;
  xDist = 15;
  yDist = 15;
  // The effects volume starts full: it is saved with the game, and a stored 0 would mute a
  // continued game.
  sfxSound = 1.0f;
}

void Caves::shutdown() {
  std::future<bool> saved;
  if (gameState == GameState::Playing) saved = saveGame();
  saveWindowLayout();
  // The save, the layout and every chunk still on its way to its file are on disk before the
  // program ends.
  waitForPendingSaves();
  // A save that failed may have left the document and loaded chunks as they were on disk before;
  // nothing changes the world any more, so what is on disk is compared with it.
  std::vector<std::string> behind;
  if (saved.valid() && !saved.get()) behind = filesBehindTheGame(world, savedSettings());
  sayWhatIsLost(std::move(behind));
}

void Caves::update() { applyFrame(vestrel::getKeyDown); }

void Caves::imguiRender() {
  // The screen drawn this frame: a button of it may switch to another one for the next frame.
  const GameState drawn = gameState;
  // Before any window is declared, as Dear ImGui would write the file itself.
  writeWindowLayoutWhenAsked();
  drawSettingsWindow(*this);
  switch (drawn) {
    case GameState::Playing: drawGameScreen(*this); break;
    case GameState::Title: drawTitleScreen(*this); break;
    case GameState::MapGenerator: drawMapGenerator(*this); break;
  }
  if (drawn != screenDrawn) bringKeyWindowsToFront(*this, drawn);
  screenDrawn = drawn;
}
