/*
 * Carries out the inventory window's actions on the currently selected stack. Each action first
 * resolves the label and index to a stack through selectedStack, then copies that stack, because
 * the stack may be erased. Next it applies the effect through Inventory::applyEffect, takes one
 * unit through removeOneAt when the item is consumable, and logs. The selection index is passed by
 * reference so that it follows the stacks as they are removed.
 */
#include "game/rules/inventory_actions.h"

#include "game/rules/action_log.h"
#include "game/rules/world.h"

namespace {

bool selectable(const Inventory& inventory, const std::string& selectedName, int32_t selectedIndex) {
  // Refusing an empty stack stops a stale selection from using up a unit that is already gone.
  return !selectedName.empty() && selectedIndex >= 0 &&
         selectedIndex < static_cast<int32_t>(inventory.items.size()) &&
         inventory.items[static_cast<size_t>(selectedIndex)].amount >= 1;
}

// Takes one unit of a consumable from the selected stack, through removeOneAt, so that label and
// list stay in step; an emptied stack leaves and the selection follows the stacks below it.
void useUpOne(Inventory& inventory, const Item& used, int32_t& selectedIndex) {
  if (!used.consumable) return;
  // An index of 3 whose last unit goes becomes 2. At index 0 it becomes -1, which selectable then
  // refuses.
  if (inventory.removeOneAt(selectedIndex)) --selectedIndex;
}

std::string consumeSound(EffectType type) {
  if (type == EffectType::Food) return "crunch";
  if (type == EffectType::Drink) return "drink";
  return "";
}

}  // namespace

Item* selectedStack(Inventory& inventory, const std::string& selectedName, int32_t selectedIndex) {
  if (!selectable(inventory, selectedName, selectedIndex)) return nullptr;
  return &inventory.items[static_cast<size_t>(selectedIndex)];
}

const Item* selectedStack(const Inventory& inventory, const std::string& selectedName,
                          int32_t selectedIndex) {
  if (!selectable(inventory, selectedName, selectedIndex)) return nullptr;
  return &inventory.items[static_cast<size_t>(selectedIndex)];
}

ConsumeOutcome consumeSelected(World& world, const std::string& selectedName, int32_t& selectedIndex) {
  ConsumeOutcome outcome;
  Item* stack = selectedStack(world.inventory, selectedName, selectedIndex);
  if (!stack) return outcome;
  // The stack may leave the inventory below: keep what the messages need.
  const Item consumed = *stack;
  // Mode 1 is Inventory::kConsume.
  outcome.applied = world.inventory.applyEffect(1, *stack, world.player);
  if (!outcome.applied) {
    pushMessage(world.actionLog, "You can't consume " + consumed.name + ".");
    return outcome;
  }
  outcome.sound = consumeSound(consumed.consumeEffect.type);
  useUpOne(world.inventory, consumed, selectedIndex);
  pushMessage(world.actionLog, consumed.consumeTxt);
  return outcome;
}

bool useSelectedOnSelf(World& world, const std::string& selectedName, int32_t& selectedIndex) {
  Item* stack = selectedStack(world.inventory, selectedName, selectedIndex);
  if (!stack) return false;
  const Item used = *stack;
  // Mode 0 is Inventory::kUseOnSelf.
  if (!world.inventory.applyEffect(0, *stack, world.player)) {
    pushMessage(world.actionLog, "You can't use " + used.name + ".");
    return false;
  }
  useUpOne(world.inventory, used, selectedIndex);
  pushMessage(world.actionLog, used.useTxt);
  return true;
}

void equipSelected(Inventory& inventory, const std::string& selectedName, int32_t& selectedIndex) {
  const Item* stack = selectedStack(inventory, selectedName, selectedIndex);
  if (!stack || stack->equipType == EquipSlot::None) return;
  inventory.equip(selectedIndex);
  // Resets the selection to 0 because equip may have removed the chosen stack or appended the
  // slot's previous item.
  selectedIndex = 0;
}

void changeTickRate(World& world, float seconds) {
  // Converts to milliseconds: 0.5 s gives 500 and a rain interval of 50.
  world.tickInterval = seconds * 1000.0f;
  world.rainInterval = world.tickInterval / 10.0f;
}
