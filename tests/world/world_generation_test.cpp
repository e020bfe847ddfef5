/*
 * Tests world generation: biome choice from normalised temperature and moisture, the tiles each
 * biome and land band produces, houses, caves, the geometry helpers, and whole maps built by
 * Map::setup. Generation draws from std::rand, so each test seeds std::srand first; several tests
 * reseed and replay the same draws to predict exactly what the generator picked. fixedFields
 * replaces the three noise fields with constants, so a whole chunk falls into one biome and one
 * land band. isHouse lets per-tile checks skip the house that may land on any generated chunk.
 */
#include "game/world/world_generation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cmath>
#include <deque>
#include <set>

#include "game/world/chunk.h"
#include "game/world/chunk_manager.h"
#include "game/data/eid.h"
#include "tests/world/world_test_support.h"

namespace {

// Noise values that put a whole chunk into one biome: temperature and moisture are normalised
// to (value + 1) / 2 and split at 0.5.
constexpr float kCool = -0.5f, kWarm = 0.5f, kDry = -0.5f, kWet = 0.5f;

// Each lambda ignores its coordinates, so every tile of the chunk samples the same land,
// temperature and moisture values.
TerrainFields fixedFields(float land, float temperature, float moisture) {
  TerrainFields fields;
  fields.land = [land](double, double) { return land; };
  fields.temperature = [temperature](double, double) { return temperature; };
  fields.moisture = [moisture](double, double) { return moisture; };
  return fields;
}

class WorldGenerationTest : public caves_test::WorldTest {
 protected:
  // Seeding right before the chunk is made is what makes a seed reproduce a chunk exactly; the
  // test at the end of the Terrain section relies on this.
  static std::shared_ptr<Chunk> generate(const TerrainFields& fields, unsigned seed, Position at = {250, 250}) {
    std::srand(seed);
    auto chunk = std::make_shared<Chunk>();
    chunk->x = at.x;
    chunk->y = at.y;
    generateTerrain(*chunk, fields);
    return chunk;
  }

  // tileRegistry.at throws for an unknown name, so a misspelt tile name fails the test instead of
  // matching some default id.
  static int32_t idOf(const std::string& name) { return tileRegistry.at(name).id; }

