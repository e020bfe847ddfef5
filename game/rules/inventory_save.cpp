#include <map>

#include "game/data/eid_document.h"
#include "game/rules/inventory.h"
#include "game/rules/saved_item.h"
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

// Fills the stack from its saved values, each brought into what the rules can give the item.
void readStack(const EidSection& values, Item& item, const Item& definition) {
  static const std::string kHolder = "stack";
  item.amount = values.getInt("count");
  item.coveredIn = static_cast<Liquid>(values.getInt("coveredIn"));
  item.ticksUntilDry = values.getInt("ticksUntilDry");
  item.initialTickTime = values.getInt("initialTickTime");
  item.durability = values.getFloat("durability");
  item.heldLiquid = static_cast<Liquid>(values.getInt("heldLiquid"));
  if (item.heldLiquid != Liquid::None) item.liquidAmount = values.getFloat("liquidAmount");
  repairSavedValues(item, definition, kHolder);
}

}  // namespace

void Inventory::loadFromSave(const EidSection& stats, const EidDocument& document) {
  const std::vector<std::string> ids = stats.getList("items");
  std::map<std::string, int32_t> stacksOfId;
  for (const std::string& id : ids) ++stacksOfId[id];
  StackSections sections(document);
  for (const std::string& id : ids) {
    const EidSection& values = sections.next(id, stacksOfId[id]);
    // The writer never saves such an id: it would end a token or a section of the document.
    if (id.find_first_of("\"{}") != std::string::npos) {
      vestrel::log("Skipped a saved stack of '" + id + "': an id holds no quote or brace.", vestrel::kRed, -1);
      continue;
    }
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
    readStack(values, item, *definition);
    if (item.amount < 1) {
      vestrel::log("Skipped a saved stack of '" + id + "': its count " + std::to_string(item.amount) + " is below 1.",
                   vestrel::kRed, -1);
      continue;
    }
    labels.push_back(stackLabel(item));
    items.push_back(std::move(item));
  }
}
