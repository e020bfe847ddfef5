/*
 * Writes tagged, coloured log lines to standard output, records them in memory and saves the
 * record to a file atomically.
 */
#include "vestrel/log.h"

#include <cstdio>
#include <mutex>

#include "vestrel/atomic_file.h"

namespace vestrel {

std::vector<std::string> logHistory;

namespace {
std::mutex& logMutex() {
  static std::mutex mutex;
  return mutex;
}
}  // namespace

void log(const std::string& message, const char* colour, int tag) {
  // Built before locking, so only the output and the append are serialised; the console gets one
  // more newline than the line kept in logHistory.
  std::string line = "[ Line " + std::to_string(tag) + " ]: " + colour + message + "\033[0m\n";
  std::lock_guard<std::mutex> lock(logMutex());
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
  logHistory.push_back(std::move(line));
}

void log(const char* message, const char* colour, int tag) {
  log(std::string(message ? message : ""), colour, tag);
}

void log(int message, const char* colour, int tag) { log(std::to_string(message), colour, tag); }

bool writeLogHistory(const std::string& path) {
  std::string text;
  {
    std::lock_guard<std::mutex> lock(logMutex());
    // The history is copied under the lock and written after it, so other threads can log during
    // the file write.
    for (const std::string& line : logHistory) text += line;
  }
  std::string error;
  if (writeFileAtomically(path, text, error)) return true;
  std::fprintf(stderr, "Could not write the log %s (%s); the one there is left as it was.\n", path.c_str(),
               error.c_str());
  return false;
}

}  // namespace vestrel
