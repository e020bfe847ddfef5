/*
 * Wraps the engine's atomic write so that a missing folder is made first, and adds the checks that
 * surround such writes. fileHolds lets a caller see that a write would change nothing.
 * isTemporaryFileName recognises the names the write gives its temporary files, isUnfinishedWrite
 * narrows that to regular files, and removeTemporaryFiles uses it to sweep leftovers out of one
 * folder.
 */
#include "game/data/atomic_file.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "vestrel/log.h"

namespace fs = std::filesystem;

bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string& error,
                         bool flushTheFolder) {
  const fs::path folder = fs::path(path).parent_path();
  std::error_code ignored;
  // A failure to make the folder is ignored here; only the result of the write that follows is
  // returned.
  if (!folder.empty()) fs::create_directories(folder, ignored);
  return vestrel::writeFileAtomically(path, bytes, error, flushTheFolder);
}

bool fileHolds(const std::string& path, const std::string& bytes) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::string held;
  // One byte more than expected, so that a longer file does not compare equal.
  held.resize(bytes.size() + 1);
  file.read(held.data(), static_cast<std::streamsize>(held.size()));
  // A file shorter than the buffer sets eof and fail but not bad, so only a real read error gives
  // false; gcount then holds the bytes actually read.
  if (file.bad()) return false;
  // With bytes "abc" and a file holding "abcd", four bytes are read and "abcd" differs from "abc".
  held.resize(static_cast<size_t>(file.gcount()));
  return held == bytes;
}

bool isTemporaryFileName(const std::string& fileName) {
  const std::string marker = ".tmp";
  size_t at = fileName.rfind(marker);
  // The last ".tmp" is checked, so "a.tmp3.tmp12" looks at "12"; a name ending right after ".tmp"
  // has no digits and is refused.
  if (at == std::string::npos || at + marker.size() == fileName.size()) return false;
  for (size_t n = at + marker.size(); n < fileName.size(); ++n)
    if (fileName[n] < '0' || fileName[n] > '9') return false;
  return true;
}

bool isUnfinishedWrite(const fs::directory_entry& entry) {
  std::error_code statusError;
  return fs::is_regular_file(entry.symlink_status(statusError)) &&
         isTemporaryFileName(entry.path().filename().string());
}

void removeTemporaryFiles(const std::string& folder) {
  std::error_code error;
  std::vector<fs::path> unfinished;
  // A folder that cannot be opened sets `error` and nothing is visited; an error partway stops the
  // walk. Paths are gathered before any removal, so the folder does not change while it is
  // iterated.
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    if (isUnfinishedWrite(*entry)) unfinished.push_back(entry->path());
  }
  for (const fs::path& path : unfinished) {
    std::error_code removeError;
    // Only a file actually removed is logged; a failed removal passes silently.
    if (fs::remove(path, removeError))
      vestrel::log("Removed the unfinished file " + path.string(), vestrel::kGrey, -1);
  }
}
