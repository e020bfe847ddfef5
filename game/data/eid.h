#pragma once
#include <cstdint>
#include <map>
#include <functional>
#include <string>
#include <vector>

// One named section of a .eid file as read: raw value text by key.
struct EidSection {
  std::string name;
  std::map<std::string, std::string> values;

  // The raw value text; empty for an absent key.
  std::string getString(const std::string& key) const;
  // The value as a base-10 integer; -1 and an error line when it does not convert.
  int32_t getInt(const std::string& key) const;
  // The value as a float; -1.0 and an error line when it does not convert.
  float getFloat(const std::string& key) const;
  // to_bool of the value.
  bool getBool(const std::string& key) const;
  // The value split at commas (no empty elements).
  std::vector<std::string> getList(const std::string& key) const;
};

// True for exactly "true"; false for "false" and, with an error line, for anything else.
bool to_bool(const std::string& text);

// Reads section `section` of "dat/eid/" + fileName into `out` (adding to its values).
// False only when nothing exists at the path; what is there but cannot be read (a folder, a file
// that gives a read error) reads as empty with a red line.
bool readSection(const std::string& fileName, const std::string& section, EidSection& out);

// Cuts a text into tokens: separators space, ":" and ";", quoted texts and bracketed lists.
std::vector<std::string> tokenize(const std::string& text);

// Visits every definition of a definition folder: each file named in "<folder>/<listFile>"
// section LISTS, and in it each section its SECTIONS list names, in order.
void forEachListedDefinition(const std::string& folder, const std::string& listFile,
                             const std::function<void(const std::string& file, const std::string& section)>& visit);

// Leading base-10 integer of a text (white space and sign allowed); false when there is none
// or it is out of the int32 range.
bool parseLeadingInt(const std::string& text, int32_t& out);

// Leading float of a text; false when there is none or it is out of the float range.
bool parseLeadingFloat(const std::string& text, float& out);

// The whole text as a base-10 integer (leading white space and a sign allowed, nothing after the
// digits); false when anything follows the number or it is out of the int32 range.
bool parseWholeInt(const std::string& text, int32_t& out);

// The whole text as a float, nothing after the number; false otherwise or out of the float range.
bool parseWholeFloat(const std::string& text, float& out);