  // House floors and walls may cover any cell of a generated chunk.
  static bool isHouse(const Tile& tile) {
    // Only unwalkable stone counts as a house wall; walkable stone is the desert's cave stone,
    // which the desert test checks on its own.
    return tile.id == idOf("TILE_STONE_FLOOR") || (tile.id == idOf("TILE_STONE") && !tile.walkable);
  }
};

// ---------------------------------------------------------------------------------------------
// Biomes

TEST(Biomes, CoolOrWarmAndDryOrWetChooseTheBiomeAndAMinimumItselfIsWarmOrWet) {
  // The values are already normalised to 0..1 and both thresholds are 0.5; the cases at exactly
  // 0.5 show that a value equal to the threshold counts as warm or wet, e.g. (0.5, 0.2) is Desert
  // and (0.5, 0.5) is Swamp.
  struct Case {
    float temperature, moisture;
    Biome biome;
  } const cases[] = {
      {0.2f, 0.2f, Biome::Grassland}, {0.2f, 0.8f, Biome::Forest}, {0.8f, 0.2f, Biome::Desert},
      {0.8f, 0.8f, Biome::Swamp},     {0.5f, 0.2f, Biome::Desert}, {0.5f, 0.5f, Biome::Swamp},
      {0.2f, 0.5f, Biome::Forest},    {0.4999f, 0.4999f, Biome::Grassland},
  };
  for (const Case& c : cases)
    EXPECT_EQ(biomeOf(c.temperature, c.moisture, 0.5f, 0.5f), c.biome) << c.temperature << ", " << c.moisture;
  // The thresholds are parameters: with 0.7 for both, 0.6 is cool and dry, so the result is
  // Grassland.
  EXPECT_EQ(biomeOf(0.6f, 0.6f, 0.7f, 0.7f), Biome::Grassland);
}

// Only the temperature lambda records, so one sample means getBiome read the temperature field
// once for this tile.
TEST(Biomes, FieldsAreSampledAtWorldTileCoordinatesTimesATenth) {
  std::vector<std::pair<double, double>> sampled;
  TerrainFields fields = fixedFields(0.0f, kCool, kDry);
  fields.temperature = [&](double x, double y) {
    sampled.emplace_back(x, y);
    return kCool;
  };
  EXPECT_EQ(getBiome(fields, {3, 4}, {250, 251}), Biome::Grassland);
  ASSERT_EQ(sampled.size(), 1u);
  // A chunk is 30 tiles wide: tile (3, 4) of chunk (250, 251) is sampled at (7503 * 0.1, 7534 *
  // 0.1), i.e. (750.3, 753.4).
  EXPECT_DOUBLE_EQ(sampled[0].first, (250 * 30 + 3) * 0.1);
  EXPECT_DOUBLE_EQ(sampled[0].second, (251 * 30 + 4) * 0.1);
}

// Any seed other than -1 is returned unchanged, 0 included; -1 draws rand() % 2147483647 + 1, so a
// drawn seed is never below 1.
TEST(Biomes, ChooseSeedKeepsAGivenSeedAndDrawsOneForMinusOne) {
  EXPECT_EQ(chooseSeed(77), 77);
  EXPECT_EQ(chooseSeed(0), 0);
  for (unsigned seed = 1; seed < 50; ++seed) {
    std::srand(seed);
    int32_t drawn = chooseSeed(-1);
    EXPECT_GE(drawn, 1);
    std::srand(seed);
    EXPECT_EQ(drawn, std::rand() % 2147483647 + 1);
  }
}

// ---------------------------------------------------------------------------------------------
// Terrain

TEST_F(WorldGenerationTest, EveryCellHoldsItsOwnPositionAndTheChunkIsMarkedGenerated) {
  for (float temperature : {kCool, kWarm})
    for (float moisture : {kDry, kWet}) {
      auto chunk = generate(fixedFields(0.05f, temperature, moisture), 3);
      EXPECT_TRUE(chunk->generated);
      // Tiles are stored column by column: index / 30 is x and index % 30 is y, so index 61 is
      // tile (2, 1).
      for (int32_t index = 0; index < kChunkTiles; ++index) {
        ASSERT_EQ(chunk->tiles[index].x, index / 30);
        ASSERT_EQ(chunk->tiles[index].y, index % 30);
      }
    }
}

// Exactly -0.1 stays grass and the next float below it is tall grass, so the comparison is
// strictly less than.
TEST_F(WorldGenerationTest, GrasslandTurnsToTallGrassJustBelowMinusATenth) {
  struct Case {
    float land;
    const char* tile;
  } const cases[] = {{-0.1f, "TILE_GRASS"}, {std::nextafter(-0.1f, -1.0f), "TILE_TALLGRASS"}, {0.9f, "TILE_GRASS"}};
  for (const Case& c : cases) {
    auto chunk = generate(fixedFields(c.land, kCool, kDry), 5);
    for (const Tile& tile : chunk->tiles) {
      if (isHouse(tile)) continue;
      ASSERT_EQ(tile.id, idOf(c.tile)) << c.land;
      EXPECT_EQ(tile.biome, static_cast<int16_t>(Biome::Grassland));
    }
  }
}

// The drawn colour must equal the definition's, while baseColor's green is offset per tile by
// -0.14 to +0.15; more than 20 distinct greens show the offset is drawn per tile. The 1e-6 allows
// for float rounding.
TEST_F(WorldGenerationTest, GrasslandGreenIsJitteredButItsDrawnColourStaysTheDefinitions) {
  const Tile& grass = tileRegistry.at("TILE_GRASS");
  auto chunk = generate(fixedFields(0.5f, kCool, kDry), 8);
  std::set<float> greens;
  for (const Tile& tile : chunk->tiles) {
    if (isHouse(tile)) continue;
    EXPECT_EQ(tile.color, grass.color);
    EXPECT_GE(tile.baseColor[1], grass.baseColor[1] - 0.14f - 1e-6f);
    EXPECT_LE(tile.baseColor[1], grass.baseColor[1] + 0.15f + 1e-6f);
    greens.insert(tile.baseColor[1]);
  }
  EXPECT_GT(greens.size(), 20u);
}

// A land value of -1.0 is below any lake depth; the lake tile keeps the grass id and carries water
// with liquidAge -1, with no rocks placed on it.
TEST_F(WorldGenerationTest, AForestBelowTheLakeThresholdIsPermanentWaterWithoutRocks) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    auto chunk = generate(fixedFields(-1.0f, kCool, kWet), seed);
    for (const Tile& tile : chunk->tiles) {
      if (isHouse(tile)) continue;
      ASSERT_EQ(tile.id, idOf("TILE_GRASS"));
      EXPECT_EQ(tile.liquid, Liquid::Water);
      EXPECT_EQ(tile.liquidAge, -1);
      EXPECT_EQ(tile.biome, static_cast<int16_t>(Biome::Forest));
      EXPECT_EQ(tile.color, (Rgb{0.0f, 0.5f, 1.0f}));
      EXPECT_NE(tile.itemName, "ROCK");
    }
  }
}

