#include "game/save_game.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/caves.h"
#include "game/data/atomic_file.h"
#include "game/rules/world.h"
#include "game/screens/title_screen.h"
#include "game/world/chunk_file.h"
#include "game/world/save_queue.h"
#include "game/world/saved_world.h"
#include "tests/caves_fixture.h"
#include "tests/world/world_test_support.h"
#include "vestrel/log.h"
#include "vestrel/vestrel.h"

namespace fs = std::filesystem;

namespace {

using caves_test::itemInFile;
using caves_test::loggedSince;
using caves_test::putItem;

Item definition(const std::string& id) { return itemRegistry.at(id); }

// A world in a state chosen to touch every part of the document: a stack that is covered in mud
// and drying, two canteens of one id (one holding water), a stick in hand with a broken-off
// durability and two saved recipes. No chunk is loaded.
void setKnownState(World& world) {
  world.player.health = 87.5f;
  world.player.thirst = 60.25f;
  world.player.hunger = 40.0f;
  world.player.x = 12;
  world.player.y = 7;
  world.map.biomeSeed = 1234;
  world.map.landSeed = 5678;
  world.map.chunkX = 251;
  world.map.chunkY = 249;
  world.map.weather = 1;
  world.hour = 21.5f;
  world.inventory.clothesColor = {0.25f, 0.5f, 0.75f};
  Item rock = definition("ROCK");
  rock.amount = 3;
  rock.coveredIn = Liquid::Mud;
  rock.ticksUntilDry = 5;
  rock.initialTickTime = 10;
  rock.durability = -1.0f;
  Item fullCanteen = definition("CANTEEN");
  fullCanteen.heldLiquid = Liquid::Water;
  fullCanteen.liquidAmount = 75.0f;
  Item emptyCanteen = definition("CANTEEN");
  world.inventory.items = {rock, fullCanteen, emptyCanteen};
  world.inventory.labels = {"Rock x 3", "Canteen", "Canteen"};
  Item stick = definition("STICK");
  stick.durability = 12.7f;
  world.inventory.equipment[EquipSlot::Weapon] = stick;
  world.recipeBook.savedRecipes = {"CAMPFIRE", "BANDAGE"};
}

// The known state with the nine chunks around chunk 250, 250 loaded.
void setKnownStateWithChunksLoaded(World& world) {
  setKnownState(world);
  world.map.chunkX = 250;
  world.map.chunkY = 250;
  world.map.setup(11, 22);
}

const SavedSettings kKnownSettings{3, 20, 25, 0.5f, 0.75f};

// The recipes that startGame loads, for worlds whose recipe book is still empty.
void addKnownRecipes(World& world) {
  world.recipeBook.recipes["CAMPFIRE"] = {{"STICK", 3}, {"ROCK", 2}};
  world.recipeBook.recipes["BANDAGE"] = {{"OLD_CLOTH", 1}};
}

class SaveGameTest : public caves_test::WorldTest {
 protected:
  void TearDown() override {
    waitForPendingSaves();
    caves_test::WorldTest::TearDown();
  }

