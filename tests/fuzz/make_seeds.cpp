// Writes the fuzz targets' seed inputs with the game's own writers: chunk files of generated
// chunks (one of them with a working corner of every tile rule), the same with a script of block
// actions for the round trip, saved games, and window layouts: the shipped one, one that Dear ImGui
// writes after docking, and that one with each kind of damage known. Run from the source tree (or
// with CAVES_SOURCE_DIR set): make_fuzz_seeds tests/fuzz/corpus
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/caves.h"
#include "game/data/data_loading.h"
#include "game/rules/world.h"
#include "game/save_game.h"
#include "game/world/chunk_file.h"
#include "game/world/save_queue.h"
#include "game/world/saved_world.h"
#include "tests/screens/docking_fixture.h"
#include "tests/screens/full_screen_state.h"
#include "tests/screens/headless_imgui.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr Position kHere{250, 250};

Tile& cell(World& world, int32_t x, int32_t y) { return *world.map.surfaceChunks.at(kHere)->getTile(x, y); }

void placeItem(Tile& tile, const std::string& id) {
  tile.hasItem = true;
  tile.itemName = id;
}

// In the first three rows: a campfire cooking meat, a fire in tall grass, a line of movers
// carrying a rock into a corner, a light source, a sapling about to grow, a drying puddle and a
// glowing mushroom on the ground.
constexpr int32_t kWorkshopRows = 3;

void buildWorkshop(World& world) {
  Chunk& chunk = *world.map.surfaceChunks.at(kHere);
  Tile& campfire = cell(world, 1, 5);
  placeItem(campfire, "CAMPFIRE");
  campfire.setLiquid(Liquid::Fire, false);
  Container& pot = chunk.addContainer(campfire);
  pot.addItem(itemRegistry.at("MEAT"), 2);
  pot.addItem(itemRegistry.at("STICK"), 1);
  for (int32_t y = 7; y < 11; ++y) cell(world, 2, y) = tileRegistry.at("TILE_TALLGRASS");
  cell(world, 1, 8).setLiquid(Liquid::Fire, false);
  cell(world, 1, 8).burnCount = 1;
  for (int32_t y = 12; y < 17; ++y) cell(world, 0, y) = tileRegistry.at("TILE_MOVER_RIGHT");
  cell(world, 0, 17) = tileRegistry.at("TILE_MOVER_CORNER_DOWN_RIGHT");
  placeItem(cell(world, 0, 12), "ROCK");
  cell(world, 2, 20) = tileRegistry.at("TILE_CRYSTAL");
  Tile& sapling = cell(world, 2, 25);
  sapling = tileRegistry.at("TILE_SAPLING");
  sapling.growthTarget = 3;
  cell(world, 1, 25).setLiquid(Liquid::Water, false);
  cell(world, 1, 25).liquidAge = 97;
  placeItem(cell(world, 0, 22), "GLOWING_MUSHROOM");
  for (int32_t index = 0; index < kChunkTiles; ++index) {
    chunk.tiles[index].x = index / kChunkSize;
    chunk.tiles[index].y = index % kChunkSize;
  }
}

// The workshop's rows alone, as in a file cut short: each byte the fuzzer changes lands in a
// record that is read.
void keepWorkshopRows(const World& world, const fs::path& to) {
  std::string bytes;
  const Chunk& chunk = *world.map.surfaceChunks.at(kHere);
  for (int32_t index = 0; index < kWorkshopRows * kChunkSize; ++index) makeTileSave(chunk.tiles[index]).write(bytes);
  std::ofstream(to, std::ios::binary) << bytes;
  std::printf("%s\n", to.c_str());
}

// Carrying stacks, a canteen of water and a light, boots worn, at night in the rain.
void carryThings(World& world) {
  world.inventory.addItems("ROCK", 3);
  world.inventory.addItems("OLD_CLOTH", 2);
  Item canteen = itemRegistry.at("CANTEEN");
  canteen.heldLiquid = Liquid::Water;
  canteen.liquidAmount = 50.0f;
  world.inventory.addItem(canteen);
  world.inventory.equipment[EquipSlot::Boots] = itemRegistry.at("LEATHER_BOOTS");
  world.inventory.equipment[EquipSlot::Weapon] = itemRegistry.at("LIGHTER");
  world.recipeBook.savedRecipes.insert("CAMPFIRE");
  world.hour = 21.5f;
  world.map.setWeather(1);
}

