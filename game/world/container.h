#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/data/item.h"

// The storage on one tile (a chest, a campfire): a list of item entries, never merged.
struct Container {
  std::vector<Item> items;
  int32_t capacity = 999;

  // Appends a copy of item holding `amount`; false (and nothing stored) when full.
  bool addItem(const Item& item, int32_t amount);

  // One line per entry: its name, with " x " and the amount when the amount is 2 or more.
  std::vector<std::string> getLabels() const;
};
