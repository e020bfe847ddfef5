/*
 * Picks a random item id from a loot table file.
 */
#include "game/data/loot.h"

#include <cstdlib>
#include <vector>

#include "game/data/eid.h"

std::optional<std::string> rollLoot(const std::string& table) {
  // One remainder out of five picks RARE.
  const std::string section = std::rand() % 5 == 3 ? "RARE" : "COMMON";
  EidSection loot;
  readSection("loot_tables/" + table, section, loot);
  const std::vector<std::string> items = loot.getList("items");
  if (items.empty()) return std::nullopt;
  return items[static_cast<std::size_t>(std::rand()) % items.size()];
}
