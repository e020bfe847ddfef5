/*
 * Checks a game item read from a save against the rules and sets each unsound value to a sound
 * one. repairSavedValues makes one Repairs for the item, then runs three passes in order: liquids,
 * durability, then drying counters. Each pass works out a sound value and calls Repairs only when
 * the stored value differs, so log text is built only for values it changes. Repairs holds
 * references to the holder and id strings, so it lives only inside repairSavedValues.
 */
#include "game/rules/saved_item.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "vestrel/log.h"

namespace {

// A covering starts drying at 30 to 120 world ticks and counts down (World::wetAndDryCarriedItems).
constexpr int32_t kLongestDryingTicks = 120;
// A container fills and empties by one step at a time, up to its capacity (Inventory::collectFromTile
// and Inventory::applyEffect).
constexpr float kLiquidCapacity = 100.0f;
constexpr float kLiquidStep = 25.0f;

// Every code from 0 through the code of Mud counts as a liquid, so a code out of that range from a
// save fails here.
bool isLiquidCode(Liquid liquid) {
  const int32_t code = static_cast<int32_t>(liquid);
  return code >= 0 && code <= static_cast<int32_t>(Liquid::Mud);
}

std::string shown(int32_t value) { return std::to_string(value); }

// %g gives the shortest form, so 25.0f shows as "25" and 12.5f as "12.5" in the log line.
std::string shown(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

// Sets saved values to sound ones, each change with its log line. The line's text is made only
// when a value is changed: a continue reads every carried stack through here.
class Repairs {
 public:
  Repairs(const std::string& holder, const std::string& id) : holder(holder), id(id) {}

  void liquid(Liquid& field, const std::string& key, const std::string& why) {
    log(key, shown(static_cast<int32_t>(field)), why, shown(static_cast<int32_t>(Liquid::None)));
    field = Liquid::None;
  }

  template <typename Number>
  void number(Number& field, Number sound, const std::string& key, const std::string& why) {
    // Logs before assigning, so the line shows the old value next to the new one.
    log(key, shown(field), why, shown(sound));
    field = sound;
  }

 private:
  void log(const std::string& key, const std::string& was, const std::string& why, const std::string& now) const {
    vestrel::log("Repaired the saved " + holder + " '" + id + "': " + key + " " + was + " " + why + ", now " + now +
                     ".",
                 vestrel::kRed, -1);
  }

  const std::string& holder;
  const std::string& id;
};

// A held liquid stays only in a liquid container, and its amount goes with it.
void repairLiquids(Item& item, const Item& definition, Repairs& repairs) {
  if (!isLiquidCode(item.coveredIn)) repairs.liquid(item.coveredIn, "coveredIn", "is no liquid");
  if (item.heldLiquid == Liquid::None) return;
  if (!isLiquidCode(item.heldLiquid) || !item.holdsLiquid) {
    repairs.liquid(item.heldLiquid, "heldLiquid", item.holdsLiquid ? "is no liquid" : "in an item that holds none");
    // The negated equality is also true for a NaN amount, so NaN gets reset too.
    if (!(item.liquidAmount == definition.liquidAmount))
      repairs.number(item.liquidAmount, definition.liquidAmount, "liquidAmount", "goes with no liquid");
    return;
  }
  const float amount = item.liquidAmount;
  // Worked example: 60 stays 60 after the clamp and floors to 2 steps of 25, giving 50; 130 clamps
  // to 100; -5 and NaN become 0.
  const float within = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, kLiquidCapacity);
  const float sound = std::floor(within / kLiquidStep) * kLiquidStep;
  if (!(sound == amount))
    repairs.number(item.liquidAmount, sound, "liquidAmount",
                   "lies outside 0 to " + shown(kLiquidCapacity) + " in steps of " + shown(kLiquidStep));
}

void repairDurability(Item& item, Repairs& repairs) {
  const float durability = item.durability;
  const float most = item.maxDurability;
  const bool wearsOut = most >= 0.0f;
  // NaN fails both range checks, so a NaN durability goes on to be repaired.
  if (durability == -1.0f || (wearsOut && durability >= 0.0f && durability <= most)) return;
  if (!wearsOut) {
    repairs.number(item.durability, -1.0f, "durability", "is not -1 in an item that never wears out");
    return;
  }
  // For example, with a maximum of 100, 150 becomes 100 and -3 becomes 0.
  const float sound = std::isnan(durability) ? most : std::clamp(durability, 0.0f, most);
  repairs.number(item.durability, sound, "durability", "lies outside -1 and 0 to " + shown(most));
}

void repairDryingCounter(int32_t& counter, const std::string& key, Repairs& repairs) {
  // For example, 200 becomes 120 and -4 becomes 0.
  if (counter < 0 || counter > kLongestDryingTicks)
    repairs.number(counter, std::clamp(counter, 0, kLongestDryingTicks), key,
                   "lies outside 0 to " + std::to_string(kLongestDryingTicks));
}

void repairDrying(Item& item, Repairs& repairs) {
  repairDryingCounter(item.ticksUntilDry, "ticksUntilDry", repairs);
  repairDryingCounter(item.initialTickTime, "initialTickTime", repairs);
  // Runs after both counters are clamped, so raising initialTickTime to ticksUntilDry keeps it
  // within 0 to 120.
  if (item.ticksUntilDry > item.initialTickTime)
    repairs.number(item.initialTickTime, item.ticksUntilDry, "initialTickTime", "is below ticksUntilDry");
}

}  // namespace

void repairSavedValues(Item& item, const Item& definition, const std::string& holder) {
  Repairs repairs(holder, item.id);
  repairLiquids(item, definition, repairs);
  repairDurability(item, repairs);
  repairDrying(item, repairs);
}
