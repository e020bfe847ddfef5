#pragma once
#include <string>
#include <vector>

namespace vestrel {

// ANSI colours of log lines.
inline constexpr const char* kRed = "\033[1;31m";
inline constexpr const char* kGreen = "\033[1;32m";
inline constexpr const char* kYellow = "\033[0;33m";
inline constexpr const char* kGrey = "\033[0;37m";

// Every line written by log, in the order written, exactly as built; saved to "output_log.txt".
extern std::vector<std::string> logHistory;

// Writes "[ Line <tag> ]: <colour><message>\033[0m\n" to the console and keeps it in logHistory.
// Safe to call from several threads: one lock orders the console and the history alike.
void log(const std::string& message, const char* colour, int tag);
void log(const char* message, const char* colour, int tag);
void log(int message, const char* colour, int tag);

// Writes every line of logHistory back to back to the file, replacing it whole or not at all. When
// it cannot be written (a full disk, say) the file there is left as it was, a line on standard
// error says why, and the result is false.
bool writeLogHistory(const std::string& path);

}  // namespace vestrel
