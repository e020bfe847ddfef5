#include "game/rules/inventory.h"

const std::vector<EquipSlot> equipSlots = {EquipSlot::Weapon, EquipSlot::Hat,   EquipSlot::Shirt,
                                           EquipSlot::Pants,  EquipSlot::Boots, EquipSlot::Gloves};

void Inventory::addItem(Item) {}
void Inventory::addItems(const std::string&, int32_t) {}
void Inventory::equip(int32_t) {}
void Inventory::unequip(EquipSlot) {}
bool Inventory::isEquipped(EquipSlot slot, const std::string& id) const {
  auto it = equipment.find(slot);
  return it != equipment.end() && it->second.id == id;
}
bool Inventory::hasEquipped(EquipSlot slot) const { return equipment.count(slot) > 0; }
void Inventory::removeEmpty() {}
bool Inventory::removeOne(const std::string&) { return false; }
std::string Inventory::getLiquidName(int32_t) const { return ""; }
bool Inventory::collectFromTile(Tile&) { return false; }
bool Inventory::applyEffect(int32_t, Item&, Player&) { return false; }
