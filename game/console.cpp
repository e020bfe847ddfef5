#include "game/console.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "game/data/eid.h"
#include "game/data/item.h"
#include "game/rules/world.h"
#include "vestrel/log.h"

char consoleInput[128] = {};
int32_t historyIndex = 0;

namespace {

// Tells the developer why a line did nothing; the line is then not stored.
void refuse(const std::string& message) { vestrel::log(message, vestrel::kGrey, -1); }

// The count or value of a command: the integer at the start of the token, as long as the number
// written there lies in the int32 range; a number beyond it is refused whether it is written with
// digits alone or with decimals or an exponent ("-1e308" is no -1).
bool readNumber(const std::string& token, int32_t& out) {
  const double written = std::strtod(token.c_str(), nullptr);
  const bool inRange = written >= std::numeric_limits<int32_t>::min() && written <= std::numeric_limits<int32_t>::max();
  if (inRange && parseLeadingInt(token, out)) return true;
  refuse("\"" + token + "\" is not a whole number from " + std::to_string(std::numeric_limits<int32_t>::min()) +
         " to " + std::to_string(std::numeric_limits<int32_t>::max()) + ".");
  return false;
}

// "give ID COUNT": only ids with a definition, never more than one call of addItems takes.
bool give(const std::string& id, const std::string& countText, World& world) {
  if (!findItem(id)) {
    refuse("Item \"" + id + "\" cannot be found.");
    return false;
  }
  int32_t count = 0;
  if (!readNumber(countText, count)) return false;
  if (count > kMaxItemsPerAdd) {
    refuse("At most " + std::to_string(kMaxItemsPerAdd) + " items are given at once.");
    count = kMaxItemsPerAdd;
  }
  world.inventory.addItems(id, count);
  return true;
}

// "set SUBJECT VALUE": the three needs take an integer, the weather a name; others do nothing.
bool set(const std::string& subject, const std::string& value, World& world) {
  float* need = subject == "health"   ? &world.player.health
                : subject == "thirst" ? &world.player.thirst
                : subject == "hunger" ? &world.player.hunger
                                      : nullptr;
  if (need) {
    int32_t number = 0;
    if (!readNumber(value, number)) return false;
    *need = static_cast<float>(number);
  } else if (subject == "weather") {
    if (value == "clear") world.map.setWeather(0);
    if (value == "rain") world.map.setWeather(1);
    if (value == "thunder") world.map.setWeather(2);
  }
  return true;
}

void remember(std::vector<std::string>& history, const std::string& line) {
  if (history.size() >= kConsoleHistoryLines) history.erase(history.begin());
  if (std::find(history.begin(), history.end(), line) == history.end()) history.push_back(line);
}

}  // namespace

void runCommand(std::vector<std::string>& history, const std::string& line, World& world) {
  std::vector<std::string> tokens = tokenize(line);
  for (size_t i = 0; i < tokens.size(); ++i) {
    const std::string& word = tokens[i];
    if (word != "give" && word != "set") continue;
    if (i + 2 >= tokens.size()) return;
    bool done = word == "give" ? give(tokens[i + 1], tokens[i + 2], world) : set(tokens[i + 1], tokens[i + 2], world);
    if (!done) return;
  }
  remember(history, line);
}

void submitConsoleLine(std::vector<std::string>& history, World& world) {
  std::string line = consoleInput;
  vestrel::log(line, vestrel::kGreen, 1350);
  runCommand(history, line, world);
  consoleInput[0] = '\0';
  historyIndex = -1;
}

void recallConsoleLine(const std::vector<std::string>& history) {
  if (history.empty()) return;
  historyIndex += 1;
  if (historyIndex < 0 || static_cast<size_t>(historyIndex) >= history.size()) historyIndex = 0;
  std::memset(consoleInput, 0, sizeof consoleInput);
  std::strncpy(consoleInput, history[static_cast<size_t>(historyIndex)].c_str(), sizeof consoleInput - 1);
}
