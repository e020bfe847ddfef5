/*
 * Keeps what the player carries as two parallel vectors, `items` and their display `labels`, with
 * worn items in a map keyed by slot. Every change to a stack's amount rewrites its label at the
 * same index, and every removal erases from both vectors. Equipping and unequipping move single
 * units between the stacks and the slot map. Collecting takes from a tile in a fixed order: a
 * lying item first, then its liquid, then its harvest, and the harvest replaces the tile with its
 * follower. Item effects change the player's health, thirst, hunger and liquid covering.
 */
#include "game/rules/inventory.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/rules/dice.h"
#include "vestrel/log.h"

const std::vector<EquipSlot> equipSlots = {EquipSlot::Weapon, EquipSlot::Hat,   EquipSlot::Shirt,
                                           EquipSlot::Pants,  EquipSlot::Boots, EquipSlot::Gloves};

std::string stackLabel(const Item& stack) {
  // An amount of 3 gives "name x 3". Any amount other than 1, including 0, gets the suffix.
  return stack.amount == 1 ? stack.name : stack.name + " x " + std::to_string(stack.amount);
}

namespace {

// An effect's value as a whole number, held to the int32 range.
int32_t truncated(float value) {
  if (!(value == value)) return 0;  // NaN
  // Truncation goes toward zero, so 2.9 becomes 2 and -2.9 becomes -2. The clamp comes before the
  // cast because converting an out-of-range double to int32_t is undefined.
  const double whole = std::trunc(static_cast<double>(value));
  return static_cast<int32_t>(std::clamp(whole, double{std::numeric_limits<int32_t>::min()},
                                         double{std::numeric_limits<int32_t>::max()}));
}

// The cell takes the definition's rules and looks but stays where it is: its position, its biome,
// its container and the creature on it belong to the cell, not to what grows or lies there.
void replaceWithDefinition(Tile& cell, const Tile& definition) {
  // These fields are saved first because the whole-struct copy below overwrites every one of them
  // with the definition's values.
  const int32_t x = cell.x, y = cell.y;
  const int16_t biome = cell.biome;
  Container* container = cell.container;
  Mob* mob = cell.mob;
  cell = definition;
  cell.x = x;
  cell.y = y;
  cell.biome = biome;
  cell.container = container;
  cell.mob = mob;
}

// A wound that bleeds covers the player in blood and lengthens a bleeding already going on.
void bleed(Player& player) {
  player.coveredDuration = 20;
  // Only an existing blood covering has its tick count reduced by 20. Any other covering keeps its
  // count and is replaced by blood.
  if (player.coveredIn == Liquid::Blood) player.coveredTicks -= 20;
  player.coveredIn = Liquid::Blood;
  // Floors the count at 0 in every case. With blood already on, 35 becomes 15 and 12 becomes 0.
  player.coveredTicks = std::max(player.coveredTicks, 0);
}

// Pouring water washes another liquid off; any other pour covers the player in the liquid.
void pourOver(Player& player, Liquid liquid) {
  player.coveredDuration = 10;
  // Compares the enum's integer value: a covering numbered 2 or above is removed by water. The
  // tick count is left untouched in that case.
  if (static_cast<int32_t>(player.coveredIn) >= 2 && liquid == Liquid::Water) {
    player.coveredIn = Liquid::None;
    return;
  }
  // The same step as in bleed, with 10 instead of 20: a repeated liquid at 14 ticks drops to 4.
  if (player.coveredIn == liquid) player.coveredTicks -= 10;
  player.coveredTicks = std::max(player.coveredTicks, 0);
  player.coveredIn = liquid;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Stacks

void Inventory::addItem(Item item) {
  // An entry without an id could not be saved: it would merge with its neighbours in the list.
  if (item.id.empty()) {
    vestrel::log("An item without an id was not added to the inventory.", vestrel::kYellow, __LINE__);
    return;
  }
  // A non-stackable item always becomes its own entry, even when an entry with the same id exists.
  if (item.stackable) {
    auto stack = std::find_if(items.begin(), items.end(),
                              [&](const Item& carried) { return carried.id == item.id; });
    if (stack != items.end()) {
      // Adds in 64 bits because kMostPerStack is INT32_MAX. For example, 2147483000 + 1000 would
      // overflow int32_t, but here it is capped at INT32_MAX and logged.
      const int64_t sum = int64_t{stack->amount} + item.amount;
      if (sum > kMostPerStack)
        vestrel::log("The stack of " + stack->id + " is full at " + std::to_string(kMostPerStack) + ".",
                     vestrel::kYellow, __LINE__);
      stack->amount = static_cast<int32_t>(std::min<int64_t>(sum, kMostPerStack));
      // The iterator offset is also the label's index, since the two vectors stay parallel.
      labels[stack - items.begin()] = stackLabel(*stack);
      return;
    }
  }
  // The label is built before the move, while `item` still holds its name and amount.
  labels.push_back(stackLabel(item));
  items.push_back(std::move(item));
}

void Inventory::addItems(const std::string& id, int32_t count) {
  // A count of zero or below adds nothing and writes no log line.
  if (count <= 0) return;
  const Item* definition = findItem(id);
  if (!definition) {
    vestrel::log("There is no item " + id + " to add.", vestrel::kYellow, __LINE__);
    return;
  }
  if (count > kMaxItemsPerAdd) {
    vestrel::log("Added " + std::to_string(kMaxItemsPerAdd) + " of " + id + ", not " + std::to_string(count) +
                     ": that is the most one call adds.",
                 vestrel::kYellow, __LINE__);
    count = kMaxItemsPerAdd;
  }
  // Each copy goes through addItem. For a stackable definition, the first copy makes or finds the
  // stack and the rest merge into it; a non-stackable one makes `count` separate entries.
  for (int32_t n = 0; n < count; ++n) addItem(*definition);
}

void Inventory::removeEmpty() {
  size_t kept = 0;
  // Compacts in place and keeps order. Each kept stack is relabelled at its new index, so an entry
  // moved from index 4 to index 2 takes label 2.
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].amount < 1) continue;
    if (kept != i) items[kept] = std::move(items[i]);
    labels[kept] = stackLabel(items[kept]);
    ++kept;
  }
  items.resize(kept);
  labels.resize(kept);
}

