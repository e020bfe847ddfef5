#pragma once
#include <cstdint>
#include <limits>
#include <map>
#include <string>

#include "game/data/color.h"

struct Mob;
struct Container;

// The liquid on a tile, in an item, on the player or on a creature; stored as int32 in files.
enum class Liquid : int32_t { None = 0, Water = 1, Blood = 2, Fire = 3, Guts = 4, Mud = 5 };

// One record for both a tile definition and a cell of a chunk. Copying a tile copies every
// field, the two pointers included: a tile owns neither its creature nor its container.
struct Tile {
  int32_t id = -1;
  int32_t direction = 0;  // where a mover passes its item: 0 -x, 1 +x, 2 -y, 3 +y
  Liquid liquid = Liquid::None;
  Mob* mob = nullptr;              // the creature standing here, owned by the chunk
  Container* container = nullptr;  // the storage here, owned by the chunk
  bool collectible = false;
  std::string collectibleName = "NULL";  // item id a harvest gives
  std::string replacement;               // tile definition that follows a harvest
  std::string itemName = "NULL";         // item id lying on the tile
  int32_t burnCount = 0;
  bool walkable = true;
  bool changesOverTime = false;
  std::string timedReplacement;  // tile definition it grows into
  int32_t growthTicks = 0;
  int32_t growthTarget = 1;
  bool hasItem = false;
  float darkness = 1.0f;  // light factor: 1.0 unlit, lower is brighter
  int32_t liquidAge = 0;  // -1 marks a permanent liquid
  bool lit = false;
  bool itemMoved = false;
  int32_t x = 0;  // local row in the chunk
  int32_t y = 0;  // local column in the chunk
  bool double_size = false;
  Rgb color = {0.0f, 0.0f, 0.0f};      // drawn colour
  Rgb baseColor = {0.0f, 0.0f, 0.0f};  // own colour, which color returns to
  int16_t biome = 0;

  // Puts a liquid on the tile and recolours it; permanent liquids have liquidAge -1.
  void setLiquid(Liquid newLiquid, bool permanent);
};

// The ranges the tile rules keep two counters in: a fire goes out once its burnCount reaches
// kBurnedOut, and the burnt tile counts on to kBurntTicksEnd, where it is back at 0 and may burn
// again; a temporary liquid is gone when its liquidAge reaches kDriedAge. Between two updates a
// burnCount lies in 0 .. kBurntTicksEnd - 1 whatever the tile holds: burnt ground may be set
// alight again ("Burn", a campfire lit on it, which never ages), and so burn with any count.
inline constexpr int32_t kBurnedOut = 5;
inline constexpr int32_t kBurntTicksEnd = 100;
// Earlier versions let burnt ground set alight at the end of its count step past kBurntTicksEnd
// and count on without end, and their chunk files keep such counts: the rules bring them round to
// 0 at the next update, and a lit campfire keeps its ground's count as it is. So a stored count
// may be anything the two steps of an update (burning, then burnt) cannot overflow.
inline constexpr int32_t kMaxStoredBurnCount = std::numeric_limits<int32_t>::max() - 2;
inline constexpr int32_t kDriedAge = 100;

// "Water", "Blood", ... ; the empty text for None and unknown ids.
std::string liquidName(Liquid liquid);

// The colour a liquid is shown in; fire flickers, so each call draws a new shade.
Rgba liquidColor(Liquid liquid);

// Definition name to definition, and tile id to definition name; filled once by loadTiles and
// only read after that. Look them up through the functions below, never by subscript: a lookup
// must not add an entry.
extern std::map<std::string, Tile> tileRegistry;
extern std::map<int32_t, std::string> tileNamesById;

// The named definition; null for a name without one.
const Tile* findTile(const std::string& name);

// A copy of the named definition (a default tile for a name without one).
Tile makeTile(const std::string& name);

// The definition name of a tile id; null for an id without one.
const std::string* findTileName(int32_t id);
