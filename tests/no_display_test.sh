#!/bin/sh
# The whole program with no display to open its window on (DISPLAY unset): it says so in a red
# line and ends with a status that is not 0, so that whatever started it (tools/run_game.sh, which
# ends in the game's status) knows that the game did not run.
# Usage: no_display_test.sh CAVES SOURCE_DIR
# The game's output stays in ./no_display for a look afterwards.
set -u
game="$1"
source_dir="$2"

. "$(dirname "$0")/window_test_helpers.sh"
game_folder no_display

# Bounded, so that a program that waits for a display fails here rather than stalling the suite.
env -u DISPLAY -u WAYLAND_DISPLAY ALSOFT_DRIVERS=null timeout 60 "$game" >game_output.txt 2>&1
status=$?
[ "$status" -ne 124 ] || fail "the program was still running after 60 s with no display"
# 1, the program's own failure, not a crash's status.
[ "$status" -eq 1 ] || fail "the program ended with status $status, not 1, although it could not open its window"
red=$(printf '\033[1;31m')
grep -F "$red" game_output.txt | grep -qF "The window or its OpenGL context could not be created" ||
  fail "no red line says that the window could not be created"
echo "the program ended with status $status"
echo "1 passed, 0 failed"
