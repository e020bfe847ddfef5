#include "game/screens/layout_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "game/data/atomic_file.h"
#include "game/data/kept_aside.h"
#include "vestrel/vestrel.h"

namespace fs = std::filesystem;

namespace {

// Reads a regular file of at most kMostLayoutBytes. It is opened without waiting and checked
// again once open, so that nothing put there since the first look (a FIFO, say) can hold the
// game up. Empty, with the text in `text`, when it reads; otherwise why it is no layout file.
std::string readRegularFile(const std::string& path, std::string& text) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::string("a file that cannot be opened (") + std::strerror(errno) + ")";
  struct stat status {};
  std::string problem;
  if (::fstat(fd, &status) != 0) {
    problem = std::string("a file that cannot be looked at (") + std::strerror(errno) + ")";
  } else if (!S_ISREG(status.st_mode)) {
    problem = "no longer a file";
  } else if (static_cast<unsigned long long>(status.st_size) > kMostLayoutBytes) {
    problem = "a file of " + std::to_string(status.st_size) + " bytes, more than a layout ever holds";
  } else {
    // One byte more than the bound is asked for, to see a file that grew since.
    std::string bytes(kMostLayoutBytes + 1, '\0');
    size_t have = 0;
    while (have < bytes.size()) {
      const ssize_t got = ::read(fd, bytes.data() + have, bytes.size() - have);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        problem = std::string("a file that cannot be read (") + std::strerror(errno) + ")";
        break;
      }
      if (got == 0) break;
      have += static_cast<size_t>(got);
    }
    if (problem.empty() && have > kMostLayoutBytes) problem = "a file of more bytes than a layout ever holds";
    bytes.resize(have);
    if (problem.empty()) text = std::move(bytes);
  }
  ::close(fd);
  return problem;
}

// Moves what is at the layout's name aside, whole, and says so; false when it cannot be moved.
bool keepAside(const std::string& what) {
  const std::string found = std::string("Window layout ") + kLayoutFile + " is " + what;
  std::error_code error;
  const std::string kept = freeKeptName(kLayoutFile, error);
  // Renamed, not copied: a link stays the link it was, and a FIFO is never opened.
  if (!error) fs::rename(kLayoutFile, kept, error);
  if (error) {
    vestrel::log(found + ", and it cannot be moved aside (" + error.message() +
                     "); the first-run layout is used, and the layout is not saved this run.",
                 vestrel::kRed, -1);
    return false;
  }
  vestrel::log(found + "; it is kept as " + kept + " and the first-run layout is used.", vestrel::kRed, -1);
  return true;
}

}  // namespace

LayoutFile openLayoutFile() {
  LayoutFile file;
  std::error_code error;
  const fs::file_status own = fs::symlink_status(kLayoutFile, error);
  if (own.type() == fs::file_type::not_found) return file;  // a first run
  if (error) {
    vestrel::log(std::string("Window layout ") + kLayoutFile + " cannot be looked at (" + error.message() +
                     "); the first-run layout is used, and the layout is not saved this run.",
                 vestrel::kRed, -1);
    file.writable = false;
    return file;
  }
  std::error_code followError;
  const fs::file_status followed = fs::status(kLayoutFile, followError);
  std::string problem;
  if (fs::is_regular_file(followed)) {
    std::string text;
    problem = readRegularFile(kLayoutFile, text);
    if (problem.empty()) {
      file.text = std::move(text);
      if (fs::is_symlink(own)) {
        // Written through the link: the file it leads to is replaced, and the link stays.
        std::error_code linkError;
        const fs::path target = fs::canonical(kLayoutFile, linkError);
        if (!linkError) file.writePath = target.string();
      }
      return file;
    }
    if (fs::is_symlink(own)) problem = "a link to " + problem;
  } else {
    problem = whatIsInTheWay(own, followed, followError) + ", not a file";
  }
  file.writable = keepAside(problem);
  return file;
}

// What a killed write leaves is "imgui.ini.tmp<N>".
void removeUnfinishedLayouts(const std::string& layoutPath) {
  const fs::path path(layoutPath);
  const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  const std::string prefix = path.filename().string() + ".tmp";
  std::error_code error;
  std::vector<fs::path> unfinished;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    if (entry->path().filename().string().rfind(prefix, 0) == 0 && isUnfinishedWrite(*entry))
      unfinished.push_back(entry->path());
  }
  for (const fs::path& each : unfinished) fs::remove(each, error);
}

std::string firstRunLayout() {
  std::ifstream file(kFirstRunLayoutFile, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  if (!file) vestrel::log(std::string("Could not read the first-run layout ") + kFirstRunLayoutFile, vestrel::kYellow, -1);
  return text.str();
}
