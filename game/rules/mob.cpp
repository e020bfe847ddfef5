#include "game/rules/mob.h"

#include <vector>

namespace {

// One row of the creature table.
struct MobTemplate {
  const char* name;
  float health;
  Behavior behavior;
  bool hostile;
  int32_t sight;
  int32_t damage;
  std::vector<const char*> drops;  // item ids, in order
};

MobTemplate templateOf(MobKind kind) {
  switch (kind) {
    case MobKind::Human:
      return {"Human", 35.0f, Behavior::Neutral, false, 10, 10, {}};
    case MobKind::Zombie:
      return {"Zombie", 15.0f, Behavior::Aggressive, true, 7, 8, {"OLD_CLOTH", "GUTS"}};
    case MobKind::Cat:
      return {"Cat", 10.0f, Behavior::Passive, false, 5, 1, {"MEAT"}};
    case MobKind::Frog:
      return {"Frog", 10.0f, Behavior::Passive, false, 5, 1, {"LEATHER", "MEAT"}};
    case MobKind::Bull:
      // Aggressive but not hostile: it chases and never attacks.
      return {"Bull", 40.0f, Behavior::Aggressive, false, 5, 15, {"LEATHER", "BULL_HORN", "MEAT"}};
    case MobKind::Chicken:
      break;
  }
  return {"Chicken", 10.0f, Behavior::Passive, false, 5, 1, {"MEAT"}};
}

std::shared_ptr<Mob> fromTemplate(const MobTemplate& row, MobKind kind, int32_t x, int32_t y) {
  auto mob = std::make_shared<Mob>();
  mob->health = row.health;
  mob->name = row.name;
  mob->kind = kind;
  mob->behavior = row.behavior;
  mob->hostile = row.hostile;
  mob->sight = row.sight;
  mob->damage = row.damage;
  mob->x = x;
  mob->y = y;
  for (const char* id : row.drops) mob->items.push_back(makeItem(id));
  return mob;
}

}  // namespace

std::shared_ptr<Mob> makeMob(MobKind kind, int32_t x, int32_t y) {
  return fromTemplate(templateOf(kind), kind, x, y);
}

std::shared_ptr<Mob> makeCaveZombie(int32_t x, int32_t y) {
  return fromTemplate({"Zombie", 35.0f, Behavior::Aggressive, true, 10, 8, {}}, MobKind::Zombie, x, y);
}

bool Mob::hasTarget() const {
  // An expired weak reference still shares its owner with the creature it named; only a
  // cleared one has no owner at all.
  const std::weak_ptr<Mob> none;
  return target.owner_before(none) || none.owner_before(target);
}

bool Mob::isPursuing() const { return hasTarget() || chasing; }

std::vector<std::string> Mob::getItemNames() const {
  std::vector<std::string> names;
  names.reserve(items.size());
  for (const Item& item : items) names.push_back(item.name);
  return names;
}
