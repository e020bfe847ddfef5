/*
 * Builds surface and cave chunks tile by tile from noise fields and std::rand. For each surface
 * tile, generateTerrain maps the tile to noise coordinates and reads its land height and its biome
 * from temperature and moisture. A biome routine then replaces the tile with copies of named
 * definitions and maybe an item, and finishCell adds the common items, a growth target, the
 * position and the biome. placeHouse may then overlay a floor with loot and a stone wall ring with
 * a door gap. The random draws here come from std::rand, so changing the order or number of draws
 * changes what a given rand state generates.
 */
#include "game/world/world_generation.h"

#include <cstdlib>
#include <string>

#include "game/world/chunk.h"
#include "game/data/loot.h"
#include "game/data/tile.h"

// ---------------------------------------------------------------------------------------------
// Noise and biomes

void configureNoise(Noise& noise, float frequency, int32_t seed) {
  noise.SetNoiseType(Noise::NoiseType::OpenSimplex2);
  noise.SetFrequency(frequency);
  noise.SetSeed(seed);
}

int32_t chooseSeed(int32_t requested) {
  // rand() % 2147483647 is 0..2147483646, so adding 1 keeps a drawn seed at 1 or above and never
  // -1.
  return requested == -1 ? std::rand() % 2147483647 + 1 : requested;
}

Biome biomeOf(float temperature, float moisture, float temperatureMinimum, float moistureMinimum) {
  bool cool = temperature < temperatureMinimum;
  bool dry = moisture < moistureMinimum;
  // For example, with both minimums at 0.5, temperature 0.3 and moisture 0.7 is cool and wet,
  // giving Forest, and 0.5 with 0.2 is warm and dry, giving Desert.
  if (cool) return dry ? Biome::Grassland : Biome::Forest;
  return dry ? Biome::Desert : Biome::Swamp;
}

namespace {

// The noise coordinates of a tile: its world tile coordinates times 0.1.
struct NoisePoint {
  double x;
  double y;
};

NoisePoint noisePoint(Position local, Position chunk) {
  // The multiplication is done in int64_t so that large chunk coordinates do not overflow int32.
  // Chunk x 2 with local x 3 gives (2 * kChunkSize + 3) * 0.1.
  return {static_cast<double>(int64_t{chunk.x} * kChunkSize + local.x) * 0.1,
          static_cast<double>(int64_t{chunk.y} * kChunkSize + local.y) * 0.1};
}

// Maps -1..1 onto the 0..1 range that the biome thresholds are compared in: -1 becomes 0, 0
// becomes 0.5 and 1 becomes 1.
float normalised(float value) { return (value + 1.0f) * 0.5f; }

Biome biomeAt(const TerrainFields& fields, NoisePoint point) {
  float moisture = normalised(fields.moisture(point.x, point.y));
  float temperature = normalised(fields.temperature(point.x, point.y));
  return biomeOf(temperature, moisture, fields.temperatureMinimum, fields.moistureMinimum);
}

}  // namespace

Biome getBiome(const TerrainFields& fields, Position local, Position chunk) {
  return biomeAt(fields, noisePoint(local, chunk));
}

// ---------------------------------------------------------------------------------------------
// Placing tiles and items

