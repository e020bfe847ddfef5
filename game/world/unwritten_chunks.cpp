#include "game/world/unwritten_chunks.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "game/world/chunk.h"
#include "game/world/chunk_file.h"

namespace {

struct UnwrittenChunks {
  std::mutex mutex;
  std::map<Position, std::shared_ptr<Chunk>> chunks;
};

// Never destroyed: a save thread may still keep a chunk while the program ends.
UnwrittenChunks& unwritten() {
  static UnwrittenChunks* kept = new UnwrittenChunks;
  return *kept;
}

// The chunk kept at `position`, left kept; none when none is.
std::shared_ptr<Chunk> keptAt(Position position) {
  UnwrittenChunks& kept = unwritten();
  std::lock_guard<std::mutex> lock(kept.mutex);
  auto entry = kept.chunks.find(position);
  return entry == kept.chunks.end() ? nullptr : entry->second;
}

}  // namespace

void keepUnwrittenChunk(std::shared_ptr<Chunk> chunk) {
  UnwrittenChunks& kept = unwritten();
  const Position position{chunk->x, chunk->y};
  std::lock_guard<std::mutex> lock(kept.mutex);
  kept.chunks[position] = std::move(chunk);
}

std::shared_ptr<Chunk> takeUnwrittenChunk(Position position) {
  UnwrittenChunks& kept = unwritten();
  std::lock_guard<std::mutex> lock(kept.mutex);
  auto entry = kept.chunks.find(position);
  if (entry == kept.chunks.end()) return nullptr;
  std::shared_ptr<Chunk> taken = std::move(entry->second);
  kept.chunks.erase(entry);
  return taken;
}

std::vector<Position> unwrittenChunkPositions() {
  UnwrittenChunks& kept = unwritten();
  std::lock_guard<std::mutex> lock(kept.mutex);
  std::vector<Position> positions;
  for (const auto& [position, chunk] : kept.chunks) positions.push_back(position);
  return positions;
}

void writeUnwrittenChunks(const std::vector<Position>& positions) {
  for (Position position : positions) {
    // Written outside the lock: a file takes milliseconds, and other save threads keep chunks
    // meanwhile. The chunk stays kept while it is written, so it is never out of memory unwritten.
    const std::shared_ptr<Chunk> chunk = keptAt(position);
    if (!chunk || !chunk->saveToFile()) continue;
    UnwrittenChunks& kept = unwritten();
    std::lock_guard<std::mutex> lock(kept.mutex);
    auto entry = kept.chunks.find(position);
    if (entry != kept.chunks.end() && entry->second == chunk) kept.chunks.erase(entry);
  }
}

void forgetUnwrittenChunks() {
  UnwrittenChunks& kept = unwritten();
  std::map<Position, std::shared_ptr<Chunk>> forgotten;
  {
    std::lock_guard<std::mutex> lock(kept.mutex);
    forgotten.swap(kept.chunks);
  }
  // Destroyed here, outside the lock.
}

std::vector<std::string> unwrittenChunkFiles() {
  std::vector<std::string> files;
  for (Position position : unwrittenChunkPositions()) files.push_back(chunkFilePath(position));
  return files;
}

std::vector<std::string> unwrittenChunksNotOnDisk() {
  std::vector<std::string> files;
  for (Position position : unwrittenChunkPositions()) {
    // Compared outside the lock, as a write would be; a kept chunk is changed by no one.
    const std::shared_ptr<Chunk> chunk = keptAt(position);
    if (chunk && !chunkFileHolds(*chunk)) files.push_back(chunkFilePath(position));
  }
  return files;
}
