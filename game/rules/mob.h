#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/data/item.h"
#include "game/data/tile.h"

// What a creature is; also selects its glyph in the map view.
enum class MobKind : int32_t { Zombie = 1, Chicken = 2, Human = 3, Frog = 4, Cat = 5, Bull = 6 };

// How a creature moves. A neutral creature wanders until the player hits it, which makes it
// aggressive; an aggressive one chases the player when close.
enum class Behavior : int32_t { Passive = 0, Neutral = 1, Aggressive = 3 };

// One creature, owned by the `mobs` list of the chunk that holds it; tiles point at it without
// owning it. A dead creature (health 0 or below) stays in the list as a corpse with its items.
struct Mob {
  float health = 0.0f;
  std::string name;  // display name, also read by the rules ("Zombie" fears guts)
  MobKind kind = MobKind::Zombie;
  Behavior behavior = Behavior::Passive;
  bool hostile = false;  // attacks the player when beside it in the current chunk
  int32_t sight = 0;     // a line to the player or another creature must have fewer points
  int32_t damage = 0;    // health it takes from the player per attack
  int32_t x = 0;         // local row, 0 to 29
  int32_t y = 0;         // local column, 0 to 29
  Liquid coveredIn = Liquid::None;
  int32_t coveredTicks = 0;  // steps the covering still lasts
  bool chasing = false;      // it was close enough to chase at its last aggressive step
  // The nearest other living creature in sight. Never owning (two creatures may target each
  // other) and never followed: only whether one was set counts, even once it is gone.
  std::weak_ptr<Mob> target;
  std::vector<Item> items;  // its drops: what its corpse holds

  // Whether a target has been set and not cleared since, whether or not it still exists.
  bool hasTarget() const;
  // It has a target or chases the player; the map view marks such creatures.
  bool isPursuing() const;
  // The display names of its items, in order.
  std::vector<std::string> getItemNames() const;
};

// A new creature of the spawn table's row for `kind` at (x, y), with its drops in order.
std::shared_ptr<Mob> makeMob(MobKind kind, int32_t x, int32_t y);
// The zombie of a cave chunk: tougher and farther-sighted than the surface one, with no drops.
std::shared_ptr<Mob> makeCaveZombie(int32_t x, int32_t y);
