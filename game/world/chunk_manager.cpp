/*
 * Keeps the world in memory as chunk maps keyed by position: a 3 by 3 window of surface chunks
 * around chunkX, chunkY, and the cave chunks made so far. updateLoadedChunks fills the window from
 * memory, a file or the generator. It hands each chunk leaving the window to a save thread, after
 * removing that chunk's tile easings from the engine's lerp stack. Lookups read whichever layer
 * inCave selects, using find only, and a local position just off the grid reaches into the
 * neighbouring chunk.
 */
#include "game/world/chunk_manager.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "game/world/chunk_file.h"
#include "game/world/chunk_saves.h"
#include "game/world/save_queue.h"
#include "game/world/unwritten_chunks.h"
#include "vestrel/vestrel.h"

Map::~Map() {
  caveChunks.clear();
  surfaceChunks.clear();
}

// ---------------------------------------------------------------------------------------------
// Set-up and the loaded window

void Map::setup(int32_t newLandSeed, int32_t newBiomeSeed) {
  landSeed = chooseSeed(newLandSeed);
  biomeSeed = chooseSeed(newBiomeSeed);
  configureNoise(landNoise, 0.85f, landSeed);
  configureNoise(temperatureNoise, 0.025f, biomeSeed);
  // The moisture seed comes from std::rand, not from either given seed; the modulo and the +1 keep
  // it in 1..2147483647, never zero.
  configureNoise(moistureNoise, 0.02f, std::rand() % 2147483647 + 1);
  // This call comes after the noise is configured, because generated chunks read the noise fields
  // through terrainFields.
  updateLoadedChunks();
  for (auto& column : overlay) column.fill(0);
}

namespace {

bool outsideWindow(Position chunk, Position centre) {
  // This is the Chebyshev distance from the centre, computed in 64 bits so the subtraction cannot
  // overflow. For example, chunk (252, 250) around (250, 250) differs by 2 in x, so it is outside.
  return std::abs(int64_t{chunk.x} - centre.x) > 1 || std::abs(int64_t{chunk.y} - centre.y) > 1;
}

// The lerp stack eases tile colours through pointers into the chunk; easings into a chunk that
// leaves memory must end with it.
void forgetTileEasings(const Chunk& chunk) {
  vestrel::LerpStack& easings = vestrel::Engine::instance().lerpStack;
  const void* first = chunk.tiles.data();
  const void* last = chunk.tiles.data() + chunk.tiles.size();
  // std::less gives an order for any two pointers, which the built-in < does not promise for
  // pointers into different objects.
  std::less<const void*> before;
  for (auto easing = easings.begin(); easing != easings.end();) {
    const void* target = easing->second.target;
    bool intoChunk = !before(target, first) && before(target, last);
    // erase returns the element after the erased one, so the loop never advances an iterator that
    // was erased.
    easing = intoChunk ? easings.erase(easing) : std::next(easing);
  }
}

}  // namespace

void Map::updateLoadedChunks() {
  for (int32_t dy = -1; dy <= 1; ++dy) {
    for (int32_t dx = -1; dx <= 1; ++dx) {
      Position position{chunkX + dx, chunkY + dy};
      if (surfaceChunks.find(position) != surfaceChunks.end()) continue;
      // A save of this position may still be running: its file is read only once complete, and a
      // chunk kept unwritten is taken back only once no save is writing it.
      waitForChunkSave(position);
      if (std::shared_ptr<Chunk> kept = takeUnwrittenChunk(position)) {
        // Newer than its file, which is never read for it. Its creatures stayed with it in
        // memory, so it comes back as the player left it and none are spawned in it.
        vestrel::log("Chunk taken back from memory: " + chunkFilePath(position) + " is not written yet.",
                     vestrel::kGreen, 223);
        surfaceChunks[position] = std::move(kept);
      } else if (std::optional<std::string> path = existingChunkFile(position)) {
        loadChunk(position, *path);
      } else {
        generateChunk(position);
      }
    }
  }
  // The positions are gathered first because erasing from surfaceChunks while iterating over it
  // would break the loop.
  std::vector<Position> leaving;
  for (const auto& [position, chunk] : surfaceChunks)
    if (outsideWindow(position, {chunkX, chunkY})) leaving.push_back(position);
  for (Position position : leaving) {
    auto entry = surfaceChunks.find(position);
    // Easings are forgotten before the hand-off, while this map still holds the chunk; after the
    // hand-off, the save thread may release the last reference.
    forgetTileEasings(*entry->second);
    startChunkSave(std::move(entry->second));
    surfaceChunks.erase(entry);
  }
}

void Map::loadChunk(Position position, const std::string& path) {
  vestrel::log("Reading Chunk from " + path, vestrel::kGreen, 223);
  auto chunk = std::make_shared<Chunk>();
  chunk->x = position.x;
  chunk->y = position.y;
  chunk->loadFromFile(position, terrainFields());
  enterWindow(std::move(chunk));
}

