/*
 * Reads sections of the data files under "dat/eid/". readBody gathers the lines between a "NAME{"
 * header and its closing "}", tokenize splits them into words, and readSection pairs those words
 * as keys and values in an EidSection. The section's getters convert a stored value on request and
 * log when it does not parse. forEachListedDefinition chains two reads: a list file names
 * definition files, and each of those names the sections to visit. The number helpers differ only
 * in whether text may follow the number.
 */
#include "game/data/eid.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>

#include "vestrel/log.h"

namespace {

bool isWhiteSpace(char c) {
  // The same characters that std::isspace accepts in the "C" locale.
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string withoutWhiteSpace(const std::string& line) {
  std::string result;
  for (char c : line) {
    if (!isWhiteSpace(c)) result += c;
  }
  return result;
}

// A path whose existence cannot be decided (denied access, say) counts as missing.
bool pathExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

// The body of the section (its lines joined with no separator; empty when there is none) into
// `body`; false when the file cannot be opened or a read fails (a folder at the path, say).
bool readBody(const std::string& path, const std::string& section, std::string& body) {
  std::ifstream file(path);
  // The header is compared with all white space removed, so "ITEM {" and " ITEM{" both open the
  // section "ITEM".
  const std::string header = section + "{";
  bool inside = false;
  std::string line;
  while (std::getline(file, line)) {
    // A file written with CR LF line ends reads the same as one with LF alone.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string stripped = withoutWhiteSpace(line);
    if (stripped == header) {
      inside = true;
    } else if (inside) {
      // The body ends at its first line that is only "}" once stripped, so a later section of the
      // same name is never read.
      if (stripped == "}") break;
      // The unstripped line is kept, so spaces inside quoted values reach the tokenizer.
      body += line;
    }
  }
  // A missing file never opens and returns false; reaching the end of the file sets eof, not bad.
  return file.is_open() && !file.bad();
}

}  // namespace

namespace {

// The number at the start of the text; with `whole`, only when nothing follows it.
bool parseInt(const std::string& text, int32_t& out, bool whole) {
  const char* start = text.c_str();
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(start, &end, 10);
  // "12abc" gives 12 when leading text is allowed and fails as a whole number; an empty string
  // fails because end equals start. ERANGE catches values beyond long, the limit checks values
  // beyond int32.
  if (end == start || (whole && end != start + text.size()) || errno == ERANGE ||
      value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
    return false;
  }
  out = static_cast<int32_t>(value);
  return true;
}

bool parseFloat(const std::string& text, float& out, bool whole) {
  const char* start = text.c_str();
  char* end = nullptr;
  errno = 0;
  const float value = std::strtof(start, &end);
  // An underflow also sets ERANGE but returns a finite value and is accepted; only an overflow to
  // infinity is refused.
  if (end == start || (whole && end != start + text.size()) || (errno == ERANGE && std::isinf(value)))
    return false;
  out = value;
  return true;
}

}  // namespace

bool parseLeadingInt(const std::string& text, int32_t& out) { return parseInt(text, out, false); }
bool parseLeadingFloat(const std::string& text, float& out) { return parseFloat(text, out, false); }
bool parseWholeInt(const std::string& text, int32_t& out) { return parseInt(text, out, true); }
bool parseWholeFloat(const std::string& text, float& out) { return parseFloat(text, out, true); }

std::string EidSection::getString(const std::string& key) const {
  const auto found = values.find(key);
  return found == values.end() ? std::string() : found->second;
}

int32_t EidSection::getInt(const std::string& key) const {
  int32_t value = 0;
  // A missing key reads as an empty string, which does not parse, so it also logs and gives -1.
  if (parseLeadingInt(getString(key), value)) return value;
  vestrel::log("Error: getInt requires the value to be an int.", vestrel::kRed, 90);
  return -1;
}

float EidSection::getFloat(const std::string& key) const {
  float value = 0.0f;
  if (parseLeadingFloat(getString(key), value)) return value;
  vestrel::log("Error: getFloat requires the value to be a float.", vestrel::kRed, 102);
  return -1.0f;
}

// A missing key gives an empty string, which logs and yields false.
bool EidSection::getBool(const std::string& key) const { return to_bool(getString(key)); }

std::vector<std::string> EidSection::getList(const std::string& key) const {
  std::vector<std::string> elements;
  std::string element;
  for (char c : getString(key)) {
    // A comma with nothing before it is kept as text: "a,,b" yields "a" and ",b". Spaces stay in
    // the elements.
    if (c == ',' && !element.empty()) {
      elements.push_back(element);
      element.clear();
    } else {
      element += c;
    }
  }
  if (!element.empty()) elements.push_back(element);
  return elements;
}

bool to_bool(const std::string& text) {
  if (text == "true") return true;
  if (text != "false") {
    vestrel::log("Error: to_bool requires the string input to be either 'true' or 'false'.",
                 vestrel::kRed, -1);
  }
  return false;
}

bool readSection(const std::string& fileName, const std::string& section, EidSection& out) {
  const std::string path = "dat/eid/" + fileName;
  // A missing file fails; an unreadable one is logged but still returns true with whatever body
  // was gathered.
  if (!pathExists(path)) {
    vestrel::log("Attempting to read from file '" + path + "', but can't find file.",
                 vestrel::kRed, 267);
    return false;
  }
  std::string body;
  if (!readBody(path, section, body))
    vestrel::log("Attempting to read from file '" + path + "', but can't read it.", vestrel::kRed, 267);
  const std::vector<std::string> tokens = tokenize(body);
  out.name = section;
  // Words pair as key then value, and an odd last word is dropped. `out.values` is not cleared, so
  // keys read before stay unless overwritten.
  for (std::size_t i = 0; i + 1 < tokens.size(); i += 2) {
    out.values[tokens[i]] = tokens[i + 1];
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Tokenizer

namespace {

enum class TokenState { Outside, InQuotes, InList };

struct Tokenizer {
  TokenState state = TokenState::Outside;
  std::string token;
  std::vector<std::string> tokens;

  void append() {
    tokens.push_back(token);
    token.clear();
  }

  void outside(char c) {
    // Space, colon and semicolon all end a word, so `name: "Rock";` gives "name" and "Rock".
    if (c == ' ' || c == ':' || c == ';') {
      if (!token.empty()) append();
    } else if (c == '"') {
      state = TokenState::InQuotes;
    } else if (c == '[') {
      state = TokenState::InList;
    } else {
      token += c;
    }
  }

  void inQuotes(char c) {
    if (c == '"') {
      append();
      state = TokenState::Outside;
    } else if (c == ']') {
      append();
    } else {
      token += c;
    }
  }

  // Blanks inside brackets are dropped, so "[STONE, DIRT]" gives the single token "STONE,DIRT"
  // that getList later splits.
  void inList(char c) {
    if (c == '"') {
      append();
    } else if (c == ']') {
      append();
      state = TokenState::Outside;
    } else if (c != ' ' && c != '\t' && c != '\n') {
      token += c;
    }
  }

  void feed(char c) {
    switch (state) {
      case TokenState::Outside: outside(c); break;
      case TokenState::InQuotes: inQuotes(c); break;
      case TokenState::InList: inList(c); break;
    }
  }
};

}  // namespace

std::vector<std::string> tokenize(const std::string& text) {
  Tokenizer tokenizer;
  for (char c : text) tokenizer.feed(c);
  // The last token is added even when empty, so text ending in a separator gives a trailing "".
  tokenizer.append();
  return tokenizer.tokens;
}

void forEachListedDefinition(const std::string& folder, const std::string& listFile,
                             const std::function<void(const std::string& file, const std::string& section)>& visit) {
  EidSection lists;
  // Only the keys of the LISTS section are used, each the name of a definition file in `folder`;
  // readSection adds the "dat/eid/" prefix.
  readSection(folder + "/" + listFile, "LISTS", lists);
  for (const auto& entry : lists.values) {
    const std::string file = folder + "/" + entry.first;
    EidSection sections;
    readSection(file, "SECTIONS", sections);
    // A file that cannot be read, or has no "sections" key, yields an empty list and no visits.
    for (const std::string& section : sections.getList("sections")) visit(file, section);
  }
}
