#pragma once
#include <imgui.h>

#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/rules/world.h"
#include "game/save_game.h"
#include "vestrel/app.h"
#include "vestrel/graphics/game_object.h"
#include "vestrel/graphics/scene.h"

// Which screen is drawn and what the keys do.
enum class GameState : int32_t { Playing = 0, Title = 1, MapGenerator = 2 };

// The game as the engine's application: the game state, the interface flags, selections and
// settings that the screens read and write, the sound table, the scene and the World.
class Caves final : public vestrel::App {
 public:
  Caves();

  // The window, its fonts by name and the interface font size.
  static vestrel::WindowProperties windowProperties();
  vestrel::WindowProperties getWindowProperties() override;
  void init() override;
  void shutdown() override;
  void update() override;
  void imguiRender() override;
  // init without its window: the definitions load on two threads while `withWindow` (the scene)
  // runs and the interface defaults are set; then the glyphs.
  void initGame(const std::function<void()>& withWindow = {});

  // One frame of input and play, the keys read through `keyDown` (true once per press). While a
  // text field has the keyboard only the open console's own keys act.
  void applyFrame(const std::function<bool(int)>& keyDown);
  // The rows and columns the map view draws this frame: around the player with free view, else
  // the current chunk.
  void updateViewRanges();
  // Forgets the picked tile: its chunk may be about to leave memory.
  void clearSelection();
  // Forgets what the interface held of the game before, for the next one: the picked tile, stack,
  // container entry and recipe, "Use", a direction still awaited after E and an open crafting
  // window. The windows that the other keys open stay as they are.
  void clearPlayState();

  // Saves "dat/eid/save.eid" and the loaded surface chunks' files: takes them in this frame and
  // writes them on a save thread, with the chunks kept unwritten, and logs "Save complete" when
  // they are all on disk (saveWorld). The result becomes true once the game is saved.
  std::future<bool> saveGame();
  // Starts the game saved in "dat/eid/save.eid"; the title stays when it cannot be read.
  void continueGame();

  GameState gameState = GameState::Title;
  GameState screenDrawn = GameState::Title;  // the screen of the last frame drawn
  bool statsOpen = true;
  bool helpOpen = true;
  bool debugOpen = false;
  bool equipmentOpen = false;
  bool craftingOpen = false;  // while set the world does not tick
  bool consoleOpen = false;   // while set the world does not tick
  bool settingsOpen = false;
  bool useMode = false;
  bool characterCreation = false;
  bool selectingDirection = false;  // E was pressed: the next direction key picks a tile
  Tile* selectedTile = nullptr;     // a tile of a loaded chunk, shown in "Selected Block"
  bool flashlightOn = false;
  int32_t facing = 1;  // 0 up, 1 down, 2 left, 3 right
  int32_t selectedItemIndex = 0;
  std::string selectedItemName;
  std::string selectedRecipe;
  int32_t selectedRecipeIndex = 0;
  int32_t selectedContainerItemIndex = 0;
  char recipeSearch[128] = {};
  int32_t ySep = 2;   // pixels by which each map row is pulled up
  int32_t xDist = 15;  // rows shown on each side of the player with free view
  int32_t yDist = 15;  // columns shown on each side of the player with free view
  std::pair<int32_t, int32_t> viewRows = {0, 0};     // from, to (excluded)
  std::pair<int32_t, int32_t> viewColumns = {0, 0};  // from, to (excluded)
  float sfxSound = 1.0f;
  float musicSound = 1.0f;
  std::map<std::string, std::string> soundEffects;  // name to file path
  std::vector<std::string> consoleHistory;  // at most 6 lines, all different
  float newTickRate = 0.0f;  // seconds, typed into "Debug Window"
  float lastFps = 0.0f;      // frame rate read in the last frame "Debug Window" was shown
  float fpsHigh = 0.0f;      // highest frame rate seen while "Debug Window" was shown
  float fpsLow = 9999.0f;    // lowest frame rate above 0 seen while "Debug Window" was shown
  vestrel::Scene scene{"TEST"};
  std::shared_ptr<vestrel::GameObject> box;
  World world;
  Inventory* inventory = &world.inventory;
  Player* player = &world.player;
  Map* map = &world.map;

  // Scratch of the map view, kept from frame to frame so that their storage is reused.
  std::string drawGlyph;  // glyph of the tile-layer cell being drawn
  ImVec4 drawColor = ImVec4(0, 0, 0, 0);
  std::vector<ImVec2> itemCellPositions;  // the cells whose tile carries an item, in drawing order
  std::vector<Tile*> itemCellTiles;
  std::vector<std::string> itemCellGlyphs;
  std::vector<ImVec2> mobCellPositions;  // the cells of the creature layer, in drawing order
  std::vector<std::string> mobCellGlyphs;
  std::vector<ImVec4> mobCellColors;

  // The clothes colour being chosen in "Create your Character". It starts at a bright pink that
  // no ground, liquid or night background comes near, so a player who starts at once is found.
  float creationColor[3] = {1.0f, 0.1f, 0.55f};

 private:
  // The settings that a save keeps, as they are now.
  SavedSettings savedSettings() const;
  void setInterfaceDefaults();
  void applyPlayingKeys(const std::function<bool(int)>& consoleKeyDown,
                        const std::function<bool(int)>& keyDown);
  void applyDirectionKeys(const std::function<bool(int)>& keyDown);
};