// Replays the draws: the first is skipped and the second gives a depth of 80..99, with a lake
// where land < -depth / 100. Depth 90 gives -0.90, which -0.895 is not below, so no lake; depth 89
// gives -0.89, so a lake. -0.79 never makes one and -0.995 always does.
TEST_F(WorldGenerationTest, TheLakeThresholdLiesBetweenMinusPointEightAndMinusPointNineNine) {
  int lakes = 0;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    EXPECT_EQ(generate(fixedFields(-0.79f, kCool, kWet), seed)->tiles[0].liquid, Liquid::None);
    auto deep = generate(fixedFields(-0.995f, kCool, kWet), seed);
    EXPECT_EQ(deep->tiles[0].liquid, Liquid::Water);
    std::srand(seed);
    std::rand();
    int lakeDepth = std::rand() % 20 + 80;
    auto middle = generate(fixedFields(-0.895f, kCool, kWet), seed);
    bool lake = middle->tiles[0].liquid == Liquid::Water;
    EXPECT_EQ(lake, -0.895f < -(lakeDepth / 100.0f)) << lakeDepth;
    lakes += lake;
  }
  EXPECT_GT(lakes, 0);
  EXPECT_LT(lakes, 40);
}

// In a cool wet chunk, land -0.5 gives only trees or tall grass; land 0.5 gives grass whose blue
// is 0.35 and whose drawn colour equals its base colour.
TEST_F(WorldGenerationTest, ForestGroundBetweenTheBandsIsTreesTallGrassOrTintedGrassWithItems) {
  int trees = 0, sticks = 0;
  for (unsigned seed = 1; seed <= 10; ++seed) {
    auto lowGround = generate(fixedFields(-0.5f, kCool, kWet), seed);
    for (const Tile& tile : lowGround->tiles) {
      if (isHouse(tile)) continue;
      ASSERT_TRUE(tile.id == idOf("TILE_TREE_BASE") || tile.id == idOf("TILE_TALLGRASS"));
      if (tile.id == idOf("TILE_TREE_BASE")) {
        EXPECT_TRUE(tile.double_size);
        ++trees;
      }
    }
    auto highGround = generate(fixedFields(0.5f, kCool, kWet), seed);
    for (const Tile& tile : highGround->tiles) {
      if (isHouse(tile)) continue;
      ASSERT_EQ(tile.id, idOf("TILE_GRASS"));
      EXPECT_EQ(tile.baseColor[2], 0.35f);
      EXPECT_EQ(tile.color, tile.baseColor);
      if (tile.itemName == "STICK") ++sticks;
    }
  }
  // Trees take three draws in five; sticks one cell in 35.
  EXPECT_GT(trees, 9000 * 3 / 5 - 600);
  // 9000 cells are ten seeds of 900; three in five is 5400, allowed 600 either way. Sticks need
  // more than half of 9000 / 35, i.e. more than 128 by integer division.
  EXPECT_LT(trees, 9000 * 3 / 5 + 600);
  EXPECT_GT(sticks, 9000 / 35 / 2);
}

