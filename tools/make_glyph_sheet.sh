#!/bin/sh
# Makes "docs/glyphs.png": a screenshot, under Xvfb, of every tile glyph, item sprite and creature
# letter in its font and colour, with a small sample map. It is the glyph sheet test's window;
# the test keeps its screenshot where CAVES_GLYPH_SHEET says.
# tools/make_glyph_sheet.sh [BUILD_DIR]: builds into BUILD_DIR (default build) first.
set -e
cd "$(dirname "$0")/.."
dir="${1:-build}"
tools/build.sh "$dir" >/dev/null
mkdir -p docs
CAVES_SOURCE_DIR="$(pwd)" ALSOFT_DRIVERS=null CAVES_GLYPH_SHEET="$(pwd)/docs/glyphs.png" \
  tests/with_xvfb.sh "$dir/tests/gl_tests" --gtest_filter='GlyphSheetTest.*' >/dev/null
echo "made docs/glyphs.png"