  // The saved document of the known state.
  std::string knownDocument() const {
    World world;
    setKnownState(world);
    return serialize(buildSaveDocument(world, kKnownSettings));
  }
};

// ---------------------------------------------------------------------------------------------
// The document

TEST_F(SaveGameTest, TheDocumentOfAKnownStateHasTheseBytes) {
  const std::string expected =
      "CANTEEN {\n"
      "count : 1;\ncoveredIn : 0;\nticksUntilDry : 0;\ninitialTickTime : 0;\ndurability : -1;\n"
      "heldLiquid : 1;\nliquidAmount : 75;\n"
      "count : 1;\ncoveredIn : 0;\nticksUntilDry : 0;\ninitialTickTime : 0;\ndurability : -1;\n"
      "heldLiquid : 0;\n"
      "}\n"
      "ROCK {\n"
      "count : 3;\ncoveredIn : 5;\nticksUntilDry : 5;\ninitialTickTime : 10;\ndurability : -1;\n"
      "heldLiquid : 0;\n"
      "}\n"
      "SETTINGS {\n"
      "ySep : 3;\nxDist : 20;\nyDist : 25;\nsfxSound : 0.500000;\nmusicSound : 0.750000;\n"
      "}\n"
      "STATS {\n"
      "x_pos : 12;\ny_pos : 7;\nbiomes : 1234;\nseed : 5678;\nglobal_x : 251;\nglobal_y : 249;\n"
      "weather : 1;\n"
      "color_r : 0.250000;\ncolor_g : 0.500000;\ncolor_b : 0.750000;\nhealth : 87.500000;\n"
      "thirst : 60.250000;\nhunger : 40.000000;\ntime : 21.500000;\n"
      "items : [ROCK,CANTEEN,CANTEEN];\n"
      "savedRecipes : [BANDAGE,CAMPFIRE];\n"
      "}\n"
      "weapon {\n"
      "durability : 12;\nheldLiquid : 0;\nname : \"STICK\";\n"
      "}\n"
      "\n";
  EXPECT_EQ(knownDocument(), expected);
}

TEST_F(SaveGameTest, NothingCarriedGivesStatsAndSettingsAloneWithAnEmptyItemList) {
  World world;
  const std::string text = serialize(buildSaveDocument(world, {}));
  EXPECT_EQ(text.find("SETTINGS {"), 0u);
  EXPECT_NE(text.find("STATS {"), std::string::npos);
  EXPECT_NE(text.find("items : [];"), std::string::npos);
  EXPECT_EQ(std::count(text.begin(), text.end(), '{'), 2);
}

TEST_F(SaveGameTest, AStackOrSlotItemWithoutAnIdIsNotWritten) {
  World world;
  Item unknown;  // what a lookup that inserted a default entry used to give
  world.inventory.items = {unknown, definition("ROCK")};
  world.inventory.equipment[EquipSlot::Hat] = unknown;
  size_t logStart = vestrel::logHistory.size();
  const std::string text = serialize(buildSaveDocument(world, {}));
  EXPECT_NE(text.find("items : [ROCK];"), std::string::npos);
  EXPECT_EQ(text.find("hat {"), std::string::npos);
  EXPECT_EQ(text.find(" {\ncount"), text.find("ROCK {\ncount") + 4);
  EXPECT_EQ(loggedSince(logStart, "Not saved"), 2);
}

// ---------------------------------------------------------------------------------------------
// Saving

TEST_F(SaveGameTest, SavingWritesTheDocumentAndEveryLoadedChunkAndLeavesThemLoaded) {
  World world;
  setKnownStateWithChunksLoaded(world);
  ASSERT_EQ(world.map.surfaceChunks.size(), 9u);
  Tile* marked = world.map.tileAt(3, 4);
  marked->hasItem = true;
  marked->itemName = "ROCK";
  size_t logStart = vestrel::logHistory.size();
  ASSERT_TRUE(saveWorld(world, kKnownSettings).get());
  EXPECT_EQ(caves_test::readFile("dat/eid/save.eid"), serialize(buildSaveDocument(world, kKnownSettings)));
  for (const auto& [position, chunk] : world.map.surfaceChunks) {
    EXPECT_TRUE(fs::exists(chunkFilePath(position))) << chunkFilePath(position);
    EXPECT_EQ(chunk->tiles.size(), 900u);
  }
  EXPECT_EQ(world.map.tileAt(3, 4)->itemName, "ROCK");
  auto reread = std::make_shared<Chunk>();
  reread->loadFromFile({250, 250}, world.map.terrainFields());
  EXPECT_EQ(reread->getTile(3, 4)->itemName, "ROCK");
  // The log says what happened, in order, and the chunks come before the document.
  std::vector<std::string> lines(vestrel::logHistory.begin() + static_cast<long>(logStart), vestrel::logHistory.end());
  ASSERT_GE(lines.size(), 3u);
  EXPECT_NE(lines.front().find("Now saving..."), std::string::npos);
  EXPECT_NE(lines[lines.size() - 2].find("Wrote to file dat/eid/save.eid"), std::string::npos);
  EXPECT_NE(lines.back().find("Save complete in "), std::string::npos);
  EXPECT_NE(lines.back().find("ms."), std::string::npos);
  EXPECT_FALSE(fs::exists("dat/eid/save.eid.tmp0"));
}

TEST_F(SaveGameTest, SavingWaitsForTheChunksStillBeingWritten) {
  World world;
  world.map.setup(11, 22);
  // Held here too, to compare their files with them; the save threads only read them.
  std::vector<std::shared_ptr<Chunk>> leaving;
  for (int32_t y = 249; y <= 251; ++y) leaving.push_back(world.map.surfaceChunks.at({249, y}));
  world.map.chunkX += 1;
  world.map.updateLoadedChunks();  // the western column leaves for its save threads
  ASSERT_TRUE(saveWorld(world, {}).get());
  for (const std::shared_ptr<Chunk>& chunk : leaving) {
    std::string bytes;
    for (const Tile& tile : chunk->tiles) makeTileSave(tile).write(bytes);
    EXPECT_EQ(caves_test::readFile(chunkFilePath({chunk->x, chunk->y})), bytes) << chunk->y;
  }
}

// A save that cannot write one of its files says so, names the file and is not "complete"; the
// document that was there stays as it was.
TEST_F(SaveGameTest, AFailedSaveIsReportedAndKeepsTheLastDocument) {
  struct Case {
    const char* name;
    std::function<void(const caves_test::TempDirTest&)> block;
    const char* failedFile;
  };
  // Tests may run as root, for whom no folder is unwritable: a file or a folder stands where the
  // save has to write instead.
  const std::vector<Case> cases = {
      {"chunk folder is a file",
       [](const caves_test::TempDirTest&) { fs::remove_all("dat/map"); std::ofstream("dat/map") << "in the way"; },
       "dat/map/249_249.chunk"},
      {"document path is a folder",
       [](const caves_test::TempDirTest&) {
         fs::remove("dat/eid/save.eid");
         fs::create_directories("dat/eid/save.eid/inside");
       },
       "dat/eid/save.eid"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    fs::remove_all("dat/eid/save.eid");
    fs::remove_all("dat/map");
    World world;
    setKnownStateWithChunksLoaded(world);
    writeFile("dat/eid/save.eid", "the last good save");
    test.block(*this);
    size_t logStart = vestrel::logHistory.size();
    EXPECT_FALSE(saveWorld(world, kKnownSettings).get());
    EXPECT_EQ(loggedSince(logStart, "Save complete"), 0);
    EXPECT_EQ(loggedSince(logStart, std::string(vestrel::kRed) + "Save failed: " + test.failedFile), 1);
    if (fs::is_regular_file("dat/eid/save.eid")) {
      EXPECT_EQ(caves_test::readFile("dat/eid/save.eid"), "the last good save");
    } else {
      EXPECT_TRUE(fs::exists("dat/eid/save.eid/inside"));
    }
    for (const auto& entry : fs::directory_iterator("dat/eid"))
      EXPECT_FALSE(isTemporaryFileName(entry.path().filename().string())) << entry.path();
  }
}

// A file where the data folder should be: the save fails and says so, and the file stays.
TEST_F(SaveGameTest, ASaveWhereTheDataFolderIsAFileFailsAndLeavesTheFile) {
  World world;
  setKnownState(world);
  fs::remove_all("dat/eid");
  std::ofstream("dat/eid") << "in the way";
  size_t logStart = vestrel::logHistory.size();
  EXPECT_FALSE(saveWorld(world, kKnownSettings).get());
  EXPECT_EQ(loggedSince(logStart, "Save complete"), 0);
  EXPECT_EQ(loggedSince(logStart, std::string(vestrel::kRed) + "Save failed: dat/eid/save.eid"), 1);
  EXPECT_EQ(caves_test::readFile("dat/eid"), "in the way");
}

// ---------------------------------------------------------------------------------------------
// The save thread and its order

using namespace std::chrono_literals;

// The click's frame takes what the save needs and goes on: the files are written afterwards.
TEST_F(SaveGameTest, TheFrameDoesNotWaitForTheFilesOfItsSave) {
  World world;
  world.map.setup(11, 22);
  caves_test::HeldSaves held;
  held.releaseSoon();
  std::future<bool> saved = saveWorld(world, {});
  EXPECT_FALSE(held.wereReleased()) << "the save waited for its files";
  EXPECT_TRUE(saved.get());
  EXPECT_TRUE(held.wereReleased());
}

// The save writes the world as it was in the frame of the click, though the world goes on or
// ends (a death returns to the title, where the settings can save too) before the files are out.
TEST_F(SaveGameTest, ASaveWritesTheWorldOfItsFrameThoughTheWorldChangesOrEndsAfterIt) {
  auto world = std::make_unique<World>();
  setKnownStateWithChunksLoaded(*world);
  putItem(world->map, {250, 250}, "SAVED");
  const std::string document = serialize(buildSaveDocument(*world, kKnownSettings));
  std::future<bool> saved;
  {
    caves_test::HeldSaves held;
    saved = saveWorld(*world, kKnownSettings);
    putItem(world->map, {250, 250}, "CHANGED_AFTER_THE_CLICK");
    world->player.health = 3.0f;
    world.reset();
  }
  ASSERT_TRUE(saved.get());
  EXPECT_EQ(caves_test::readFile("dat/eid/save.eid"), document);
  EXPECT_EQ(itemInFile(Map(), {250, 250}), "SAVED");
}

// A crossing while the save is still writing: the chunks that leave the window are written after
// the save's files of them, so their files hold them as they left, not as they were saved.
TEST_F(SaveGameTest, AChunkThatLeavesDuringASaveKeepsItsNewerFile) {
  World world;
  world.map.setup(11, 22);
  std::future<bool> saved;
  {
    caves_test::HeldSaves held;
    for (int32_t y = 249; y <= 251; ++y) putItem(world.map, {251, y}, "SAVED");
    saved = saveWorld(world, {});
    for (int32_t y = 249; y <= 251; ++y) putItem(world.map, {251, y}, "LEFT_AFTER_THE_SAVE");
    world.map.chunkX -= 1;
    world.map.updateLoadedChunks();  // the eastern column leaves for its chunk saves
  }
  ASSERT_TRUE(saved.get());
  waitForPendingSaves();
  for (int32_t y = 249; y <= 251; ++y) EXPECT_EQ(itemInFile(world.map, {251, y}), "LEFT_AFTER_THE_SAVE") << y;
}

// A second save while the first is still writing comes after it, though it has less to write
// (the second world holds no chunk): the document ends as the second one took it, and the first
// save is complete before it.
TEST_F(SaveGameTest, TwoSavesInARowEndWithTheDocumentOfTheSecond) {
  World world;
  setKnownStateWithChunksLoaded(world);
  putItem(world.map, {250, 250}, "FIRST");
  World later;
  later.player.health = 12.0f;
  std::future<bool> first;
  std::future<bool> second;
  {
    caves_test::HeldSaves held;
    first = saveWorld(world, kKnownSettings);
    second = saveWorld(later, kKnownSettings);
  }
  ASSERT_TRUE(second.get());
  EXPECT_EQ(first.wait_for(0s), std::future_status::ready);
  EXPECT_TRUE(first.get());
  EXPECT_EQ(caves_test::readFile("dat/eid/save.eid"), serialize(buildSaveDocument(later, kKnownSettings)));
  EXPECT_EQ(itemInFile(world.map, {250, 250}), "FIRST");
}

// "Continue Game" right after a save (from the title's settings) reads a chunk of that save only
// once its file is written: here the chunk has no file before.
TEST_F(SaveGameTest, AChunkIsReadOnlyOnceTheSaveWritingItIsComplete) {
  World saved;
  saved.map.setup(11, 22);
  putItem(saved.map, {250, 250}, "SAVED");
  caves_test::HeldSaves held;
  std::future<bool> complete = saveWorld(saved, {});
  held.releaseSoon();
  World continued;
  continued.map.setup(11, 22);
  EXPECT_TRUE(held.wereReleased()) << "the chunk was read before its save was written";
  EXPECT_EQ(continued.map.surfaceChunks.at({250, 250})->getTile(3, 4)->itemName, "SAVED");
  EXPECT_TRUE(complete.get());
}

// "Continue Game" while a save is still writing continues that save, not the one before it.
TEST_F(SaveGameTest, ContinuingWaitsForTheSaveStillBeingWritten) {
  World saved;
  setKnownState(saved);
  caves_test::HeldSaves held;
  std::future<bool> complete = saveWorld(saved, kKnownSettings);
  held.releaseSoon();
  Caves caves;
  caves.continueGame();
  EXPECT_TRUE(held.wereReleased());
  EXPECT_EQ(caves.gameState, GameState::Playing);
  EXPECT_FLOAT_EQ(caves.world.player.health, 87.5f);
  EXPECT_TRUE(complete.get());
}

// The save at quit is complete, with its log line, when the application's shutdown returns.
TEST_F(SaveGameTest, QuittingWhilePlayingReturnsOnlyOnceTheSaveIsComplete) {
  Caves caves;
  caves.world.map.setup(11, 22);
  caves.gameState = GameState::Playing;
  caves.world.player.health = 42.0f;
  caves_test::HeldSaves held;
  held.releaseSoon();
  size_t logStart = vestrel::logHistory.size();
  caves.shutdown();
  EXPECT_TRUE(held.wereReleased());
  EXPECT_EQ(loggedSince(logStart, "Save complete in "), 1);
  EXPECT_NE(caves_test::readFile("dat/eid/save.eid").find("health : 42.000000;"), std::string::npos);
  for (const auto& [position, chunk] : caves.world.map.surfaceChunks)
    EXPECT_TRUE(fs::is_regular_file(chunkFilePath(position))) << chunkFilePath(position);
}

// ---------------------------------------------------------------------------------------------
// Continuing

TEST_F(SaveGameTest, EverySectionComesBackThroughASaveAndAContinue) {
  World saved;
  setKnownState(saved);
  ASSERT_TRUE(saveWorld(saved, kKnownSettings).get());

  std::optional<SavedGame> read = readSavedGame();
  ASSERT_TRUE(read);
  EXPECT_EQ(read->x, 12);
  EXPECT_EQ(read->y, 7);
  EXPECT_EQ(read->landSeed, 5678);
  EXPECT_EQ(read->biomeSeed, 1234);
  EXPECT_EQ(read->settings.ySep, 3);
  EXPECT_EQ(read->settings.xDist, 20);
  EXPECT_EQ(read->settings.yDist, 25);
  EXPECT_FLOAT_EQ(read->settings.sfxSound, 0.5f);
  EXPECT_FLOAT_EQ(read->settings.musicSound, 0.75f);

  World world;
  addKnownRecipes(world);
  startSavedGame(world, *read);
  EXPECT_FLOAT_EQ(world.player.health, 87.5f);
  EXPECT_FLOAT_EQ(world.player.thirst, 60.25f);
  EXPECT_FLOAT_EQ(world.player.hunger, 40.0f);
  EXPECT_EQ(world.map.chunkX, 251);
  EXPECT_EQ(world.map.chunkY, 249);
  EXPECT_EQ(world.player.x, 12);
  EXPECT_EQ(world.player.y, 7);
  EXPECT_EQ(world.map.landSeed, 5678);
  EXPECT_EQ(world.map.biomeSeed, 1234);
  EXPECT_EQ(world.map.surfaceChunks.count({251, 249}), 1u);
  EXPECT_EQ(world.map.weather, 1);
  EXPECT_FLOAT_EQ(world.hour, 21.5f);
  EXPECT_EQ(world.lastBgBiome, 6);
  EXPECT_EQ(world.inventory.clothesColor, (Rgb{0.25f, 0.5f, 0.75f}));
  EXPECT_EQ(world.recipeBook.savedRecipes, (std::set<std::string>{"BANDAGE", "CAMPFIRE"}));

  const std::vector<Item>& items = world.inventory.items;
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].id, "ROCK");
  EXPECT_EQ(items[0].amount, 3);
  EXPECT_EQ(items[0].coveredIn, Liquid::Mud);
  EXPECT_EQ(items[0].ticksUntilDry, 5);
  EXPECT_EQ(items[0].initialTickTime, 10);
  EXPECT_FLOAT_EQ(items[0].durability, -1.0f);
  // Two stacks of one id keep their own values.
  EXPECT_EQ(items[1].id, "CANTEEN");
  EXPECT_EQ(items[1].heldLiquid, Liquid::Water);
  EXPECT_FLOAT_EQ(items[1].liquidAmount, 75.0f);
  EXPECT_FLOAT_EQ(items[1].durability, -1.0f);
  EXPECT_EQ(items[2].id, "CANTEEN");
  EXPECT_EQ(items[2].heldLiquid, Liquid::None);
  EXPECT_FLOAT_EQ(items[2].liquidAmount, definition("CANTEEN").liquidAmount);
  EXPECT_FLOAT_EQ(items[2].durability, -1.0f);
  // Every line shows its stack's count.
  EXPECT_EQ(world.inventory.labels, (std::vector<std::string>{"Rock x 3", "Canteen", "Canteen"}));

