#include "vestrel/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace vestrel {

namespace {

std::string lastError() { return std::strerror(errno); }

bool writeAll(int descriptor, const std::string& bytes) {
  size_t written = 0;
  while (written < bytes.size()) {
    ssize_t now = ::write(descriptor, bytes.data() + written, bytes.size() - written);
    if (now < 0 && errno == EINTR) continue;
    if (now <= 0) return false;
    written += static_cast<size_t>(now);
  }
  return true;
}

// Writes and flushes the bytes to a new file; the file is closed in every case.
bool writeAndSync(const std::string& path, const std::string& bytes, std::string& error) {
  int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (descriptor < 0) {
    error = "cannot create " + path + ": " + lastError();
    return false;
  }
  bool written = writeAll(descriptor, bytes);
  if (!written) error = "cannot write " + path + ": " + lastError();
  if (written && ::fsync(descriptor) != 0) {
    error = "cannot flush " + path + ": " + lastError();
    written = false;
  }
  if (::close(descriptor) != 0 && written) {
    error = "cannot close " + path + ": " + lastError();
    written = false;
  }
  return written;
}

}  // namespace

// A file system that cannot flush a folder says so with EINVAL; its renames are as durable as it
// makes them.
bool flushFolder(const std::string& folder, std::string& error) {
  std::string name = folder.empty() ? "." : folder;
  int descriptor = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) {
    error = "cannot open the folder " + name + ": " + lastError();
    return false;
  }
  bool synced = ::fsync(descriptor) == 0 || errno == EINVAL;
  if (!synced) error = "cannot flush the folder " + name + ": " + lastError();
  ::close(descriptor);
  return synced;
}

bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string& error,
                         bool flushTheFolder) {
  static std::atomic<uint64_t> nextTemporary{0};
  const std::string temporary = path + ".tmp" + std::to_string(nextTemporary++);
  std::error_code ignored;
  if (!writeAndSync(temporary, bytes, error)) {
    std::filesystem::remove(temporary, ignored);
    return false;
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    error = "cannot rename " + temporary + " to " + path + ": " + lastError();
    std::filesystem::remove(temporary, ignored);
    return false;
  }
  return !flushTheFolder || flushFolder(std::filesystem::path(path).parent_path().string(), error);
}

}  // namespace vestrel
