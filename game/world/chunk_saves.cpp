/*
 * Queues each chunk that leaves the window as an ordered write keyed by the chunk's position. The
 * write saves the chunk, or, when its file cannot be written, keeps it among the unwritten chunks
 * for updateLoadedChunks to take back.
 */
#include "game/world/chunk_saves.h"

#include <string>
#include <utility>

#include "game/world/chunk.h"
#include "game/world/chunk_file.h"
#include "game/world/save_queue.h"
#include "game/world/unwritten_chunks.h"
#include "vestrel/log.h"

void saveChunkThread(std::shared_ptr<Chunk> chunk) {
  if (!chunk->saveToFile()) {
    // The path is taken before the move, because chunk is empty after it.
    const std::string path = chunkFilePath({chunk->x, chunk->y});
    keepUnwrittenChunk(std::move(chunk));
    vestrel::log("The chunk of " + path + " is kept in memory until it can be written: every save tries again.",
                 vestrel::kRed, -1);
  }
  chunk.reset();
}

void startChunkSave(std::shared_ptr<Chunk> chunk) {
  const Position position{chunk->x, chunk->y};
  startOrderedWrite({position}, WriteOrder::AfterWritesOfItsChunks,
                    [chunk = std::move(chunk)]() mutable { saveChunkThread(std::move(chunk)); });
}
