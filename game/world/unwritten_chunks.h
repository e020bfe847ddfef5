#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/world/geometry.h"

struct Chunk;

// The chunks that left the loaded window but whose files could not be written (a full or
// read-only disk, say). Each stays in memory, as the newest state of its position, until a write
// of it succeeds or a new world forgets it; nothing else is held, so memory grows only with them.
// The save threads add to it and the main thread takes from it: every call may come from any
// thread.

// Keeps the chunk, whose file could not be written, in place of any chunk kept at its position.
void keepUnwrittenChunk(std::shared_ptr<Chunk> chunk);

// Takes the chunk kept at `position` out; none when none is kept there. The caller must first let
// every write of that position finish (waitForChunkSave), as one may be writing the chunk.
std::shared_ptr<Chunk> takeUnwrittenChunk(Position position);

// The positions of the kept chunks, in ascending order.
std::vector<Position> unwrittenChunkPositions();

// Writes the chunk kept at each of the positions to its file again (each flushed to disk), and
// forgets each one written. No other write of those positions may run meanwhile. A position that
// holds no kept chunk is passed over.
void writeUnwrittenChunks(const std::vector<Position>& positions);

// Forgets every kept chunk, as a new world does with the old one's.
void forgetUnwrittenChunks();

// The files of the chunks still kept, in ascending order of position.
std::vector<std::string> unwrittenChunkFiles();

// The files of the kept chunks that do not hold them (chunkFileHolds), in ascending order of
// position: what would be lost with them.
std::vector<std::string> unwrittenChunksNotOnDisk();