// A round trip's input: a script of the player's block actions, then a chunk file. The script
// lights two tiles, lets them burn out, lights one again on its burnt ground, drops a campfire
// on the other and lights it, then collects, builds, brings rain and drops a chest.
void keepRoundTrip(const fs::path& chunkFile, const fs::path& to) {
  constexpr uint8_t kUpdate = 0, kBurn = 1, kDropFirstStack = 2, kCollect = 3, kWall = 4, kFloor = 10,
                    kRain = 11, kDropSecondStack = 8;
  const std::vector<std::vector<uint8_t>> steps = {
      {kBurn, 5, 5}, {kBurn, 5, 6}, {kUpdate, 0, 0}, {kUpdate, 0, 0}, {kUpdate, 0, 0}, {kUpdate, 0, 0},
      {kUpdate, 0, 0}, {kUpdate, 0, 0}, {kBurn, 5, 5}, {kDropFirstStack, 5, 6}, {kBurn, 5, 6},
      {kUpdate, 0, 0}, {kUpdate, 0, 0}, {kCollect, 7, 7}, {kWall, 8, 8}, {kFloor, 8, 9}, {kRain, 0, 0},
      {kUpdate, 0, 0}, {kUpdate, 0, 0}, {kUpdate, 0, 0}, {kDropSecondStack, 9, 9}, {kCollect, 0, 12}};
  std::string bytes(1, static_cast<char>(steps.size() * 3));
  for (const std::vector<uint8_t>& step : steps)
    for (uint8_t byte : step) bytes.push_back(static_cast<char>(byte));
  std::ifstream in(chunkFile, std::ios::binary);
  bytes.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  fs::create_directories(to.parent_path());
  std::ofstream(to, std::ios::binary) << bytes;
  std::printf("%s\n", to.c_str());
}

void keep(const fs::path& from, const fs::path& to) {
  fs::create_directories(to.parent_path());
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  std::printf("%s\n", to.c_str());
}

void saveAndKeep(const World& world, const fs::path& out, const std::string& name) {
  if (!saveWorld(world, SavedSettings{}).get()) std::exit(1);
  waitForPendingSaves();
  keep(kSaveDocumentPath, out / "save" / name);
}

void keepText(const std::string& text, const fs::path& to) {
  fs::create_directories(to.parent_path());
  std::ofstream(to, std::ios::binary) << text;
  std::printf("%s\n", to.c_str());
}

// What Dear ImGui writes after the shipped layout has had Stats and Inventory docked as tabs of
// one node at the left edge of the game screen's dock space, and, with `floating`, Help Menu and
// Action Log as tabs of a floating node whose lower half holds Equipment.
std::string dockedLayout(World& world, bool floating) {
  caves_test::HeadlessImGui gui(caves_test::sourcePath(".").string());
  const std::string shipped = caves_test::readFile(caves_test::sourcePath("res/default_imgui.ini"));
  ImGui::LoadIniSettingsFromMemory(shipped.data(), shipped.size());
  Caves caves;
  caves_test::fillGameScreen(caves, *world.map.surfaceChunks.at(kHere));
  caves.equipmentOpen = true;
  const auto declare = [&] { caves.imguiRender(); };
  gui.frames(2, declare);
  gui.frame([&] {
    caves_test::dockAtTheSide(ImGuiDir_Left, 0.25f, {"Stats", "Inventory"});
    if (floating) {
      const ImGuiID node = ImGui::DockBuilderAddNode(0, ImGuiDockNodeFlags_None);
      ImGui::DockBuilderSetNodePos(node, ImVec2(700, 100));
      ImGui::DockBuilderSetNodeSize(node, ImVec2(400, 500));
      ImGuiID top = 0;
      const ImGuiID bottom = ImGui::DockBuilderSplitNode(node, ImGuiDir_Down, 0.4f, nullptr, &top);
      for (const char* window : {"Help Menu", "Action Log"}) ImGui::DockBuilderDockWindow(window, top);
      ImGui::DockBuilderDockWindow("Equipment", bottom);
      ImGui::DockBuilderFinish(node);
    }
    declare();
  });
  gui.frames(3, declare);
  return ImGui::SaveIniSettingsToMemory();
}