bool Inventory::removeOne(const std::string& id) {
  auto stack = std::find_if(items.begin(), items.end(), [&](const Item& item) { return item.id == id; });
  if (stack == items.end()) return false;
  // Only the first stack with a matching id is touched, even when later stacks share it.
  return removeOneAt(static_cast<int32_t>(stack - items.begin()));
}

bool Inventory::removeOneAt(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= items.size()) return false;
  Item& stack = items[index];
  stack.amount -= 1;
  if (stack.amount < 1) {
    // Erases from both vectors at the same index, which shifts every later stack and label up by
    // one.
    items.erase(items.begin() + index);
    labels.erase(labels.begin() + index);
    return true;
  }
  labels[index] = stackLabel(stack);
  return false;
}

std::string Inventory::getLiquidName(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= items.size()) return "Nothing";
  const Item& stack = items[index];
  // A liquid held inside the item takes precedence over one the item is covered in.
  const Liquid liquid = stack.heldLiquid != Liquid::None ? stack.heldLiquid : stack.coveredIn;
  switch (liquid) {
    case Liquid::Water: return "Water";
    case Liquid::Blood: return "Blood";
    case Liquid::Fire: return "Fire";
    default: return "Nothing";
  }
}

// ---------------------------------------------------------------------------------------------
// Equipment

void Inventory::equip(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= items.size()) return;
  // Works on a copy, so the chosen stack is changed only by removeOneAt below.
  Item unit = items[index];
  // An emptied stack has nothing left to equip.
  if (unit.amount < 1 || unit.equipType == EquipSlot::None) return;
  unit.amount = 1;
  const EquipSlot slot = unit.equipType;
  auto occupied = equipment.find(slot);
  if (occupied != equipment.end()) {
    Item previous = std::move(occupied->second);
    occupied->second = std::move(unit);
    // Removing comes before adding the previous item. Adding first could merge that item into the
    // chosen stack when it has the same id and stacks, so the unit taken would no longer be the
    // one equipped.
    removeOneAt(index);
    addItem(std::move(previous));
  } else {
    equipment.emplace(slot, std::move(unit));
    removeOneAt(index);
  }
  // Also drops any other stack whose amount fell below 1 and relabels everything.
  removeEmpty();
}

void Inventory::unequip(EquipSlot slot) {
  auto occupied = equipment.find(slot);
  if (occupied == equipment.end()) return;
  // The slot's item is copied into the inventory before erase, because erase destroys the copy
  // held by the map.
  addItem(occupied->second);
  equipment.erase(occupied);
  removeEmpty();
}

// The item is erased from its slot and is not added to the inventory.
void Inventory::breakEquipped(EquipSlot slot) { equipment.erase(slot); }

bool Inventory::isEquipped(EquipSlot slot, const std::string& id) const {
  auto it = equipment.find(slot);
  return it != equipment.end() && it->second.id == id;
}

