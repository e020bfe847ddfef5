/*
 * Checks that a real font file passes the loadability check and that missing, empty, foreign,
 * cut-short or collection files, written into the fixture's temporary directory, are refused.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/test_support.h"
#include "vestrel/font_file.h"

namespace {

const char* kRealFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

class FontFileTest : public caves_test::TempDirTest {};

TEST_F(FontFileTest, RealFontIsLoadable) { EXPECT_TRUE(vestrel::isLoadableFontFile(kRealFont)); }

TEST_F(FontFileTest, MissingEmptyForeignAndTruncatedFilesAreRefused) {
  std::string font = caves_test::readFile(kRealFont);
  // Guards the slices taken below: half of the font here and its first 4096 bytes in the next
  // test.
  ASSERT_GT(font.size(), 4096u);
  writeFile("empty.ttf", "");
  writeFile("text.ttf", "this is not a font file at all, just text");
  writeFile("header_only.ttf", font.substr(0, 12));
  writeFile("truncated.ttf", font.substr(0, font.size() / 2));
  writeFile("collection_header.ttc", std::string("ttcf\0\1\0\0", 8));
  for (const char* path : {"missing.ttf", "empty.ttf", "text.ttf", "header_only.ttf", "truncated.ttf",
                           "collection_header.ttc"})
    EXPECT_FALSE(vestrel::isLoadableFontFile(path)) << path;
}

// A table directory that claims more tables than the file holds must not be read past its end.
TEST_F(FontFileTest, TableCountBeyondTheFileIsRefused) {
  std::string font = caves_test::readFile(kRealFont).substr(0, 4096);
  // Bytes 4 and 5 hold the table count, big-endian; 0x7fff claims 32767 tables, whose 16-byte
  // directory entries alone need far more than the 4096 bytes kept.
  font[4] = '\x7f';
  font[5] = '\xff';
  writeFile("many_tables.ttf", font);
  EXPECT_FALSE(vestrel::isLoadableFontFile("many_tables.ttf"));
}

}  // namespace