  ASSERT_EQ(world.inventory.equipment.count(EquipSlot::Weapon), 1u);
  EXPECT_EQ(world.inventory.equipment.at(EquipSlot::Weapon).id, "STICK");
  EXPECT_FLOAT_EQ(world.inventory.equipment.at(EquipSlot::Weapon).durability, 12.0f);
  EXPECT_EQ(world.inventory.equipment.size(), 1u);
}

// Everything the game writes reads back: worlds played for a while in the rain from several seeds,
// carrying a stack of every item, wearing what can be worn and with every recipe saved, are saved
// and continued with no refusal, repair or skip, and come back as they were, each inventory line
// showing its stack's count.
TEST_F(SaveGameTest, EverySaveThatPlayWritesContinuesAsItWas) {
  for (int32_t seed : {3, 11, 12345}) {
    SCOPED_TRACE(seed);
    fs::remove_all("dat/map");
    fs::remove(kSaveDocumentPath);
    World world;
    world.map.chunkX = 250;
    world.map.chunkY = 250;
    testing::internal::CaptureStdout();
    world.startGame(10, 10, 0.5f, seed, seed + 1);
    testing::internal::GetCapturedStdout();
    for (const auto& [id, item] : itemRegistry) world.inventory.addItems(id, seed % 7 + 1);
    for (const auto& [id, item] : itemRegistry) {
      if (item.equipType == EquipSlot::None || world.inventory.hasEquipped(item.equipType)) continue;
      for (size_t n = 0; n < world.inventory.items.size(); ++n)
        if (world.inventory.items[n].id == id) {
          world.inventory.equip(static_cast<int32_t>(n));
          break;
        }
    }
    for (const auto& [name, recipe] : world.recipeBook.recipes) world.recipeBook.savedRecipes.insert(name);
    world.map.setWeather(1);
    for (int update = 0; update < 150; ++update) {
      vestrel::Engine::instance().deltaTimeMs = world.tickInterval;
      world.tick();
    }
    // A death sends the game to the title with health 100, and a save there keeps that.
    if (world.player.health <= 0.0f) world.player.health = 100.0f;
    ASSERT_TRUE(saveWorld(world, kKnownSettings).get());

    size_t logStart = vestrel::logHistory.size();
    std::optional<SavedGame> read = readSavedGame();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->document.malformed, "");
    World continued;
    startSavedGame(continued, *read);
    EXPECT_EQ(loggedSince(logStart, vestrel::kRed), 0);
    EXPECT_EQ(loggedSince(logStart, "Skipped"), 0);
    const std::vector<Item>& before = world.inventory.items;
    const std::vector<Item>& after = continued.inventory.items;
    ASSERT_EQ(after.size(), before.size());
    for (size_t n = 0; n < before.size(); ++n) {
      SCOPED_TRACE(before[n].id);
      EXPECT_EQ(after[n].id, before[n].id);
      EXPECT_EQ(after[n].amount, before[n].amount);
      EXPECT_EQ(after[n].coveredIn, before[n].coveredIn);
      EXPECT_EQ(after[n].ticksUntilDry, before[n].ticksUntilDry);
      EXPECT_EQ(after[n].initialTickTime, before[n].initialTickTime);
      EXPECT_EQ(after[n].heldLiquid, before[n].heldLiquid);
      EXPECT_EQ(after[n].durability, std::trunc(before[n].durability));
    }
    EXPECT_EQ(continued.inventory.labels, world.inventory.labels);
    EXPECT_EQ(continued.inventory.equipment.size(), world.inventory.equipment.size());
    for (const auto& [slot, item] : world.inventory.equipment)
      EXPECT_TRUE(continued.inventory.isEquipped(slot, item.id)) << item.id;
    EXPECT_EQ(continued.recipeBook.savedRecipes, world.recipeBook.savedRecipes);
    EXPECT_EQ(continued.map.landSeed, seed);
  }
}

