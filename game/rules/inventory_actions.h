#pragma once
// What the buttons of the player windows do to the inventory and the player. Each action takes
// the inventory selection: the clicked line's label (empty: nothing selected) and the index of
// the stack it stands for, which an action may move.
#include <cstdint>
#include <string>

#include "game/data/item.h"
#include "game/rules/inventory.h"

class World;

// The selected stack, or none: the label must be set, the index must lie among the stacks and
// the stack must hold at least one unit (an emptied stack cannot be used up a second time).
Item* selectedStack(Inventory& inventory, const std::string& selectedName, int32_t selectedIndex);
const Item* selectedStack(const Inventory& inventory, const std::string& selectedName,
                          int32_t selectedIndex);

// What "Consume" did: whether the effect applied and the sound to play ("crunch", "drink" or
// none).
struct ConsumeOutcome {
  bool applied = false;
  std::string sound;
};

// "Consume": the selected stack's consume effect on the player; a consumable loses one unit,
// and when that empties its stack the selection moves up by one. Logs the item's consume text
// or the refusal.
ConsumeOutcome consumeSelected(World& world, const std::string& selectedName, int32_t& selectedIndex);

// "Body (Self)": the selected stack's use effect on the player; a consumable loses one unit,
// and when that empties its stack the selection moves up by one. Logs the item's use text or
// the refusal; true when the effect applied.
bool useSelectedOnSelf(World& world, const std::string& selectedName, int32_t& selectedIndex);

// "Equip": one unit of the selected stack goes into its slot and the selection goes back to the
// first stack. Nothing for an item that has no slot.
void equipSelected(Inventory& inventory, const std::string& selectedName, int32_t& selectedIndex);

// "Change Tickrate": world updates every `seconds`, rain steps ten times as often.
void changeTickRate(World& world, float seconds);
