#pragma once
#include <functional>
#include <vector>

#include "game/world/geometry.h"

// Files are written on a few save threads that last as long as the program: a chunk that leaves
// the loaded window, every file of a game save, a window layout. These calls keep those writes in
// the order they were started with each other, with everything that reads or removes chunk files,
// and with the end of the program.

// Which earlier writes a write started with startOrderedWrite comes after.
enum class WriteOrder {
  AfterWritesOfItsChunks,  // every earlier write of one of its chunk positions
  AfterEveryWrite,         // every earlier write, whatever it writes
};

// Runs `write`, which writes the chunk files of `chunks` (and perhaps other files), on a save
// thread once the earlier writes that `order` names have finished; on the calling thread, after
// them, when no thread can be started. A later write of one of those chunks, waitForChunkSave of
// one of them and waitForPendingSaves wait for it. `write` must not throw.
void startOrderedWrite(std::vector<Position> chunks, WriteOrder order, std::function<void()> write);

// Returns once no write of the chunk at `position` is pending or running, so its file is complete.
void waitForChunkSave(Position position);

// The chunk positions that a pending or running write names, in ascending order: a chunk on its
// way to its file, a save's chunks.
std::vector<Position> chunksBeingWritten();

// Returns once every started write has finished. Call before the program ends.
void waitForPendingSaves();

// Returns once every started write has finished and the save threads have ended; the next write
// starts them anew. Call it where no other thread starts a write. The end of the program does
// this; a process about to fork may do it too, so that the child is forked from one thread alone.
void endSaveThreads();