// The line of a stack of four matches says so after "Continue Game", as it did before the save.
TEST_F(SaveGameTest, AfterContinueEveryInventoryLineShowsItsStacksCount) {
  World saved;
  saved.map.landSeed = 1;
  saved.map.biomeSeed = 2;
  saved.inventory.addItems("MATCH", 4);
  saved.inventory.addItems("BANDAGE", 1);
  saved.inventory.addItems("ROCK", 2);
  ASSERT_EQ(saved.inventory.labels, (std::vector<std::string>{"Match x 4", "Bandage", "Rock x 2"}));
  ASSERT_TRUE(saveWorld(saved, {}).get());
  Caves caves;
  testing::internal::CaptureStdout();
  caves.continueGame();
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(caves.gameState, GameState::Playing);
  EXPECT_EQ(caves.world.inventory.labels, saved.inventory.labels);
}

// As a player plays it in one run: a game is saved, play goes on, the player dies, and "Continue
// Game" gives back the saved player alone, which the next save writes as it was saved.
TEST_F(SaveGameTest, ContinuingAfterADeathGivesBackExactlyTheSavedPlayer) {
  Caves caves;
  testing::internal::CaptureStdout();
  startNewGame(caves);
  beginPlay(caves);
  Inventory& inventory = *caves.inventory;
  inventory.addItems("STICK", 5);
  inventory.addItems("LEATHER_HAT", 1);
  inventory.equip(3);
  caves.world.recipeBook.saveRecipe("CAMPFIRE");
  caves.player->health = 87.5f;
  caves.player->thirst = 60.25f;
  caves.player->hunger = 40.0f;
  caves.saveGame();
  waitForPendingSaves();
  const std::string savedDocument = caves_test::readFile(kSaveDocumentPath);
  ASSERT_EQ(inventory.labels, (std::vector<std::string>{"Bandage", "Match x 2", "Stick x 5"}));

  // Play goes on: more is carried and worn, another recipe saved, and the player is soaked and cold.
  inventory.addItems("ROCK", 2);
  inventory.addItems("LEATHER_BOOTS", 1);
  inventory.equip(4);
  caves.world.recipeBook.saveRecipe("BANDAGE");
  caves.player->coveredIn = Liquid::Water;
  caves.player->coveredTicks = 4;
  caves.player->coveredDuration = 20;
  caves.player->warmth = 96.0f;
  caves_test::dieOfThirstAndHunger(caves);
  ASSERT_EQ(caves.gameState, GameState::Title);

  continueSavedGame(caves);
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(caves.gameState, GameState::Playing);
  EXPECT_EQ(inventory.labels, (std::vector<std::string>{"Bandage", "Match x 2", "Stick x 5"}));
  ASSERT_EQ(inventory.items.size(), 3u);
  EXPECT_EQ(inventory.items[1].id, "MATCH");
  EXPECT_EQ(inventory.items[2].amount, 5);
  ASSERT_EQ(inventory.equipment.size(), 1u);
  EXPECT_TRUE(inventory.isEquipped(EquipSlot::Hat, "LEATHER_HAT"));
  EXPECT_FLOAT_EQ(caves.player->health, 87.5f);
  EXPECT_FLOAT_EQ(caves.player->thirst, 60.25f);
  EXPECT_FLOAT_EQ(caves.player->hunger, 40.0f);
  // What the save does not keep is as at the start of a game.
  const Player atStart;
  EXPECT_EQ(caves.player->coveredIn, atStart.coveredIn);
  EXPECT_EQ(caves.player->coveredTicks, atStart.coveredTicks);
  EXPECT_EQ(caves.player->coveredDuration, atStart.coveredDuration);
  EXPECT_FLOAT_EQ(caves.player->warmth, atStart.warmth);
  EXPECT_EQ(caves.world.recipeBook.savedRecipes, (std::set<std::string>{"CAMPFIRE"}));

  caves.saveGame();
  waitForPendingSaves();
  EXPECT_EQ(caves_test::readFile(kSaveDocumentPath), savedDocument);
}

TEST_F(SaveGameTest, AnEquippedCanteenKeepsItsWater) {
  World saved;
  Item canteen = definition("CANTEEN");
  canteen.heldLiquid = Liquid::Water;
  canteen.liquidAmount = 50.0f;
  saved.inventory.equipment[EquipSlot::Weapon] = canteen;
  saved.map.landSeed = 1;
  saved.map.biomeSeed = 2;
  ASSERT_TRUE(saveWorld(saved, {}).get());
  std::optional<SavedGame> read = readSavedGame();
  ASSERT_TRUE(read);
  World world;
  startSavedGame(world, *read);
  ASSERT_EQ(world.inventory.equipment.count(EquipSlot::Weapon), 1u);
  EXPECT_EQ(world.inventory.equipment.at(EquipSlot::Weapon).heldLiquid, Liquid::Water);
  EXPECT_FLOAT_EQ(world.inventory.equipment.at(EquipSlot::Weapon).liquidAmount, 50.0f);
}

