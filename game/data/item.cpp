/*
 * Holds the item tables and looks items up without adding entries.
 */
#include "game/data/item.h"

std::map<std::string, Item> itemRegistry;
std::map<std::string, Rgb> itemColors;

const Item* findItem(const std::string& id) {
  auto found = itemRegistry.find(id);
  // The pointer stays valid while the entry remains in the map.
  return found == itemRegistry.end() ? nullptr : &found->second;
}

Item makeItem(const std::string& id) {
  const Item* definition = findItem(id);
  return definition ? *definition : Item{};
}

Rgb getItemColor(const std::string& id) {
  auto found = itemColors.find(id);
  return found == itemColors.end() ? Rgb{0.0f, 0.0f, 0.0f} : found->second;
}