namespace {

// The named definition, looked up without adding entries (a blank tile for an unknown name).
const Tile& definition(const std::string& name) {
  static const Tile blank;
  const Tile* entry = findTile(name);
  return entry ? *entry : blank;
}

// Replaces the cell with a copy of the definition; the cell keeps its own position.
Tile& place(Tile& cell, const std::string& name) {
  // The assignment below overwrites the whole tile, so the position is saved first and restored
  // afterwards.
  int32_t x = cell.x, y = cell.y;
  cell = definition(name);
  cell.x = x;
  cell.y = y;
  return cell;
}

void giveItem(Tile& cell, const std::string& itemId) {
  cell.hasItem = true;
  cell.itemName = itemId;
}

// Grass is tinted a little lighter or darker at random: -0.14 .. +0.15 on green.
void jitterGreen(Tile& cell) {
  int r = std::rand() % 30 + 1;
  cell.baseColor[1] += static_cast<float>(r - 15) / 100.0f;
}

void growGrassland(Tile& cell, float land) {
  place(cell, "TILE_GRASS");
  jitterGreen(cell);
  // Tall grass replaces the whole tile, so the green jitter just applied is lost on land below
  // -0.1.
  if (land < -0.1f) place(cell, "TILE_TALLGRASS");
}

void growForest(Tile& cell, float land, float lakeThreshold) {
  place(cell, "TILE_GRASS");
  // The lakeThreshold for each chunk lies between -0.80 and -0.99, so only the deepest land
  // becomes forest water.
  if (land < lakeThreshold) {
    cell.biome = static_cast<int16_t>(Biome::Forest);
    cell.setLiquid(Liquid::Water, true);
  } else if (land < -0.1f && std::rand() % 5 >= 2) {
    place(cell, "TILE_TREE_BASE").double_size = true;
  } else if (land < 0.0f) {
    place(cell, "TILE_TALLGRASS");
  } else {
    jitterGreen(cell);
    cell.baseColor[2] = 0.35f;
    cell.color = cell.baseColor;
    // The flower draw is taken only when the stick draw misses, so it is about 1 in 35 for a stick
    // and about 1 in 175 of the rest for a flower.
    if (std::rand() % 35 == 33) {
      giveItem(cell, "STICK");
    } else if (std::rand() % 175 == 33) {
      giveItem(cell, "BASIC_FLOWER");
    }
  }
}

// Returns true when the cell became the chunk's one desert stone, which skips the common step.
bool growDesert(Tile& cell, bool& stonePlaced) {
  // The 1-in-501 draw is taken before stonePlaced is checked, so every desert tile uses it up.
  // stonePlaced lasts through the chunk's loop, which allows at most one stone per chunk.
  if (std::rand() % 501 == 25 && !stonePlaced) {
    place(cell, "TILE_STONE").walkable = true;
    stonePlaced = true;
    // The caller then skips finishCell, so this tile gets no rock, scrap, growth target or biome
    // from it.
    return true;
  }
  if (std::rand() % 36 == 25) {
    place(cell, "TILE_CACTUS_BASE").double_size = true;
  } else {
    place(cell, "TILE_SAND");
    if (std::rand() % 300 == 254) giveItem(cell, "GLASS_SHARDS");
  }
  return false;
}

void growSwamp(Tile& cell, float land) {
  place(cell, "TILE_GRASS");
  // The swamp tint replaces the definition's colour before the jitter. color is then copied from
  // baseColor so that the tile shows the result.
  cell.baseColor = {0.5f, 0.55f, 0.35f};
  jitterGreen(cell);
  cell.color = cell.baseColor;
  // Land below -0.3 is water. Up to 0.1, a 1-in-3 draw gives a tree or a cattail, and a failed
  // draw falls through to mud, since that land is also below 0.3.
  if (land < -0.3f) {
    cell.biome = static_cast<int16_t>(Biome::Swamp);
    cell.setLiquid(Liquid::Water, true);
    if (std::rand() % 26 == 5) giveItem(cell, "LILYPAD");
  } else if (land < 0.1f && std::rand() % 3 == 1) {
    place(cell, std::rand() % 6 == 2 ? "TILE_TREE_BASE" : "TILE_CATTAIL").double_size = true;
  } else if (land < 0.3f) {
    // Mud is its own colour: the liquid is set without recolouring the tile.
    place(cell, "TILE_MUD");
    cell.liquid = Liquid::Mud;
    cell.liquidAge = -1;
  } else if (std::rand() % 36 == 5) {
    giveItem(cell, std::rand() % 36 == 5 ? "GLOWING_MUSHROOM" : "FLAT_MUSHROOM");
  }
}

// Rocks and scrap anywhere but in water, a random growth target, and the cell's own place.
void finishCell(Tile& cell, Position local, Biome biome) {
  // The rock draw passes 2 times in 125. The scrap draw is taken only when the rock one fails, and
  // scrap never goes on a cell that already has an item.
  if (std::rand() % 125 >= 123 && cell.liquid != Liquid::Water) {
    giveItem(cell, "ROCK");
  } else if (std::rand() % 350 == 123 && !cell.hasItem) {
    giveItem(cell, "SCRAP");
  }
  // Only a cell whose definition left growthTarget at 1 gets a random target from 1 to
  // kMaxGrowthTarget.
  if (cell.growthTarget == 1) cell.growthTarget = std::rand() % kMaxGrowthTarget + 1;
  cell.x = local.x;
  cell.y = local.y;
  cell.biome = static_cast<int16_t>(biome);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Surface chunks

void generateTerrain(Chunk& chunk, const TerrainFields& fields) {
  // This draw is discarded. Removing it would shift every later draw in the chunk.
  std::rand();
  // The draw gives 80..99. For example, 87 gives a lakeThreshold of -0.87.
  const int lakeDepth = std::rand() % 20 + 80;
  const float lakeThreshold = -(static_cast<float>(lakeDepth) / 100.0f);
  bool stonePlaced = false;
  for (int32_t x = 0; x < kChunkSize; ++x) {
    for (int32_t y = 0; y < kChunkSize; ++y) {
      Tile& cell = chunk.tiles[tileIndex(x, y)];
      cell.x = x;
      cell.y = y;
      NoisePoint point = noisePoint({x, y}, {chunk.x, chunk.y});
      float land = fields.land(point.x, point.y);
      Biome biome = biomeAt(fields, point);
      switch (biome) {
        case Biome::Grassland: growGrassland(cell, land); break;
        case Biome::Forest: growForest(cell, land, lakeThreshold); break;
        case Biome::Desert:
          // The continue skips finishCell for the desert stone only.
          if (growDesert(cell, stonePlaced)) continue;
          break;
        case Biome::Swamp: growSwamp(cell, land); break;
      }
      finishCell(cell, {x, y}, biome);
    }
  }
  // About one chunk in four gets a house. It is drawn after all the tiles, so it overwrites them.
  if (std::rand() % 4 == 1) placeHouse(chunk);
  chunk.generated = true;
}

// ---------------------------------------------------------------------------------------------
// Houses

namespace {

constexpr int kMostLootPerHouse = 4;

void layHouseFloor(Chunk& chunk, Position centre, int32_t size) {
  int lootPlaced = 0;
  for (Position cell : squareFill(centre, size)) {
    Tile& floor = place(chunk.tiles[tileIndex(cell.x, cell.y)], "TILE_STONE_FLOOR");
    // Once four items are placed, no more loot draws are taken. Otherwise 1 floor cell in 16 rolls
    // the house table, and a roll that yields nothing does not count.
    if (lootPlaced >= kMostLootPerHouse || std::rand() % 16 != 12) continue;
    if (std::optional<std::string> loot = rollLoot("house.eid")) {
      giveItem(floor, *loot);
      ++lootPlaced;
    }
  }
}

}  // namespace

std::optional<Position> buildHouseWalls(Chunk& chunk, const std::vector<Position>& ring, int32_t size,
                                        int32_t doorDraw) {
  std::optional<Position> door;
  for (int32_t number = 1; number <= static_cast<int32_t>(ring.size()); ++number) {
    Position cell = ring[number - 1];
    // For example, with size 5 and doorDraw 7, numbers 7 to 9 are not multiples of 5, so number 10
    // (ring[9]) becomes the door. With doorDraw 0, the door is at number size.
    if (number >= doorDraw && number % size == 0 && !door) {
      door = cell;
      continue;
    }
    place(chunk.tiles[tileIndex(cell.x, cell.y)], "TILE_STONE");
  }
  return door;
}

void placeHouse(Chunk& chunk) {
  // Centre 9..21 and half size 2..4 keep the whole house inside the chunk.
  Position centre;
  centre.x = std::rand() % 13 + 9;
  centre.y = std::rand() % 13 + 9;
  const int32_t size = std::rand() % 6 + 4;
  layHouseFloor(chunk, centre, size);
  std::vector<Position> ring = squareOutline(centre, size);
  // The draw is 0..ring.size(). If it is past the last multiple of size, the ring stays closed.
  const int32_t doorDraw = std::rand() % (static_cast<int32_t>(ring.size()) + 1);
  buildHouseWalls(chunk, ring, size, doorDraw);
}

// ---------------------------------------------------------------------------------------------
// Caves

void generateCave(Chunk& chunk) {
  for (int32_t x = 0; x < kChunkSize; ++x) {
    for (int32_t y = 0; y < kChunkSize; ++y) {
      Tile& cell = chunk.tiles[tileIndex(x, y)];
      bool border = x < 2 || x > 27 || y < 2 || y > 27;
      if (border) {
        place(cell, "TILE_STONE");
      } else {
        // About 1 inner tile in 76 becomes a crystal.
        place(cell, std::rand() % 76 == 25 ? "TILE_CRYSTAL" : "TILE_STONE_FLOOR");
      }
    }
  }
  // The two draws are separate statements so their order is fixed. The second draw gives x and the
  // first gives y, each 3..26.
  const int r1 = std::rand();
  const int r2 = std::rand();
  addCaveZombie(chunk, {r2 % 24 + 3, r1 % 24 + 3});
}
