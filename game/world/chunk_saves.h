#pragma once
#include <memory>

struct Chunk;

// A chunk that leaves the loaded window is written on a save thread (see save_queue.h).

// Writes the chunk to its file, then releases the reference (normally the last, so the chunk is
// destroyed here); a chunk whose file cannot be written is kept among the unwritten chunks
// instead, with a red line. What a save thread runs for a chunk save.
void saveChunkThread(std::shared_ptr<Chunk> chunk);

// Hands the chunk to a save thread, which runs saveChunkThread for it; writes it on the calling
// thread instead when no save thread can be started.
void startChunkSave(std::shared_ptr<Chunk> chunk);
