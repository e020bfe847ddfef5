#include "tests/fuzz/fuzz_inputs.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "game/caves.h"
#include "game/console.h"
#include "game/rules/block_actions.h"
#include "game/rules/dice.h"
#include "game/rules/world.h"
#include "game/screens/window_layout.h"
#include "game/world/chunk_file.h"
#include "game/world/save_queue.h"
#include "game/world/saved_world.h"
#include "tests/screens/full_screen_state.h"
#include "tests/screens/headless_imgui.h"
#include "tests/test_support.h"
#include "vestrel/log.h"
#include "vestrel/vestrel.h"

namespace fs = std::filesystem;

namespace {

constexpr Position kChunkPosition{250, 250};
constexpr int kChunkUpdates = 5;

void writeInput(const std::string& path, const uint8_t* data, size_t size) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void worldUpdate(World& world) {
  vestrel::Engine::instance().deltaTimeMs = world.tickInterval;
  world.tick();
}

}  // namespace

FuzzStart::FuzzStart() : tiles(tileRegistry), tileNames(tileNamesById), items(itemRegistry), colors(itemColors) {}

void FuzzStart::begin() const {
  tileRegistry = tiles;
  tileNamesById = tileNames;
  itemRegistry = items;
  itemColors = colors;
  vestrel::logHistory.clear();
  clearScriptedRolls();
  std::srand(1);
}

namespace {

// A new start for each input: what an earlier input kept aside would pile up and slow every
// later read.
void clearChunkFolder() {
  std::error_code ignored;
  fs::remove_all("dat/map", ignored);
}

// The steps of a round trip's script.
enum class Step { update, burn, drop, collect, build, weather, count };

// What the player carries for the script's block actions.
void equipForBlockActions(World& world) {
  world.inventory.equipment[EquipSlot::Weapon] = makeItem("LIGHTER");
  for (const char* id : {"CAMPFIRE", "CHEST", "ROCK", "STICK", "MEAT"}) world.inventory.addItems(id, 20);
}

void playStep(World& world, Chunk& chunk, const uint8_t* step) {
  const uint8_t kind = step[0] % static_cast<uint8_t>(Step::count);
  const uint8_t choice = step[0] / static_cast<uint8_t>(Step::count);
  Tile& tile = chunk.tiles[tileIndex(step[1] % kChunkSize, step[2] % kChunkSize)];
  switch (static_cast<Step>(kind)) {
    case Step::update: worldUpdate(world); break;
    case Step::burn: burnTile(world, tile); break;
    case Step::drop:
      if (!world.inventory.items.empty()) {
        int32_t selected = choice % static_cast<int32_t>(world.inventory.items.size());
        dropSelectedItem(world, tile, world.inventory.items[static_cast<size_t>(selected)].name, selected);
      }
      break;
    case Step::collect: collectTile(world, tile); break;
    case Step::build: buildOnTile(world, tile, choice % 2 == 0 ? "TILE_STONE" : "TILE_STONE_FLOOR"); break;
    case Step::weather: world.map.setWeather(choice % 3); break;
    case Step::count: break;
  }
}

[[noreturn]] void roundTripFault(const std::string& what) {
  std::fprintf(stderr, "caves fuzz: the chunk as written does not read back: %s\n", what.c_str());
  std::abort();
}

// A record as a read gives it back: a temporary liquid comes back fresh, nothing else changes.
std::string recordAsReadBack(const Tile& tile) {
  TileSave record = makeTileSave(tile);
  if (record.liquid != 0 && record.liquidAge != -1) record.liquidAge = 0;
  std::string bytes;
  record.write(bytes);
  return bytes;
}

}  // namespace

void runChunkRoundTrip(const FuzzStart& start, const uint8_t* data, size_t size) {
  start.begin();
  clearChunkFolder();
  const size_t scriptSize = size == 0 ? 0 : std::min<size_t>(data[0], size - 1) / 3 * 3;
  const uint8_t* script = size == 0 ? data : data + 1;
  const size_t skipped = size == 0 ? 0 : 1 + std::min<size_t>(data[0], size - 1);
  const std::string path = chunkFilePath(kChunkPosition);
  writeInput(path, data + skipped, size - skipped);
  World world;
  world.map.chunkX = kChunkPosition.x;
  world.map.chunkY = kChunkPosition.y;
  world.map.loadChunk(kChunkPosition, path);
  equipForBlockActions(world);
  Chunk& chunk = *world.map.surfaceChunks.at(kChunkPosition);
  for (size_t at = 0; at < scriptSize; at += 3) playStep(world, chunk, script + at);
  if (!chunk.saveToFile()) return;  // nothing written, nothing to read back

  const size_t logStart = vestrel::logHistory.size();
  auto back = std::make_shared<Chunk>();
  back->loadFromFile(kChunkPosition, world.map.terrainFields());
  for (size_t n = logStart; n < vestrel::logHistory.size(); ++n) roundTripFault(vestrel::logHistory[n]);
  for (int32_t index = 0; index < kChunkTiles; ++index)
    if (recordAsReadBack(back->tiles[index]) != recordAsReadBack(chunk.tiles[index]))
      roundTripFault("record " + std::to_string(index) + " reads back different");
}

