#!/bin/sh
# What is not the game's at the temporary names of the files it writes ("<file>.tmp<N>"), in a real
# window, in the world made for the tests (tests/window_test_world.h). Such a name is never opened,
# followed or waited on: the game passes over it to the next free number.
# First run, with links at the first temporary names of "imgui.ini", "output_log.txt",
# "dat/eid/save.eid" and every chunk file, to a file outside the game's folder and to a name there
# where nothing stands: "Continue Game", "Save Game", Ctrl+C (SIGINT); the file outside is
# unchanged, nothing was made at the other name, the links still stand, and the game's files are
# regular files. Second run, with FIFOs at those names: "Save Game" completes ("Save complete"),
# the game closes on Ctrl+C, and the FIFOs still stand.
# Every wait is bounded: a game that waits on a FIFO is killed once a time-out has passed, and the
# test fails. Nothing here opens a FIFO: a test that did would hang as the game does.
# Usage, under an X server of its own (tests/with_xvfb.sh):
#   temporary_names_window_test.sh CAVES SOURCE_DIR MAKE_TEST_WORLD
# Screenshots and files stay in ./temporary_names_window for a look afterwards.
set -u
game="$1"
source_dir="$2"
world_maker="$3"

outside="$PWD/temporary_names_outside"
rm -rf "$outside" && mkdir -p "$outside" || exit 1
printf 'not the game%ss\n' "'" >"$outside/precious.txt"
cp "$outside/precious.txt" "$outside/expected.txt"

. "$(dirname "$0")/window_test_helpers.sh"
game_folder temporary_names_window
test_world

# The files the game writes under a temporary name in this folder, as they stand now.
written_files() { echo imgui.ini output_log.txt dat/eid/save.eid dat/map/*.chunk; }

# Runs the command with each of the first temporary names of the written files of the run ($files)
# as its last argument, and the name's number before it.
at_temporary_names() {
  for file in $files; do
    for n in $(seq 0 15); do "$@" "$n" "$file.tmp$n" || return 1; done
  done
}

# The link at the name numbered $1: to the file outside at even numbers, to nothing at odd ones.
link_target() { if [ $(($1 % 2)) = 0 ]; then echo "$outside/precious.txt"; else echo "$outside/nothing"; fi; }
link_out() { ln -s "$(link_target "$1")" "$2"; }
is_link_out() { [ -L "$2" ] && [ "$(readlink "$2")" = "$(link_target "$1")" ]; }
make_fifo() { mkfifo "$2"; }
is_fifo() { [ -p "$2" ]; }
remove() { rm -f "$2"; }
is_regular() { [ -f "$1" ] && [ ! -L "$1" ]; }

# Plays the test world until a save is complete, then ends the game and waits for its end.
continue_save_and_quit() {
  start_game
  click_until 635 217 game_screen_shown || fail "\"Continue Game\" did not begin play in the test world"
  save_game
  shot "$1"
  stop_game
}

# ---------------------------------------------------------------------------------------------
# First run: links

files=$(written_files)
at_temporary_names link_out || fail "no link could be made"
continue_save_and_quit links
cmp -s "$outside/precious.txt" "$outside/expected.txt" ||
  fail "the file outside the game's folder was written through a link at a temporary name"
[ ! -e "$outside/nothing" ] || fail "a file was made outside the game's folder through a link at a temporary name"
at_temporary_names is_link_out || fail "a link at a temporary name was removed or changed"
for file in $files; do
  is_regular "$file" || fail "$file is not a regular file after the run"
done
at_temporary_names remove

# ---------------------------------------------------------------------------------------------
# Second run: FIFOs

files=$(written_files)
at_temporary_names make_fifo || fail "no FIFO could be made"
continue_save_and_quit fifos
at_temporary_names is_fifo || fail "a FIFO at a temporary name was removed"
for file in $files; do
  is_regular "$file" || fail "$file is not a regular file after the run"
done
grep -q "Save complete" output_log.txt || fail "output_log.txt lacks the save"
echo "1 passed, 0 failed"
