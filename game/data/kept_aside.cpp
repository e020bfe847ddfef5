/*
 * Picks a free name to move an unwanted entry aside to, and describes what stands at a path for
 * log lines.
 */
#include "game/data/kept_aside.h"

namespace fs = std::filesystem;

std::string freeKeptName(const std::string& path, std::error_code& error) {
  for (int n = 1;; ++n) {
    const std::string kept = path + ".damaged" + (n == 1 ? "" : std::to_string(n));
    // symlink_status does not follow links, so even a dangling link counts as taking the name.
    if (fs::symlink_status(kept, error).type() == fs::file_type::not_found) {
      // A missing entry may leave an error code behind; it is cleared so the caller sees success.
      error.clear();
      return kept;
    }
    if (error) return "";
  }
}

namespace {

// What an entry of this kind is, in a few words.
std::string kindOfEntry(fs::file_type type) {
  switch (type) {
    case fs::file_type::regular: return "a file";
    case fs::file_type::directory: return "a folder";
    case fs::file_type::fifo: return "a FIFO";
    case fs::file_type::socket: return "a socket";
    case fs::file_type::block:
    case fs::file_type::character: return "a device";
    default: return "an entry of an unknown kind";
  }
}

}  // namespace

std::string whatIsInTheWay(fs::file_status own, fs::file_status followed, std::error_code followError) {
  if (own.type() != fs::file_type::symlink) return kindOfEntry(own.type());
  // A loop is tested first, since a looping link also cannot be followed.
  if (followError == std::errc::too_many_symbolic_link_levels) return "a link that loops";
  if (followed.type() == fs::file_type::not_found) return "a link to nothing";
  if (followError) return "a link that cannot be followed (" + followError.message() + ")";
  return "a link to " + kindOfEntry(followed.type());
}
