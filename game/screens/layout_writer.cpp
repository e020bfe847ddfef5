#include "game/screens/layout_writer.h"

#include <exception>

#include "game/data/atomic_file.h"
#include "game/world/save_queue.h"
#include "vestrel/vestrel.h"

LayoutWriter::LayoutWriter()
    : LayoutWriter([](const std::string& target, const std::string& text, std::string& error) {
        return writeFileAtomically(target, text, error);
      }) {}

LayoutWriter::LayoutWriter(FileWrite write) : fileWrite(std::move(write)) {}

void LayoutWriter::aim(std::string newPath, bool newWritable) {
  std::lock_guard<std::mutex> lock(mutex);
  path = std::move(newPath);
  writable = newWritable;
  lastAskedFor.reset();
}

void LayoutWriter::write(std::string text) {
  std::unique_lock<std::mutex> lock(mutex);
  // Compared with the last layout asked for, not the last one written: while a newer layout is
  // being written, going back to the one before it must still land after it.
  if (!writable || lastAskedFor == text) return;
  lastAskedFor = text;
  pending = std::move(text);
  if (queued) return;
  queued = true;
  lock.unlock();
  startOrderedWrite({}, WriteOrder::AfterWritesOfItsChunks, [this] { writePending(); });
}

void LayoutWriter::writePending() {
  std::unique_lock<std::mutex> lock(mutex);
  while (pending) {
    std::string text = std::move(*pending);
    pending.reset();
    const std::string target = path;
    lock.unlock();
    std::string error;
    bool written = false;
    try {
      written = fileWrite(target, text, error);
    } catch (const std::exception& failure) {  // nothing may escape a save thread
      error = failure.what();
    }
    lock.lock();
    if (written) {
      failureSaid = false;
      continue;
    }
    // The file still holds an older layout: the same layout asked for again is tried again.
    if (!pending) lastAskedFor.reset();
    if (!failureSaid) {
      failureSaid = true;
      vestrel::log("Could not write the window layout to " + target + " (" + error +
                       "); the last layout written stays there.",
                   vestrel::kRed, -1);
    }
  }
  queued = false;
}

LayoutWriter& layoutWriter() {
  static LayoutWriter* writer = new LayoutWriter;
  return *writer;
}
