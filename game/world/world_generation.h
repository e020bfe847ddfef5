#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "game/world/geometry.h"
#include "game/world/noise.h"

struct Chunk;

// The biome of a cell, stored in each tile's `biome`. Generation makes no other value.
enum class Biome : int16_t { Desert = 0, Swamp = 3, Forest = 4, Grassland = 5 };

// One noise field, sampled at noise coordinates (world tile coordinates times 0.1).
using NoiseField = std::function<float(double x, double y)>;

// What terrain generation reads: the land, temperature and moisture fields and the two biome
// thresholds. The chunk manager binds it to its generators; tests can give fixed fields.
struct TerrainFields {
  NoiseField land;
  NoiseField temperature;
  NoiseField moisture;
  float temperatureMinimum = 0.5f;
  float moistureMinimum = 0.5f;
};

// Sets one generator up as world generation uses them: OpenSimplex2 at a frequency and seed.
void configureNoise(Noise& noise, float frequency, int32_t seed);

// A world seed: `requested`, or a random one (1..2147483647) drawn when it is -1.
int32_t chooseSeed(int32_t requested);

// The biome of normalised (0..1) temperature and moisture: cool below temperatureMinimum, dry
// below moistureMinimum; a value equal to its minimum is warm or wet.
Biome biomeOf(float temperature, float moisture, float temperatureMinimum, float moistureMinimum);

// The biome at local tile `local` of the chunk at `chunk`.
Biome getBiome(const TerrainFields& fields, Position local, Position chunk);

// The longest growth a cell is given, in world updates: generation draws each growing cell's
// target from 1 to this, and the rules give none longer.
inline constexpr int32_t kMaxGrowthTarget = 10000;

// Fills every tile of a new surface chunk (its x and y already set), maybe adds a house, and
// marks the chunk generated.
void generateTerrain(Chunk& chunk, const TerrainFields& fields);

// Puts one stone house into the chunk: floor with up to four loot items, then the walls.
void placeHouse(Chunk& chunk);

// The walls of a house on its ring: every ring cell becomes stone except the door, which is the
// first cell numbered doorDraw or higher (from 1) whose number is a multiple of the house size.
// Returns the door, or none when no such number exists.
std::optional<Position> buildHouseWalls(Chunk& chunk, const std::vector<Position>& ring, int32_t size,
                                        int32_t doorDraw);

// Fills a new cave chunk: stone border two tiles thick, stone floor with rare crystals inside,
// and one zombie away from the border.
void generateCave(Chunk& chunk);

// Puts the cave's zombie at `position` (defined with the creatures' rules).
void addCaveZombie(Chunk& chunk, Position position);