void Map::generateChunk(Position position) {
  auto chunk = std::make_shared<Chunk>();
  chunk->x = position.x;
  chunk->y = position.y;
  generateTerrain(*chunk, terrainFields());
  enterWindow(std::move(chunk));
}

void Map::enterWindow(std::shared_ptr<Chunk> chunk) {
  // The callback runs before the chunk is stored, so the callback cannot yet find the chunk in
  // surfaceChunks.
  if (chunkEntered) chunkEntered(*chunk);
  // The key comes from the chunk's own x and y, which loadChunk and generateChunk set before
  // calling this.
  const Position position{chunk->x, chunk->y};
  surfaceChunks[position] = std::move(chunk);
}

void Map::discardChunks() {
  // Easings are dropped in both layers before the maps are cleared, because clearing may release
  // the chunks' memory.
  for (const ChunkMap* layer : {&surfaceChunks, &caveChunks})
    for (const auto& [position, chunk] : *layer) forgetTileEasings(*chunk);
  caveChunks.clear();
  surfaceChunks.clear();
  inCave = false;
}

// ---------------------------------------------------------------------------------------------
// Lookups: none of them adds an entry to a chunk map.

std::shared_ptr<Chunk> Map::getCurrentChunk() const {
  const ChunkMap& layer = currentLayer();
  auto entry = layer.find({chunkX, chunkY});
  return entry == layer.end() ? nullptr : entry->second;
}

Tile* Map::tileAt(int32_t x, int32_t y) const {
  std::shared_ptr<Chunk> chunk = getCurrentChunk();
  if (!chunk) return nullptr;
  // For example, (-3, 40) reads tile (0, 29).
  return chunk->getTile(std::clamp(x, 0, kChunkSize - 1), std::clamp(y, 0, kChunkSize - 1));
}

Tile* Map::getTile(Position local, Position chunk) const {
  // Each axis moves by one chunk at most: local x 30 in chunk 250 becomes 0 in chunk 251, and
  // local x -1 becomes 29 in chunk 249.
  if (local.x >= kChunkSize) {
    local.x -= kChunkSize;
    ++chunk.x;
  } else if (local.x < 0) {
    local.x += kChunkSize;
    --chunk.x;
  }
  if (local.y >= kChunkSize) {
    local.y -= kChunkSize;
    ++chunk.y;
  } else if (local.y < 0) {
    local.y += kChunkSize;
    --chunk.y;
  }
  const ChunkMap& layer = currentLayer();
  auto entry = layer.find(chunk);
  return entry == layer.end() ? nullptr : entry->second->getTile(local.x, local.y);
}

Tile* Map::getTileHere(int32_t x, int32_t y) const { return getTile({x, y}, {chunkX, chunkY}); }

namespace {

int32_t wrapIntoChunk(int32_t coordinate) {
  // % keeps the sign of the dividend, so -1 % 30 is -1, which is wrapped to 29; 31 gives 1.
  int32_t wrapped = coordinate % kChunkSize;
  return wrapped < 0 ? wrapped + kChunkSize : wrapped;
}

}  // namespace

int32_t Map::getOverlay(int32_t x, int32_t y) const { return overlay[wrapIntoChunk(x)][wrapIntoChunk(y)]; }

Biome Map::getBiome(Position local, Position chunk) const {
  return ::getBiome(terrainFields(), local, chunk);
}

TerrainFields Map::terrainFields() const {
  TerrainFields fields;
  // The lambdas capture this and read the noise when they are called, so the fields must not
  // outlive this Map.
  fields.land = [this](double x, double y) { return landNoise.GetNoise(x, y); };
  fields.temperature = [this](double x, double y) { return temperatureNoise.GetNoise(x, y); };
  fields.moisture = [this](double x, double y) { return moistureNoise.GetNoise(x, y); };
  fields.temperatureMinimum = temperatureMinimum;
  fields.moistureMinimum = moistureMinimum;
  return fields;
}

// ---------------------------------------------------------------------------------------------
// The cave layer

CaveEntry Map::enterCave() {
  if (inCave) return CaveEntry::AlreadyInCave;
  inCave = true;
  // inCave is already set at this point, so a revisit switches to the cave layer and keeps the
  // earlier cave chunk unchanged.
  if (caveChunks.find({chunkX, chunkY}) != caveChunks.end()) return CaveEntry::Revisited;
  auto chunk = std::make_shared<Chunk>();
  chunk->x = chunkX;
  chunk->y = chunkY;
  generateCave(*chunk);
  caveChunks[{chunkX, chunkY}] = std::move(chunk);
  return CaveEntry::NewCave;
}
