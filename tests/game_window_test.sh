#!/bin/sh
# The whole program in a real window, driven by real clicks and key presses. First run: the title
# screen, "New Game", the character window, "Start". Second run, in the world made for the tests
# (tests/window_test_world.h), where nothing can end a walk: "Continue Game", the world held
# still, a few steps, Escape, "Save Game", a window moved, then Ctrl+C (SIGINT). Third run: "Continue
# Game" resumes the game saved at the end of the second. Checks the screenshots, the files the
# game leaves and its log.
# Usage, under an X server of its own (tests/with_xvfb.sh):
#   game_window_test.sh CAVES SOURCE_DIR MAKE_TEST_WORLD
# Screenshots and files stay in ./game_window for a look afterwards.
set -u
game="$1"
source_dir="$2"
world_maker="$3"
compare=/usr/bin/compare

. "$(dirname "$0")/window_test_helpers.sh"
game_folder game_window

# ---------------------------------------------------------------------------------------------
# First run: a new game in a world from random seeds, which only has to begin.

start_game
shot title_screen

# The character window's places are taken from the layout, wherever it puts the window.
click_until 600 190 area_lit $(window_at "Create your Character" 5 2) 430 14 ||  # "New Game"
  fail "\"New Game\" did not open the character window"
click $(window_at "Create your Character" 250 140)  # a colour in the picker
shot character_window
click_until $(window_at "Create your Character" 30 382) game_screen_shown || fail "\"Start\" did not begin play"  # "Start"
sleep 1
shot game_start
# The game's windows stand where the title menu stood.
menu_gone=$($compare -metric AE -crop 190x80+575+152 title_screen.png game_start.png null: 2>&1)
[ "${menu_gone%% *}" -gt 0 ] 2>/dev/null || fail "the title menu stayed after \"Start\" ($menu_gone)"
stop_game
# The first run's layout, with every window that play opened where it put them, is written as
# the game ends.
grep -A1 '^\[Window\]\[Help Menu\]' imgui.ini | grep -q '^Pos=524,250' ||
  fail "the first run did not leave its layout in imgui.ini"

grep -q "Done!" output_log.txt || fail "output_log.txt lacks the start-up line"
grep -q "Succesfully added scene named 'TEST'" output_log.txt || fail "the scene was not added"
if grep -q "Could not load font file" output_log.txt; then fail "a font was missing"; fi
mv output_log.txt first_run_log.txt

# ---------------------------------------------------------------------------------------------
# Second run: steps, the settings, a save and a moved window, in the test world held still.

test_world
start_game
click_until 620 216 game_screen_shown || fail "\"Continue Game\" did not resume play in the test world"
hold_world_still
shot steps_start

# Whether a fresh screenshot of the map differs from the one before the steps.
map_changed() {
  shot game_screen || return 1
  changed=$($compare -metric AE -crop 740x660+20+40 steps_start.png game_screen.png null: 2>&1)
  [ "${changed%% *}" -gt 0 ] 2>/dev/null
}
# Up out of the sheltered corner and left: the first steps go where the rules let the player go
# whatever stands there. The first is held until the map shows it taken.
changed=""
hold_until w map_changed || fail "the map did not change after a step ($changed)"
for key in w a a a; do hold "$key"; done

# The settings, opened by Escape, held until they show; "Save Game" clicked until the log says a
# save is complete (one more click saves once more). The settings stay open.
settings_bar=$(window_at Settings 190 4)
hold_until Escape title_bar_active $settings_bar 300 || fail "Escape did not open the settings"
shot settings
before=$(saves)
click_until $(window_at Settings 40 32) sh -c "[ \$(grep -c 'Save complete' game_output.txt) -gt $before ]" ||  # "Save Game"
  fail "\"Save Game\" did not save"

# A window moved just before the end keeps its new place: the layout is written at exit. Stats is
# dragged by its title bar; each step waits for a frame that shows it (the press focuses the
# window, lighting its title bar; the bar then stands at the new place), so that a slow frame
# cannot miss the press or the last move.
xdotool mousemove 574 12; sleep 0.2
xdotool mousedown 1
poll 30 title_bar_active 608 6 150 || fail "the press on the Stats title bar was not seen"
xdotool mousemove 624 54; sleep 0.3
xdotool mousemove 644 74
poll 30 title_bar_active 678 68 150 || fail "the Stats window did not follow the drag"
xdotool mouseup 1; sleep 0.3

rm dat/eid/save.eid
stop_game
[ -s dat/eid/save.eid ] || fail "the game was not saved at the end of a run while playing"
awk '/^\[Window\]\[Stats\]/ { s = 1; next } s && /^Pos=/ { print; exit }' imgui.ini | grep -q "Pos=594,66" ||
  fail "the moved window's place was not saved: $(grep -A1 '\[Stats\]' imgui.ini | tail -n 1)"
mv output_log.txt second_run_log.txt

# ---------------------------------------------------------------------------------------------
# Third run: the game saved at the end of the second continues.

start_game
click_until 620 216 game_screen_shown || fail "\"Continue Game\" did not resume play"
shot continued
stop_game
grep -q "Done!" output_log.txt || fail "the third run lacks the start-up line"
echo "1 passed, 0 failed"