bool Inventory::hasEquipped(EquipSlot slot) const { return equipment.count(slot) > 0; }

// ---------------------------------------------------------------------------------------------
// Collecting from a tile: the item lying there, else its liquid, else its harvest

bool Inventory::collectFromTile(Tile& tile) {
  if (tile.hasItem) {
    // An item name with no definition falls through to the liquid and harvest steps, and the
    // tile's hasItem stays set.
    if (const Item* lying = findItem(tile.itemName)) {
      Item picked = *lying;
      tile.itemName = "";
      tile.hasItem = false;
      // roll(1000) gives 0 to 999, so the new target lies between 501 and 1500.
      tile.growthTarget = roll(1000) + 501;
      addItem(std::move(picked));
      return true;
    }
  }
  bool coverHarvest = false;
  if (tile.liquid != Liquid::None) {
    auto weapon = equipment.find(EquipSlot::Weapon);
    if (weapon != equipment.end() && weapon->second.holdsLiquid) {
      Item& container = weapon->second;
      // The 100 limit is checked before adding 25, so a container at 90 ends at 115.
      const bool sameAndRoom = container.liquidAmount < 100.0f && container.heldLiquid == tile.liquid;
      // An equipped container holding a different liquid collects nothing here and moves on to an
      // uncovered harvest.
      if (sameAndRoom || container.heldLiquid == Liquid::None) {
        container.heldLiquid = tile.liquid;
        container.liquidAmount += 25.0f;
        tile.setLiquid(Liquid::None, false);
        return true;
      }
    } else if (tile.collectible) {
      coverHarvest = true;
    } else {
      return false;
    }
  }
  return harvest(tile, coverHarvest);
}

bool Inventory::harvest(Tile& tile, bool coverInLiquid) {
  if (!tile.collectible) return false;
  // Only a tile that names both what it gives and what follows it can be harvested.
  const Item* yield = findItem(tile.collectibleName);
  const Tile* follower = findTile(tile.replacement);
  // Neither the tile nor the inventory changes when the yield or the follower is unknown.
  if (!yield || !follower) return false;
  Item harvested = *yield;
  // Reads the liquid before replaceWithDefinition, which gives the tile its follower's liquid.
  if (coverInLiquid) harvested.coveredIn = tile.liquid;
  replaceWithDefinition(tile, *follower);
  tile.growthTarget = roll(1000) + 501;
  addItem(std::move(harvested));
  return true;
}

// ---------------------------------------------------------------------------------------------
// Item effects

bool Inventory::applyEffect(int32_t mode, Item& item, Player& player) {
  // An empty stack is refused before its mode is checked.
  if (item.amount < 1) return false;
  if (mode != kConsume && mode != kUseOnSelf) return false;
  const bool consume = mode == kConsume;
  const ItemEffect& effect = consume ? item.consumeEffect : item.useEffect;
  const float value = effect.value;
  switch (effect.type) {
    case EffectType::Heal:
      // Health has no cap here. Used on oneself, the item also clears the player's covering.
      player.health += value;
      if (!consume) player.coveredIn = Liquid::None;
      return true;
    case EffectType::Drink:
      // The `!(>)` form also refuses a NaN amount.
      if (!item.holdsLiquid || !(item.liquidAmount > 0.0f)) return false;
      if (consume) {
        item.liquidAmount -= 25.0f;
        // Drinking caps thirst at 100: 90 plus 25 gives 100. Pouring, below, has no cap.
        player.thirst = std::min(player.thirst + value, 100.0f);
        // An emptied container holds no liquid, so it can be filled with any.
        if (item.liquidAmount <= 0.0f) item.heldLiquid = Liquid::None;
      } else {
        // Pours the held liquid before the amount drops, so the last 25 units still pour.
        pourOver(player, item.heldLiquid);
        item.liquidAmount -= 25.0f;
        player.thirst += value;
      }
      return true;
    case EffectType::Food:
      player.hunger += value;
      return true;
    case EffectType::BleedingWound:
      // The value is truncated first, so 7.9 takes 7 health.
      player.health -= static_cast<float>(truncated(value));
      bleed(player);
      return true;
    case EffectType::Wound:
      player.health -= static_cast<float>(truncated(value));
      return true;
    case EffectType::CoverInLiquid:
      if (consume) return false;
      player.coveredDuration = 30;
      // The effect's value, truncated, is read as a Liquid enum value.
      player.coveredIn = static_cast<Liquid>(truncated(value));
      return true;
    default:
      // Any other effect type is refused, and nothing changes.
      return false;
  }
}
