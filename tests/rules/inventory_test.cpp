/*
 * Tests Inventory through adding and merging, taking units away, equipping, collecting from a
 * tile, and applying an item's consume or use effect to a Player. The fixture puts its own item
 * and tile definitions into the shared registries and restores them afterwards. It also clears
 * scripted rolls and the log history, so that each test starts from the same dice and counts only
 * its own messages. The effect tests run one table of cases through applyEffect. Each case gives
 * the player and the item before the call and their expected state after it.
 */
#include "game/rules/inventory.h"

#include <gtest/gtest.h>

#include <climits>
#include <cctype>
#include <cmath>

#include "game/rules/dice.h"
#include "game/rules/mob.h"
#include "game/world/container.h"
#include "tests/test_support.h"
#include "vestrel/vestrel.h"

namespace {

using caves_test::countLogged;

// Builds a bare item whose display name is its id with every letter after the first lowered, so
// that labels read "Stick x 3". Underscores are kept, so "PLANT_FIBER" is shown as "Plant_fiber".
Item itemOf(const std::string& id, bool stackable, int32_t amount = 1) {
  Item item;
  item.id = id;
  item.name = id;  // "STICK" is shown as "Stick"
  for (size_t i = 1; i < item.name.size(); ++i) item.name[i] = static_cast<char>(std::tolower(item.name[i]));
  item.stackable = stackable;
  item.amount = amount;
  return item;
}

Item wearable(const std::string& id, EquipSlot slot) {
  Item item = itemOf(id, false);
  item.equipType = slot;
  return item;
}

// A canteen is worn in the weapon slot and holds liquid, which is what collectFromTile and the
// Drink effect look for in the container.
Item canteen(float liquidAmount, Liquid held) {
  Item item = wearable("CANTEEN", EquipSlot::Weapon);
  item.holdsLiquid = true;
  item.liquidAmount = liquidAmount;
  item.heldLiquid = held;
  return item;
}

// An inventory with a few definitions of its own in the registries, which are put back as they
// were afterwards; the dice are scripted where a test needs them.
class InventoryTest : public ::testing::Test {
 protected:
  // Copies the registries before overwriting entries, so TearDown can put back whatever
  // definitions were there.
  void SetUp() override {
    savedItems = itemRegistry;
    savedTiles = tileRegistry;
    // Rolls left over from an earlier test would otherwise feed this test's growth targets.
    clearScriptedRolls();
    // Cleared so that countLogged sees only this test's messages.
    vestrel::logHistory.clear();
    itemRegistry["STICK"] = itemOf("STICK", true);
    itemRegistry["ROCK"] = itemOf("ROCK", true);
    itemRegistry["KNIFE"] = wearable("KNIFE", EquipSlot::Weapon);
    // The fibre definition carries an amount of 2. Each copy added or harvested therefore brings
    // two units: addItems("PLANT_FIBER", 3) gives 6.
    itemRegistry["PLANT_FIBER"] = itemOf("PLANT_FIBER", true, 2);
    Tile grass;
    grass.id = 2;
    grass.collectible = true;
    grass.collectibleName = "PLANT_FIBER";
    grass.replacement = "TILE_DIRT";
    grass.baseColor = {0.0f, 0.6f, 0.0f};
    // Tall grass yields PLANT_FIBER and is replaced by TILE_DIRT. The harvest tests check both
    // halves of that.
    tileRegistry["TILE_TALLGRASS"] = grass;
    Tile dirt;
    dirt.id = 3;
    dirt.baseColor = {0.4f, 0.3f, 0.2f};
    // A growthTicks value that differs from the grass's, so a harvested cell shows that it took
    // the follower's rules.
    dirt.growthTicks = 7;
    tileRegistry["TILE_DIRT"] = dirt;
  }

  // Restores the registries by assignment, which also drops the keys that SetUp added.
  void TearDown() override {
    itemRegistry = savedItems;
    tileRegistry = savedTiles;
    clearScriptedRolls();
    // Removing a tile's liquid eases its colour through a pointer into the tile: the tiles of a
    // test must not be reached after it.
    vestrel::Engine::instance().lerpStack.clear();
  }

  // A tall-grass cell at (4, 7) of a forest, with its own container and creature.
  Tile grassCell() {
    // Copies the definition from the registry, so a cell starts with exactly the rules that SetUp
    // registered.
    Tile cell = tileRegistry["TILE_TALLGRASS"];
    cell.x = 4;
    cell.y = 7;
    cell.biome = 4;
    // Points at fixture members, so a test can compare addresses to show that a harvest keeps the
    // cell's own container and creature.
    cell.container = &container;
    cell.mob = &mob;
    return cell;
  }

  // Sums every stack of the id, so the total does not depend on how the units are split across
  // stacks.
  int32_t amountOf(const std::string& id) const {
    int32_t total = 0;
    for (const Item& item : inventory.items)
      if (item.id == id) total += item.amount;
    return total;
  }

