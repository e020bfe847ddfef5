#include "vestrel/font_file.h"

#include <stb_truetype.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace vestrel {

namespace {

constexpr size_t kTableDirectoryHeader = 12;
constexpr size_t kTableRecord = 16;

uint32_t readBigEndian(const std::vector<unsigned char>& data, size_t at, size_t bytes) {
  uint32_t value = 0;
  for (size_t i = 0; i < bytes; ++i) value = (value << 8) | data[at + i];
  return value;
}

// The font parser trusts every offset it reads; this checks that the table directory and each
// table it lists fit in the file, so a truncated or foreign file is refused instead.
bool tablesInsideFile(const std::vector<unsigned char>& data, size_t fontOffset) {
  if (fontOffset + kTableDirectoryHeader > data.size()) return false;
  size_t tableCount = readBigEndian(data, fontOffset + 4, 2);
  size_t directoryEnd = fontOffset + kTableDirectoryHeader + tableCount * kTableRecord;
  if (tableCount == 0 || directoryEnd > data.size()) return false;
  for (size_t i = 0; i < tableCount; ++i) {
    size_t record = fontOffset + kTableDirectoryHeader + i * kTableRecord;
    uint64_t start = readBigEndian(data, record + 8, 4);
    uint64_t length = readBigEndian(data, record + 12, 4);
    if (start + length > data.size()) return false;
  }
  return true;
}

// A font collection names its first font's offset in a 16-byte header.
bool headerReadable(const std::vector<unsigned char>& data) {
  if (data.size() < kTableDirectoryHeader) return false;
  bool collection = readBigEndian(data, 0, 4) == 0x74746366;  // "ttcf"
  return !collection || data.size() >= 16;
}

}  // namespace

bool isLoadableFontFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (!headerReadable(data)) return false;
  int fontOffset = stbtt_GetFontOffsetForIndex(data.data(), 0);
  if (fontOffset < 0 || !tablesInsideFile(data, static_cast<size_t>(fontOffset))) return false;
  stbtt_fontinfo info;
  return stbtt_InitFont(&info, data.data(), fontOffset) != 0;
}

}  // namespace vestrel