// A warm dry chunk is sand and cactus, each with a growthTarget in 1..10000, plus at most one
// walkable stone that keeps the definition's item name and growth target and holds no item.
TEST_F(WorldGenerationTest, ADesertHasAtMostOneCaveStoneWhichIsWalkableAndBare) {
  int chunksWithStone = 0;
  for (unsigned seed = 1; seed <= 60; ++seed) {
    auto chunk = generate(fixedFields(0.0f, kWarm, kDry), seed);
    int stones = 0;
    for (const Tile& tile : chunk->tiles) {
      if (tile.id != idOf("TILE_STONE") || !tile.walkable) continue;
      ++stones;
      EXPECT_FALSE(tile.hasItem);
      EXPECT_EQ(tile.itemName, tileRegistry.at("TILE_STONE").itemName);
      EXPECT_EQ(tile.growthTarget, tileRegistry.at("TILE_STONE").growthTarget);
    }
    EXPECT_LE(stones, 1) << seed;
    chunksWithStone += stones;
    for (const Tile& tile : chunk->tiles) {
      if (isHouse(tile) || tile.id == idOf("TILE_STONE")) continue;
      ASSERT_TRUE(tile.id == idOf("TILE_SAND") || tile.id == idOf("TILE_CACTUS_BASE"));
      EXPECT_EQ(tile.double_size, tile.id == idOf("TILE_CACTUS_BASE"));
      EXPECT_GE(tile.growthTarget, 1);
      EXPECT_LE(tile.growthTarget, 10000);
    }
  }
  // A chunk finds its stone with a chance of 1 - (500/501)^900, about 0.83.
  EXPECT_GT(chunksWithStone, 35);
}

// Swamp bands by land value: -0.5 is water with at most a lilypad or scrap, 0.2 is mud carrying
// mud liquid, and 0.5 is grass with red 0.5, blue 0.35 and green from 0.41 to 0.70.
TEST_F(WorldGenerationTest, SwampLandBandsAreWaterReedsMudAndDryGround) {
  const Tile& mud = tileRegistry.at("TILE_MUD");
  for (unsigned seed = 1; seed <= 5; ++seed) {
    auto water = generate(fixedFields(-0.5f, kWarm, kWet), seed);
    for (const Tile& tile : water->tiles) {
      if (isHouse(tile)) continue;
      EXPECT_EQ(tile.liquid, Liquid::Water);
      EXPECT_EQ(tile.liquidAge, -1);
      EXPECT_EQ(tile.color, (Rgb{0.0f, 0.5f, 0.4f}));
      EXPECT_EQ(tile.biome, static_cast<int16_t>(Biome::Swamp));
      EXPECT_TRUE(tile.itemName == "NULL" || tile.itemName == "LILYPAD" || tile.itemName == "SCRAP") << tile.itemName;
    }
    auto mudBand = generate(fixedFields(0.2f, kWarm, kWet), seed);
    for (const Tile& tile : mudBand->tiles) {
      if (isHouse(tile)) continue;
      EXPECT_EQ(tile.id, idOf("TILE_MUD"));
      EXPECT_EQ(tile.liquid, Liquid::Mud);
      EXPECT_EQ(tile.liquidAge, -1);
      EXPECT_EQ(tile.color, mud.color);
    }
    auto dryGround = generate(fixedFields(0.5f, kWarm, kWet), seed);
    for (const Tile& tile : dryGround->tiles) {
      if (isHouse(tile)) continue;
      EXPECT_EQ(tile.id, idOf("TILE_GRASS"));
      EXPECT_EQ(tile.baseColor[0], 0.5f);
      EXPECT_EQ(tile.baseColor[2], 0.35f);
      EXPECT_GE(tile.baseColor[1], 0.41f - 1e-6f);
      EXPECT_LE(tile.baseColor[1], 0.70f + 1e-6f);
      EXPECT_EQ(tile.color, tile.baseColor);
    }
  }
}