  Inventory inventory;
  Player player;
  Container container;
  Mob mob;
  std::map<std::string, Item> savedItems;
  std::map<std::string, Tile> savedTiles;
};

// ---------------------------------------------------------------------------------------------
// Adding and merging

TEST_F(InventoryTest, AStackableItemMergesIntoTheFirstStackOfItsIdOnly) {
  inventory.addItem(itemOf("STICK", true, 3));
  inventory.addItem(itemOf("ROCK", true));
  // Pushed directly because addItem would merge it into the first stack. The label is pushed with
  // it so items and labels stay the same length.
  inventory.items.push_back(itemOf("STICK", true, 2));  // a second stick stack, as a save may hold
  inventory.labels.push_back("Stick x 2");
  EXPECT_EQ(inventory.labels[0], "Stick x 3") << "a new stack is labelled by its amount";
  // One stick goes only to the first stack: 3 becomes 4, and the stack of 2 at index 2 is
  // untouched.
  inventory.addItem(itemOf("STICK", true));
  EXPECT_EQ(inventory.items[0].amount, 4);
  EXPECT_EQ(inventory.labels[0], "Stick x 4");
  EXPECT_EQ(inventory.items[2].amount, 2);
  EXPECT_EQ(inventory.items.size(), inventory.labels.size());
}

// Merging adds only the amount, 1 + 2 = 3. The incoming stack's blood covering and held water are
// dropped, and the existing stack's None values stay.
TEST_F(InventoryTest, AMergedStackKeepsItsOwnLiquidAndCovering) {
  inventory.addItem(itemOf("STICK", true));
  Item wet = itemOf("STICK", true, 2);
  wet.coveredIn = Liquid::Blood;
  wet.heldLiquid = Liquid::Water;
  inventory.addItem(wet);
  ASSERT_EQ(inventory.items.size(), 1u);
  EXPECT_EQ(inventory.items[0].amount, 3);
  EXPECT_EQ(inventory.items[0].coveredIn, Liquid::None);
  EXPECT_EQ(inventory.items[0].heldLiquid, Liquid::None);
}

TEST_F(InventoryTest, ItemsThatDoNotStackEachGetAStack) {
  // Each unstackable knife gets its own stack, and a single unit is labelled without " x 1".
  inventory.addItem(wearable("KNIFE", EquipSlot::Weapon));
  inventory.addItem(wearable("KNIFE", EquipSlot::Weapon));
  EXPECT_EQ(inventory.labels, (std::vector<std::string>{"Knife", "Knife"}));
}

TEST_F(InventoryTest, AddItemsAddsFreshCopiesOfTheDefinition) {
  inventory.addItems("PLANT_FIBER", 3);
  ASSERT_EQ(inventory.items.size(), 1u);
  EXPECT_EQ(inventory.items[0].amount, 6) << "each copy brings the definition's amount";
  // Two knives give two new stacks beside the one fibre stack, 3 in all.
  inventory.addItems("KNIFE", 2);
  EXPECT_EQ(inventory.items.size(), 3u);
  // Zero, negative and the most negative count each add nothing and leave no empty stick stack.
  for (int32_t count : {0, -1, INT32_MIN}) inventory.addItems("STICK", count);
  EXPECT_EQ(amountOf("STICK"), 0);
}

// The registry count shows that the lookup of an unknown id does not insert a blank definition.
TEST_F(InventoryTest, AnUnknownIdAddsNothingAndIsNotAddedToTheRegistry) {
  inventory.addItems("NO_SUCH_ITEM", 3);
  EXPECT_TRUE(inventory.items.empty());
  EXPECT_EQ(itemRegistry.count("NO_SUCH_ITEM"), 0u);
}

// An entry without an id would be saved as an empty list element, which reads back merged with
// its neighbour: a stack lost.
TEST_F(InventoryTest, AnItemWithoutAnIdNeverEntersTheInventory) {
  // A default Item has an empty id. So does the stackable one below, and each is refused with its
  // own log line, two in all.
  inventory.addItem(Item{});
  Item stackable;
  stackable.stackable = true;
  inventory.addItem(stackable);
  EXPECT_TRUE(inventory.items.empty());
  EXPECT_TRUE(inventory.labels.empty());
  EXPECT_EQ(countLogged("An item without an id was not added"), 2);
}

// Two billion is cut to kMaxItemsPerAdd and the cut is logged once.
TEST_F(InventoryTest, AHugeGiveIsCutToTheMostOneCallAdds) {
  inventory.addItems("STICK", 2000000000);
  EXPECT_EQ(amountOf("STICK"), kMaxItemsPerAdd);
  EXPECT_EQ(countLogged("that is the most one call adds"), 1);
  // Knives do not stack, so 5000 of them become kMaxItemsPerAdd new stacks after the single stick
  // stack.
  inventory.addItems("KNIFE", 5000);
  EXPECT_EQ(inventory.items.size(), 1u + kMaxItemsPerAdd) << "one stack per knife, no more than the cut";
}

// Adding 10 to INT32_MAX - 5 would pass INT32_MAX. The stack stops at INT32_MAX, and the label and
// the log show it.
TEST_F(InventoryTest, AStackStopsAtTheLargestAmountInsteadOfOverflowing) {
  inventory.addItem(itemOf("STICK", true, INT32_MAX - 5));
  inventory.addItem(itemOf("STICK", true, 10));
  EXPECT_EQ(inventory.items[0].amount, INT32_MAX);
  EXPECT_EQ(inventory.labels[0], "Stick x " + std::to_string(INT32_MAX));
  EXPECT_EQ(countLogged("The stack of STICK is full"), 1);
}

// ---------------------------------------------------------------------------------------------
// Taking away

TEST_F(InventoryTest, RemoveOneTakesFromTheFirstStackOfTheIdAndRelabelsIt) {
  // removeOne returns true only when it removes a stack. 3 to 2 and 2 to 1 return false; the third
  // call takes the last unit and the stack of 5 moves to index 0.
  inventory.addItem(itemOf("STICK", true, 3));
  inventory.items.push_back(itemOf("STICK", true, 5));
  inventory.labels.push_back("Stick x 5");
  EXPECT_FALSE(inventory.removeOne("STICK"));
  EXPECT_EQ(inventory.items[0].amount, 2);
  EXPECT_EQ(inventory.labels[0], "Stick x 2");
  EXPECT_FALSE(inventory.removeOne("STICK"));
  EXPECT_EQ(inventory.labels[0], "Stick");
  EXPECT_TRUE(inventory.removeOne("STICK")) << "the emptied stack goes";
  ASSERT_EQ(inventory.items.size(), 1u);
  EXPECT_EQ(inventory.items[0].amount, 5);
  // An id that is not carried changes nothing and returns false.
  EXPECT_FALSE(inventory.removeOne("ROCK"));
  EXPECT_EQ(inventory.items.size(), 1u);
}

// Removing the single knife at 0 shifts the stick stack to 0 and the second knife, marked by
// durability 7, to 1.
TEST_F(InventoryTest, RemoveOneAtTakesFromTheGivenStack) {
  inventory.addItem(wearable("KNIFE", EquipSlot::Weapon));
  inventory.addItem(itemOf("STICK", true, 2));
  inventory.addItem(wearable("KNIFE", EquipSlot::Weapon));
  inventory.items[2].durability = 7.0f;
  EXPECT_TRUE(inventory.removeOneAt(0));
  ASSERT_EQ(inventory.items.size(), 2u);
  EXPECT_EQ(inventory.items[1].durability, 7.0f);
  // The stick stack goes from 2 to 1, so it stays and removeOneAt returns false.
  EXPECT_FALSE(inventory.removeOneAt(0));
  EXPECT_EQ(inventory.labels[0], "Stick");
  // Indices below zero or at or past the size are refused without touching the list.
  for (int32_t outside : {-1, 2, 100}) EXPECT_FALSE(inventory.removeOneAt(outside));
  EXPECT_EQ(inventory.items.size(), 2u);
}

// A stack at 0 (left by crafting) is not one unit more: taking from it removes it.
TEST_F(InventoryTest, TakingFromAnEmptiedStackRemovesIt) {
  // A stack at 0 is removed by removeOneAt, which returns true as for a last unit.
  inventory.addItem(itemOf("STICK", true));
  inventory.items[0].amount = 0;
  EXPECT_TRUE(inventory.removeOneAt(0));
  EXPECT_TRUE(inventory.items.empty());
  EXPECT_TRUE(inventory.labels.empty());
}

// Amounts of 0 and -2 are both below one and are dropped. The remaining stacks keep their order,
// A, C and E, with labels to match.
TEST_F(InventoryTest, RemoveEmptyDropsStacksBelowOneAndKeepsTheOrder) {
  for (const char* id : {"A", "B", "C", "D", "E"}) inventory.addItem(itemOf(id, false));
  inventory.items[1].amount = 0;
  inventory.items[3].amount = -2;
  inventory.removeEmpty();
  EXPECT_EQ(inventory.labels, (std::vector<std::string>{"A", "C", "E"}));
  ASSERT_EQ(inventory.items.size(), 3u);
  EXPECT_EQ(inventory.items[2].id, "E");
}

// ---------------------------------------------------------------------------------------------
// Equipment

TEST_F(InventoryTest, EquippingFromAStackTakesOneUnit) {
  // Equipping takes one unit from a stack of 5, so the slot holds 1 and the relabelled stack holds
  // 4.
  Item spears = wearable("SPEAR", EquipSlot::Weapon);
  spears.stackable = true;
  spears.amount = 5;
  inventory.addItem(spears);
  inventory.equip(0);
  ASSERT_TRUE(inventory.hasEquipped(EquipSlot::Weapon));
  EXPECT_EQ(inventory.equipment[EquipSlot::Weapon].amount, 1);
  EXPECT_EQ(inventory.items[0].amount, 4);
  EXPECT_EQ(inventory.labels[0], "Spear x 4");
}

TEST_F(InventoryTest, EquippingIntoAnOccupiedSlotBringsTheOldItemBack) {
  inventory.addItem(wearable("KNIFE", EquipSlot::Weapon));
  inventory.addItem(wearable("SPEAR", EquipSlot::Weapon));
  // The single knife leaves the list, so the spear becomes index 0. The second equip(0) wears the
  // spear and returns the knife.
  inventory.equip(0);
  inventory.equip(0);
  EXPECT_TRUE(inventory.isEquipped(EquipSlot::Weapon, "SPEAR"));
  EXPECT_EQ(inventory.labels, (std::vector<std::string>{"Knife"}));

  Item hats = wearable("LEATHER_HAT", EquipSlot::Hat);
  hats.stackable = true;
  hats.amount = 2;
  inventory.addItem(hats);
  // The first equip takes one of the two hats. The second takes the last one and puts the worn hat
  // back, so one hat is listed at index 1 and one is worn.
  inventory.equip(1);
  inventory.equip(1);
  EXPECT_EQ(inventory.items[1].amount, 1) << "the hat that came back merged into its stack";
  EXPECT_TRUE(inventory.isEquipped(EquipSlot::Hat, "LEATHER_HAT"));
}

// Of two canteens the full one is equipped: the empty one stays, and no water is made.
TEST_F(InventoryTest, EquipTakesTheSelectedStackNotTheFirstOfItsId) {
  // Two canteens with the same id. equip(1) must take the full one at index 1, and the empty one
  // stays carried with 0.
  inventory.addItem(canteen(0.0f, Liquid::None));
  inventory.addItem(canteen(100.0f, Liquid::Water));
  inventory.equip(1);
  EXPECT_EQ(inventory.equipment[EquipSlot::Weapon].liquidAmount, 100.0f);
  ASSERT_EQ(inventory.items.size(), 1u);
  EXPECT_EQ(inventory.items[0].liquidAmount, 0.0f);
}

// A knife worn out in a fight is gone; the one carried stays in the inventory.
TEST_F(InventoryTest, ABrokenWeaponLeavesItsSlotAndDoesNotComeBack) {
  // The worn knife is the one with durability 0. breakEquipped empties the slot without returning
  // it, and the knife with 9 stays carried.
  inventory.addItem(wearable("KNIFE", EquipSlot::Weapon));
  inventory.addItem(wearable("KNIFE", EquipSlot::Weapon));
  inventory.items[1].durability = 0.0f;
  inventory.items[0].durability = 9.0f;
  inventory.equip(1);
  inventory.breakEquipped(EquipSlot::Weapon);
  EXPECT_FALSE(inventory.hasEquipped(EquipSlot::Weapon));
  ASSERT_EQ(inventory.items.size(), 1u);
  EXPECT_EQ(inventory.items[0].durability, 9.0f);
}

// A knife at amount 0, a stick with no slot and index 7 past the end each leave the equipment
// empty. Equip does not remove the emptied stack either, so both items stay.
TEST_F(InventoryTest, AnEmptiedStackOrOneThatCannotBeWornIsNotEquipped) {
  inventory.addItem(wearable("KNIFE", EquipSlot::Weapon));
  inventory.items[0].amount = 0;
  inventory.addItem(itemOf("STICK", true));
  inventory.equip(0);
  inventory.equip(1);
  inventory.equip(7);
  EXPECT_TRUE(inventory.equipment.empty());
  EXPECT_EQ(inventory.items.size(), 2u);
}

// Unequip puts the raincoat back in the list with its label. A second unequip on the empty slot
// adds nothing.
TEST_F(InventoryTest, UnequipReturnsTheItemAndEmptiesTheSlot) {
  inventory.addItem(wearable("RAINCOAT", EquipSlot::Shirt));
  inventory.equip(0);
  EXPECT_TRUE(inventory.items.empty());
  inventory.unequip(EquipSlot::Shirt);
  EXPECT_FALSE(inventory.hasEquipped(EquipSlot::Shirt));
  EXPECT_EQ(inventory.labels, (std::vector<std::string>{"Raincoat"}));
  inventory.unequip(EquipSlot::Shirt);
  EXPECT_EQ(inventory.items.size(), 1u);
}

TEST_F(InventoryTest, EquipSlotsAreWalkedWeaponFirst) {
  EXPECT_EQ(equipSlots, (std::vector<EquipSlot>{EquipSlot::Weapon, EquipSlot::Hat, EquipSlot::Shirt,
                                                EquipSlot::Pants, EquipSlot::Boots, EquipSlot::Gloves}));
}

// A held liquid wins over the covering whenever it is not None, even when the held liquid has no
// name: held Guts with a Water covering gives "Nothing". With nothing held, the covering is named
// only if it is Blood; Mud gives "Nothing".
TEST_F(InventoryTest, TheLiquidNameIsTheHeldLiquidElseTheCovering) {
  const struct {
    Liquid held, covered;
    const char* name;
  } cases[] = {{Liquid::None, Liquid::Blood, "Blood"}, {Liquid::Water, Liquid::Blood, "Water"},
               {Liquid::Fire, Liquid::None, "Fire"},   {Liquid::Guts, Liquid::Water, "Nothing"},
               {Liquid::None, Liquid::Mud, "Nothing"}, {Liquid::None, Liquid::None, "Nothing"}};
  for (const auto& c : cases) {
    // Reset for each case so that index 0 is always the canteen under test.
    inventory.items = {itemOf("CANTEEN", false)};
    inventory.labels = {"Canteen"};
    inventory.items[0].heldLiquid = c.held;
    inventory.items[0].coveredIn = c.covered;
    EXPECT_EQ(inventory.getLiquidName(0), c.name);
  }
}

// ---------------------------------------------------------------------------------------------
// Collecting from a tile

TEST_F(InventoryTest, TheItemOnATileIsTakenFirstAndNothingElse) {
  // An item lying on the tile is taken alone. The cell's water and its tall grass stay, so the
  // tile id remains 2.
  Tile cell = grassCell();
  cell.hasItem = true;
  cell.itemName = "ROCK";
  cell.liquid = Liquid::Water;
  // The expected growth targets here and in the harvest test are each the scripted roll plus 501:
  // 42 ends as 543, and 7 as 508.
  scriptRolls({42});
  EXPECT_TRUE(inventory.collectFromTile(cell));
  EXPECT_EQ(amountOf("ROCK"), 1);
  EXPECT_FALSE(cell.hasItem);
  EXPECT_EQ(cell.itemName, "");
  EXPECT_EQ(cell.growthTarget, 543);
  EXPECT_EQ(cell.liquid, Liquid::Water);
  EXPECT_EQ(cell.id, 2) << "not harvested";
}

// A canteen at 75 takes a quarter from the puddle and reaches 100. The puddle's liquid is cleared
// and its age set to 0.
TEST_F(InventoryTest, AContainerInHandFillsFromTheTileByAQuarter) {
  inventory.equipment[EquipSlot::Weapon] = canteen(75.0f, Liquid::Water);
  Tile puddle;
  puddle.liquid = Liquid::Water;
  EXPECT_TRUE(inventory.collectFromTile(puddle));
  EXPECT_EQ(inventory.equipment[EquipSlot::Weapon].liquidAmount, 100.0f);
  EXPECT_EQ(puddle.liquid, Liquid::None);
  EXPECT_EQ(puddle.liquidAge, 0);

  puddle.liquid = Liquid::Water;
  // At 100 the canteen refuses more, and the puddle keeps its water.
  EXPECT_FALSE(inventory.collectFromTile(puddle)) << "a full canteen takes no more";
  EXPECT_EQ(puddle.liquid, Liquid::Water);

  inventory.equipment[EquipSlot::Weapon] = canteen(0.0f, Liquid::None);
  puddle.liquid = Liquid::Blood;
  // An empty canteen with no held liquid takes blood and now holds blood.
  EXPECT_TRUE(inventory.collectFromTile(puddle)) << "an empty canteen takes any liquid";
  EXPECT_EQ(inventory.equipment[EquipSlot::Weapon].heldLiquid, Liquid::Blood);
}

TEST_F(InventoryTest, AFullOrOtherLiquidContainerLeavesTheLiquidAndTheHarvestDry) {
  // One canteen is full and one holds another liquid, so neither can take the water. The grass is
  // still harvested, which makes the call true, and the fibres stay dry because the liquid is left
  // to the container.
  for (Item held : {canteen(100.0f, Liquid::Water), canteen(50.0f, Liquid::Blood)}) {
    // A fresh inventory per case, so exactly one fibre stack is expected each time.
    inventory = Inventory{};
    inventory.equipment[EquipSlot::Weapon] = held;
    Tile cell = grassCell();
    cell.liquid = Liquid::Water;
    EXPECT_TRUE(inventory.collectFromTile(cell));
    ASSERT_EQ(inventory.items.size(), 1u);
    EXPECT_EQ(inventory.items[0].id, "PLANT_FIBER");
    EXPECT_EQ(inventory.items[0].coveredIn, Liquid::None);
    EXPECT_EQ(inventory.equipment[EquipSlot::Weapon].liquidAmount, held.liquidAmount);
  }
}

// With no container in hand, a harvest under mud gives two fibres covered in mud.
TEST_F(InventoryTest, WithoutAContainerAHarvestUnderALiquidIsCoveredInIt) {
  Tile cell = grassCell();
  cell.liquid = Liquid::Mud;
  EXPECT_TRUE(inventory.collectFromTile(cell));
  ASSERT_EQ(inventory.items.size(), 1u);
  EXPECT_EQ(inventory.items[0].coveredIn, Liquid::Mud);
  EXPECT_EQ(inventory.items[0].amount, 2);

  Tile water;
  water.liquid = Liquid::Water;
  // A tile with only liquid and no yield gives nothing by hand.
  EXPECT_FALSE(inventory.collectFromTile(water)) << "a liquid alone cannot be taken by hand";
}

// The harvested cell takes the next definition's rules but stays the same place: its position,
// biome, container and creature are the cell's own.
TEST_F(InventoryTest, AHarvestReplacesTheTileButKeepsTheCellsOwnFields) {
  // Scripted 7 becomes a growth target of 508. The dirt's id 3 and growthTicks 7 replace the
  // grass's rules, while position, biome and pointers stay the cell's own.
  Tile cell = grassCell();
  scriptRolls({7});
  EXPECT_TRUE(inventory.collectFromTile(cell));
  EXPECT_EQ(cell.id, 3);
  EXPECT_EQ(cell.growthTicks, 7);
  EXPECT_FALSE(cell.collectible);
  EXPECT_EQ(cell.growthTarget, 508);
  EXPECT_EQ(cell.x, 4);
  EXPECT_EQ(cell.y, 7);
  EXPECT_EQ(cell.biome, 4);
  EXPECT_EQ(cell.container, &container);
  EXPECT_EQ(cell.mob, &mob);
  EXPECT_EQ(amountOf("PLANT_FIBER"), 2);
}

// A tile made collectible without a yield or a follower ("Drop" on grass) gives nothing, keeps
// its looks and adds no blank entry to either registry.
TEST_F(InventoryTest, ATileWithoutAYieldOrAFollowerIsNotHarvested) {
  // A yield of "NULL", an empty follower and the follower "TILE_NONE" each stop the harvest. In
  // every case the tile keeps id 2 and no items are added.
  const struct {
    std::string yield, follower;
  } cases[] = {{"NULL", "TILE_DIRT"}, {"PLANT_FIBER", ""}, {"NULL", ""}, {"PLANT_FIBER", "TILE_NONE"}};
  for (const auto& c : cases) {
    Tile cell = grassCell();
    cell.collectibleName = c.yield;
    cell.replacement = c.follower;
    EXPECT_FALSE(inventory.collectFromTile(cell)) << c.yield << " / " << c.follower;
    EXPECT_EQ(cell.id, 2);
  }
  EXPECT_TRUE(inventory.items.empty());
  // Neither the empty name nor "TILE_NONE" is inserted into the tile registry by the failed
  // lookups.
  EXPECT_EQ(tileRegistry.count(""), 0u);
  EXPECT_EQ(tileRegistry.count("TILE_NONE"), 0u);
}

// A default tile offers nothing. An item id on the tile that is not registered is not taken and is
// not inserted into the item registry.
TEST_F(InventoryTest, ATileOfferingNothingGivesNothing) {
  Tile bare;
  EXPECT_FALSE(inventory.collectFromTile(bare));
  Tile unknownItem = grassCell();
  unknownItem.collectible = false;
  unknownItem.hasItem = true;
  unknownItem.itemName = "NO_SUCH_ITEM";
  EXPECT_FALSE(inventory.collectFromTile(unknownItem));
  EXPECT_TRUE(inventory.items.empty());
  EXPECT_EQ(itemRegistry.count("NO_SUCH_ITEM"), 0u);
}

// ---------------------------------------------------------------------------------------------
// Item effects: every type in both modes

struct EffectCase {
  // Used only to name the generated test.
  const char* what;
  // kEat, kSelf, or any other value, which must apply nothing.
  int32_t mode;
  EffectType type;
  float value;
  // Only health, thirst, hunger and the three covering fields of before and after are compared.
  Player before;
  Item item;  // its effect is set from type and value
  bool applied;
  Player after;
  // liquidLeft and heldAfter are checked only when the item holds liquid.
  float liquidLeft;
  Liquid heldAfter;
};

Player playerWith(float health, float thirst, float hunger, Liquid covered, int32_t ticks, int32_t duration) {
  Player player;
  player.health = health;
  player.thirst = thirst;
  player.hunger = hunger;
  player.coveredIn = covered;
  player.coveredTicks = ticks;
  player.coveredDuration = duration;
  return player;
}

// The three players share 80 health, 90 thirst and 70 hunger and differ in covering. Fresh is
// uncovered with 5 ticks, bloody has blood with 15, and wet has water with 4; each has a duration
// of 50.
const Player kFresh = playerWith(80.0f, 90.0f, 70.0f, Liquid::None, 5, 50);
const Player kBloody = playerWith(80.0f, 90.0f, 70.0f, Liquid::Blood, 15, 50);
const Player kWet = playerWith(80.0f, 90.0f, 70.0f, Liquid::Water, 4, 50);
const Item kPlain = itemOf("THING", false);
// Canteens at 50 and 25 of water, 50 of blood, and 0 with water still set as the held liquid.
const Item kFull = canteen(50.0f, Liquid::Water);
const Item kLastQuarter = canteen(25.0f, Liquid::Water);
const Item kBloodFlask = canteen(50.0f, Liquid::Blood);
const Item kDryFlask = canteen(0.0f, Liquid::Water);
// Mode 2 in the last case is neither constant and must be refused.
constexpr int32_t kEat = Inventory::kConsume, kSelf = Inventory::kUseOnSelf;
using E = EffectType;

// Worked numbers: heal 80 + 15 = 95. Drink 90 + 30 is capped at 100 and takes 25 from the canteen,
// while pouring gives 90 + 30 = 120 with no cap. Wounds drop the fraction: 4.7 gives 80 - 4 = 76
// and 10.9 gives 80 - 10 = 70. A covering applied over the same liquid restarts coveredTicks at 0,
// and other coverings keep the old ticks. Water washes blood off, but blood poured over water
// replaces it.
const EffectCase kEffectCases[] = {
    {"none consumed", kEat, E::None, 5.0f, kFresh, kPlain, false, kFresh, 0.0f, Liquid::None},
    {"none used", kSelf, E::None, 5.0f, kFresh, kPlain, false, kFresh, 0.0f, Liquid::None},
    {"heal consumed", kEat, E::Heal, 15.0f, kBloody, kPlain, true, playerWith(95.0f, 90.0f, 70.0f, Liquid::Blood, 15, 50),
     0.0f, Liquid::None},
    {"heal used washes", kSelf, E::Heal, 15.0f, kBloody, kPlain, true,
     playerWith(95.0f, 90.0f, 70.0f, Liquid::None, 15, 50), 0.0f, Liquid::None},
    {"drink caps at 100", kEat, E::Drink, 30.0f, kFresh, kFull, true, playerWith(80.0f, 100.0f, 70.0f, Liquid::None, 5, 50),
     25.0f, Liquid::Water},
    {"drink the last quarter empties", kEat, E::Drink, 5.0f, kFresh, kLastQuarter, true,
     playerWith(80.0f, 95.0f, 70.0f, Liquid::None, 5, 50), 0.0f, Liquid::None},
    {"drink from dry", kEat, E::Drink, 30.0f, kFresh, kDryFlask, false, kFresh, 0.0f, Liquid::Water},
    {"drink from no container", kEat, E::Drink, 30.0f, kFresh, kPlain, false, kFresh, 0.0f, Liquid::None},
    {"pour water over a dry player", kSelf, E::Drink, 30.0f, kFresh, kFull, true,
     playerWith(80.0f, 120.0f, 70.0f, Liquid::Water, 5, 10), 25.0f, Liquid::Water},
    {"pour water washes blood", kSelf, E::Drink, 30.0f, kBloody, kFull, true,
     playerWith(80.0f, 120.0f, 70.0f, Liquid::None, 15, 10), 25.0f, Liquid::Water},
    {"pour more water lengthens", kSelf, E::Drink, 0.0f, kWet, kFull, true,
     playerWith(80.0f, 90.0f, 70.0f, Liquid::Water, 0, 10), 25.0f, Liquid::Water},
    {"pour blood over water", kSelf, E::Drink, 0.0f, kWet, kBloodFlask, true,
     playerWith(80.0f, 90.0f, 70.0f, Liquid::Blood, 4, 10), 25.0f, Liquid::Blood},
    {"pour from dry", kSelf, E::Drink, 30.0f, kFresh, kDryFlask, false, kFresh, 0.0f, Liquid::Water},
    {"food consumed", kEat, E::Food, 12.5f, kFresh, kPlain, true, playerWith(80.0f, 90.0f, 82.5f, Liquid::None, 5, 50),
     0.0f, Liquid::None},
    {"food used", kSelf, E::Food, 12.5f, kFresh, kPlain, true, playerWith(80.0f, 90.0f, 82.5f, Liquid::None, 5, 50),
     0.0f, Liquid::None},
    {"bleeding wound consumed", kEat, E::BleedingWound, 10.9f, kFresh, kPlain, true,
     playerWith(70.0f, 90.0f, 70.0f, Liquid::Blood, 5, 20), 0.0f, Liquid::None},
    {"bleeding wound on blood", kSelf, E::BleedingWound, 3.0f, kBloody, kPlain, true,
     playerWith(77.0f, 90.0f, 70.0f, Liquid::Blood, 0, 20), 0.0f, Liquid::None},
    {"wound consumed", kEat, E::Wound, 4.7f, kFresh, kPlain, true, playerWith(76.0f, 90.0f, 70.0f, Liquid::None, 5, 50),
     0.0f, Liquid::None},
    {"wound used", kSelf, E::Wound, 4.7f, kFresh, kPlain, true, playerWith(76.0f, 90.0f, 70.0f, Liquid::None, 5, 50),
     0.0f, Liquid::None},
    {"cover consumed", kEat, E::CoverInLiquid, 2.7f, kFresh, kPlain, false, kFresh, 0.0f, Liquid::None},
    {"cover used", kSelf, E::CoverInLiquid, 2.7f, kFresh, kPlain, true,
     playerWith(80.0f, 90.0f, 70.0f, Liquid::Blood, 5, 30), 0.0f, Liquid::None},
    {"unknown type consumed", kEat, static_cast<E>(9), 5.0f, kFresh, kPlain, false, kFresh, 0.0f, Liquid::None},
    {"unknown type used", kSelf, static_cast<E>(9), 5.0f, kFresh, kPlain, false, kFresh, 0.0f, Liquid::None},
    {"unknown mode", 2, E::Heal, 5.0f, kFresh, kPlain, false, kFresh, 0.0f, Liquid::None},
};

// Runs each row of kEffectCases on the InventoryTest fixture.
class EffectTest : public InventoryTest, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(EffectTest, TheEffectChangesThePlayerAndTheContainerByItsType) {
  const EffectCase& c = GetParam();
  Player target = c.before;
  Item item = c.item;
  // A self case sets the use effect. Every other mode, including the unknown 2, sets the consume
  // effect.
  ItemEffect& effect = c.mode == kSelf ? item.useEffect : item.consumeEffect;
  effect = {c.type, c.value};
  EXPECT_EQ(inventory.applyEffect(c.mode, item, target), c.applied);
  EXPECT_FLOAT_EQ(target.health, c.after.health);
  EXPECT_FLOAT_EQ(target.thirst, c.after.thirst);
  EXPECT_FLOAT_EQ(target.hunger, c.after.hunger);
  EXPECT_EQ(target.coveredIn, c.after.coveredIn);
  EXPECT_EQ(target.coveredTicks, c.after.coveredTicks);
  EXPECT_EQ(target.coveredDuration, c.after.coveredDuration);
  // Plain items keep 0 and None in those fields, so only containers are checked against the table.
  if (item.holdsLiquid) {
    EXPECT_EQ(item.liquidAmount, c.liquidLeft);
    EXPECT_EQ(item.heldLiquid, c.heldAfter);
  }
  // applyEffect changes only the player and the item's liquid; removing the used unit is left to
  // the caller.
  EXPECT_EQ(item.amount, 1) << "the effect does not take the item away";
}

// Test names are the description with spaces and other non-alphanumerics removed, since gtest
// names must be identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, EffectTest, ::testing::ValuesIn(kEffectCases),
                         [](const ::testing::TestParamInfo<EffectCase>& info) {
                           std::string name;
                           for (const char* c = info.param.what; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

// The last bandage used on oneself is gone: an emptied stack neither heals nor stays listed.
TEST_F(InventoryTest, AnEmptiedStackHasNoEffectAndUsingTheLastUnitRemovesIt) {
  // A bandage heals 20 when used on oneself: 50 becomes 70, and removing the single unit empties
  // the list.
  Item bandage = itemOf("BANDAGE", true);
  bandage.consumable = true;
  bandage.useEffect = {EffectType::Heal, 20.0f};
  inventory.addItem(bandage);
  player.health = 50.0f;
  ASSERT_TRUE(inventory.applyEffect(kSelf, inventory.items[0], player));
  EXPECT_TRUE(inventory.removeOneAt(0));
  EXPECT_TRUE(inventory.items.empty());

  // A copy at amount 0 applies nothing in either mode, so health stays at 70.
  Item spent = bandage;
  spent.amount = 0;
  EXPECT_FALSE(inventory.applyEffect(kSelf, spent, player));
  EXPECT_FALSE(inventory.applyEffect(kEat, spent, player));
  EXPECT_FLOAT_EQ(player.health, 70.0f);
}

// A wound of 1e30 is held to INT32_MAX before it is taken from the default health of 100.
TEST_F(InventoryTest, AHugeWoundValueIsHeldToTheIntegerRange) {
  Item curse = itemOf("CURSE", false);
  curse.useEffect = {EffectType::Wound, 1e30f};
  EXPECT_TRUE(inventory.applyEffect(kSelf, curse, player));
  EXPECT_FLOAT_EQ(player.health, 100.0f - static_cast<float>(INT32_MAX));
}

}  // namespace
