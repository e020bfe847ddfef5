#!/bin/sh
# A chunk whose file cannot be written, in the whole game in a real window, driven by real clicks
# and key presses, in the world made for the tests (tests/window_test_world.h): "Continue Game",
# the world held still, a match dropped on tile (0, 0) of chunk 250, 250, then "dat/map" made
# immutable (chattr +i) and a walk of two chunks up, so that 250, 250 leaves the loaded window and
# its file cannot be written. "Save Game" then is not complete and names that file. With the folder
# writable again the walk back brings the chunk back from memory, match and all, while its file is
# still the old one; the next "Save Game" is complete, and the file holds the match.
# Usage, under an X server of its own (tests/with_xvfb.sh):
#   unwritten_chunk_window_test.sh CAVES SOURCE_DIR MAKE_TEST_WORLD
# Screenshots and files stay in ./unwritten_chunk_window for a look afterwards.
set -u
game="$1"
source_dir="$2"
world_maker="$3"

. "$(dirname "$0")/window_test_helpers.sh"
game_folder unwritten_chunk_window
test_world
map_folder="$(pwd)/dat/map"
# Whatever ends the run, nothing is left immutable.
trap 'chattr -i "$map_folder" 2>/dev/null' EXIT
if ! chattr +i "$map_folder" 2>/dev/null || ! chattr -i "$map_folder"; then
  echo "SKIP: this machine cannot make a folder immutable (chattr +i needs root on a file system that has it)"
  exit 77
fi

# The lines of the game's output from line $1 on, without their colours.
output_from() { tail -n +"$1" game_output.txt | sed 's/\x1b\[[0-9;]*m//g'; }
lines() { wc -l <game_output.txt; }
# Whether the game's output from line $1 on holds the text $2.
said_since() { output_from "$1" | grep -qF "$2"; }
# Whether a line from line $1 on says that the save left $changed unwritten.
unwritten_named() { output_from "$1" | grep "Still unwritten: " | grep -qF "$changed"; }

# Steps with key $1 until the game's output from line $2 on holds the text $3, at most $4 steps.
step_until() {
  for step in $(seq "$4"); do
    said_since "$2" "$3" && return 0
    hold "$1"
  done
  poll 10 said_since "$2" "$3"
}

start_game
continue_and_drop_a_match_on_250_250

# The folder made immutable, then the walk up until 250, 250 leaves the window: a red line names its
# file and says the chunk is kept.
chattr +i "$map_folder" || fail "dat/map cannot be made immutable here"
blocked_at=$(lines)
step_until w "$blocked_at" "Could not write chunk file $changed" 45 || fail "250, 250 never left the window, or its file was written"
poll 10 said_since "$blocked_at" "The chunk of $changed is kept in memory" ||
  fail "no line said that 250, 250 is kept in memory"
shot walked_away

# "Save Game" while the folder is still immutable: not complete, and a red line names the file.
click_save_game_until "Now saving" || fail "\"Save Game\" did not begin a save"
poll 30 unwritten_named "$blocked_at" ||
  fail "the save did not name $changed as still unwritten"
output_from "$blocked_at" | grep -q "Save complete" && fail "a save said \"Save complete\" while $changed was unwritten"
[ "$(matches_in_file)" = 0 ] || fail "$changed holds the match while dat/map is immutable"

# Writable again: the walk back brings the chunk back from memory, not from its older file.
chattr -i "$map_folder" || fail "dat/map cannot be made writable again"
writable_at=$(lines)
step_until s "$writable_at" "Chunk taken back from memory: $changed is not written yet." 45 ||
  fail "250, 250 did not come back from memory"
output_from "$blocked_at" | grep -q "Reading Chunk from $changed" && fail "the older file of 250, 250 was read"
output_from "$blocked_at" | grep -q "Save complete" && fail "a save said \"Save complete\" before $changed was written"
[ "$(matches_in_file)" = 0 ] || fail "$changed was written before a save"

# Back to (29, 0) of 249, 250: the saves on the way are complete now, and write the match.
for round in 1 2 3 4 5 6; do
  save_game
  steps=$(( ($(value global_x) - 249) * 30 + $(value x_pos) - 29 ))
  [ "$steps" -eq 0 ] && [ "$(value y_pos)" = 0 ] && break
  if [ "$steps" -gt 0 ]; then key=w; else key=s; steps=$(( -steps )); fi
  for step in $(seq "$steps"); do hold "$key"; done
done
[ "$(value global_x),$(value x_pos),$(value y_pos)" = "249,29,0" ] ||
  fail "the walk back did not end at (29, 0) of 249, 250 (at $(value x_pos), $(value y_pos) of $(value global_x), $(value global_y))"
cell_below_player back
same_picture dropped_cell.png back_cell.png || fail "the tile below the player does not show the match after the walk back"
[ "$(matches_in_file)" -ge 1 ] || fail "$changed lacks the match after \"Save complete\""
stop_game
output_from "$blocked_at" >after_the_block.txt
grep -q "Lost: " after_the_block.txt && fail "the end of the run lost a chunk: $(grep 'Lost: ' after_the_block.txt)"
[ "$(matches_in_file)" -ge 1 ] || fail "$changed lacks the match at the end of the run"
echo "1 passed, 0 failed"
