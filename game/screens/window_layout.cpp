#include "game/screens/window_layout.h"

#include <fcntl.h>
#include <imgui.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <system_error>
#include <vector>

#include "game/data/atomic_file.h"
#include "game/data/kept_aside.h"
#include "game/screens/layout_lines.h"
#include "game/world/chunk_saves.h"
#include "vestrel/vestrel.h"

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------------
// Every window placed

namespace {

// A window's section of a layout, as far as its place goes.
struct WindowSection {
  size_t lastLine = 0;     // the index of its last line
  std::string pos;         // its "Pos=" line as Dear ImGui reads it; empty when it has none
  std::string size;        // its "Size=" line, when Dear ImGui takes the size (both above 0)
};

// The last section of each window, where Dear ImGui takes its settings from (a later section of
// the same name starts the window's settings anew).
std::map<std::string, WindowSection> windowSections(const std::vector<LayoutLine>& lines) {
  std::map<std::string, WindowSection> sections;
  WindowSection* current = nullptr;
  for (size_t n = 0; n < lines.size(); ++n) {
    const LayoutLine& line = lines[n];
    if (const std::optional<LayoutHeader> header = readHeader(line)) {
      current = header->type == "Window" ? &sections[header->name] : nullptr;
      if (current) *current = WindowSection{n, "", ""};
      continue;
    }
    if (!current || line.bytes[0] == ';') continue;
    current->lastLine = n;
    int x = 0;
    int y = 0;
    // Dear ImGui tries the keys in this order and takes the first that reads.
    if (std::sscanf(line.text.c_str(), "Pos=%i,%i", &x, &y) == 2) {
      current->pos = line.bytes;
    } else if (std::sscanf(line.text.c_str(), "Size=%i,%i", &x, &y) == 2) {
      current->size = static_cast<short>(x) > 0 && static_cast<short>(y) > 0 ? line.bytes : "";
    }
  }
  return sections;
}

}  // namespace

CheckedLayout layoutToLoad(const std::string& fileText, const std::string& firstRunText) {
  CheckedLayout checked = checkWindowLayout(fileText);
  const std::vector<LayoutLine> lines = layoutLines(checked.text);
  const std::map<std::string, WindowSection> held = windowSections(lines);
  // What each line of the file needs after it, and the windows the file has no section for.
  std::map<size_t, std::string> addedAfter;
  std::string addedAtTheEnd;
  for (const auto& [name, firstRun] : windowSections(layoutLines(firstRunText))) {
    const auto found = held.find(name);
    if (found == held.end()) {
      addedAtTheEnd += "[Window][" + name + "]\n";
      if (!firstRun.pos.empty()) addedAtTheEnd += firstRun.pos + "\n";
      if (!firstRun.size.empty()) addedAtTheEnd += firstRun.size + "\n";
      continue;
    }
    if (found->second.pos.empty() && !firstRun.pos.empty()) addedAfter[found->second.lastLine] += firstRun.pos + "\n";
    if (found->second.size.empty() && !firstRun.size.empty())
      addedAfter[found->second.lastLine] += firstRun.size + "\n";
  }
  if (addedAfter.empty() && addedAtTheEnd.empty()) return checked;
  std::string text;
  text.reserve(checked.text.size() + addedAtTheEnd.size() + 64);
  for (size_t n = 0; n < lines.size(); ++n) {
    text += lines[n].bytes + "\n";
    const auto added = addedAfter.find(n);
    if (added != addedAfter.end()) text += added->second;
  }
  checked.text = text + addedAtTheEnd;
  return checked;
}

// ---------------------------------------------------------------------------------------------
// Reading the file

namespace {

// What stands at the layout's name, as read.
struct LayoutFile {
  std::optional<std::string> text;  // none for a first run, or when what is there is no layout
  std::string writePath = kLayoutFile;  // a link's file, written through the link
  bool writable = true;                 // false when what is in the way could not be moved aside
};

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

// What a write cut short by a kill left beside the layout: "imgui.ini.tmp<N>".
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

// ---------------------------------------------------------------------------------------------
// Writing the file

// Writes the newest layout handed to it on a save thread, one write at a time, so that an older
// layout never lands after a newer one.
class LayoutWriter {
 public:
  void aim(std::string newPath, bool newWritable) {
    std::lock_guard<std::mutex> lock(mutex);
    path = std::move(newPath);
    writable = newWritable;
    lastWritten.reset();
  }

  void write(std::string text) {
    std::unique_lock<std::mutex> lock(mutex);
    if (!writable || (!pending && lastWritten == text)) return;
    pending = std::move(text);
    if (queued) return;
    queued = true;
    lock.unlock();
    startOrderedWrite({}, WriteOrder::AfterWritesOfItsChunks, [this] { writePending(); });
  }

 private:
  void writePending() {
    std::unique_lock<std::mutex> lock(mutex);
    while (pending) {
      std::string text = std::move(*pending);
      pending.reset();
      if (text == lastWritten) continue;
      const std::string target = path;
      lock.unlock();
      std::string error;
      bool written = false;
      try {
        written = writeFileAtomically(target, text, error);
      } catch (const std::exception& failure) {  // nothing may escape a save thread
        error = failure.what();
      }
      lock.lock();
      if (written) {
        lastWritten = std::move(text);
        failureSaid = false;
      } else if (!failureSaid) {
        failureSaid = true;
        vestrel::log("Could not write the window layout to " + target + " (" + error +
                         "); the last layout written stays there.",
                     vestrel::kRed, -1);
      }
    }
    queued = false;
  }

  std::mutex mutex;
  std::string path = kLayoutFile;
  bool writable = true;
  std::optional<std::string> pending;     // the newest layout not yet taken up
  std::optional<std::string> lastWritten;  // what the file holds, as far as this run knows
  bool queued = false;       // a save thread has a write of the pending layout to come
  bool failureSaid = false;  // since the last write that succeeded
};

// Never destroyed: a save thread may still be writing as the program ends.
LayoutWriter& layoutWriter() {
  static LayoutWriter* writer = new LayoutWriter;
  return *writer;
}

}  // namespace

void loadWindowLayout() {
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  const LayoutFile file = openLayoutFile();
  removeUnfinishedLayouts(file.writePath);
  const std::string firstRun = firstRunLayout();
  const CheckedLayout checked = layoutToLoad(file.text.value_or(firstRun), firstRun);
  if (!checked.damage.empty())
    vestrel::log(std::string("The window layout in ") + kLayoutFile + " is damaged (" + checked.damage +
                     "): the windows docked in it float instead.",
                 vestrel::kRed, -1);
  ImGui::LoadIniSettingsFromMemory(checked.text.data(), checked.text.size());
  layoutWriter().aim(file.writePath, file.writable);
}

void writeWindowLayoutWhenAsked() {
  ImGuiIO& io = ImGui::GetIO();
  if (!io.WantSaveIniSettings) return;
  io.WantSaveIniSettings = false;
  layoutWriter().write(ImGui::SaveIniSettingsToMemory());
}

void saveWindowLayout() {
  if (!ImGui::GetCurrentContext()) return;
  ImGui::GetIO().WantSaveIniSettings = false;
  layoutWriter().write(ImGui::SaveIniSettingsToMemory());
}
