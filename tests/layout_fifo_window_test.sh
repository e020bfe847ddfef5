#!/bin/sh
# A FIFO at "imgui.ini" in a real window: the game never reads it (a read would wait for a writer
# that never comes). It is put aside as "imgui.ini.damaged" with a red line in the log, and the
# title is drawn with the first-run layout ("res/default_imgui.ini"); after Ctrl+C (SIGINT)
# "imgui.ini" is a regular file holding the first-run places. A game that hangs is killed once a
# time-out has passed, and the test fails.
# Usage, under an X server of its own (tests/with_xvfb.sh):
#   layout_fifo_window_test.sh CAVES SOURCE_DIR MAKE_TEST_WORLD
# Screenshots and files stay in ./layout_fifo_window for a look afterwards. Nothing here opens
# the FIFO: a test that did would hang as the game does.
set -u
game="$1"
source_dir="$2"
world_maker="$3"

. "$(dirname "$0")/window_test_helpers.sh"
game_folder layout_fifo_window

mkfifo imgui.ini || fail "no FIFO could be made"
launch_game
poll 60 frame_drawn || { shot black; fail "the game hangs with a FIFO at imgui.ini: no frame drawn"; }
focus_game
poll 30 title_bar_active 620 152 140 || { shot title_screen; fail "the title's menu is not at its first-run place (570,150)"; }
shot title_screen

red=$(printf '\033[1;31m')
grep -F "$red" game_output.txt | grep -qF "imgui.ini.damaged" || fail "no red line names imgui.ini.damaged"
[ -p imgui.ini.damaged ] || fail "imgui.ini.damaged is not the FIFO"
stop_game

[ -f imgui.ini ] && [ ! -p imgui.ini ] || fail "imgui.ini is not a regular file after the quit"
cp imgui.ini written_layout.ini
mismatch=$(places_as_first_run imgui.ini title Menu "Create your Character" "Help Menu" "Action Log" Stats Inventory) ||
  fail "the layout written at the quit does not hold the first-run places: $mismatch"
echo "1 passed, 0 failed"