// Real noise fields instead of constants: with the same noise seeds and the same srand seed, ids,
// items and growth targets match cell by cell.
TEST_F(WorldGenerationTest, TheSameSeedAndFieldsGiveTheSameChunk) {
  Map map;
  configureNoise(map.landNoise, 0.85f, 99);
  configureNoise(map.temperatureNoise, 0.025f, 98);
  configureNoise(map.moistureNoise, 0.02f, 97);
  auto first = generate(map.terrainFields(), 1234, {260, 240});
  auto second = generate(map.terrainFields(), 1234, {260, 240});
  for (int32_t index = 0; index < kChunkTiles; ++index) {
    EXPECT_EQ(first->tiles[index].id, second->tiles[index].id);
    EXPECT_EQ(first->tiles[index].itemName, second->tiles[index].itemName);
    EXPECT_EQ(first->tiles[index].growthTarget, second->tiles[index].growthTarget);
  }
}

// ---------------------------------------------------------------------------------------------
// Houses

TEST_F(WorldGenerationTest, TheDoorIsTheFirstRingNumberFromTheDrawThatIsAMultipleOfTheSize) {
  // doorNumber counts ring cells from 1. From the cases: the door is the first multiple of size
  // that is at least the draw and at least 1, if the ring has that many cells. Size 5 has 16
  // cells: draw 6 gives 10, draw 0 gives 5, draw 16 would need 20 and gets no door.
  struct Case {
    int32_t size, doorDraw;
    int32_t doorNumber;  // 0: no door
  } const cases[] = {
      {5, 16, 0}, {5, 15, 15}, {5, 0, 5}, {5, 6, 10}, {4, 5, 8}, {4, 17, 0}, {9, 1, 9}, {8, 32, 32},
  };
  for (const Case& c : cases) {
    auto chunk = std::make_shared<Chunk>();
    std::vector<Position> ring = squareOutline({15, 15}, c.size);
    std::optional<Position> door = buildHouseWalls(*chunk, ring, c.size, c.doorDraw);
    ASSERT_EQ(door.has_value(), c.doorNumber != 0) << c.size << " " << c.doorDraw;
    for (size_t n = 0; n < ring.size(); ++n) {
      const Tile& cell = chunk->tiles[tileIndex(ring[n].x, ring[n].y)];
      bool isDoor = static_cast<int32_t>(n) + 1 == c.doorNumber;
      // The door cell is left at id -1, a fresh chunk's id, yet its coordinates are still set like
      // every other ring cell.
      EXPECT_EQ(cell.id, isDoor ? -1 : idOf("TILE_STONE")) << c.size << " " << c.doorDraw << " " << n;
      EXPECT_EQ(cell.x, ring[n].x);
      EXPECT_EQ(cell.y, ring[n].y);
    }
    if (door) {
      EXPECT_EQ(*door, ring[c.doorNumber - 1]);
    }
  }
}

