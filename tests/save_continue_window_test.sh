#!/bin/sh
# The whole game twice in a real window, driven by real clicks and key presses, in the world made
# for the tests (tests/window_test_world.h). First run: "Continue Game", the world held still, a
# craft through the crafting window, a walk across a chunk edge to the second sheltered corner,
# "Save Game", then Ctrl+C (SIGINT). Second run: "Continue Game" resumes the same world: the
# position, the seeds, the chunk, the carried stacks and the saved recipe come back.
# Usage, under an X server of its own (tests/with_xvfb.sh):
#   save_continue_window_test.sh CAVES SOURCE_DIR MAKE_TEST_WORLD
# Screenshots and files stay in ./save_window for a look afterwards.
set -u
game="$1"
source_dir="$2"
world_maker="$3"

. "$(dirname "$0")/window_test_helpers.sh"
game_folder save_window
test_world

# ---------------------------------------------------------------------------------------------
# First run

start_game
click_until 635 217 game_screen_shown || fail "\"Continue Game\" did not begin play in the test world"
# The player starts where no creature can reach them; the walk leaves that corner.
hold_world_still
shot slowed

# A craft: a piece of old cloth from the console, a bandage from it in the crafting window, and
# the recipe saved. Each click is made again until the window shows that it was taken, and one
# that toggles only while the window shows it untaken.
console_line "give OLD_CLOTH 1"
close_console
hold_until c title_bar_active 300 84 300 || fail "C did not open the crafting window"
# "Search for Recipes" opens a section with the material field and the list of recipes beside it.
search_open() { area_lit 490 168 55 12 0.15; }
search_open || click_until 270 147 search_open || fail "\"Search for Recipes\" did not open the search"
# The field lit by the typed text (an empty field is a flat 0.23): a click that did not give it the
# keyboard left the typed keys to no field, so the empty field is clicked and typed into again.
material_typed() { area_lit 172 170 80 12 0.3; }
for try in 1 2 3; do
  click 300 176   # the material field
  xdotool type --delay 120 "OLD_CLOTH"
  poll 10 material_typed && break
done
material_typed || fail "the material field did not take the typed text"
# The list shows "BANDAGE" once a frame has read the typed text, which a loaded machine may draw
# late: the click is repeated until the recipe shows.
click_until 200 199 area_lit 168 428 90 16 0.2 || fail "the recipe was not shown"  # the "Craft Item" button
shot crafting
# Crafting takes the only piece of cloth, whose line leaves the Inventory's list; one more craft
# would have nothing to take.
cloth_used() { list_box_at $(window_at Inventory 11 75) 80 14; }
click_until 212 436 cloth_used || fail "\"Craft Item\" did not take the old cloth"
# The button's caption grows from "Save BANDAGE Recipe" to "Unsave BANDAGE Recipe" once saved.
recipe_saved() { area_lit 338 456 8 12 0.1; }
click_until 250 462 recipe_saved || fail "\"Save BANDAGE Recipe\" did not save the recipe"
click_until 258 488 title_bar_gone 300 84 300 || fail "the crafting window did not close"
sleep 1  # the latched "C" is read once the window is closed

# A walk up out of the corner, across the edge of the chunk above and on along its column 0 to its
# sheltered corner at (0, 0): steps the rules let the player take whatever stands there. A step
# lost on a loaded machine is made up from the saved position.
save_game
for round in 1 2 3 4 5 6; do
  steps=$(( ($(value global_x) - 249) * 30 + $(value x_pos) ))
  [ "$steps" -eq 0 ] && [ "$(value y_pos)" = 0 ] && break
  if [ "$steps" -gt 0 ]; then key=w; else key=s; steps=$(( -steps )); fi
  for step in $(seq "$steps"); do hold "$key"; done
  save_game
done
[ "$(value global_x),$(value global_y)" = "249,250" ] && [ "$(value x_pos),$(value y_pos)" = "0,0" ] ||
  fail "the walk did not end at (0, 0) of chunk 249, 250 (at $(value x_pos), $(value y_pos) of $(value global_x), $(value global_y))"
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
click_until 635 217 game_screen_shown || fail "\"Continue Game\" did not begin play"
sleep 1
shot continued
stop_game
tail -n +"$lines_before" game_output.txt >second_run.txt
if grep -q "Cannot continue" second_run.txt; then fail "the save was refused: $(grep 'Cannot continue' second_run.txt)"; fi
if grep -q "Deleted:" second_run.txt; then fail "continuing deleted chunk files"; fi
grep -q "Save complete" second_run.txt || fail "the continued game was not saved at the end of the run"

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