void runChunkFile(const FuzzStart& start, const uint8_t* data, size_t size) {
  start.begin();
  clearChunkFolder();
  const std::string path = chunkFilePath(kChunkPosition);
  writeInput(path, data, size);
  World world;
  world.map.chunkX = kChunkPosition.x;
  world.map.chunkY = kChunkPosition.y;
  world.map.loadChunk(kChunkPosition, path);
  for (int update = 0; update < kChunkUpdates; ++update) {
    world.updateMobs(kChunkPosition);
    world.map.updateTiles(kChunkPosition, world.player);
  }
  waitForPendingSaves();
}

void runSaveFile(const FuzzStart& start, const uint8_t* data, size_t size) {
  start.begin();
  writeInput(kSaveDocumentPath, data, size);
  Caves caves;
  caves.continueGame();
  if (caves.gameState == GameState::Playing) worldUpdate(caves.world);
  waitForPendingSaves();
}

void runConsoleLines(const FuzzStart& start, const uint8_t* data, size_t size) {
  start.begin();
  World world;
  std::vector<std::string> history;
  historyIndex = 0;
  std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
  for (std::string line; std::getline(lines, line);) {
    std::memset(consoleInput, 0, sizeof consoleInput);
    std::strncpy(consoleInput, line.c_str(), sizeof consoleInput - 1);
    submitConsoleLine(history, world);
    recallConsoleLine(history);
  }
}

namespace {

// The game screen as full as play makes it, on a chunk of plain ground, with every window open.
void fillGameScreenWithEveryWindow(Caves& caves) {
  auto chunk = std::make_shared<Chunk>();
  chunk->x = caves.map->chunkX;
  chunk->y = caves.map->chunkY;
  for (Tile& tile : chunk->tiles) tile.id = 1;
  caves.map->surfaceChunks[Position{chunk->x, chunk->y}] = chunk;
  caves_test::fillGameScreen(caves, *chunk);
  caves.equipmentOpen = caves.debugOpen = caves.consoleOpen = caves.craftingOpen = true;
  // A map of a few cells: drawing the whole view would take most of each input's time, and the
  // layout does not depend on it.
  caves.world.freeView = true;
  caves.xDist = caves.yDist = 2;
}

[[noreturn]] void layoutFault(const std::string& what, const std::string& text) {
  std::fprintf(stderr, "caves fuzz: %s:\n%s\n", what.c_str(), text.c_str());
  std::abort();
}

// Every window open on the screen lies whole on it (a node's host window counts for its tabs), and
// every docked window has at least the size a player can drag one to.
void checkEveryOpenWindowUsable(const std::string& loaded) {
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  const ImVec2 least = ImGui::GetStyle().WindowMinSize;
  const float titleBar = ImGui::GetFrameHeight();
  for (const ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
    if (!window->Active || window->Flags & (ImGuiWindowFlags_ChildWindow | ImGuiWindowFlags_Tooltip | ImGuiWindowFlags_Popup))
      continue;
    const std::string name = window->Name;
    if (window->DockIsActive && window->DockNode) {
      const ImVec2 size = window->DockNode->Size;
      if (size.x < least.x || size.y < least.y)
        layoutFault(name + " is docked in a node of " + std::to_string(size.x) + " by " + std::to_string(size.y), loaded);
      continue;  // its node's host window is checked as a window of its own
    }
    const ImVec2 pos = window->Pos;
    const float height = std::max(window->Size.y, titleBar);
    if (pos.x < 0 || pos.y < 0 || pos.x + window->Size.x > display.x || pos.y + height > display.y)
      layoutFault(name + " at " + std::to_string(pos.x) + "," + std::to_string(pos.y) + " sized " +
                      std::to_string(window->Size.x) + "," + std::to_string(window->Size.y) + " is not whole on the screen",
                  loaded);
  }
}

}  // namespace

void runWindowLayout(const FuzzStart& start, const uint8_t* data, size_t size) {
  start.begin();
  // The fonts are built once: a new atlas for every input would take most of its time.
  static const caves_test::HeadlessImGui fonts(caves_test::sourceRoot());
  static const std::string firstRun = caves_test::readFile(caves_test::sourcePath("res/default_imgui.ini"));
  caves_test::HeadlessImGui gui(fonts, ImVec2(1340, 720));
  const UsableLayout loaded = layoutForTheScreen(std::string(reinterpret_cast<const char*>(data), size), firstRun);
  // Only text that the game writes from its layout reaches Dear ImGui, and it reads as itself.
  if (layoutForTheScreen(loaded.text, firstRun).text != loaded.text)
    layoutFault("the layout the game wrote reads otherwise", loaded.text);
  handToDearImGui(loaded);

  Caves caves;
  fillGameScreenWithEveryWindow(caves);
  const auto declare = [&] { caves.imguiRender(); };
  gui.frames(3, declare);
  checkEveryOpenWindowUsable(loaded.text);
  caves.gameState = GameState::Title;
  caves.characterCreation = caves.settingsOpen = true;
  gui.frames(2, declare);
  checkEveryOpenWindowUsable(loaded.text);
  caves.gameState = GameState::Playing;
  gui.frames(2, declare);
  checkEveryOpenWindowUsable(loaded.text);

  const std::string written = ImGui::SaveIniSettingsToMemory();
  if (written.size() > kMostLayoutBytes) layoutFault("Dear ImGui wrote more than a layout the game reads", written);
  const UsableLayout back = layoutForTheScreen(written, firstRun);
  if (!back.damage.empty()) layoutFault("the layout Dear ImGui wrote is damaged (" + back.damage + ")", written);
  if (layoutForTheScreen(back.text, firstRun).text != back.text)
    layoutFault("the layout Dear ImGui wrote changes on a second reading", written);
}
