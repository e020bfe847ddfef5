#include "vestrel/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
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

// Creates a new file at the first free temporary name beside `path`: a name where anything stands
// already (a file, a folder, a FIFO, a link, wherever it leads) is passed over for the next
// number, and what stands there is never opened, followed or waited on. Several writes of one
// path at once each get a name of their own. The descriptor, or -1 with the reason in `error`.
int createTemporaryFile(const std::string& path, std::string& temporary, std::string& error) {
  for (int n = 0; n < kMostTemporaryNames;) {
    temporary = path + ".tmp" + std::to_string(n);
    int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (descriptor >= 0) return descriptor;
    if (errno == EEXIST) {
      ++n;
    } else if (errno != EINTR) {
      error = "cannot create " + temporary + ": " + lastError();
      return -1;
    }
  }
  error = "cannot create a temporary file for " + path + ": " + path + ".tmp0 to " + path + ".tmp" +
          std::to_string(kMostTemporaryNames - 1) + " are all taken";
  return -1;
}

// Writes and flushes the bytes to the new file; the file is closed in every case.
bool writeAndSync(int descriptor, const std::string& temporary, const std::string& bytes,
                  std::string& error) {
  bool written = writeAll(descriptor, bytes);
  if (!written) error = "cannot write " + temporary + ": " + lastError();
  if (written && ::fsync(descriptor) != 0) {
    error = "cannot flush " + temporary + ": " + lastError();
    written = false;
  }
  if (::close(descriptor) != 0 && written) {
    error = "cannot close " + temporary + ": " + lastError();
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
  std::string temporary;
  const int descriptor = createTemporaryFile(path, temporary, error);
  if (descriptor < 0) return false;
  // From here on the temporary name is this write's own file, so removing it removes nothing else.
  std::error_code ignored;
  if (!writeAndSync(descriptor, temporary, bytes, error)) {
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
