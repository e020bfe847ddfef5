#pragma once
// Writes the window layout on a save thread, one write at a time, so that an older layout never
// lands after a newer one, and the file at the end of the run holds the last layout asked for.
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "game/screens/layout_file.h"

class LayoutWriter {
 public:
  // Replaces the file at `path` with `text` whole; false, with the reason in `error`, when it cannot.
  using FileWrite = std::function<bool(const std::string& path, const std::string& text, std::string& error)>;

  // Writes through writeFileAtomically (written, flushed, renamed), or through `fileWrite`.
  LayoutWriter();
  explicit LayoutWriter(FileWrite fileWrite);

  // Where the layouts go from now on, and whether they may be written at all (not when what was in
  // the way of the file could not be moved aside, so that a rename can never delete it).
  void aim(std::string path, bool writable);

  // Hands the layout to a save thread, unless it is the layout last asked for. A write that fails
  // is said once in red, and the last file written stays.
  void write(std::string text);

 private:
  void writePending();

  FileWrite fileWrite;
  std::mutex mutex;
  std::string path = kLayoutFile;
  bool writable = true;
  std::optional<std::string> pending;      // the newest layout not yet taken up
  std::optional<std::string> lastAskedFor;  // written, being written or pending; none after a failure
  bool queued = false;       // a save thread has a write of the pending layout to come
  bool failureSaid = false;  // since the last write that succeeded
};

// The game's one writer. Never destroyed: a save thread may still be writing as the program ends.
LayoutWriter& layoutWriter();
