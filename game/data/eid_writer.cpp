/*
 * Collects typed entries per section and turns them into the text of a .eid document, then saves
 * it. Each add call files a key and value under its section, creating the section on first use.
 * serialize walks the sections in name order and writes each kind of entry in a fixed order,
 * whatever order the entries were added in. writeFile truncates the target and logs whether the
 * save worked.
 */
#include "game/data/eid_writer.h"

#include <cstdio>
#include <fstream>

#include "vestrel/log.h"

void EidWriter::addInt(const std::string& section, const std::string& key, int32_t value) {
  // Keys and values go into parallel vectors at the same index, and a repeated key is kept and
  // written twice.
  EidWriterSection& entries = sectionMap[section];
  entries.intKeys.push_back(key);
  entries.intValues.push_back(value);
}

void EidWriter::addFloat(const std::string& section, const std::string& key, float value) {
  EidWriterSection& entries = sectionMap[section];
  entries.floatKeys.push_back(key);
  entries.floatValues.push_back(value);
}

void EidWriter::addString(const std::string& section, const std::string& key,
                          const std::string& value) {
  EidWriterSection& entries = sectionMap[section];
  entries.stringKeys.push_back(key);
  entries.stringValues.push_back(value);
}

void EidWriter::addList(const std::string& section, const std::string& key,
                        const std::vector<std::string>& elements) {
  // emplace leaves an existing list for the key untouched, so the first list given stays.
  sectionMap[section].lists.emplace(key, elements);
}

void EidWriter::addIntPair(const std::string& section, const std::string& key, int32_t first,
                           int32_t second) {
  EidWriterSection& entries = sectionMap[section];
  entries.pairKeys.push_back(key);
  entries.pairValues.emplace_back(first, second);
}

namespace {

// Fixed point with six decimals, as "%f" prints it.
std::string fixedPoint(float value) {
  // A size-zero call only measures: for 1.5f it returns 8, the length of "1.500000". The buffer
  // gets one more byte for the terminating NUL, which is dropped afterwards.
  const int length = std::snprintf(nullptr, 0, "%f", static_cast<double>(value));
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), "%f", static_cast<double>(value));
  text.pop_back();
  return text;
}

std::string joined(const std::vector<std::string>& elements) {
  std::string text;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (i > 0) text += ",";
    text += elements[i];
  }
  return text;
}

std::string serializeSection(const std::string& name, const EidWriterSection& entries) {
  // Ints come first, then strings, floats and pairs, with lists last in key order. For example,
  // addInt("A", "hp", 5) alone gives "A {\nhp : 5;\n}\n".
  std::string text = name + " {\n";
  for (std::size_t i = 0; i < entries.intKeys.size(); ++i) {
    text += entries.intKeys[i] + " : " + std::to_string(entries.intValues[i]) + ";\n";
  }
  for (std::size_t i = 0; i < entries.stringKeys.size(); ++i) {
    text += entries.stringKeys[i] + " : \"" + entries.stringValues[i] + "\";\n";
  }
  for (std::size_t i = 0; i < entries.floatKeys.size(); ++i) {
    text += entries.floatKeys[i] + " : " + fixedPoint(entries.floatValues[i]) + ";\n";
  }
  for (std::size_t i = 0; i < entries.pairKeys.size(); ++i) {
    const auto& [first, second] = entries.pairValues[i];
    text += entries.pairKeys[i] + " : [" + std::to_string(first) + "," + std::to_string(second) +
            "]; \n";
  }
  for (const auto& [key, elements] : entries.lists) {
    text += key + " : [" + joined(elements) + "];\n";
  }
  return text + "}\n";
}

}  // namespace

std::string serialize(const EidWriter& writer) {
  std::string text;
  for (const auto& [name, entries] : writer.sectionMap) text += serializeSection(name, entries);
  return text + "\n";
}

bool writeFile(const std::string& path, const EidWriter& writer) {
  std::ofstream file(path, std::ios::trunc);
  file << serialize(writer);
  file.close();
  // The check comes after close, so a failed open, a failed write and a failed flush all end up
  // here.
  if (!file) {
    vestrel::log("Could not write file " + path, vestrel::kRed, 358);
    return false;
  }
  vestrel::log("Wrote to file " + path, vestrel::kGreen, 358);
  return true;
}
