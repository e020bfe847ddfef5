#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/world/chunk.h"
#include "game/world/geometry.h"
#include "game/world/noise.h"
#include "game/world/world_generation.h"

class Inventory;
struct Player;

// What entering the cave did.
enum class CaveEntry { AlreadyInCave, Revisited, NewCave };

// Chunks by chunk position, ordered by x, then y.
using ChunkMap = std::map<Position, std::shared_ptr<Chunk>>;

// The part of the world in memory: the surface chunk the player stands in with its eight
// neighbours, every cave chunk made so far, the current chunk position, the overlay of cell
// effects for the current chunk, and the world generator's seeds and noise fields.
class Map {
 public:
  Map() = default;
  Map(const Map&) = delete;
  Map& operator=(const Map&) = delete;
  // Releases the cave chunks, then the surface chunks.
  ~Map();

  // Sets the noise up from the seeds (-1 draws a random one), fills the loaded window and clears
  // the overlay. Chunks already loaded stay as they are.
  void setup(int32_t newLandSeed, int32_t newBiomeSeed);
  // Makes every chunk of the 3 by 3 window around the current chunk that is not loaded (the chunk
  // kept there unwritten, else from its file, else generated), then hands every chunk outside the
  // window to a save thread.
  void updateLoadedChunks();
  // Reads a surface chunk from its file and stores it.
  void loadChunk(Position chunk, const std::string& path);
  // Generates a surface chunk and stores it.
  void generateChunk(Position chunk);
  // Drops every loaded chunk, surface and cave, without writing it, and leaves the cave: for a
  // new world, whose files are then deleted, so that nothing of the old world is kept.
  void discardChunks();

  // The current chunk of the current layer; none when that layer holds no chunk there.
  std::shared_ptr<Chunk> getCurrentChunk() const;
  // The tile of the current chunk at (x, y), clamped to 0..29; none without a current chunk.
  Tile* tileAt(int32_t x, int32_t y) const;
  // The tile at a local position relative to a chunk; a position just outside 0..29 reaches into
  // the neighbouring chunk. None when that chunk is not in the current layer's map.
  Tile* getTile(Position local, Position chunk) const;
  // getTile relative to the current chunk.
  Tile* getTileHere(int32_t x, int32_t y) const;
  // The overlay value at (x, y); the one 30 by 30 overlay repeats over the cells around it.
  int32_t getOverlay(int32_t x, int32_t y) const;
  // The biome at a local position of a chunk, from this world's noise fields.
  Biome getBiome(Position local, Position chunk) const;
  // The generator's noise fields and biome thresholds.
  TerrainFields terrainFields() const;

  // Enters the cave layer at the current position, reusing the cave chunk made here before or
  // generating a new one; nothing happens when already in the cave.
  CaveEntry enterCave();

  // Sets the weather and starts or stops the rain track to match.
  void setWeather(int32_t newWeather);

  // One world update of the tiles of the chunk at `key` in the current layer: fire, cooking,
  // growth, movers, drying liquids and light sources.
  void updateTiles(Position key, Player& player);
  // Lights the current chunk's tiles by a flood fill from (x, y) out to `radius` steps.
  void spreadLight(int32_t x, int32_t y, float level, float step, int32_t radius, bool flicker,
                   bool first);
  // A light started from outside the tile simulation: spreadLight from level 0 in steps of 0.1.
  void addLight(int32_t x, int32_t y, int32_t radius, bool flicker);
  // Every tile of the current chunk unlit.
  void resetLighting();

  // The player's step onto local (x, y), one tile from the player: attacks or pushes a creature
  // there, refuses a wall with a message, or moves, with the liquids that cover the player and
  // drip from them, and crosses into the neighbouring chunk when (x, y) lies off the grid.
  void movePlayer(int32_t x, int32_t y, Player& player, std::vector<std::string>& actionLog,
                  Inventory& inventory);
  // Makes the chunk that a player standing off the grid has stepped into the current chunk,
  // rebuilding the loaded window, and brings the player's position back into the grid.
  void crossChunk(Player& player);

  // Passes a creature of `chunk` that stands off its grid to the neighbouring surface chunk, or
  // clamps it to the edge when that chunk lies outside the world or the loaded window. True when
  // it left `chunk`'s list.
  bool moveMobAcrossChunk(Mob& mob, Chunk& chunk);
  // After a push: moveMobAcrossChunk, then stands the creature on its tile in the chunk that
  // holds it from then on.
  void placePushedMob(Mob& mob, Chunk& chunk);

  // Told of each surface chunk that enters the loaded window, read or generated, just before it
  // is stored: how the rules hear of a new chunk (and put its creatures in). A chunk that comes
  // back from memory, kept because its file could not be written, is no new chunk and is not told.
  // Empty: no one is.
  std::function<void(Chunk&)> chunkEntered;
  bool occupancyChanged = false;
  int32_t chunkX = 250;
  int32_t chunkY = 250;
  std::array<std::array<int32_t, kChunkSize>, kChunkSize> overlay{};  // [x][y]: 0, 1 splash, 2 drop
  ChunkMap surfaceChunks;
  ChunkMap caveChunks;
  bool inCave = false;
  int32_t weather = 0;
  int32_t weatherTicks = 0;
  int32_t landSeed = 0;
  int32_t biomeSeed = 0;
  float temperatureMinimum = 0.5f;
  float moistureMinimum = 0.5f;
  Noise landNoise;
  Noise temperatureNoise;
  Noise moistureNoise;

 private:
  // Tells chunkEntered of a chunk entering the window, then stores it.
  void enterWindow(std::shared_ptr<Chunk> chunk);
  const ChunkMap& currentLayer() const { return inCave ? caveChunks : surfaceChunks; }
};
