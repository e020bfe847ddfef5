#!/bin/sh
# Stats, Inventory and Crafting as tabs of a floating dock node at 32000,32000, in a real window, in
# the world made for the tests (tests/window_test_world.h): after "Continue Game", "C" opens the
# crafting window in sight, its "Close Crafting Window" button on the screen; a click on it closes
# the window, and the keys act again: "C" opens it once more, and a click closes it again. Then
# Ctrl+C (SIGINT).
# Usage, under an X server of its own (tests/with_xvfb.sh):
#   far_floating_node_window_test.sh CAVES SOURCE_DIR MAKE_TEST_WORLD
# Screenshots and files stay in ./far_floating_node_window for a look afterwards.
set -u
game="$1"
source_dir="$2"
world_maker="$3"

. "$(dirname "$0")/window_test_helpers.sh"
. "$(dirname "$0")/window_test_layouts.sh"
game_folder far_floating_node_window
test_world
write_layout far_floating_node

# The box (width x height + x + y) round every pixel of a fresh screenshot in the dark red of the
# "Close Crafting Window" button (128,0,0) while the pointer is not on it. Fails unless the box has
# a button's size and that red fills most of it, around the label: a few cells of the map in a like
# colour, far apart, never pass for it.
close_button_box() {
  shot probe || return 1
  /usr/bin/convert probe.png -alpha off -fill black +opaque '#800000' -fill white -opaque '#800000' \
    -format '%@ %[fx:round(mean*w*h)]' info: 2>/dev/null |
    awk -F'[x+ ]' '$1 >= 100 && $2 >= 14 && 2 * $5 >= $1 * $2 { print $1 "x" $2 "+" $3 "+" $4; ok = 1 } END { exit !ok }'
}
close_button_shown() { close_button_box >/dev/null; }
close_button_gone() { ! close_button_shown; }

# The pointer rests in the screen's upper left corner, far from the corner past which the node lies,
# so that it is never on the button.
park_pointer() { xdotool mousemove 0 0; }

# Clicks the middle of the button, then parks the pointer.
click_close_button() {
  set -- $(close_button_box | awk -F'[x+]' '{ print $3 + int($1 / 2), $4 + int($2 / 2) }')
  click "$1" "$2"
  park_pointer
}

# Holds C until the button shows: the game reads a key once a frame, and a key held is seen once.
open_crafting() { hold_until c close_button_shown; }

# Clicks the button until it is gone, at most six times: a click that a loaded machine loses is
# made again, wherever the button then shows.
close_crafting() {
  for try in 1 2 3 4 5 6; do
    close_button_shown || return 0
    click_close_button
    poll 10 close_button_gone && return 0
  done
  return 1
}

start_game
click_until 620 216 game_screen_shown || fail "\"Continue Game\" did not resume play in the test world"
park_pointer
shot game_screen

open_crafting || { shot crafting; fail "C did not show \"Close Crafting Window\" on the screen"; }
shot crafting
close_crafting || fail "a click on \"Close Crafting Window\" did not close the crafting window"
shot closed

# The keys act again once the window is closed.
open_crafting || fail "C did not open the crafting window again after it was closed"
close_crafting || fail "a second click on \"Close Crafting Window\" did not close the crafting window"
stop_game
echo "1 passed, 0 failed"
