#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "game/data/color.h"
#include "game/data/tile.h"

// What consuming or using an item does to the player.
enum class EffectType : int32_t {
  None = 0,
  Heal = 1,
  Drink = 2,          // drink from a liquid container
  Food = 3,
  BleedingWound = 4,  // wound with bleeding
  Wound = 5,
  CoverInLiquid = 6,
};

// The equipment slot an item goes to; None means it cannot be equipped.
enum class EquipSlot : int32_t {
  None = 0,
  Weapon = 1,
  Hat = 2,
  Shirt = 3,
  Pants = 4,
  Boots = 5,
  Gloves = 6,
};

struct ItemEffect {
  EffectType type = EffectType::None;
  float value = 0.0f;
};

// One record for both an item definition and a concrete stack; concrete items are copies.
struct Item {
  std::string name;  // display name
  std::string id;    // definition section name: the identity of an item everywhere
  std::string description;
  std::string cooksInto;  // item id a cooked item becomes
  bool stackable = false;
  bool holdsLiquid = false;
  bool consumable = false;
  bool cookable = false;
  int32_t amount = 1;
  std::string consumeTxt;
  std::string useTxt;
  ItemEffect consumeEffect;
  ItemEffect useEffect;
  float liquidAmount = 0.0f;  // 0 to 100 in steps of 25
  Liquid coveredIn = Liquid::None;
  Liquid heldLiquid = Liquid::None;
  int32_t ticksUntilDry = 0;
  int32_t initialTickTime = 0;
  int32_t cookTicks = 16;
  EquipSlot equipType = EquipSlot::None;
  int32_t equipModifier = 0;  // a weapon's damage
  std::string sprite = "#";   // glyph drawn with the font "items"
  int32_t emissionDistance = 0;  // light radius; no light unless above 0
  Rgb spriteColor = {1.0f, 1.0f, 1.0f};
  float maxDurability = -1.0f;  // -1.0 never wears out
  float durability = 0.0f;
};

// Item id to definition, and item id to glyph colour; filled once by loadItems and only read
// after that. Look them up through the functions below, never by subscript: a lookup must not
// add an entry, or an id named by a damaged file or a tile without an item would become a
// defined item.
extern std::map<std::string, Item> itemRegistry;
extern std::map<std::string, Rgb> itemColors;

// The id's definition; null for an id without one.
const Item* findItem(const std::string& id);

// A copy of the id's definition (a default item for an id without one).
Item makeItem(const std::string& id);

// The id's glyph colour (black for an id without one).
Rgb getItemColor(const std::string& id);