// The whole line of the text that holds `part`, with its line end.
std::string lineWith(const std::string& text, const std::string& part) {
  const size_t at = text.find(part);
  if (at == std::string::npos) {
    std::fprintf(stderr, "make_fuzz_seeds: no %s in the docked layout\n", part.c_str());
    std::exit(1);
  }
  const size_t start = text.rfind('\n', at) + 1;
  return text.substr(start, text.find('\n', at) + 1 - start);
}

// The text with the first `from` after `after` made `to`.
std::string edited(std::string text, const std::string& after, const std::string& from, const std::string& to) {
  const size_t at = text.find(from, text.find(after));
  if (at == std::string::npos) {
    std::fprintf(stderr, "make_fuzz_seeds: no %s after %s in the docked layout\n", from.c_str(), after.c_str());
    std::exit(1);
  }
  return text.replace(at, from.size(), to);
}

// The layout seeds: the shipped one, the docked ones, and the one docked at the left with each kind of damage
// to its tree that Dear ImGui could not have written.
void keepLayouts(World& world, const fs::path& out) {
  keep(caves_test::sourcePath("res/default_imgui.ini"), out / "layout" / "shipped.ini");
  const std::string docked = dockedLayout(world, false);
  keepText(docked, out / "layout" / "stats_and_inventory_docked_left.ini");
  keepText(dockedLayout(world, true), out / "layout" / "docked_left_and_floating.ini");
  const std::string data = "[Docking][Data]\n";
  const std::string root = lineWith(docked, "DockSpace ");
  const std::string stats = lineWith(docked, "Parent=");
  const std::string central = lineWith(docked, "CentralNode=1");
  const std::string statsId = stats.substr(stats.find("ID=") + 3, 10);
  const std::vector<std::pair<std::string, std::string>> damaged = {
      {"node_named_twice.ini", docked + data + root},
      {"split_into_one_part.ini", edited(docked, data, central, "")},
      {"nodes_in_a_node_not_split.ini", edited(docked, data, " Split=X", "")},
      {"child_before_its_parent.ini", edited(docked, data, root, "") + root},
      {"node_its_own_parent.ini", edited(docked, stats, "Parent=0x8B93E3BD", "Parent=" + statsId)},
      {"no_central_node.ini", edited(docked, data, " CentralNode=1", "")},
      {"split_node_marked_central.ini", edited(docked, data, "Split=X", "Split=X CentralNode=1")},
      {"negative_size_ref.ini", edited(docked, stats, "SizeRef=", "SizeRef=-")},
  };
  for (const auto& [name, text] : damaged) keepText(text, out / "layout" / name);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fuzz_seeds FOLDER (e.g. tests/fuzz/corpus)\n");
    return 2;
  }
  const fs::path out = fs::absolute(argv[1]);
  const fs::path scratch = fs::temp_directory_path() / "caves_fuzz_seeds";
  fs::remove_all(scratch);
  fs::create_directories(scratch / "dat");
  fs::copy(caves_test::sourcePath("dat/eid"), scratch / "dat/eid", fs::copy_options::recursive);
  fs::current_path(scratch);
  std::srand(1);
  World world;
  loadGameData(world.itemSprites, world.tileGlyphs);
  world.startGame(15, 15, 0.5f, 1234, 5678);
  saveAndKeep(world, out, "new_game.eid");
  // Three neighbours as generated: with these seeds a house on grass, a desert and a forest.
  for (Position generated : {Position{251, 250}, Position{250, 251}, Position{249, 249}}) {
    const std::string name = "generated_" + fs::path(chunkFilePath(generated)).filename().string();
    keep(chunkFilePath(generated), out / "chunk" / name);
  }
  buildWorkshop(world);
  carryThings(world);
  saveAndKeep(world, out, "night_in_the_rain.eid");
  keep(chunkFilePath(kHere), out / "chunk" / "workshop_250_250.chunk");
  keepWorkshopRows(world, out / "chunk" / "workshop_rows_cut_short.chunk");
  for (const char* name : {"workshop_250_250.chunk", "generated_251_250.chunk", "generated_249_249.chunk"})
    keepRoundTrip(out / "chunk" / name, out / "chunk_round_trip" / name);
  keepLayouts(world, out);
  fs::current_path(out);
  fs::remove_all(scratch);
  return 0;
}