// ---------------------------------------------------------------------------------------------
// Documents written by hand or by older versions

class HandWrittenSaveTest : public SaveGameTest {
 protected:
  // A valid document with the given sections after STATS and SETTINGS, and the given lists.
  void writeSave(const std::string& items, const std::string& recipes, const std::string& sections) {
    writeFile("dat/eid/save.eid",
              "SETTINGS {\nySep : 2;\nxDist : 15;\nyDist : 15;\nsfxSound : 1.0;\nmusicSound : 1.0;\n}\n"
              "STATS {\nx_pos : 10;\ny_pos : 10;\nbiomes : 7;\nseed : 8;\nglobal_x : 250;\nglobal_y : 250;\n"
              "weather : 0;\ncolor_r : 0.1;\ncolor_g : 0.2;\ncolor_b : 0.3;\nhealth : 100.0;\nthirst : 100.0;\n"
              "hunger : 100.0;\ntime : 6.0;\nitems : [" +
                  items + "];\nsavedRecipes : [" + recipes + "];\n}\n" + sections);
  }

  // Continues into `world`, which already wears a knife, as the world of a game that ended does.
  void continueSave() {
    std::optional<SavedGame> read = readSavedGame();
    ASSERT_TRUE(read);
    addKnownRecipes(world);
    world.inventory.equipment[EquipSlot::Weapon] = definition("KNIFE");
    startSavedGame(world, *read);
  }

  World world;
};

TEST_F(HandWrittenSaveTest, UnknownIdsSlotsAndRecipesAreSkippedWithALogLine) {
  writeSave("ROCK,NO_SUCH_ITEM,STICK", "CAMPFIRE,NO_SUCH_RECIPE",
            "NO_SUCH_ITEM {\ncount : 4;\n}\n"
            "ROCK {\ncount : 2;\ncoveredIn : 0;\nticksUntilDry : 0;\ninitialTickTime : 0;\ndurability : -1;\nheldLiquid : 0;\n}\n"
            "STICK {\ncount : 5;\ncoveredIn : 0;\nticksUntilDry : 0;\ninitialTickTime : 0;\ndurability : -1;\nheldLiquid : 0;\n}\n"
            "boots {\ndurability : 3;\nname : \"NO_SUCH_ITEM\";\n}\n"
            "hat {\ndurability : 3;\nname : \"LEATHER_BOOTS\";\n}\n"
            "weapon {\ndurability : 3;\nname : \"LEATHER_HAT\";\n}\n");
  size_t logStart = vestrel::logHistory.size();
  size_t itemsBefore = itemRegistry.size();
  continueSave();
  ASSERT_EQ(world.inventory.items.size(), 2u);
  EXPECT_EQ(world.inventory.items[0].id, "ROCK");
  EXPECT_EQ(world.inventory.items[0].amount, 2);
  EXPECT_EQ(world.inventory.items[1].id, "STICK");
  EXPECT_EQ(world.inventory.items[1].amount, 5);
  // A slot section equips only an item of its own slot, and the knife of the game before is not
  // the saved game's: nothing is worn.
  EXPECT_TRUE(world.inventory.equipment.empty());
  EXPECT_EQ(world.recipeBook.savedRecipes, (std::set<std::string>{"CAMPFIRE"}));
  EXPECT_EQ(itemRegistry.size(), itemsBefore);
  EXPECT_EQ(loggedSince(logStart, "NO_SUCH_ITEM': no item has that id"), 2);
  EXPECT_EQ(loggedSince(logStart, "it is not worn in that slot"), 2);
  EXPECT_EQ(loggedSince(logStart, "Skipped the saved recipe 'NO_SUCH_RECIPE'"), 1);
}

TEST_F(HandWrittenSaveTest, OneSectionServesEveryStackOfItsIdAndOldSlotSectionsStillRead) {
  // Three stacks but one group of values; a slot section without the liquid keys; an entry whose
  // section is missing; an entry of amount 0.
  writeSave("CANTEEN,CANTEEN,CANTEEN,STICK,ROCK", "",
            "CANTEEN {\ncount : 1;\ncoveredIn : 2;\nticksUntilDry : 7;\ninitialTickTime : 9;\ndurability : -1;\n"
            "heldLiquid : 1;\nliquidAmount : 25;\n}\n"
            "ROCK {\ncount : 0;\ncoveredIn : 0;\nticksUntilDry : 0;\ninitialTickTime : 0;\ndurability : -1;\nheldLiquid : 0;\n}\n"
            "weapon {\ndurability : 9;\nname : \"STICK\";\n}\n");
  continueSave();
  ASSERT_GE(world.inventory.items.size(), 3u);
  for (size_t n = 0; n < 3; ++n) {
    EXPECT_EQ(world.inventory.items[n].id, "CANTEEN");
    EXPECT_EQ(world.inventory.items[n].coveredIn, Liquid::Blood);
    EXPECT_EQ(world.inventory.items[n].ticksUntilDry, 7);
    EXPECT_EQ(world.inventory.items[n].heldLiquid, Liquid::Water);
    EXPECT_FLOAT_EQ(world.inventory.items[n].liquidAmount, 25.0f);
  }
  for (const Item& item : world.inventory.items) EXPECT_NE(item.id, "STICK");
  ASSERT_EQ(world.inventory.equipment.count(EquipSlot::Weapon), 1u);
  const Item& stick = world.inventory.equipment.at(EquipSlot::Weapon);
  EXPECT_EQ(stick.id, "STICK");
  EXPECT_FLOAT_EQ(stick.durability, 9.0f);
  EXPECT_EQ(stick.heldLiquid, definition("STICK").heldLiquid);
}

// A saved document's section for one stack of the id (a sound group of values, then the given
// entries, which win) or for the slot's item of that id.
std::string itemSection(EquipSlot slot, const std::string& id, const std::string& entries) {
  if (slot == EquipSlot::None)
    return id + " {\ncount : 1;\ncoveredIn : 0;\nticksUntilDry : 0;\ninitialTickTime : 0;\ndurability : -1;\n"
                "heldLiquid : 0;\n" + entries + "}\n";
  const std::string name = slot == EquipSlot::Boots ? "boots" : "weapon";
  return name + " {\n" + entries + "name : \"" + id + "\";\n}\n";
}

