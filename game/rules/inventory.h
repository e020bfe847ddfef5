#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/data/color.h"
#include "game/data/item.h"
#include "game/data/tile.h"
#include "game/rules/player.h"

// The slots in the order in which saving and continuing walk them.
extern const std::vector<EquipSlot> equipSlots;

// The most units one addItems call adds; a larger count is cut to it.
inline constexpr int32_t kMaxItemsPerAdd = 999;

// What the player carries: the stacks with one display line each, the equipment by slot and the
// player's colour.
class Inventory {
 public:
  // Adds a stack, merging a stackable item into the first stack of its id.
  void addItem(Item item);
  // Adds `count` fresh copies of the id's definition.
  void addItems(const std::string& id, int32_t count);
  // Equips one unit of the stack at `index` into its slot; what the slot held comes back.
  void equip(int32_t index);
  // Returns the slot's item to the inventory and empties the slot.
  void unequip(EquipSlot slot);
  bool isEquipped(EquipSlot slot, const std::string& id) const;
  bool hasEquipped(EquipSlot slot) const;
  // Removes every stack whose amount is below 1.
  void removeEmpty();
  // Takes one unit of the first stack of the id; true when that stack became empty and went.
  bool removeOne(const std::string& id);
  // The display name of the liquid held by the stack at `index`.
  std::string getLiquidName(int32_t index) const;
  // Takes the item, the liquid or the harvest of a tile; true when anything was collected.
  bool collectFromTile(Tile& tile);
  // Applies the stack's consume effect (mode 1) or use effect (mode 0) to the player; true when
  // it applied. The caller takes a consumed unit away.
  bool applyEffect(int32_t mode, Item& item, Player& player);

  std::vector<std::string> labels;  // one display line per stack, in the order of items
  Rgb clothesColor = {0.0f, 0.0f, 0.0f};
  std::vector<Item> items;
  std::unordered_map<EquipSlot, Item> equipment;
};
