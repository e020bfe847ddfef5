#include "game/data/eid_document.h"

#include <fstream>

namespace {

bool isWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string withoutWhiteSpace(const std::string& line) {
  std::string result;
  for (char c : line)
    if (!isWhiteSpace(c)) result += c;
  return result;
}

// Cuts a section body into key and value pairs the way readSection does.
EidDocument::Entries entriesOf(const std::string& body) {
  const std::vector<std::string> tokens = tokenize(body);
  EidDocument::Entries entries;
  for (size_t i = 0; i + 1 < tokens.size(); i += 2) entries.emplace_back(tokens[i], tokens[i + 1]);
  return entries;
}

}  // namespace

bool EidDocument::section(const std::string& name, EidSection& out) const {
  auto found = sections.find(name);
  if (found == sections.end()) return false;
  out.name = name;
  for (const auto& [key, value] : found->second) out.values[key] = value;
  return true;
}

const EidDocument::Entries& EidDocument::entries(const std::string& name) const {
  static const Entries none;
  auto found = sections.find(name);
  return found == sections.end() ? none : found->second;
}

// A section starts at a line that reads "NAME{" once white space is taken out and ends at the
// next line that reads "}"; its lines are joined with nothing between them, as readSection does.
bool readDocument(const std::string& fileName, EidDocument& out) {
  std::ifstream file("dat/eid/" + fileName);
  if (!file) return false;
  std::string line;
  std::string name;
  std::string body;
  bool inside = false;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string stripped = withoutWhiteSpace(line);
    if (!inside) {
      if (stripped.size() > 1 && stripped.back() == '{') {
        name = stripped.substr(0, stripped.size() - 1);
        body.clear();
        inside = true;
      }
    } else if (stripped == "}") {
      out.sections.emplace(name, entriesOf(body));
      inside = false;
    } else {
      body += line;
    }
  }
  // A read that failed part way (a folder at the path, an I/O error) is no whole document.
  if (file.bad()) return false;
  // A section cut off by the end of the file reads with what it has, as readSection reads it.
  if (inside) out.sections.emplace(name, entriesOf(body));
  return true;
}
