#include <cmath>
#include <map>

#include "game/data/eid_document.h"
#include "game/rules/inventory.h"
#include "vestrel/log.h"

// ---------------------------------------------------------------------------------------------
// Reading the carried stacks of a saved game

namespace {

// An item section holds one group of entries per saved stack of its id, each starting with its
// `count`. A section with as many groups as the id has stacks gives each stack its own group;
// any other section serves every stack of its id alike, the last value of each key winning.
class StackSections {
 public:
  explicit StackSections(const EidDocument& document) : document(document) {}

  // The values of the next stack of the id.
  const EidSection& next(const std::string& id, int32_t stacksOfId) {
    const Groups& groups = groupsOf(id);
    int32_t index = taken[id]++;
    if (static_cast<int32_t>(groups.stacks.size()) == stacksOfId) return groups.stacks[index];
    return groups.whole;
  }

 private:
  struct Groups {
    std::vector<EidSection> stacks;
    EidSection whole;
  };

  const Groups& groupsOf(const std::string& id) {
    auto cached = cache.find(id);
    if (cached != cache.end()) return cached->second;
    Groups groups;
    for (const auto& [key, value] : document.entries(id)) {
      if (groups.stacks.empty() || key == "count") groups.stacks.emplace_back().name = id;
      groups.stacks.back().values[key] = value;
    }
    document.section(id, groups.whole);
    return cache.emplace(id, std::move(groups)).first->second;
  }

  const EidDocument& document;
  std::map<std::string, int32_t> taken;
  std::map<std::string, Groups> cache;
};

bool isLiquidCode(int32_t code) { return code >= 0 && code <= static_cast<int32_t>(Liquid::Mud); }

// Fills the stack from its saved values; false when they cannot belong to a real stack.
bool readStack(const EidSection& values, Item& item) {
  item.amount = values.getInt("count");
  const int32_t coveredIn = values.getInt("coveredIn");
  item.ticksUntilDry = values.getInt("ticksUntilDry");
  item.initialTickTime = values.getInt("initialTickTime");
  item.durability = values.getFloat("durability");
  const int32_t heldLiquid = values.getInt("heldLiquid");
  if (heldLiquid != 0) item.liquidAmount = values.getFloat("liquidAmount");
  if (!isLiquidCode(coveredIn) || !isLiquidCode(heldLiquid) || !std::isfinite(item.durability) ||
      !std::isfinite(item.liquidAmount))
    return false;
  item.coveredIn = static_cast<Liquid>(coveredIn);
  item.heldLiquid = static_cast<Liquid>(heldLiquid);
  return true;
}

}  // namespace

void Inventory::loadFromSave(const EidSection& stats, const EidDocument& document) {
  const std::vector<std::string> ids = stats.getList("items");
  std::map<std::string, int32_t> stacksOfId;
  for (const std::string& id : ids) ++stacksOfId[id];
  StackSections sections(document);
  for (const std::string& id : ids) {
    const EidSection& values = sections.next(id, stacksOfId[id]);
    const Item* definition = findItem(id);
    if (!definition) {
      vestrel::log("Skipped a saved stack of '" + id + "': no item has that id.", vestrel::kYellow, -1);
      continue;
    }
    if (document.sections.count(id) == 0) {
      vestrel::log("Skipped a saved stack of '" + id + "': the save holds no section for it.", vestrel::kYellow, -1);
      continue;
    }
    Item item = *definition;
    if (!readStack(values, item)) {
      vestrel::log("Skipped a saved stack of '" + id + "': its liquid or durability cannot be right.",
                   vestrel::kYellow, -1);
      continue;
    }
    labels.push_back(item.name);
    items.push_back(std::move(item));
  }
}
