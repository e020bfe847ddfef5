#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The entries of one section being written, each kind in the order added.
struct EidWriterSection {
  std::vector<std::string> intKeys;
  std::vector<int32_t> intValues;
  std::vector<std::string> floatKeys;
  std::vector<float> floatValues;
  std::vector<std::string> stringKeys;
  std::vector<std::string> stringValues;
  std::map<std::string, std::vector<std::string>> lists;
  std::vector<std::string> pairKeys;
  std::vector<std::pair<int32_t, int32_t>> pairValues;
};

// A .eid document being built; sections are written in byte order of their names.
struct EidWriter {
  std::map<std::string, EidWriterSection> sectionMap;

  void addInt(const std::string& section, const std::string& key, int32_t value);
  void addFloat(const std::string& section, const std::string& key, float value);
  void addString(const std::string& section, const std::string& key, const std::string& value);
  // Keeps the first list given for a key.
  void addList(const std::string& section, const std::string& key,
               const std::vector<std::string>& elements);
  void addIntPair(const std::string& section, const std::string& key, int32_t first,
                  int32_t second);
};

// The document's text.
std::string serialize(const EidWriter& writer);

// Writes the document to the path (no folder added) and logs the outcome; false (with a red
// line) when the file could not be created or written, so a failed save is never reported as done.
bool writeFile(const std::string& path, const EidWriter& writer);
