/*
 * Checks the shipped eid data as the game reads it: every file's syntax, an error-free start-up
 * load, the exact key set of each tile and item definition, unique names, ids, glyphs and sprites,
 * cross-references in tiles, recipes and loot, and the tiles, items and properties that game rules
 * name. SetUp copies dat/eid from the source tree into the test's directory, clears the four
 * global registries and the log, and reads every tile and item definition raw with readSection.
 * Tests check those raw definitions directly or compare them with what loadGameData builds from
 * the same files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/data/data_loading.h"
#include "game/data/eid.h"
#include "game/data/eid_document.h"
#include "game/data/item.h"
#include "game/data/tile.h"
#include "game/rules/world.h"
#include "tests/test_support.h"
#include "vestrel/log.h"

namespace {

namespace fs = std::filesystem;
using Names = std::set<std::string>;

// Compared for equality, so a definition that adds a key or leaves one out fails
// EveryDefinitionSetsEveryKey.
const Names kTileKeys = {"id",          "direction",       "liquid",           "collectible",
                         "replacement", "itemName",        "hasItem",          "walkable",
                         "double_size", "changesOverTime", "timedReplacement", "color",
                         "collectibleName"};
const Names kItemKeys = {"name",        "description",      "stackable",   "holdsLiquid",
                         "consumable",  "amount",           "consumeTxt",  "useTxt",
                         "equipType",   "sprite",           "durability",  "cookable",
                         "cooksInto",   "emissionDistance", "spriteColor", "effects",
                         "equipModifier"};

// Glyphs the map view draws itself in the tile font: permanent water and splash, rain, alarm,
// the tops of the three tall objects, and the blank placeholder.
const Names kReservedTileGlyphs = {"?", "a", "!", "G", "J", "Y", " "};
// Sprites that mean something else in the item font: no sprite, and an undefined item.
const Names kReservedItemSprites = {"!", "#", " "};

// One raw definition with the list file it came from, a path under dat/eid, kept for failure
// messages.
struct Definition {
  std::string file;
  EidSection section;
};

// The shipped data, copied into the test's own directory, with its definitions read raw.
class ShippedDataTest : public caves_test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    fs::create_directories("dat");
    // Copied so that loading reads relative dat/eid paths in the test's own directory, not the
    // source tree.
    fs::copy(caves_test::sourcePath("dat/eid"), "dat/eid", fs::copy_options::recursive);
    tileRegistry.clear();
    tileNamesById.clear();
    itemRegistry.clear();
    itemColors.clear();
    // The log is cleared before the raw reads below, so any red line they log also fails
    // StartUpReadTakesNoErrorPath.
    vestrel::logHistory.clear();
    tiles = readDefinitions("tiles/", "tiles/tile_lists.eid");
    items = readDefinitions("items/", "items/item_lists.eid");
  }

  void TearDown() override {
    tileRegistry.clear();
    tileNamesById.clear();
    itemRegistry.clear();
    itemColors.clear();
    TempDirTest::TearDown();
  }

  // Every definition of every list file named by the list of lists, in loading order.
  static std::vector<Definition> readDefinitions(const std::string& folder,
                                                 const std::string& lists) {
    // A static helper that returns a value cannot use ASSERT macros, so failures here are EXPECTs
    // and reading carries on.
    std::vector<Definition> definitions;
    EidSection listFiles;
    EXPECT_TRUE(readSection(lists, "LISTS", listFiles)) << lists;
    EXPECT_FALSE(listFiles.values.empty()) << lists;
    // Each key of the LISTS section is a file name under folder; its value is not read.
    for (const auto& entry : listFiles.values) {
      EidSection names;
      EXPECT_TRUE(readSection(folder + entry.first, "SECTIONS", names)) << entry.first;
      EXPECT_FALSE(names.getList("sections").empty()) << entry.first;
      for (const std::string& name : names.getList("sections")) {
        Definition definition{folder + entry.first, {}};
        readSection(definition.file, name, definition.section);
        definitions.push_back(definition);
      }
    }
    return definitions;
  }

  Names tileNames() const {
    Names names;
    for (const Definition& tile : tiles) names.insert(tile.section.name);
    return names;
  }

  Names itemIds() const {
    Names ids;
    for (const Definition& item : items) ids.insert(item.section.name);
    return ids;
  }

  // Lines carrying the red colour code, which marks error output in the log.
  std::vector<std::string> redLogLines() const {
    std::vector<std::string> lines;
    for (const std::string& line : vestrel::logHistory) {
      if (line.find(vestrel::kRed) != std::string::npos) lines.push_back(line);
    }
    return lines;
  }

  std::vector<Definition> tiles;
  std::vector<Definition> items;
};

// Code points of a UTF-8 text; an invalid sequence gives U+FFFD.
std::vector<char32_t> codePoints(const std::string& text) {
  std::vector<char32_t> points;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const int length = byte < 0x80 ? 1 : (byte >> 5) == 6 ? 2 : (byte >> 4) == 14 ? 3 : 0;
    if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) return {0xFFFD};
    char32_t point = length == 1 ? byte : byte & (length == 2 ? 0x1F : 0x0F);
    for (int k = 1; k < length; ++k) {
      point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    points.push_back(point);
    i += static_cast<std::size_t>(length);
  }
  return points;
}

// One character that the engine's fonts load: printable Latin-1, Cyrillic, or the smiley.
bool isLoadableGlyph(const std::string& glyph) {
  const std::vector<char32_t> points = codePoints(glyph);
  // Exactly one code point, so a two-character sprite or an empty string fails.
  if (points.size() != 1) return false;
  const char32_t p = points[0];
  // Printable ASCII, the printable upper half of Latin-1, the Cyrillic block with its supplement,
  // and U+263A.
  return (p >= 0x20 && p <= 0x7E) || (p >= 0xA0 && p <= 0xFF) || (p >= 0x400 && p <= 0x52F) ||
         p == 0x263A;
}

std::vector<fs::path> shippedEidFiles() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator("dat/eid")) {
    if (entry.is_regular_file() && entry.path().extension() == ".eid") {
      files.push_back(entry.path());
    }
  }
  return files;
}

TEST_F(ShippedDataTest, EveryFileIsWellFormed) {
  const std::vector<fs::path> files = shippedEidFiles();
  // At least nine files must be found, so an empty or failed copy cannot pass by checking nothing.
  ASSERT_GE(files.size(), 9u);
  for (const fs::path& path : files) {
    std::ifstream file(path);
    std::string line;
    std::string open;  // the section being read, empty outside
    std::string body;
    Names seen;
    int lineNumber = 0;
    while (std::getline(file, line)) {
      ++lineNumber;
      std::string stripped;
      // All whitespace is dropped, even inside values, for the structure checks; the body keeps
      // the raw line for tokenize.
      for (char c : line) {
        if (!std::isspace(static_cast<unsigned char>(c))) stripped += c;
      }
      const std::string where = path.string() + ":" + std::to_string(lineNumber);
      if (open.empty()) {
        if (stripped.empty()) continue;
        // ASSERT stops at the first line that is neither blank nor a header ending in {, since the
        // lines after it could not be placed.
        ASSERT_TRUE(stripped.size() > 1 && stripped.back() == '{') << where << " is no header";
        open = stripped.substr(0, stripped.size() - 1);
        // A section name repeated within one file fails here.
        EXPECT_TRUE(seen.insert(open).second) << where << " repeats section " << open;
        body.clear();
      } else if (stripped == "}") {
        const std::vector<std::string> tokens = tokenize(body);
        // Every entry is "key : value;", so the tokens pair up and end with the empty token.
        EXPECT_EQ(tokens.size() % 2, 1u) << where << " in " << open;
        EXPECT_EQ(tokens.back(), "") << where << " in " << open;
        for (std::size_t i = 0; i + 1 < tokens.size(); i += 2) {
          EXPECT_FALSE(tokens[i].empty() || std::isspace(static_cast<unsigned char>(tokens[i][0])))
              << where << " key '" << tokens[i] << "' in " << open;
        }
        open.clear();
      } else {
        // Any { in the stripped line fails, including one inside a quoted value.
        EXPECT_EQ(stripped.find('{'), std::string::npos) << where << " nests a section";
        body += line;
      }
    }
    EXPECT_TRUE(open.empty()) << path << " ends inside " << open;
    // The stricter reading that the saved game gets finds nothing wrong either.
    EidDocument document;
    // readDocument takes the path relative to dat/eid, and an empty malformed string means it
    // found nothing malformed.
    EXPECT_TRUE(readDocument(fs::relative(path, "dat/eid").string(), document)) << path;
    EXPECT_EQ(document.malformed, "") << path;
  }
}

TEST_F(ShippedDataTest, StartUpReadTakesNoErrorPath) {
  World world;
  // Counts equal to the raw definitions show that no definition was skipped or merged with another
  // under the same key.
  loadGameData(world.itemSprites, world.tileGlyphs);
  EXPECT_EQ(redLogLines(), std::vector<std::string>());
  EXPECT_EQ(tileRegistry.size(), tiles.size());
  EXPECT_EQ(itemRegistry.size(), items.size());
  EXPECT_EQ(world.itemSprites.size(), items.size());
  EXPECT_EQ(world.tileGlyphs.size(), tiles.size());
}

TEST_F(ShippedDataTest, EveryDefinitionSetsEveryKey) {
  for (const Definition& tile : tiles) {
    Names keys;
    for (const auto& entry : tile.section.values) keys.insert(entry.first);
    // Set equality: extra and missing keys both fail, with the definition and its file named.
    EXPECT_EQ(keys, kTileKeys) << tile.section.name << " in " << tile.file;
  }
  for (const Definition& item : items) {
    Names keys;
    for (const auto& entry : item.section.values) keys.insert(entry.first);
    EXPECT_EQ(keys, kItemKeys) << item.section.name << " in " << item.file;
  }
}

TEST_F(ShippedDataTest, NoTwoDefinitionsShareANameOrId) {
  std::map<std::string, int> tileNameCount;
  std::map<std::string, int> tileIdCount;
  for (const Definition& tile : tiles) {
    ++tileNameCount[tile.section.name];
    // Tile ids are compared as the text written in the file.
    ++tileIdCount[tile.section.getString("id")];
  }
  for (const auto& [name, count] : tileNameCount) EXPECT_EQ(count, 1) << name;
  for (const auto& [id, count] : tileIdCount) EXPECT_EQ(count, 1) << "tile id " << id;

  std::map<std::string, int> itemIdCount;
  for (const Definition& item : items) ++itemIdCount[item.section.name];
  for (const auto& [id, count] : itemIdCount) EXPECT_EQ(count, 1) << id;
}

TEST_F(ShippedDataTest, EveryNamedTileAndItemIsDefined) {
  const Names tileDefinitions = tileNames();
  const Names itemDefinitions = itemIds();
  for (const Definition& tile : tiles) {
    const EidSection& t = tile.section;
    // An empty replacement is allowed here; a non-empty one must name a defined tile.
    for (const std::string key : {"replacement", "timedReplacement"}) {
      if (!t.getString(key).empty()) {
        EXPECT_EQ(tileDefinitions.count(t.getString(key)), 1u) << t.name << " " << key;
      }
    }
    // A collectible tile must name both the tile left behind and the item collected; an empty name
    // is not in the set, so it fails.
    if (t.getBool("collectible")) {
      EXPECT_EQ(tileDefinitions.count(t.getString("replacement")), 1u) << t.name;
      EXPECT_EQ(itemDefinitions.count(t.getString("collectibleName")), 1u) << t.name;
    }
    if (t.getBool("changesOverTime")) {
      EXPECT_EQ(tileDefinitions.count(t.getString("timedReplacement")), 1u) << t.name;
    }
    if (t.getBool("hasItem")) {
      EXPECT_EQ(itemDefinitions.count(t.getString("itemName")), 1u) << t.name;
    }
  }
  for (const Definition& item : items) {
    const std::string cooksInto = item.section.getString("cooksInto");
    // Either condition alone is enough: a cookable item needs a defined product, and a product
    // named on an uncookable item must exist too.
    if (item.section.getBool("cookable") || !cooksInto.empty()) {
      EXPECT_EQ(itemDefinitions.count(cooksInto), 1u) << item.section.name;
    }
  }
}

TEST_F(ShippedDataTest, RecipesAndLootNameDefinedItems) {
  const Names itemDefinitions = itemIds();
  EidSection recipeList;
  // The recipe file's section list gives the recipe names, each of which must also be an item id.
  ASSERT_TRUE(readSection("items/crafting_recipes.eid", "SECTIONS", recipeList));
  const std::vector<std::string> recipes = recipeList.getList("sections");
  EXPECT_FALSE(recipes.empty());
  for (const std::string& name : recipes) {
    EXPECT_EQ(itemDefinitions.count(name), 1u) << "recipe " << name;
    EidSection recipe;
    readSection("items/crafting_recipes.eid", name, recipe);
    // The list alternates ingredient id and count, as in [STICK, 2, ROCK, 1], hence the even
    // length.
    const std::vector<std::string> parts = recipe.getList("recipe");
    ASSERT_FALSE(parts.empty()) << name;
    ASSERT_EQ(parts.size() % 2, 0u) << name;
    for (std::size_t i = 0; i < parts.size(); i += 2) {
      EXPECT_EQ(itemDefinitions.count(parts[i]), 1u) << name << " needs " << parts[i];
      int32_t count = 0;
      // parseLeadingInt reads the count, which must come out above zero.
      EXPECT_TRUE(parseLeadingInt(parts[i + 1], count) && count > 0) << name << " " << parts[i];
    }
  }
  // Only the COMMON and RARE lists of house.eid are checked.
  for (const std::string list : {"COMMON", "RARE"}) {
    EidSection loot;
    ASSERT_TRUE(readSection("loot_tables/house.eid", list, loot));
    EXPECT_FALSE(loot.getList("items").empty()) << list;
    for (const std::string& id : loot.getList("items")) {
      EXPECT_EQ(itemDefinitions.count(id), 1u) << list << " " << id;
    }
  }
}

TEST_F(ShippedDataTest, EveryTileIdHasOneLoadableGlyph) {
  EidSection glyphs;
  // Each key of TILES maps to a two-element list, a glyph and then a tile id.
  ASSERT_TRUE(readSection("tiles.eid", "TILES", glyphs));
  std::map<int32_t, int> glyphsPerId;
  std::map<std::string, int> idsPerGlyph;
  for (const auto& [key, value] : glyphs.values) {
    const std::vector<std::string> glyphAndId = glyphs.getList(key);
    ASSERT_EQ(glyphAndId.size(), 2u) << key;
    int32_t id = 0;
    ASSERT_TRUE(parseLeadingInt(glyphAndId[1], id)) << key;
    ++glyphsPerId[id];
    ++idsPerGlyph[glyphAndId[0]];
    EXPECT_TRUE(isLoadableGlyph(glyphAndId[0])) << key << " '" << glyphAndId[0] << "'";
    EXPECT_EQ(kReservedTileGlyphs.count(glyphAndId[0]), 0u) << key;
  }
  std::set<int32_t> tileIds;
  for (const Definition& tile : tiles) tileIds.insert(tile.section.getInt("id"));
  // operator[] adds a zero count for an id with no glyph, which fails this check; the next loop
  // sees that entry but passes it, since the id is a tile id.
  for (int32_t id : tileIds) EXPECT_EQ(glyphsPerId[id], 1) << "tile id " << id;
  // With the line above, glyph entries and tile ids correspond one to one.
  for (const auto& [id, count] : glyphsPerId) EXPECT_EQ(tileIds.count(id), 1u) << "glyph id " << id;
  // No glyph may stand for two ids.
  for (const auto& [glyph, count] : idsPerGlyph) EXPECT_EQ(count, 1) << "glyph " << glyph;
}

TEST_F(ShippedDataTest, EveryItemHasItsOwnLoadableSprite) {
  std::map<std::string, int> itemsPerSprite;
  for (const Definition& item : items) {
    const std::string sprite = item.section.getString("sprite");
    // Sprites are counted across all items so the final loop can demand that each is used once.
    ++itemsPerSprite[sprite];
    EXPECT_TRUE(isLoadableGlyph(sprite)) << item.section.name << " '" << sprite << "'";
    EXPECT_EQ(kReservedItemSprites.count(sprite), 0u) << item.section.name;
  }
  for (const auto& [sprite, count] : itemsPerSprite) EXPECT_EQ(count, 1) << "sprite " << sprite;
}

TEST_F(ShippedDataTest, WhatTheRulesNameExistsWithTheRightProperties) {
  World world;
  loadGameData(world.itemSprites, world.tileGlyphs);
  for (const std::string name :
       {"TILE_GRASS", "TILE_TALLGRASS", "TILE_TREE_BASE", "TILE_CACTUS_BASE", "TILE_SAND",
        "TILE_MUD", "TILE_CATTAIL", "TILE_STONE", "TILE_STONE_FLOOR", "TILE_CRYSTAL"}) {
    EXPECT_EQ(tileRegistry.count(name), 1u) << name;
  }
  // Ids the rules refer to by number rather than by name.
  for (int32_t id : {1, 6, 11, 12, 13, 14, 18, 100, 101, 102, 103, 104, 105, 106, 107}) {
    EXPECT_EQ(tileNamesById.count(id), 1u) << "tile id " << id;
  }
  EXPECT_EQ(tileRegistry["TILE_GRASS"].id, 1);
  EXPECT_FALSE(tileRegistry["TILE_STONE"].walkable);
  // The stone that generation scatters in the desert is the way into the cave.
  EXPECT_EQ(tileRegistry["TILE_STONE"].id, 6);
  EXPECT_EQ(tileRegistry["TILE_CRYSTAL"].id, 14);
  EXPECT_EQ(tileRegistry["TILE_STONE_FLOOR"].id, 13);
  EXPECT_EQ(tileNamesById[11], "TILE_TREE_BASE");
  for (int32_t id = 100; id <= 103; ++id) {
    // Ids 100 to 103 are movers whose direction is the id minus 100: id 102 has direction 2.
    EXPECT_EQ(tileRegistry[tileNamesById[id]].direction, id - 100) << "mover " << id;
  }

  for (const std::string id :
       {"STICK", "ROCK", "SCRAP", "LILYPAD", "BASIC_FLOWER", "FLAT_MUSHROOM", "GLOWING_MUSHROOM",
        "GLASS_SHARDS", "LEATHER", "LEATHER_BOOTS", "OLD_CLOTH", "GUTS", "BULL_HORN", "MEAT",
        "RAINCOAT", "MATCH", "LIGHTER", "BANDAGE", "CAMPFIRE", "CHEST"}) {
    EXPECT_EQ(itemRegistry.count(id), 1u) << id;
  }
  EXPECT_TRUE(itemRegistry["MEAT"].cookable);
  EXPECT_EQ(itemRegistry["MATCH"].equipType, EquipSlot::Weapon);
  EXPECT_EQ(itemRegistry["LIGHTER"].equipType, EquipSlot::Weapon);
  EXPECT_EQ(itemRegistry["RAINCOAT"].equipType, EquipSlot::Shirt);
  EXPECT_EQ(itemRegistry["LEATHER_BOOTS"].equipType, EquipSlot::Boots);
  // New games hand out one BANDAGE and two MATCH by adding the definition's amount.
  EXPECT_EQ(itemRegistry["BANDAGE"].amount, 1);
  EXPECT_EQ(itemRegistry["MATCH"].amount, 1);

  std::set<EquipSlot> slots;
  bool liquidContainer = false;
  for (const auto& [id, item] : itemRegistry) {
    slots.insert(item.equipType);
    // At least one weapon must hold liquid.
    liquidContainer = liquidContainer || (item.holdsLiquid && item.equipType == EquipSlot::Weapon);
    // -1 is what an item gets without a durability key; a weapon with any other value must have a
    // positive one.
    if (item.equipType == EquipSlot::Weapon && item.maxDurability != -1.0f) {
      EXPECT_GT(item.maxDurability, 0.0f) << id;
    }
    EXPECT_GE(item.amount, 1) << id;
  }
  EXPECT_TRUE(liquidContainer);
  // Every slot from 1 to 6 must be the equipType of some item; slot 1 is Weapon.
  for (int slot = 1; slot <= 6; ++slot) {
    EXPECT_EQ(slots.count(static_cast<EquipSlot>(slot)), 1u) << "slot " << slot;
  }
}

// Crafting takes each ingredient from one stack: an ingredient that does not stack could never
// be held as more than one, and a recipe needing two of it could not be made.
TEST_F(ShippedDataTest, EveryRecipeIngredientIsStackable) {
  World world;
  loadGameData(world.itemSprites, world.tileGlyphs);
  // Recipes are loaded after the registries so each ingredient can be looked up in itemRegistry
  // below.
  world.loadRecipes();
  ASSERT_FALSE(world.recipeBook.recipes.empty());
  for (const auto& [name, recipe] : world.recipeBook.recipes) {
    for (const auto& [ingredient, count] : recipe) {
      auto definition = itemRegistry.find(ingredient);
      ASSERT_NE(definition, itemRegistry.end()) << name << " needs " << ingredient;
      EXPECT_TRUE(definition->second.stackable) << name << " needs " << count << " " << ingredient;
    }
  }
}

}  // namespace
