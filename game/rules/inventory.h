#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/data/color.h"
#include "game/data/item.h"
#include "game/data/tile.h"
#include "game/rules/player.h"

struct EidDocument;
struct EidSection;

// The slots in the order in which saving and continuing walk them.
extern const std::vector<EquipSlot> equipSlots;

// The most units one addItems call adds; a larger count is cut to it.
inline constexpr int32_t kMaxItemsPerAdd = 999;

// The display line of a stack: its name, followed by " x " and its amount unless that is 1.
std::string stackLabel(const Item& stack);

// What the player carries: the stacks with one display line each, the equipment by slot and the
// player's colour.
class Inventory {
 public:
  // applyEffect's modes: the consume effect ("Consume") or the use effect ("Body (Self)").
  static constexpr int32_t kConsume = 1;
  static constexpr int32_t kUseOnSelf = 0;
  // The most units one stack holds.
  static constexpr int32_t kMostPerStack = INT32_MAX;

  // Adds a stack, merging a stackable item into the first stack of its id (capped at
  // kMostPerStack). An item without an id is refused with a log line.
  void addItem(Item item);
  // Adds `count` fresh copies of the id's definition, at most kMaxItemsPerAdd (a log line says when
  // capped); an unknown id adds nothing.
  void addItems(const std::string& id, int32_t count);
  // Equips one unit of the stack at `index` (taken from that stack) into its slot; what the slot
  // held comes back. An empty stack or one that cannot be worn is refused.
  void equip(int32_t index);
  // Returns the slot's item to the inventory and empties the slot.
  void unequip(EquipSlot slot);
  // A worn-out item leaves its slot and is gone: nothing comes back to the inventory.
  void breakEquipped(EquipSlot slot);
  bool isEquipped(EquipSlot slot, const std::string& id) const;
  bool hasEquipped(EquipSlot slot) const;
  // Removes every stack whose amount is below 1 and labels the others by their amounts: the step
  // after amounts were changed on the stacks directly (crafting takes its ingredients so).
  void removeEmpty();
  // Takes one unit of the first stack of the id; true when that stack became empty and went.
  bool removeOne(const std::string& id);
  // Takes one unit of the stack at `index`; true when that stack became empty and went. Every
  // use of a selected stack goes through here, so the unit comes from the stack the player chose.
  bool removeOneAt(int32_t index);
  // The display name of the liquid held by the stack at `index`.
  std::string getLiquidName(int32_t index) const;
  // Takes the item, the liquid or the harvest of a tile; true when anything was collected.
  bool collectFromTile(Tile& tile);
  // Applies the stack's consume effect (mode 1) or use effect (mode 0) to the player; true when
  // it applied. The caller takes a consumed unit away.
  bool applyEffect(int32_t mode, Item& item, Player& player);

  // Appends the stacks a saved game lists in its STATS section's `items`, each read from the
  // item section of its id in the saved document, unmerged and labelled by its amount. Ids
  // without a definition and counts below 1 are skipped, and values the rules cannot give are
  // repaired, each with a log line.
  void loadFromSave(const EidSection& stats, const EidDocument& document);

  // One display line per stack, in the order of items; every operation keeps each one equal to
  // stackLabel of its stack, so that a line always shows its stack's true amount.
  std::vector<std::string> labels;
  Rgb clothesColor = {0.0f, 0.0f, 0.0f};
  std::vector<Item> items;
  std::unordered_map<EquipSlot, Item> equipment;

 private:
  // The harvest step of collectFromTile: the tile's yield, the tile replaced by what follows it.
  bool harvest(Tile& tile, bool coverInLiquid);
};