// A value that the rules cannot give the item is brought into range with a red line naming it;
// the stack or the slot item is kept, and sound values pass unchanged and unmentioned.
TEST_F(HandWrittenSaveTest, ImpossibleStackAndSlotValuesAreRepairedWithARedLine) {
  using Field = std::function<double(const Item&)>;
  const Field heldLiquid = [](const Item& item) { return static_cast<double>(item.heldLiquid); };
  const Field coveredIn = [](const Item& item) { return static_cast<double>(item.coveredIn); };
  const Field liquidAmount = [](const Item& item) { return item.liquidAmount; };
  const Field durability = [](const Item& item) { return item.durability; };
  const Field ticksUntilDry = [](const Item& item) { return item.ticksUntilDry; };
  const Field initialTickTime = [](const Item& item) { return item.initialTickTime; };
  struct Case {
    const char* name;
    EquipSlot slot;  // None: a carried stack
    const char* id;
    const char* entries;
    Field field;
    double expected;
    const char* repaired;  // the key the red line names; null when nothing is to be repaired
  };
  const EquipSlot carried = EquipSlot::None;
  const EquipSlot boots = EquipSlot::Boots;
  const EquipSlot weapon = EquipSlot::Weapon;
  const std::vector<Case> cases = {
      {"rock holding liquid -7", carried, "ROCK", "heldLiquid : -7;\n", heldLiquid, 0, "heldLiquid"},
      {"rock holding water", carried, "ROCK", "heldLiquid : 1;\nliquidAmount : 50;\n", liquidAmount, 0,
       "heldLiquid"},
      {"rock durability 1e30", carried, "ROCK", "durability : 1e30;\n", durability, -1, "durability"},
      {"rock durability int32 minimum", carried, "ROCK", "durability : -2147483648;\n", durability, -1, "durability"},
      {"rock covered in 9", carried, "ROCK", "coveredIn : 9;\n", coveredIn, 0, "coveredIn"},
      {"rock covered in -7", carried, "ROCK", "coveredIn : -7;\n", coveredIn, 0, "coveredIn"},
      {"stick holding water with no amount", carried, "STICK", "heldLiquid : 1;\n", heldLiquid, 0, "heldLiquid"},
      {"stick durability NaN", carried, "STICK", "durability : nan;\n", durability, 15, "durability"},
      {"stick durability above its definition's", carried, "STICK", "durability : 16;\n", durability, 15,
       "durability"},
      {"knife durability int32 minimum", carried, "KNIFE", "durability : -2147483648;\n", durability, 0, "durability"},
      {"canteen holding 1e38 of water", carried, "CANTEEN", "heldLiquid : 1;\nliquidAmount : 1e38;\n", liquidAmount,
       100, "liquidAmount"},
      {"canteen holding -50 of water", carried, "CANTEEN", "heldLiquid : 1;\nliquidAmount : -50;\n", liquidAmount, 0,
       "liquidAmount"},
      {"canteen holding 90 of water", carried, "CANTEEN", "heldLiquid : 1;\nliquidAmount : 90;\n", liquidAmount, 75,
       "liquidAmount"},
      {"canteen holding water with no amount", carried, "CANTEEN", "heldLiquid : 1;\n", liquidAmount, 0,
       "liquidAmount"},
      {"canteen holding liquid 6", carried, "CANTEEN", "heldLiquid : 6;\nliquidAmount : 25;\n", heldLiquid, 0,
       "heldLiquid"},
      {"carried boots holding water", carried, "LEATHER_BOOTS", "heldLiquid : 1;\nliquidAmount : 50;\n", heldLiquid, 0,
       "heldLiquid"},
      {"drying for int32 maximum", carried, "ROCK", "coveredIn : 1;\nticksUntilDry : 2147483647;\n", ticksUntilDry, 120,
       "ticksUntilDry"},
      {"drying -3", carried, "ROCK", "ticksUntilDry : -3;\n", ticksUntilDry, 0, "ticksUntilDry"},
      {"drying started at -5", carried, "ROCK", "initialTickTime : -5;\n", initialTickTime, 0, "initialTickTime"},
      {"drying longer than it started", carried, "ROCK", "coveredIn : 1;\nticksUntilDry : 50;\ninitialTickTime : 20;\n",
       initialTickTime, 50, "initialTickTime"},
      {"worn boots holding water", boots, "LEATHER_BOOTS", "durability : -1;\nheldLiquid : 1;\nliquidAmount : 50;\n",
       heldLiquid, 0, "heldLiquid"},
      {"worn boots durability 3", boots, "LEATHER_BOOTS", "durability : 3;\n", durability, -1, "durability"},
      {"wielded stick durability int32 minimum", weapon, "STICK", "durability : -2147483648;\n", durability, 0,
       "durability"},
      {"wielded stick durability 99999", weapon, "STICK", "durability : 99999;\n", durability, 15, "durability"},
      {"wielded canteen holding 1e38 of water", weapon, "CANTEEN",
       "durability : -1;\nheldLiquid : 1;\nliquidAmount : 1e38;\n", liquidAmount, 100, "liquidAmount"},
      {"wielded canteen holding liquid -7", weapon, "CANTEEN", "durability : -1;\nheldLiquid : -7;\n", heldLiquid, 0,
       "heldLiquid"},
      // What the rules do give passes as it is.
      {"canteen emptied by pouring", carried, "CANTEEN", "heldLiquid : 1;\nliquidAmount : 0;\n", liquidAmount, 0,
       nullptr},
      {"canteen full of mud", carried, "CANTEEN", "heldLiquid : 5;\nliquidAmount : 100;\n", heldLiquid, 5, nullptr},
      {"knife worn to 0", carried, "KNIFE", "durability : 0;\n", durability, 0, nullptr},
      {"knife at -1", carried, "KNIFE", "durability : -1;\n", durability, -1, nullptr},
      {"knife new", carried, "KNIFE", "durability : 40;\n", durability, 40, nullptr},
      {"drying from the start", carried, "ROCK", "coveredIn : 2;\nticksUntilDry : 120;\ninitialTickTime : 120;\n",
       ticksUntilDry, 120, nullptr},
      {"wielded stick durability 12", weapon, "STICK", "durability : 12;\n", durability, 12, nullptr},
  };
  const std::string repairLine = std::string(vestrel::kRed) + "Repaired the saved ";
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    writeSave(test.slot == carried ? test.id : "", "", itemSection(test.slot, test.id, test.entries));
    size_t logStart = vestrel::logHistory.size();
    std::optional<SavedGame> read = readSavedGame();
    ASSERT_TRUE(read);
    Inventory inventory;
    inventory.loadFromSave(read->stats, read->document);
    const std::vector<Item>& found = test.slot == carried ? inventory.items : read->equipment;
    EXPECT_EQ(found.size(), 1u);
    if (found.size() != 1) continue;
    EXPECT_EQ(found[0].id, test.id);
    EXPECT_DOUBLE_EQ(test.field(found[0]), test.expected);
    if (test.repaired) {
      EXPECT_EQ(loggedSince(logStart, repairLine, std::string(": ") + test.repaired + " "), 1);
    } else {
      EXPECT_EQ(loggedSince(logStart, repairLine), 0);
    }
  }
}

// A saved stack that cannot be carried is left out with a red line that names it; the stacks
// beside it come back.
TEST_F(HandWrittenSaveTest, AStackThatCannotBeCarriedIsSkippedWithARedLine) {
  struct Case {
    const char* name;
    const char* items;
    const char* sections;
    const char* line;
  };
  const std::string stick = itemSection(EquipSlot::None, "STICK", "");
  const std::vector<Case> cases = {
      {"count 0", "STICK,ROCK", "ROCK {\ncount : 0;\n}\n", "Skipped a saved stack of 'ROCK': its count 0 is below 1."},
      {"count -3", "STICK,ROCK", "ROCK {\ncount : -3;\n}\n", "Skipped a saved stack of 'ROCK': its count -3 is below 1."},
      {"closing brace in the id", "STICK,RO}CK", "", "Skipped a saved stack of 'RO}CK': an id holds no quote or brace."},
      {"opening brace in the id", "STICK,{ROCK", "", "Skipped a saved stack of '{ROCK': an id holds no quote or brace."},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    writeSave(test.items, "", stick + test.sections);
    size_t logStart = vestrel::logHistory.size();
    std::optional<SavedGame> read = readSavedGame();
    ASSERT_TRUE(read);
    Inventory inventory;
    inventory.loadFromSave(read->stats, read->document);
    ASSERT_EQ(inventory.items.size(), 1u);
    EXPECT_EQ(inventory.items[0].id, "STICK");
    EXPECT_EQ(inventory.labels.size(), 1u);
    EXPECT_EQ(loggedSince(logStart, std::string(vestrel::kRed) + test.line), 1);
  }
}

