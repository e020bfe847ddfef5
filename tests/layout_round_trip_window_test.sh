#!/bin/sh
# The layout that the game writes is the layout it reads back, run after run, in a real window, in
# the world made for the tests (tests/window_test_world.h). Each run starts the game, continues the
# game ("Continue Game") and quits (Ctrl+C, SIGINT). Given the docked layout of
# tests/window_test_layouts.sh, three runs; given any other kind of layout there, one run first lets
# the game write its own layout from it, then three runs. The file after the third run is the file
# after the first, byte for byte; none of the three puts a layout aside or finds it damaged; the
# docked layout keeps its tabs and its split, on the screen and in the file.
# Usage, under an X server of its own (tests/with_xvfb.sh):
#   layout_round_trip_window_test.sh CAVES SOURCE_DIR MAKE_TEST_WORLD KIND
# Screenshots and files stay in ./layout_round_trip_KIND for a look afterwards: the layout given
# (given.ini) and the one after each run.
set -u
game="$1"
source_dir="$2"
world_maker="$3"
kind="$4"

. "$(dirname "$0")/window_test_helpers.sh"
. "$(dirname "$0")/window_test_layouts.sh"
game_folder "layout_round_trip_$kind"
test_world
write_layout "$kind"
cp imgui.ini given.ini

red=$(printf '\033[1;31m')
# The log's lines as text, their colour codes taken out.
without_colours() { sed "s/$(printf '\033')\[[0-9;]*m//g"; }

# One run: the title, "Continue Game", the game screen, the quit; the layout written is kept as
# $1.ini, and $1 names the run in a failure's message. A second argument is a check of the game
# screen, made before the quit. The game's red lines about its layout file in this run are left in
# layout_complaints.txt.
continue_and_quit() {
  : >>game_output.txt
  before=$(wc -l <game_output.txt)
  start_game
  click_until 620 216 ended_or game_screen_shown  # "Continue Game"
  poll_running 30 "after \"Continue Game\" in the $1 run" game_screen_shown ||
    fail "\"Continue Game\" did not resume play in the $1 run"
  shot "$1"
  if [ $# -gt 1 ]; then poll 30 "$2" || fail "the game screen of the $1 run fails $2"; fi
  stop_game
  cp imgui.ini "$1.ini"
  tail -n +"$((before + 1))" game_output.txt | grep -F "$red" | grep -F imgui.ini | without_colours >layout_complaints.txt
}

# Fails when the run $1 put the layout aside or found it damaged, which it says in red: each of the
# three runs reads a layout that the game wrote.
expect_no_complaint() {
  [ ! -s layout_complaints.txt ] || fail "the $1 run did not take the layout the game wrote: $(head -n 1 layout_complaints.txt)"
}

# The docked layout: Stats and Inventory tabs of one node, the Action Log in another, the Map in a
# third; on the screen, the two tabs' labels at the top of the left edge and the Action Log's
# below them.
expect_docked_layout() {
  file="$1.ini"
  [ -n "$(dock_id Stats "$file")" ] && [ "$(dock_id Inventory "$file")" = "$(dock_id Stats "$file")" ] ||
    fail "after the $1 run Stats and Inventory are not tabs of one node"
  log_node=$(dock_id "Action Log" "$file")
  [ -n "$log_node" ] && [ "$log_node" != "$(dock_id Stats "$file")" ] && [ -n "$(dock_id Map "$file")" ] ||
    fail "after the $1 run the Action Log or the Map has no node of its own"
}
docked_layout_shown() { area_lit 28 4 40 14 0.15 && area_lit 84 4 70 14 0.15 && area_lit 28 484 80 14 0.15; }

if [ "$kind" = docked_tabs_and_split ]; then
  continue_and_quit first docked_layout_shown
  expect_docked_layout first
else
  continue_and_quit written
  continue_and_quit first
fi
expect_no_complaint first
continue_and_quit second
expect_no_complaint second
continue_and_quit third
expect_no_complaint third
cmp -s first.ini third.ini ||
  fail "the layout after the third run is not the one after the first: $(diff first.ini third.ini | head -n 8)"
echo "1 passed, 0 failed"
