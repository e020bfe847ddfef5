#pragma once
#include <string>
#include <vector>

// The paths joined by ", " for a log line: the first ten, then how many more there are
// ("..., and 37 more"), so that a line stays short however many files it is about.
std::string listedFiles(const std::vector<std::string>& paths);