// ---------------------------------------------------------------------------------------------
// Saves that cannot be continued

// Replaces the value of `key` in the first line that sets it; a null value removes the line.
std::string withValue(std::string text, const std::string& key, const char* value) {
  size_t at = text.find("\n" + key + " : ");
  if (at == std::string::npos) return text;
  size_t end = text.find('\n', at + 1);
  std::string replacement = value ? "\n" + key + " : " + value + ";" : "";
  return text.replace(at, end - at, replacement);
}

class RejectedContinueTest : public SaveGameTest {
 protected:
  void SetUp() override {
    SaveGameTest::SetUp();
    writeFile("dat/map/250_250.chunk", "a chunk file of the saved world");
  }
};

TEST_F(RejectedContinueTest, AMissingDamagedOrForeignSaveKeepsTheTitleAndEveryFile) {
  struct Case {
    const char* name;
    std::function<std::string(const std::string&)> document;  // null: no document at all
    const char* why = "";  // what the red line says, after "Cannot continue: dat/eid/save.eid "
  };
  auto value = [](const char* key, const char* newValue) {
    return [=](const std::string& valid) { return withValue(valid, key, newValue); };
  };
  auto replaced = [](std::string from, std::string to) {
    return [=](const std::string& valid) {
      std::string text = valid;
      const size_t at = text.find(from);
      return at == std::string::npos ? "'" + from + "' not found" : text.replace(at, from.size(), to);
    };
  };
  const std::string nul(1, '\0');
  const std::vector<Case> cases = {
      // Not well formed: each of these used to continue as if nothing were wrong.
      {"last closing brace cut off", [](const std::string& valid) { return valid.substr(0, valid.rfind('}')); },
       "is damaged: the section weapon has no closing \"}\""},
      {"closing brace lost before a slot section", replaced("}\nweapon {", "weapon {"),
       "is damaged: line 48 holds a header inside the section STATS"},
      {"NUL byte after an entry", replaced("ticksUntilDry : 5;", "ticksUntilDry : 5;" + nul),
       "is damaged: line 19 holds a NUL byte"},
      {"NUL byte inside the seed", replaced("seed : 5678;", "seed : 56" + nul + "78;"),
       "is damaged: line 35 holds a NUL byte"},
      {"last entry of a section without its semicolon", replaced("heldLiquid : 0;\n}\nSETTINGS", "heldLiquid : 0\n}\nSETTINGS"),
       "is damaged: line 22 holds an entry not ended by \";\" in the section ROCK"},
      {"text outside every section", replaced("SETTINGS {", "saved by hand\nSETTINGS {"),
       "is damaged: line 24 holds text outside every section"},
      {"quote inside the item list", replaced("[ROCK,CANTEEN,CANTEEN]", "[ROCK,\"CANTEEN\",CANTEEN]"),
       "is damaged: line 46 holds a double quote inside a list in the section STATS"},
      {"slot name cut by a bracket", replaced("name : \"STICK\";", "name : \"ST]ICK\";"),
       "is damaged: line 52 holds a \"]\" inside a quoted text in the section weapon"},
      // A value with anything after its number.
      {"seed with letters after it", value("seed", "5678abc"), "is damaged: STATS seed has text after its number"},
      {"health with text after it", value("health", "87.5%"), "is damaged: STATS health has text after its number"},
      {"row separator 2.5", value("ySep", "2.5"), "is damaged: SETTINGS ySep has text after its number"},
      {"stack count with a word after it", value("count", "1 stick"),
       "is damaged: the section CANTEEN holds a key without its value"},
      {"stack count with letters after it", value("count", "1x"), "is damaged: CANTEEN count has text after its number"},
      {"stack durability with text after it", replaced("durability : -1;", "durability : -1.5e1x;"),
       "is damaged: CANTEEN durability has text after its number"},
      {"slot durability 12.7", replaced("durability : 12;", "durability : 12.7;"),
       "is damaged: weapon durability has text after its number"},
      {"stack count beyond int32", value("count", "99999999999"), "is damaged: CANTEEN count is no integer"},
      {"no save", nullptr},
      {"empty file", [](const std::string&) { return std::string(); }},
      {"foreign document", [](const std::string&) { return std::string("TILES {\n\"#\" : [\"#\", 1];\n}\n"); }},
      {"cut off in STATS", [](const std::string& valid) { return valid.substr(0, valid.find("STATS {") + 40); }},
      {"x_pos missing", value("x_pos", nullptr)},
      {"x_pos 30", value("x_pos", "30")},
      {"y_pos -1", value("y_pos", "-1")},
      {"global_x overflow", value("global_x", "2147483647")},
      {"global_y 500", value("global_y", "500")},
      {"global_x not a number", value("global_x", "east")},
      {"land seed -1", value("seed", "-1")},
      {"biome seed -1", value("biomes", "-1")},
      {"seed beyond int32", value("seed", "99999999999")},
      {"weather 3", value("weather", "3")},
      {"time 24", value("time", "24.000000")},
      {"time negative", value("time", "-0.5")},
      {"time NaN", value("time", "nan")},
      {"health 0", value("health", "0.000000")},
      {"health NaN", value("health", "nan")},
      {"health infinite", value("health", "inf")},
      {"thirst NaN", value("thirst", "nan")},
      {"hunger missing", value("hunger", nullptr)},
      {"colour NaN", value("color_g", "nan")},
      {"view distance of a billion", value("xDist", "1000000000")},
      {"view distance 0", value("yDist", "0")},
      {"row separator 21", value("ySep", "21")},
      {"effects volume 2", value("sfxSound", "2.000000")},
      {"music volume NaN", value("musicSound", "nan")},
  };
  World reference;
  setKnownState(reference);
  const std::string valid = serialize(buildSaveDocument(reference, kKnownSettings));
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    fs::remove("dat/eid/save.eid");
    if (test.document) writeFile("dat/eid/save.eid", test.document(valid));
    const std::string documentBefore = caves_test::readFile("dat/eid/save.eid");
    Caves caves;
    const int32_t chunkXBefore = caves.world.map.chunkX;
    size_t logStart = vestrel::logHistory.size();
    testing::internal::CaptureStdout();
    caves.continueGame();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(caves.gameState, GameState::Title);
    EXPECT_EQ(printed.find("Deleted:"), std::string::npos);
    EXPECT_EQ(loggedSince(logStart, "Cannot continue: dat/eid/save.eid"), 1);
    EXPECT_EQ(loggedSince(logStart, std::string(vestrel::kRed) + "Cannot continue: dat/eid/save.eid " + test.why), 1);
    EXPECT_EQ(caves_test::readFile("dat/map/250_250.chunk"), "a chunk file of the saved world");
    EXPECT_EQ(caves_test::readFile("dat/eid/save.eid"), documentBefore);
    EXPECT_EQ(caves.world.map.chunkX, chunkXBefore);
    EXPECT_TRUE(caves.world.inventory.items.empty());
    EXPECT_TRUE(caves.world.map.surfaceChunks.empty());
  }
}

