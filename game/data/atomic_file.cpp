#include "game/data/atomic_file.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "vestrel/log.h"

namespace fs = std::filesystem;

bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string& error,
                         bool flushTheFolder) {
  const fs::path folder = fs::path(path).parent_path();
  std::error_code ignored;
  if (!folder.empty()) fs::create_directories(folder, ignored);
  return vestrel::writeFileAtomically(path, bytes, error, flushTheFolder);
}

bool isTemporaryFileName(const std::string& fileName) {
  const std::string marker = ".tmp";
  size_t at = fileName.rfind(marker);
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
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    if (isUnfinishedWrite(*entry)) unfinished.push_back(entry->path());
  }
  for (const fs::path& path : unfinished) {
    std::error_code removeError;
    if (fs::remove(path, removeError))
      vestrel::log("Removed the unfinished file " + path.string(), vestrel::kGrey, -1);
  }
}