// Every item found inside the house must come from the COMMON or RARE list of the house loot
// table.
TEST_F(WorldGenerationTest, AHouseIsAStoneRingAroundAFloorWithAtMostFourLootItems) {
  EidSection common, rare;
  readSection("loot_tables/house.eid", "COMMON", common);
  readSection("loot_tables/house.eid", "RARE", rare);
  std::set<std::string> loot;
  for (const std::string& id : common.getList("items")) loot.insert(id);
  for (const std::string& id : rare.getList("items")) loot.insert(id);
  int doors = 0, items = 0;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    auto chunk = std::make_shared<Chunk>();
    // Reseeding replays placeHouse's first three draws: centre x and y in 9..21 and size in 4..9,
    // so the house's square is known.
    std::srand(seed);
    placeHouse(*chunk);
    std::srand(seed);
    Position centre;
    centre.x = std::rand() % 13 + 9;
    centre.y = std::rand() % 13 + 9;
    int32_t size = std::rand() % 6 + 4;
    std::set<std::pair<int32_t, int32_t>> ring;
    for (Position cell : squareOutline(centre, size)) ring.insert({cell.x, cell.y});
    int houseItems = 0, houseDoors = 0;
    for (Position cell : squareFill(centre, size)) {
      const Tile& tile = chunk->tiles[tileIndex(cell.x, cell.y)];
      bool onRing = ring.count({cell.x, cell.y}) > 0;
      // A stone floor on the ring is the door, so at most one ring cell may be floor.
      if (onRing && tile.id == idOf("TILE_STONE_FLOOR")) ++houseDoors;
      if (!onRing) {
        EXPECT_EQ(tile.id, idOf("TILE_STONE_FLOOR")) << seed;
      }
      if (tile.hasItem) {
        ++houseItems;
        EXPECT_EQ(loot.count(tile.itemName), 1u) << tile.itemName;
      }
    }
    EXPECT_LE(houseItems, 4) << seed;
    EXPECT_LE(houseDoors, 1) << seed;
    int inside = 0;
    for (const Tile& tile : chunk->tiles) inside += tile.id != -1;
    // Only house cells leave id -1 in a fresh chunk; the square's side is size / 2 * 2 + 1, so
    // sizes 4 and 5 both give 5 by 5 = 25 cells.
    EXPECT_EQ(inside, (size / 2 * 2 + 1) * (size / 2 * 2 + 1)) << seed;
    doors += houseDoors;
    items += houseItems;
  }
  EXPECT_GT(doors, 10);
  EXPECT_GT(items, 10);
}

// Any stone floor marks a house; about a quarter of 200 chunks is 50, accepted between 30 and 75.
TEST_F(WorldGenerationTest, AboutOneChunkInFourGetsAHouse) {
  int houses = 0;
  for (unsigned seed = 1; seed <= 200; ++seed) {
    auto chunk = generate(fixedFields(0.5f, kCool, kDry), seed);
    for (const Tile& tile : chunk->tiles)
      if (tile.id == idOf("TILE_STONE_FLOOR")) {
        ++houses;
        break;
      }
  }
  EXPECT_GT(houses, 30);
  EXPECT_LT(houses, 75);
}

// ---------------------------------------------------------------------------------------------
// Caves

TEST_F(WorldGenerationTest, ACaveHasAStoneBorderAndAStoneFloorWithSomeCrystals) {
  // The border is two cells deep (x or y below 2 or above 27) of unwalkable stone; inner cells are
  // floor or crystal, and the chunk is not marked generated.
  int crystals = 0;
  for (unsigned seed = 1; seed <= 10; ++seed) {
    std::srand(seed);
    auto cave = std::make_shared<Chunk>();
    generateCave(*cave);
    EXPECT_FALSE(cave->generated);
    for (const Tile& tile : cave->tiles) {
      bool border = tile.x < 2 || tile.x > 27 || tile.y < 2 || tile.y > 27;
      if (border) {
        ASSERT_EQ(tile.id, idOf("TILE_STONE"));
        EXPECT_FALSE(tile.walkable);
      } else {
        ASSERT_TRUE(tile.id == idOf("TILE_STONE_FLOOR") || tile.id == idOf("TILE_CRYSTAL"));
        crystals += tile.id == idOf("TILE_CRYSTAL");
      }
    }
  }
  // One inner cell in 76: about 89 in ten caves.
  EXPECT_GT(crystals, 40);
  EXPECT_LT(crystals, 150);
}

