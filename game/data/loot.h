#pragma once
#include <optional>
#include <string>

// Draws one item id from the loot table "loot_tables/" + table: the RARE list one time in five,
// else COMMON. No item when the chosen list is missing or empty; the caller then places nothing.
std::optional<std::string> rollLoot(const std::string& table);
