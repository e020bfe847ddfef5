#pragma once
#include <cstdint>
#include <string>
#include <vector>

class World;

// The line being typed into the "Console" window, NUL-terminated.
extern char consoleInput[128];
// The stored line that Up showed last; -1 once a line has been run.
extern int32_t historyIndex;

// The most lines the console keeps for Up.
inline constexpr size_t kConsoleHistoryLines = 6;

// Runs one typed line: "give ID COUNT", "set health|thirst|hunger N", "set weather
// clear|rain|thunder", several to a line. A line that ran to its end is stored in `history`
// (oldest first, at most six, no two alike); a line that failed on a missing or bad argument
// keeps what it already did and is not stored.
void runCommand(std::vector<std::string>& history, const std::string& line, World& world);

// Enter in the console: logs and runs the typed line, then empties it.
void submitConsoleLine(std::vector<std::string>& history, World& world);

// Up in the console: shows the next stored line, from the oldest, wrapping.
void recallConsoleLine(const std::vector<std::string>& history);
