#pragma once
#include <string>
#include <vector>

// The number of lines the action log keeps.
inline constexpr size_t kActionLogLines = 16;

// Appends a line to the action log, dropping the oldest line first when it is full.
void pushMessage(std::vector<std::string>& log, std::string line);
