#!/bin/sh
# An empty "imgui.ini" in a real window: the game starts with the places and sizes of the first-run
# layout ("res/default_imgui.ini"), not Dear ImGui's own spot with sizes fitted to each window's
# contents. The title's menu, "New Game", the character window, "Start", then the game screen's
# windows; then Ctrl+C (SIGINT), and the layout written at the quit keeps those places.
# Usage, under an X server of its own (tests/with_xvfb.sh):
#   empty_layout_window_test.sh CAVES SOURCE_DIR MAKE_TEST_WORLD
# Screenshots and files stay in ./empty_layout_window for a look afterwards.
set -u
game="$1"
source_dir="$2"
world_maker="$3"

. "$(dirname "$0")/window_test_helpers.sh"
game_folder empty_layout_window

# Whether the window stands where the first-run layout puts it, as large: its title lit at its
# place and its resize grip in the corner that its size gives.
at_first_run_place() {
  set -- "$1" $(layout_place "$1" res/default_imgui.ini | tr ',' ' ')
  area_lit $(($2 + 24)) $(($3 + 2)) 60 14 0.15 && resize_grip_at $(($2 + $4)) $(($3 + $5))
}

: >imgui.ini
launch_game
poll 60 frame_drawn || fail "the game drew no frame"
focus_game
shot title_screen
# The menu is focused: its title bar has the active colour where the first-run layout puts it.
poll 30 title_bar_active 620 152 140 || fail "the title's menu is not at its first-run place (570,150)"
click 600 190  # "New Game"
poll 30 at_first_run_place "Create your Character" ||
  fail "\"New Game\" did not open the character window at its first-run place and size (343,250, 440 by 420)"
shot character_window
click 373 632  # "Start", where the first-run layout puts it
poll 30 game_screen_shown || fail "\"Start\" did not begin play"
for window in "Help Menu" "Action Log" Stats Inventory; do
  poll 30 at_first_run_place "$window" || { shot game_screen; fail "$window is not at its first-run place and size"; }
done
shot game_screen
stop_game

cp imgui.ini written_layout.ini
[ -f imgui.ini ] || fail "no layout was written at the quit"
mismatch=$(places_as_first_run imgui.ini title Menu "Create your Character" "Help Menu" "Action Log" Stats Inventory) ||
  fail "the layout written at the quit does not keep the first-run places: $mismatch"
echo "1 passed, 0 failed"
