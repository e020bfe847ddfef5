#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/data/eid.h"

// Every section of a .eid file, read in one pass: for a document with many sections this costs
// one read of the file instead of one per section. Each section keeps its entries in file order,
// so a key that a section holds several times keeps each of its values.
struct EidDocument {
  using Entries = std::vector<std::pair<std::string, std::string>>;  // key, raw value text
  std::map<std::string, Entries> sections;
  // The first place where the text departs from what the writer writes (a NUL byte, a section
  // without its closing "}", text outside every section, an entry not ended by ";", a quote in a
  // list or a "]" in a quoted text); empty when there is none. The sections are read all the same.
  std::string malformed;

  // The section as readSection reads it (the last value of a key wins); false when absent.
  bool section(const std::string& name, EidSection& out) const;
  // The entries of a section in file order; none when absent.
  const Entries& entries(const std::string& name) const;
};

// Reads every section of "dat/eid/" + fileName; the first section of a name wins, as with
// readSection. False when the file cannot be opened or read to its end.
bool readDocument(const std::string& fileName, EidDocument& out);
