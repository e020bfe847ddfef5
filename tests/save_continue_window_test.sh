#!/bin/sh
# The whole game twice in a real window, driven by real clicks and key presses. First run: "New
# Game", "Start", a walk across a chunk edge, a craft through the crafting window, "Save Game",
# then Ctrl+C (SIGINT). Second run: "Continue Game" resumes the same world: the position, the
# seeds, the chunk, the carried stacks and the saved recipe come back.
# Usage, under an X server of its own (tests/with_xvfb.sh): save_continue_window_test.sh CAVES SOURCE_DIR
# Screenshots and files stay in ./save_window for a look afterwards.
set -u
game="$1"
source_dir="$2"

. "$(dirname "$0")/window_test_helpers.sh"
game_folder save_window

# The value of a key of section $2 (default STATS) of a save document $3 (default the game's).
value() {
  sed -n "/^${2:-STATS} {/,/^}/p" "${3:-dat/eid/save.eid}" | grep "^$1 :" | tail -n 1 | sed 's/^[^:]*: *//; s/;$//'
}

saves() { grep -c "Save complete" game_output.txt; }

# "Save Game" in the settings window; returns once the game says the save is complete. The
# settings window opens over other lit windows, so the log, not the screen, tells that it worked.
# The key latch holds one key at a time, so on a loaded machine an Escape can be lost: a try that
# saves nothing toggles the window once more and clicks again.
save_game() {
  before=$(saves)
  # "Save Game" is the settings window's first line, wherever the layout puts the window.
  layout=imgui.ini
  [ -f "$layout" ] || layout=res/default_imgui.ini
  place=$(awk -F'[=,]' '/^\[Window\]\[Settings\]/ { s = 1; next } s && /^Pos=/ { print $2 + 40, $3 + 32; exit }' "$layout")
  for try in 1 2 3 4 5 6; do
    hold Escape
    sleep 0.5
    click $place
    if poll 30 sh -c "[ \$(grep -c 'Save complete' game_output.txt) -gt $before ]"; then
      hold Escape
      sleep 0.5
      return 0
    fi
  done
  fail "\"Save Game\" did not save"
}

# ---------------------------------------------------------------------------------------------
# First run

start_game
click 600 190  # "New Game"
poll 30 area_lit 545 252 430 14 || fail "\"New Game\" did not open the character window"
click 570 632  # "Start"
poll 30 area_lit 10 8 510 14 || fail "\"Start\" did not begin play: no map window"
sleep 1

# The world from random seeds may put a zombie beside the start, and a death sends the game back
# to the title halfway through the walk. The debug window's tick rate holds the world still (the
# player still walks): a day and more between updates.
hold p
poll 30 title_bar_active 200 8 150 || fail "P did not open the debug window"
click 110 211   # "New Tickrate"
xdotool key ctrl+a
xdotool type --delay 120 "100000"
click 77 237    # "Change Tickrate"
shot slowed
hold p
poll 30 title_bar_gone 200 8 150 || fail "the debug window did not close"

# A craft: a piece of old cloth from the console, a bandage from it in the crafting window, and
# the recipe saved.
hold grave
poll 30 title_bar_active 200 524 300 || fail "the console did not open"
click 260 561
xdotool type --delay 120 "give OLD_CLOTH 1"
hold Return
hold grave
poll 30 title_bar_gone 200 524 300 || fail "the console did not close"
hold c
poll 30 title_bar_active 300 84 300 || fail "C did not open the crafting window"
click 270 147   # "Search for Recipes"
click 300 176   # the material field
xdotool type --delay 120 "OLD_CLOTH"
# The list shows "BANDAGE" once a frame has read the typed text, which a loaded machine may draw
# late: the click is repeated until the recipe shows.
shown=""
for try in 1 2 3 4 5 6; do
  click 200 199   # "BANDAGE"
  if poll 10 area_lit 168 428 90 16; then shown=yes; break; fi
done
[ -n "$shown" ] || fail "the recipe was not shown"
shot crafting
click 212 436   # "Craft Item"
click 250 462   # "Save BANDAGE Recipe"
click 258 488   # "Close Crafting Window"
poll 30 title_bar_gone 300 84 300 || fail "the crafting window did not close"
sleep 1  # the latched "C" is read once the window is closed

# A walk toward the north-west edges (11 steps from the start at 10, 10), around what is in the
# way, until the save shows another chunk.
save_game
crossed=""
last=""
for round in $(seq 24); do
  for key in w w w a a a; do hold "$key"; done
  save_game
  if [ "$(value global_x)" != 250 ] || [ "$(value global_y)" != 250 ]; then crossed=yes; break; fi
  here="$(value x_pos),$(value y_pos)"
  if [ "$here" = "$last" ]; then
    # Stuck in a corner: back off to the east or the south, differently each time.
    if [ $((round % 2)) -eq 0 ]; then for key in d d d s; do hold "$key"; done
    else for key in s s s d; do hold "$key"; done; fi
  fi
  last="$here"
done
[ -n "$crossed" ] || fail "the walk never crossed a chunk edge (last at $(value x_pos), $(value y_pos))"
shot first_run
save_game
cp dat/eid/save.eid saved_in_first_run.eid
stop_game
cp dat/eid/save.eid saved_at_first_exit.eid

[ "$(value count BANDAGE saved_at_first_exit.eid)" = 2 ] || fail "the crafted bandage was not carried"
[ "$(value savedRecipes STATS saved_at_first_exit.eid)" = "[BANDAGE]" ] || fail "the recipe was not saved"
grep -q "Save complete" output_log.txt || fail "output_log.txt lacks the save"

# ---------------------------------------------------------------------------------------------
# Second run

start_game
lines_before=$(wc -l <game_output.txt)
click 635 217  # "Continue Game"
poll 30 area_lit 10 8 510 14 || fail "\"Continue Game\" did not begin play: no map window"
sleep 1
shot continued
stop_game
tail -n +"$lines_before" game_output.txt >second_run.txt
if grep -q "Cannot continue" second_run.txt; then fail "the save was refused: $(grep 'Cannot continue' second_run.txt)"; fi
if grep -q "Deleted:" second_run.txt; then fail "continuing deleted chunk files"; fi

# The shutdown saved the continued game: it is the same world, carrying the same things.
for key in x_pos y_pos biomes seed global_x global_y items savedRecipes; do
  first=$(value "$key" STATS saved_at_first_exit.eid)
  second=$(value "$key" STATS dat/eid/save.eid)
  [ "$first" = "$second" ] || fail "$key was $first and is $second after continuing"
done
for id in BANDAGE MATCH; do
  [ "$(value count "$id" saved_at_first_exit.eid)" = "$(value count "$id")" ] || fail "the stack of $id changed"
done
echo "1 passed, 0 failed"