// 26 * 26 = 676 inner cells plus 2 draws: replaying that many and matching the next value proves
// generateCave consumed exactly 678, so any added draw shifts every chunk generated after a cave.
TEST_F(WorldGenerationTest, ACaveDrawsOneCellDrawPerInnerCellThenTwoForItsCreature) {
  std::srand(21);
  auto cave = std::make_shared<Chunk>();
  generateCave(*cave);
  int afterCave = std::rand();
  std::srand(21);
  for (int cell = 0; cell < 26 * 26 + 2; ++cell) std::rand();
  EXPECT_EQ(std::rand(), afterCave);
}

// ---------------------------------------------------------------------------------------------
// Geometry

TEST(Geometry, SquareOutlineWalksTheRowsThenTheColumns) {
  // Size 5 around (15, 15): indices 0 to 9 pair the top and bottom rows column by column, (13,13)
  // then (13,17), then from index 10 the left and right sides, (13,14) then (17,14).
  std::vector<Position> ring = squareOutline({15, 15}, 5);
  ASSERT_EQ(ring.size(), 16u);
  EXPECT_EQ(ring[0], (Position{13, 13}));
  EXPECT_EQ(ring[1], (Position{13, 17}));
  EXPECT_EQ(ring[2], (Position{14, 13}));
  EXPECT_EQ(ring[3], (Position{14, 17}));
  EXPECT_EQ(ring[10], (Position{13, 14}));
  EXPECT_EQ(ring[11], (Position{17, 14}));
  std::set<std::pair<int32_t, int32_t>> distinct;
  for (Position cell : ring) distinct.insert({cell.x, cell.y});
  EXPECT_EQ(distinct.size(), 16u);
  // The ring has 8 * (size / 2) cells, so an even size gives as many as the odd size below it: 4
  // and 5 both give 16.
  for (int32_t size = 4; size <= 9; ++size) EXPECT_EQ(squareOutline({15, 15}, size).size(), 8u * (size / 2));
}

// Size 4 spans the centre plus or minus 2, a 5 by 5 block, with x in the outer loop, so cells[5]
// starts the second column at (9, 8).
TEST(Geometry, SquareFillCoversTheSquareXOuter) {
  std::vector<Position> cells = squareFill({10, 10}, 4);
  ASSERT_EQ(cells.size(), 25u);
  EXPECT_EQ(cells.front(), (Position{8, 8}));
  EXPECT_EQ(cells[1], (Position{8, 9}));
  EXPECT_EQ(cells[5], (Position{9, 8}));
  EXPECT_EQ(cells.back(), (Position{12, 12}));
}

