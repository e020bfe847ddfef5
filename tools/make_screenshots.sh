#!/bin/sh
# Makes "docs/game_screen_full.png", "docs/settings_window.png", "docs/crafting_window.png",
# "docs/title_screen.png", "docs/character_window.png" and "docs/cave_screen.png": screenshots,
# under Xvfb, of the game screen at its fullest with the shipped layout (with the settings and the
# console, with crafting, in the cave) and of the title screen. They are the full screens test's
# window; the test keeps its screenshots where CAVES_SCREENSHOTS says. Makes "docs/docked_layout.png"
# too: the docking window test's docked layout, which it keeps there as well.
# tools/make_screenshots.sh [BUILD_DIR]: builds into BUILD_DIR (default build) first.
set -e
cd "$(dirname "$0")/.."
root="$(pwd)"
dir="${1:-build}"
case "$dir" in /*) ;; *) dir="$root/$dir" ;; esac
tools/build.sh "$dir" >/dev/null
mkdir -p docs
CAVES_SOURCE_DIR="$root" ALSOFT_DRIVERS=null CAVES_SCREENSHOTS="$root/docs" \
  tests/with_xvfb.sh "$dir/tests/gl_tests" --gtest_filter='FullScreensTest.*' >/dev/null
# The docking test plays in a folder of its own in the working directory, as under ctest.
(cd "$dir/tests" && ALSOFT_DRIVERS=null CAVES_SCREENSHOTS="$root/docs" "$root/tests/with_xvfb.sh" \
  sh "$root/tests/docking_window_test.sh" "$dir/caves" "$root" "$dir/tests/make_test_world")
echo "made docs/game_screen_full.png, settings_window.png, crafting_window.png, title_screen.png," \
  "character_window.png, cave_screen.png and docked_layout.png"
