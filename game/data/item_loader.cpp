/*
 * Turns item definition sections into Item records and registers them. loadItems walks the listed
 * definition files, loadItem reads one section, and parseItem fills the fields from it. Two
 * helpers check the colour and effect lists, logging an error and falling back when a list cannot
 * be used.
 */
#include "game/data/item_loader.h"

#include <array>
#include <vector>

#include "vestrel/log.h"

namespace {

// Three leading floats of "spriteColor"; red with an error line when the list is short or an
// element is not a number.
Rgb readSpriteColor(const EidSection& section, const std::string& itemName) {
  const std::vector<std::string> elements = section.getList("spriteColor");
  Rgb color = {0.0f, 0.0f, 0.0f};
  bool valid = elements.size() >= 3;
  // The loop stops at the first element that does not parse; color may then hold a partial read,
  // which is discarded.
  for (std::size_t i = 0; valid && i < 3; ++i) valid = parseLeadingFloat(elements[i], color[i]);
  if (valid) return color;
  vestrel::log("ERROR: Couldn't find spriteColor parameter for item '" + itemName + "'.",
               vestrel::kRed, 96);
  // Bright red marks an item whose colour could not be read.
  return {1.0f, 0.0f, 0.0f};
}

// The consume and use effects: four leading integers, type and value of each. A list that
// does not hold four integers gives no effects, with an error line.
void readEffects(Item& item, const std::vector<std::string>& elements) {
  std::array<int32_t, 4> numbers = {0, 0, 0, 0};
  bool valid = elements.size() >= 4;
  for (std::size_t i = 0; valid && i < 4; ++i) valid = parseLeadingInt(elements[i], numbers[i]);
  if (!valid) {
    vestrel::log("ERROR: Couldn't read the effects of item '" + item.id + "'.", vestrel::kRed, 96);
    return;
  }
  // For example, ["1","25","0","0"] gives a Heal consume effect of 25 and no use effect. On
  // failure both effects keep their earlier values.
  item.consumeEffect = {static_cast<EffectType>(numbers[0]), static_cast<float>(numbers[1])};
  item.useEffect = {static_cast<EffectType>(numbers[2]), static_cast<float>(numbers[3])};
}

}  // namespace

void parseItem(Item& item, EidSection section) {
  item.name = section.getString("name");
  item.id = section.name;
  item.description = section.getString("description");
  item.stackable = section.getBool("stackable");
  item.holdsLiquid = section.getBool("holdsLiquid");
  item.consumable = section.getBool("consumable");
  item.amount = section.getInt("amount");
  item.consumeTxt = section.getString("consumeTxt");
  item.useTxt = section.getString("useTxt");
  item.equipType = static_cast<EquipSlot>(section.getInt("equipType"));
  item.sprite = section.getString("sprite");
  item.maxDurability = section.getFloat("durability");
  // The current durability starts at the maximum, so a new item is undamaged.
  item.durability = item.maxDurability;
  item.cookable = section.getBool("cookable");
  item.cooksInto = section.getString("cooksInto");
  item.emissionDistance = section.getInt("emissionDistance");
  item.spriteColor = readSpriteColor(section, item.name);
  const std::vector<std::string> effects = section.getList("effects");
  // Only an equippable item reads equipModifier; every other item keeps 0.
  if (item.equipType != EquipSlot::None) item.equipModifier = section.getInt("equipModifier");
  readEffects(item, effects);
}

Item loadItem(const std::string& path, const std::string& section) {
  EidSection definition;
  readSection(path, section, definition);
  Item item;
  parseItem(item, definition);
  return item;
}

void loadItems(std::map<std::string, std::string>& sprites) {
  vestrel::log("Loading Items from files...", vestrel::kGrey, 156);
  forEachListedDefinition("items", "item_lists.eid", [&sprites](const std::string& file, const std::string& id) {
    const Item item = loadItem(file, id);
    // A repeated id overwrites its registry and colour entries, while emplace leaves the first
    // glyph in sprites.
    itemRegistry[id] = item;
    itemColors[id] = item.spriteColor;
    sprites.emplace(item.id, item.sprite);
  });
  vestrel::log("Loaded Items!", vestrel::kGrey, 171);
}
