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

// Follows the quotes and lists of a section body line by line, noting the first place where it
// departs from what the writer writes: entries ended by ";" (a list may run over several lines),
// lists free of quotes, quoted texts free of "]", and keys that pair with values.
class BodyCheck {
 public:
  // What is wrong with this line of the body; empty when nothing is.
  std::string line(const std::string& text) {
    for (char c : text) {
      if (inQuotes) {
        if (c == ']') return "a \"]\" inside a quoted text";
        if (c == '"') inQuotes = false;
      } else if (inList) {
        if (c == '"') return "a double quote inside a list";
        if (c == ']') inList = false;
      } else if (c == '"') {
        inQuotes = true;
      } else if (c == '[') {
        inList = true;
      }
    }
    if (inQuotes) return "a quoted text without its closing double quote";
    const size_t last = text.find_last_not_of(" \t\v\f");
    if (!inList && last != std::string::npos && text[last] != ';') return "an entry not ended by \";\"";
    return "";
  }

  // What is wrong with the whole body, once its closing "}" is reached.
  std::string end(const std::string& body) const {
    if (inList) return "a list without its closing \"]\"";
    const std::vector<std::string> tokens = tokenize(body);
    if (tokens.size() % 2 == 0 || !tokens.back().empty()) return "a key without its value";
    return "";
  }

 private:
  bool inQuotes = false;
  bool inList = false;
};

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
  std::ifstream file("dat/eid/" + fileName, std::ios::binary);
  if (!file) return false;
  std::string line;
  std::string name;
  std::string body;
  BodyCheck check;
  bool inside = false;
  int lineNumber = 0;
  // Only the first fault is kept.
  auto note = [&](const std::string& fault) {
    if (out.malformed.empty()) out.malformed = fault;
  };
  auto fault = [&](const std::string& what) { note("line " + std::to_string(lineNumber) + " holds " + what); };
  while (std::getline(file, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find('\0') != std::string::npos) fault("a NUL byte");
    const std::string stripped = withoutWhiteSpace(line);
    const bool header = stripped.size() > 1 && stripped.back() == '{';
    if (!inside) {
      if (header) {
        name = stripped.substr(0, stripped.size() - 1);
        body.clear();
        check = BodyCheck();
        inside = true;
      } else if (!stripped.empty()) {
        fault("text outside every section");
      }
    } else if (stripped == "}") {
      const std::string bodyFault = check.end(body);
      if (!bodyFault.empty()) note("the section " + name + " holds " + bodyFault);
      out.sections.emplace(name, entriesOf(body));
      inside = false;
    } else {
      if (header) {
        fault("a header inside the section " + name + ", which has no closing \"}\"");
      } else {
        const std::string lineFault = check.line(line);
        if (!lineFault.empty()) fault(lineFault + " in the section " + name);
      }
      body += line;
    }
  }
  // A read that failed part way (a folder at the path, an I/O error) is no whole document.
  if (file.bad()) return false;
  // A section cut off by the end of the file reads with what it has, as readSection reads it.
  if (inside) {
    note("the section " + name + " has no closing \"}\"");
    out.sections.emplace(name, entriesOf(body));
  }
  return true;
}
