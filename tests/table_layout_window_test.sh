#!/bin/sh
# A layout file of 31 bytes holding only a table's settings ("[Table][0x00000001,2147483647]"), in
# a real window: the game has no tables, and the file places none of its windows. The title's menu
# is drawn where the first-run layout ("res/default_imgui.ini") puts it, "New Game" opens the
# character window and "Start" begins play; after Ctrl+C (SIGINT) the layout written keeps the
# first-run places.
# Usage, under an X server of its own (tests/with_xvfb.sh):
#   table_layout_window_test.sh CAVES SOURCE_DIR MAKE_TEST_WORLD
# Screenshots and files stay in ./table_layout_window for a look afterwards.
set -u
game="$1"
source_dir="$2"
world_maker="$3"

. "$(dirname "$0")/window_test_helpers.sh"
. "$(dirname "$0")/window_test_layouts.sh"
game_folder table_layout_window
write_layout table_settings
[ "$(wc -c <imgui.ini)" -eq 31 ] || fail "the table's layout file is not 31 bytes"

start_game
# The menu is focused: its title bar has the active colour at its first-run place.
poll_running 30 "on the title screen" title_bar_active 620 152 140 ||
  { shot title_screen; fail "the title's menu is not at its first-run place (570,150)"; }
shot title_screen
click_until 600 190 ended_or area_lit $(window_at "Create your Character" 5 2) 430 14  # "New Game"
poll_running 30 "after \"New Game\"" area_lit $(window_at "Create your Character" 5 2) 430 14 ||
  fail "\"New Game\" did not open the character window"
shot character_window
click_until $(window_at "Create your Character" 30 382) ended_or game_screen_shown  # "Start"
poll_running 30 "after \"Start\"" game_screen_shown || fail "\"Start\" did not begin play"
shot game_screen
stop_game

cp imgui.ini written_layout.ini
mismatch=$(places_as_first_run imgui.ini title Menu "Create your Character" "Help Menu" "Action Log" Stats Inventory) ||
  fail "the layout written at the quit does not keep the first-run places: $mismatch"
echo "1 passed, 0 failed"
