/*
 * Holds a tile's items as separate entries and turns them into labels for display.
 */
#include "game/world/container.h"

bool Container::addItem(const Item& item, int32_t amount) {
  // Capacity counts entries, not amounts: with 999 entries, a 1000th is refused.
  if (static_cast<int64_t>(items.size()) >= capacity) return false;
  items.push_back(item);
  items.back().amount = amount;
  return true;
}

std::vector<std::string> Container::getLabels() const {
  std::vector<std::string> labels;
  labels.reserve(items.size());
  for (const Item& item : items)
    labels.push_back(item.amount >= 2 ? item.name + " x " + std::to_string(item.amount) : item.name);
  return labels;
}
