/*
 * Tests how one item section is read into an Item, how loadItems fills itemRegistry, itemColors
 * and a sprite map from list files, and how makeItem and getItemColor answer lookups. SetUp
 * empties the log history and both global maps so exact log counts and registry sizes start from
 * nothing, and TearDown empties the maps again so no test sees another's items. The load helper
 * rewrites one fixed file and reads its KNIFE section back, so each call sees only the section
 * last written.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/data/item.h"
#include "game/data/item_loader.h"
#include "tests/test_support.h"
#include "vestrel/log.h"

namespace {

using caves_test::countLogged;

class ItemTest : public caves_test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // Cleared here because tests assert exact counts of logged lines, which earlier output would
    // inflate.
    vestrel::logHistory.clear();
    itemRegistry.clear();
    itemColors.clear();
  }

  void TearDown() override {
    itemRegistry.clear();
    itemColors.clear();
    TempDirTest::TearDown();
  }


  // The file is written under dat/eid but loadItem is given the path below it, items/a.eid; the
  // section read is always KNIFE, so every section passed in must carry that header.
  Item load(const std::string& section) {
    writeFile("dat/eid/items/a.eid", section);
    return loadItem("items/a.eid", "KNIFE");
  }
};

// A KNIFE section with every key; `extra` lines replace keys (the later one wins).
std::string knife(const std::string& extra = "") {
  // The effects list pairs a type with a value: 3, 12 gives the consume effect and 1, 25 the use
  // effect, as ParsesEveryKey checks.
  return "KNIFE {\n  name : \"Glass Knife\";\n  description : \"Sharp: mind the edge.\";\n"
         "  stackable : false;\n  holdsLiquid : true;\n  consumable : true;\n  amount : 2;\n"
         "  consumeTxt : \"You eat it.\";\n  useTxt : \"You use it.\";\n  equipType : 1;\n"
         "  equipModifier : 6;\n  sprite : \"k\";\n  durability : 40.5;\n  cookable : true;\n"
         "  cooksInto : \"HOT_KNIFE\";\n  emissionDistance : 3;\n"
         "  spriteColor : [0.7, 0.8, 0.9];\n  effects : [3, 12, 1, 25];\n" +
         extra + "}\n";
}

TEST_F(ItemTest, ParsesEveryKey) {
  const Item item = load(knife());
  EXPECT_EQ(item.id, "KNIFE");
  EXPECT_EQ(item.name, "Glass Knife");
  EXPECT_EQ(item.description, "Sharp: mind the edge.");
  EXPECT_FALSE(item.stackable);
  EXPECT_TRUE(item.holdsLiquid);
  EXPECT_TRUE(item.consumable);
  EXPECT_EQ(item.amount, 2);
  EXPECT_EQ(item.consumeTxt, "You eat it.");
  EXPECT_EQ(item.useTxt, "You use it.");
  EXPECT_EQ(item.equipType, EquipSlot::Weapon);
  EXPECT_EQ(item.equipModifier, 6);
  EXPECT_EQ(item.sprite, "k");
  // The single durability key sets both the maximum and the current durability.
  EXPECT_FLOAT_EQ(item.maxDurability, 40.5f);
  EXPECT_FLOAT_EQ(item.durability, 40.5f);
  EXPECT_TRUE(item.cookable);
  EXPECT_EQ(item.cooksInto, "HOT_KNIFE");
  EXPECT_EQ(item.emissionDistance, 3);
  EXPECT_EQ(item.spriteColor, (Rgb{0.7f, 0.8f, 0.9f}));
  EXPECT_EQ(item.consumeEffect.type, EffectType::Food);
  EXPECT_FLOAT_EQ(item.consumeEffect.value, 12.0f);
  EXPECT_EQ(item.useEffect.type, EffectType::Heal);
  EXPECT_FLOAT_EQ(item.useEffect.value, 25.0f);
  // No cookTicks key appears in the section, so the expected 16 is set by the loader rather than
  // read from the file.
  EXPECT_EQ(item.cookTicks, 16);
  EXPECT_TRUE(vestrel::logHistory.empty());
}

TEST_F(ItemTest, EffectsTakeLeadingIntegers) {
  // Type 2 maps to Drink and 25.9 gives 25, since only the leading integer of each element counts;
  // type 0 is None with value 0.
  const Item item = load(knife("  effects : [2, 25.9, 0, 0];\n"));
  EXPECT_EQ(item.consumeEffect.type, EffectType::Drink);
  EXPECT_FLOAT_EQ(item.consumeEffect.value, 25.0f);
  EXPECT_EQ(item.useEffect.type, EffectType::None);
  EXPECT_FLOAT_EQ(item.useEffect.value, 0.0f);
}

TEST_F(ItemTest, BadEffectsGiveNoEffectAndAreReported) {
  // Three ways to break the list: three elements instead of four, none at all, and a word where a
  // number belongs; each clears both effects to None and logs one message.
  const std::vector<std::string> lists = {"  effects : [3, 12, 1];\n", "  effects : [];\n",
                                          "  effects : [3, lots, 1, 2];\n"};
  for (const std::string& list : lists) {
    // Cleared on every pass so the count of one applies to this list alone.
    vestrel::logHistory.clear();
    const Item item = load(knife(list));
    EXPECT_EQ(item.consumeEffect.type, EffectType::None) << list;
    EXPECT_FLOAT_EQ(item.consumeEffect.value, 0.0f) << list;
    EXPECT_EQ(item.useEffect.type, EffectType::None) << list;
    EXPECT_EQ(countLogged("Couldn't read the effects of item 'KNIFE'"), 1) << list;
  }
}

TEST_F(ItemTest, BadSpriteColourIsRedAndNamesTheItem) {
  // A non-number, too few components and a value past float range each fall back to pure red, and
  // the error names the item by its name, not its id.
  const std::vector<std::string> colours = {"  spriteColor : [0.2, blue, 0.3];\n",
                                            "  spriteColor : [0.2, 0.3];\n",
                                            "  spriteColor : [1e999, 0, 0];\n"};
  for (const std::string& colour : colours) {
    vestrel::logHistory.clear();
    const Item item = load(knife(colour));
    EXPECT_EQ(item.spriteColor, (Rgb{1.0f, 0.0f, 0.0f})) << colour;
    EXPECT_EQ(countLogged("ERROR: Couldn't find spriteColor parameter for item 'Glass Knife'."), 1)
        << colour;
  }
  // A component with trailing text still counts, since only the leading number is read: 0.5x gives
  // 0.5.
  EXPECT_EQ(load(knife("  spriteColor : [0.5x, 1, 0];\n")).spriteColor, (Rgb{0.5f, 1.0f, 0.0f}));
}

TEST_F(ItemTest, EquipModifierIsReadOnlyForEquipment) {
  // With equipType 0 the section's equipModifier of 6 is not read and stays 0.
  EXPECT_EQ(load(knife("  equipType : 0;\n")).equipModifier, 0);

  // A section holding only equipType shows the fallbacks: -1 for the modifier and both
  // durabilities, an empty sprite and red.
  writeFile("dat/eid/items/a.eid", "KNIFE {\n  equipType : 1;\n}\n");
  vestrel::logHistory.clear();
  const Item item = loadItem("items/a.eid", "KNIFE");
  EXPECT_EQ(item.equipModifier, -1);
  EXPECT_FLOAT_EQ(item.maxDurability, -1.0f);
  EXPECT_FLOAT_EQ(item.durability, -1.0f);
  EXPECT_EQ(item.sprite, "");
  EXPECT_EQ(item.spriteColor, (Rgb{1.0f, 0.0f, 0.0f}));
  // amount, equipModifier and emissionDistance each report once.
  EXPECT_EQ(countLogged("Error: getInt requires the value to be an int."), 3);
  EXPECT_EQ(countLogged("Error: getFloat requires the value to be a float."), 1);
}

TEST_F(ItemTest, LoaderFillsRegistryColoursAndSprites) {
  // gone.eid has no file: the loader logs one attempt to read it and still loads the other two.
  writeFile("dat/eid/items/item_lists.eid",
            "LISTS {\n  b.eid : true;\n  a.eid : true;\n  gone.eid : true;\n}\n");
  writeFile("dat/eid/items/a.eid",
            "SECTIONS {\n  sections : [KNIFE, ROCK];\n}\n" + knife() +
                "ROCK {\n  name : \"Rock\";\n  sprite : \"o\";\n"
                "  spriteColor : [0.5, 0.5, 0.5];\n}\n");
  // b.eid sorts after a.eid: its KNIFE wins in the registry and colours, a.eid's keeps the sprite.
  writeFile("dat/eid/items/b.eid",
            "SECTIONS {\n  sections : [KNIFE];\n}\n" +
                knife("  name : \"Better Knife\";\n  sprite : \"K\";\n"
                      "  spriteColor : [0, 0, 1];\n"));
  std::map<std::string, std::string> sprites;
  loadItems(sprites);

  EXPECT_EQ(itemRegistry.size(), 2u);
  EXPECT_EQ(itemRegistry["KNIFE"].name, "Better Knife");
  EXPECT_EQ(itemColors["KNIFE"], (Rgb{0.0f, 0.0f, 1.0f}));
  EXPECT_EQ(itemColors["ROCK"], (Rgb{0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(sprites, (std::map<std::string, std::string>{{"KNIFE", "k"}, {"ROCK", "o"}}));
  EXPECT_EQ(countLogged("Attempting to read from file 'dat/eid/items/gone.eid'"), 1);
  ASSERT_FALSE(vestrel::logHistory.empty());
  EXPECT_NE(vestrel::logHistory.front().find("Loading Items from files..."), std::string::npos);
  EXPECT_NE(vestrel::logHistory.back().find("Loaded Items!"), std::string::npos);
}

TEST_F(ItemTest, MissingListsLoadNothingAndStillFinish) {
  // Without item_lists.eid nothing is loaded, yet the closing line is still logged once.
  std::map<std::string, std::string> sprites;
  loadItems(sprites);
  EXPECT_TRUE(itemRegistry.empty());
  EXPECT_TRUE(sprites.empty());
  EXPECT_EQ(countLogged("Loaded Items!"), 1);
}

TEST_F(ItemTest, MakeItemOfAnUnknownIdIsTheDefaultAndIsNotKept) {
  // An unknown id yields a default Item: empty id and name, amount 1, sprite #, white, durability
  // -1 and every flag false.
  const Item item = makeItem("UNKNOWN");
  EXPECT_EQ(item.name, "");
  EXPECT_EQ(item.id, "");
  EXPECT_EQ(item.amount, 1);
  EXPECT_EQ(item.sprite, "#");
  EXPECT_EQ(item.spriteColor, (Rgb{1.0f, 1.0f, 1.0f}));
  EXPECT_FLOAT_EQ(item.maxDurability, -1.0f);
  EXPECT_FALSE(item.stackable || item.holdsLiquid || item.consumable || item.cookable);
  // The lookup must not insert the unknown id, as operator[] on the map would.
  EXPECT_EQ(itemRegistry.count("UNKNOWN"), 0u);
}

TEST_F(ItemTest, MakeItemCopiesAndColourLookupDefaultsToBlack) {
  itemRegistry["ROCK"].amount = 3;
  Item rock = makeItem("ROCK");
  rock.amount = 10;
  // makeItem returns a copy: raising the copy to 10 leaves the registered amount at 3.
  EXPECT_EQ(itemRegistry["ROCK"].amount, 3);

  itemColors["ROCK"] = {0.5f, 0.5f, 0.5f};
  EXPECT_EQ(getItemColor("ROCK"), (Rgb{0.5f, 0.5f, 0.5f}));
  // An unknown id comes back black and, per the next check, is not added to itemColors.
  EXPECT_EQ(getItemColor("NOTHING"), (Rgb{0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(itemColors.count("NOTHING"), 0u);
}

}  // namespace
