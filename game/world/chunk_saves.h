#pragma once
#include <memory>

#include "game/world/geometry.h"

struct Chunk;

// Chunks that leave the loaded window are written on threads of their own. These calls keep
// those saves in order with everything that reads or removes chunk files, and with the end of
// the program.

// Writes the chunk to its file, then releases the reference (normally the last, so the chunk is
// destroyed here). The body of a chunk-save thread.
void saveChunkThread(std::shared_ptr<Chunk> chunk);

// Starts saveChunkThread for the chunk on a new thread; writes it on the calling thread instead
// when no thread can be started.
void startChunkSave(std::shared_ptr<Chunk> chunk);

// Returns once no save of the chunk at `position` is running, so its file is complete.
void waitForChunkSave(Position position);

// Returns once every started save has finished. Call before the program ends.
void waitForPendingSaves();
