/*
 * Splits a layout's text into lines and reads the section headers among them; each line keeps its
 * byte offset in the text.
 */
#include "game/screens/layout_lines.h"

#include <algorithm>

std::vector<LayoutLine> layoutLines(const std::string& text) {
  std::vector<LayoutLine> lines;
  size_t start = 0;
  while (start < text.size()) {
    // In a "\r\n" pair, the empty span between the two ends is skipped.
    const size_t end = std::min(text.find_first_of("\r\n", start), text.size());
    if (end > start) {
      const std::string bytes = text.substr(start, end - start);
      lines.push_back({start, bytes, bytes.substr(0, bytes.find('\0'))});
    }
    start = end + 1;
  }
  return lines;
}

std::optional<LayoutHeader> readHeader(const LayoutLine& line) {
  const std::string& bytes = line.bytes;
  if (bytes.size() < 2 || bytes.front() != '[' || bytes.back() != ']') return std::nullopt;
  const size_t last = bytes.size() - 1;
  const size_t typeEnd = bytes.find(']', 1);
  if (typeEnd >= last) return std::nullopt;
  const size_t nameStart = bytes.find('[', typeEnd + 1);
  if (nameStart >= last) return std::nullopt;
  // For "[Window][Map]": last is 12, typeEnd 7, nameStart 8, so the type is "Window" and the name
  // "Map"; c_str() cuts each at a zero byte.
  return LayoutHeader{bytes.substr(1, typeEnd - 1).c_str(), bytes.substr(nameStart + 1, last - nameStart - 1).c_str()};
}
