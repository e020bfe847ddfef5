#!/bin/sh
# Makes "docs/game_screen_full.png" and "docs/cave_screen.png": screenshots, under Xvfb, of the
# game screen at its fullest with the shipped layout, on the surface and in the cave. They are the
# full screens test's window; the test keeps its screenshots where CAVES_SCREENSHOTS says.
# tools/make_screenshots.sh [BUILD_DIR]: builds into BUILD_DIR (default build) first.
set -e
cd "$(dirname "$0")/.."
dir="${1:-build}"
tools/build.sh "$dir" >/dev/null
mkdir -p docs
CAVES_SOURCE_DIR="$(pwd)" ALSOFT_DRIVERS=null CAVES_SCREENSHOTS="$(pwd)/docs" \
  tests/with_xvfb.sh "$dir/tests/gl_tests" --gtest_filter='FullScreensTest.*' >/dev/null
echo "made docs/game_screen_full.png and docs/cave_screen.png"
