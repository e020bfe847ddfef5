/*
 * Keeps the action log at most kActionLogLines long, oldest line first.
 */
#include "game/rules/action_log.h"

void pushMessage(std::vector<std::string>& log, std::string line) {
  if (log.size() >= kActionLogLines) log.erase(log.begin());
  log.push_back(std::move(line));
}