// The limit caps the steps after the start: limit 2 gives three points, 0 gives only the start and
// a negative limit gives none; the INT32_MAX case steps right up to the largest coordinate.
TEST(Geometry, LinePointsFollowsBresenhamUpToTheLimit) {
  using Line = std::vector<Position>;
  struct Case {
    Position from, to;
    int32_t limit;
    Line expected;
  } const cases[] = {
      {{0, 0}, {5, 2}, 25, Line{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
      {{0, 0}, {5, 2}, 2, Line{{0, 0}, {1, 0}, {2, 1}}},
      {{3, 3}, {3, 3}, 25, Line{{3, 3}}},
      {{0, 0}, {5, 2}, -1, Line{}},
      {{0, 0}, {4, 4}, 25, Line{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},
      {{0, 0}, {0, -3}, 25, Line{{0, 0}, {0, -1}, {0, -2}, {0, -3}}},
      {{5, 5}, {2, 6}, 25, Line{{5, 5}, {4, 5}, {3, 6}, {2, 6}}},
      {{0, 0}, {1, 3}, 0, Line{{0, 0}}},
      {{INT32_MAX - 1, 0}, {INT32_MAX, 0}, 25, Line{{INT32_MAX - 1, 0}, {INT32_MAX, 0}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(linePoints(c.from, c.to, c.limit), c.expected)
        << "(" << c.from.x << ", " << c.from.y << ") to (" << c.to.x << ", " << c.to.y << ") limit " << c.limit;
  }
}

// ---------------------------------------------------------------------------------------------
// A whole world

TEST_F(WorldGenerationTest, AWorldHasEveryBiomeWithinReach) {
  std::srand(5);
  Map map;
  map.setup(424242, 171717);
  std::set<Biome> biomes;
  // The outer loop stops once all four biomes are found; the inner loop always finishes its column
  // of chunks.
  for (int32_t chunkX = 200; chunkX <= 300 && biomes.size() < 4; chunkX += 2)
    for (int32_t chunkY = 200; chunkY <= 300; chunkY += 2) biomes.insert(map.getBiome({15, 15}, {chunkX, chunkY}));
  EXPECT_EQ(biomes.size(), 4u);
}

// Coordinates are tiles relative to the middle chunk, so the 3 by 3 window runs from -30 to 59 on
// each axis; getTile may return null, which counts as not walkable.
TEST_F(WorldGenerationTest, TheLandAroundTheStartIsMostlyReachableOnFoot) {
  for (int32_t seed : {1, 77, 424242}) {
    std::srand(static_cast<unsigned>(seed));
    Map map;
    map.setup(seed, seed + 1);
    // Flood fill over walkable cells of the 3 by 3 window, from the walkable cell nearest the
    // centre of the middle chunk, across chunk edges.
    auto walkable = [&](int32_t x, int32_t y) {
      const Tile* tile = map.getTile({x, y}, {map.chunkX, map.chunkY});
      return tile && tile->walkable && x >= -30 && x < 60 && y >= -30 && y < 60;
    };
    int total = 0;
    for (int32_t x = -30; x < 60; ++x)
      for (int32_t y = -30; y < 60; ++y) total += walkable(x, y);
    std::set<std::pair<int32_t, int32_t>> reached;
    std::deque<std::pair<int32_t, int32_t>> frontier;
    // Growing squares around (15, 15) make the start a walkable cell at the smallest square
    // distance from the centre.
    for (int32_t r = 0; r < 15 && frontier.empty(); ++r)
      for (int32_t x = 15 - r; x <= 15 + r && frontier.empty(); ++x)
        for (int32_t y = 15 - r; y <= 15 + r && frontier.empty(); ++y)
          if (walkable(x, y)) frontier.push_back({x, y});
    ASSERT_FALSE(frontier.empty()) << seed;
    reached.insert(frontier.front());
    std::set<std::pair<int32_t, int32_t>> chunksReached;
    while (!frontier.empty()) {
      auto [x, y] = frontier.front();
      frontier.pop_front();
      // Adding 30 keeps the numerator non-negative, so integer division maps -30..-1 to chunk 0,
      // 0..29 to 1 and 30..59 to 2.
      chunksReached.insert({(x + 30) / 30, (y + 30) / 30});
      for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        if (!walkable(x + dx, y + dy) || !reached.insert({x + dx, y + dy}).second) continue;
        frontier.push_back({x + dx, y + dy});
      }
    }
    // Over half of the 8100 cells must be walkable, over three quarters of those reachable, and
    // the walk must touch all nine chunks.
    EXPECT_GT(total, 90 * 90 / 2) << seed;
    EXPECT_GT(reached.size(), static_cast<size_t>(total) * 3 / 4) << seed;
    EXPECT_EQ(chunksReached.size(), 9u) << seed;
  }
}

}  // namespace