// Something at the save's path that is no readable file keeps the title, with a red line that says
// why. Tests may run as root, who can read any file: /proc/self/mem stands for an unreadable one
// (its first bytes give an I/O error).
TEST_F(RejectedContinueTest, ASaveThatIsAFolderOrCannotBeReadKeepsTheTitleAndSaysWhy) {
  struct Case {
    const char* name;
    std::function<void()> make;
    const char* why;
  };
  const std::vector<Case> cases = {
      {"save is a folder", [] { fs::create_directories("dat/eid/save.eid/inside"); }, "is not a file"},
      {"save cannot be read", [] { fs::create_symlink("/proc/self/mem", "dat/eid/save.eid"); }, "cannot be read"},
      {"data folder is a file",
       [] {
         fs::remove_all("dat/eid");
         std::ofstream("dat/eid") << "in the way";
       },
       "does not exist"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    if (!fs::is_directory("dat/eid")) fs::remove("dat/eid");
    fs::remove_all("dat/eid/save.eid");
    fs::create_directories("dat/eid");
    test.make();
    Caves caves;
    size_t logStart = vestrel::logHistory.size();
    caves.continueGame();
    EXPECT_EQ(caves.gameState, GameState::Title);
    EXPECT_EQ(loggedSince(logStart, std::string(vestrel::kRed) + "Cannot continue: dat/eid/save.eid " + test.why + "."),
              1);
    EXPECT_EQ(caves_test::readFile("dat/map/250_250.chunk"), "a chunk file of the saved world");
    EXPECT_TRUE(caves.world.map.surfaceChunks.empty());
  }
}

// ---------------------------------------------------------------------------------------------
// Files left by kills and new worlds

TEST_F(SaveGameTest, ContinuingRemovesTheTemporaryFilesOfCutShortWrites) {
  World saved;
  saved.map.landSeed = 3;
  saved.map.biomeSeed = 4;
  ASSERT_TRUE(saveWorld(saved, {}).get());
  writeFile("dat/map/250_250.chunk.tmp17", "half a chunk");
  writeFile("dat/eid/save.eid.tmp3", "half a document");
  writeFile("dat/map/notes.tmpx", "not ours");
  Caves caves;
  caves.continueGame();
  EXPECT_EQ(caves.gameState, GameState::Playing);
  EXPECT_FALSE(fs::exists("dat/map/250_250.chunk.tmp17"));
  EXPECT_FALSE(fs::exists("dat/eid/save.eid.tmp3"));
  EXPECT_TRUE(fs::exists("dat/map/notes.tmpx"));
  EXPECT_TRUE(fs::exists("dat/eid/save.eid"));
}

TEST_F(SaveGameTest, NewGameDeletesTheSaveSoThatContinueCannotResumeTheOldWorld) {
  World world;
  world.startGame(10, 10, 0.5f, 3, 4);
  ASSERT_TRUE(saveWorld(world, {}).get());
  testing::internal::CaptureStdout();
  world.startGame(10, 10, 0.5f, -1, -1);
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(fs::exists("dat/eid/save.eid"));
  Caves caves;
  caves.continueGame();
  EXPECT_EQ(caves.gameState, GameState::Title);
}

TEST_F(SaveGameTest, ANewWorldDeletesTheSaveDocumentWithTheChunkFiles) {
  World saved;
  saved.map.landSeed = 3;
  saved.map.biomeSeed = 4;
  saved.map.setup(3, 4);
  ASSERT_TRUE(saveWorld(saved, {}).get());
  writeFile("dat/eid/save.eid.tmp5", "half a document");
  saved.map.discardChunks();
  testing::internal::CaptureStdout();
  EXPECT_TRUE(deleteSaveDocument());
  deleteMapFiles();
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(fs::exists("dat/eid/save.eid"));
  EXPECT_FALSE(fs::exists("dat/eid/save.eid.tmp5"));
  EXPECT_TRUE(fs::is_empty("dat/map"));
  EXPECT_NE(printed.find("Deleted: "), std::string::npos);
  EXPECT_TRUE(fs::exists("dat/eid/tiles.eid"));
  EXPECT_FALSE(readSavedGame());
}

// The bytes of every chunk file and of what is at the save's path (a file, or what a folder there
// holds), by path.
std::map<std::string, std::string> savedWorldFiles() {
  std::map<std::string, std::string> files;
  for (const char* root : {"dat/map", kSaveDocumentPath}) {
    if (fs::is_regular_file(root)) files[root] = caves_test::readFile(root);
    if (!fs::is_directory(root)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root))
      if (entry.is_regular_file()) files[entry.path().string()] = caves_test::readFile(entry.path());
  }
  return files;
}

// "New Game" while the old save cannot be removed: the title stays, a red line says why, and the
// old world is left whole, its chunk files on disk and its chunks in memory.
TEST_F(SaveGameTest, NewGameThatCannotRemoveTheSaveChangesNothing) {
  struct Case {
    const char* name;
    std::function<bool()> block;  // false when this machine cannot set the case up
    std::function<void()> unblock;
  };
  const std::vector<Case> cases = {
      {"immutable save", [] { return caves_test::setImmutable(kSaveDocumentPath, true); },
       [] { caves_test::setImmutable(kSaveDocumentPath, false); }},
      {"folder with a file in it at the save's path",
       [] {
         fs::remove(kSaveDocumentPath);
         fs::create_directory(kSaveDocumentPath);
         std::ofstream(std::string(kSaveDocumentPath) + "/inside") << "kept";
         return true;
       },
       [] {}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    fs::remove_all(kSaveDocumentPath);
    fs::remove_all("dat/map");
    Caves caves;
    caves.world.map.chunkX = 250;
    caves.world.map.chunkY = 250;
    testing::internal::CaptureStdout();
    caves.world.startGame(10, 10, 0.5f, 3, 4);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(saveWorld(caves.world, {}).get());
    if (!test.block()) {
      std::cout << "Skipped the case \"" << test.name << "\": it cannot be set up here.\n";
      continue;
    }
    const std::map<std::string, std::string> filesBefore = savedWorldFiles();
    ASSERT_EQ(filesBefore.size(), 10u);
    const std::shared_ptr<Chunk> current = caves.world.map.getCurrentChunk();
    size_t logStart = vestrel::logHistory.size();
    testing::internal::CaptureStdout();
    startNewGame(caves);
    const std::string printed = testing::internal::GetCapturedStdout();
    const std::map<std::string, std::string> filesAfter = savedWorldFiles();
    test.unblock();

    EXPECT_FALSE(caves.characterCreation);
    EXPECT_EQ(caves.gameState, GameState::Title);
    EXPECT_EQ(loggedSince(logStart, std::string(vestrel::kRed) + "Could not delete the saved game dat/eid/save.eid: ",
                          "No new game was started"),
              1);
    EXPECT_EQ(printed.find("Deleted:"), std::string::npos);
    // Compared by path, so that a difference names the file rather than printing its bytes.
    EXPECT_EQ(filesAfter.size(), filesBefore.size());
    for (const auto& [path, bytes] : filesBefore) EXPECT_TRUE(filesAfter.count(path) && filesAfter.at(path) == bytes) << path;
    EXPECT_EQ(caves.world.map.getCurrentChunk(), current);
    EXPECT_EQ(caves.world.map.surfaceChunks.size(), 9u);
    EXPECT_EQ(caves.world.map.landSeed, 3);
  }
}

}  // namespace
