#!/bin/sh
# Stats docked alone in a node 1 pixel wide beside the Map, marked NoResize, in a real window: after
# "New Game" and "Start" Stats can be read (the node opens as wide as the first-run layout has
# Stats), and the splitter between the node and the Map follows a drag, as a player widens the
# node further, with Stats readable after it too. After Ctrl+C (SIGINT) the layout written keeps the node as wide as it was dragged.
# Usage, under an X server of its own (tests/with_xvfb.sh):
#   one_pixel_node_window_test.sh CAVES SOURCE_DIR MAKE_TEST_WORLD
# Screenshots and files stay in ./one_pixel_node_window for a look afterwards.
set -u
game="$1"
source_dir="$2"
world_maker="$3"

. "$(dirname "$0")/window_test_helpers.sh"
. "$(dirname "$0")/window_test_layouts.sh"
game_folder one_pixel_node_window
write_layout one_pixel_stats_node

# Where the node is dragged to: wide enough for every line of Stats.
widened=340

# The x of the splitter right of the Stats node, on the screen's lowest row, where neither Stats
# nor the map draws anything over the node's edge: the first pixel from the left in the flat grey
# that Dear ImGui gives a splitter the pointer is not on (62,62,71), which neither a window's
# background nor the map's ground has. Nothing when none is found within 400 pixels.
splitter_x() {
  shot probe || return 1
  /usr/bin/convert probe.png -crop 400x1+0+719 +repage -depth 8 txt:- |
    awk -F'[,:() ]+' '$3 == 62 && $4 == 62 && $5 == 71 { print $1; exit }'
}
splitter_near() { x=$(splitter_x); [ -n "$x" ] && [ "$x" -ge $(($1 - 4)) ] && [ "$x" -le $(($1 + 4)) ]; }

# Stats, readable: its health bar, and its last line ("Body Temperature : ..."), whole.
stats_readable() { health_bar_at 10 52 150 14 && area_lit 8 176 200 14 0.1; }

start_game
click_until 600 190 area_lit $(window_at "Create your Character" 5 2) 430 14 || fail "\"New Game\" did not open the character window"
click_until $(window_at "Create your Character" 30 382) game_screen_shown || fail "\"Start\" did not begin play"
xdotool mousemove 700 700
sleep 0.5
shot started
poll 30 stats_readable || fail "Stats cannot be read after \"Start\""
first_edge=$(splitter_x)
[ -n "$first_edge" ] || fail "no splitter stands right of the Stats node"

# The splitter, pressed where it stands and dragged right. Dear ImGui follows a drag frame by
# frame, so the pointer moves in small steps; it then leaves, so that the splitter shows its own
# grey again.
drag_splitter() {
  edge=$(splitter_x)
  [ -n "$edge" ] || return 1
  xdotool mousemove $((edge + 1)) 400
  sleep 0.3
  xdotool mousedown 1
  sleep 0.3
  for step in $(seq 20); do
    xdotool mousemove $((edge + 1 + (widened - edge - 1) * step / 20)) 400
    sleep 0.05
  done
  sleep 0.3
  xdotool mouseup 1
  sleep 0.3
  xdotool mousemove 700 700
}
# A drag that a loaded machine missed is made again, at most three times.
for try in 1 2 3; do
  drag_splitter
  poll 10 splitter_near "$widened" && break
  [ "$try" -eq 3 ] && { shot dragged; fail "the splitter at x=$first_edge did not follow the drag to x=$widened: it stands at x=$(splitter_x)"; }
done
shot dragged
poll 30 stats_readable || fail "Stats cannot be read in its node $widened pixels wide"
stop_game

cp imgui.ini written_layout.ini
node=$(dock_id Stats)
[ -n "$node" ] || fail "the layout written at the quit does not dock Stats"
width=$(awk -v id="ID=$node" '/^ *DockNode / && index($0, id " ") {
    for (i = 1; i <= NF; i++) if ($i ~ /^SizeRef=/) { sub(/^SizeRef=/, "", $i); sub(/,.*/, "", $i); print $i } }' imgui.ini)
[ -n "$width" ] && [ "$width" -ge $((widened - 8)) ] || fail "the layout written at the quit gives the Stats node a width of ${width:-none}, not about $widened"
echo "1 passed, 0 failed"
