#!/bin/sh
# Docking in a real window, driven by real drags and clicks, in the world made for the tests
# (tests/window_test_world.h). First run: "Continue Game", the world held still; "Stats" dragged
# by its title bar onto the dock space's left target docks against the screen's left edge,
# "Inventory" dragged onto the centre target of that node becomes its second tab, whose list a
# click shows and whose stack a click selects ("Current Item" opens); "Action Log" docks against
# the right edge and "Current Item" above it; then Ctrl+C (SIGINT). Second run: every window is
# docked where it was; the Inventory tab dragged out floats. Third run: it floats where it was
# dropped. Throughout, the map shows beside the docked windows and every open window stands in
# sight. Checks the screenshots and the layout ("imgui.ini") that each run leaves.
# Usage, under an X server of its own (tests/with_xvfb.sh):
#   docking_window_test.sh CAVES SOURCE_DIR MAKE_TEST_WORLD
# Screenshots and files stay in ./docking_window for a look afterwards; with CAVES_SCREENSHOTS set,
# the docked layout's screenshot is also kept there as docked_layout.png.
set -u
game="$1"
source_dir="$2"
world_maker="$3"

. "$(dirname "$0")/window_test_helpers.sh"
game_folder docking_window
test_world

# ---------------------------------------------------------------------------------------------
# What a drag and its drop show

# Presses the left button at (x, y) and keeps it down.
press_at() { xdotool mousemove "$1" "$2"; sleep 0.2; xdotool mousedown 1; }

# Moves the pointer from where it is to (x, y) in 20 small steps 50 ms apart, as a hand drags: a
# window dragged by one jump would be moved in one frame, and Dear ImGui follows a drag frame by frame.
glide_to() {
  eval "$(xdotool getmouselocation --shell)"
  for step in $(seq 20); do
    xdotool mousemove $((X + ($1 - X) * step / 20)) $((Y + ($2 - Y) * step / 20))
    sleep 0.05
  done
}

# Lets the button go once the pointer has rested a moment on the target.
release() { sleep 0.3; xdotool mouseup 1; }

# The middle (x y) of the drop targets that Dear ImGui draws in the area (x y width height) of a
# fresh screenshot, while a window is dragged over a dock node: the box round every pixel of
# their blue, which neither the map's cells nor a window's grey have. Fails unless a box of a
# target's size is found.
drop_targets_in() {
  shot probe || return 1
  /usr/bin/convert probe.png -crop "${3}x${4}+${1}+${2}" +repage -depth 8 txt:- |
    sed -n 's/^\([0-9]*\),\([0-9]*\): (\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3 \4 \5/p' |
    awk -v x0="$1" -v y0="$2" '
      $5 >= 100 && $5 >= $3 + 70 && $5 >= $4 + 40 {
        if (n++ == 0) { left = right = $1; top = bottom = $2 }
        if ($1 < left) left = $1; if ($1 > right) right = $1
        if ($2 < top) top = $2; if ($2 > bottom) bottom = $2
      }
      END {
        if (n < 200 || right - left < 20 || bottom - top < 20) exit 1
        print x0 + int((left + right) / 2), y0 + int((top + bottom) / 2)
      }'
}
drop_targets_gone() { ! drop_targets_in "$@"; }

# Whether Dear ImGui's docking preview tints the area: the blue it lays over the place that a
# window dropped now would take, shown only while the pointer is on a drop target.
preview_shown() { area_meets "$@" "mean.b > 0.2 && mean.b > 1.8 * mean.r && mean.b > 1.3 * mean.g"; }

# Whether the map's cells are drawn in the area: the test world's grass, green on the map's black
# ground, which no window's grey has.
map_shown() { area_meets "$@" "mean.g > 0.015 && mean.g > 2 * mean.r"; }

# Whether the title of each floating window named is lit where the layout puts it: windows that
# have not moved, which a docked window must neither cover nor push away.
titles_in_sight() {
  for window in "$@"; do area_lit $(window_at "$window" 24 2) 80 14 0.15 || return 1; done
}

# Whether the docked layout of the first run stands in sight: the labels of the Stats and
# Inventory tabs at the left edge, of the "Current Item" tab and the Action Log's below it at the
# right (Dear ImGui gave each half the node), the floating Help Menu's title, and the map's cells.
docked_layout_shown() {
  area_lit 28 4 40 14 0.15 && area_lit 84 4 70 14 0.15 &&
    area_lit 1090 4 100 14 0.15 && area_lit 1090 363 90 14 0.15 &&
    titles_in_sight "Help Menu" && map_shown 260 40 240 200
}

# ---------------------------------------------------------------------------------------------
# First run: windows docked

start_game
click_until 620 216 game_screen_shown || fail "\"Continue Game\" did not resume play in the test world"
# The map's cells stay as they are: no creature moves in front of the checks, no rain or night falls.
hold_world_still
shot floating
poll 30 map_shown 260 40 240 200 || fail "the map's cells were not drawn"

# Stats, dragged by its title bar, docks against the screen's left edge, the full height. Each
# step waits for a frame that shows it, so that a slow frame cannot miss the press or a move: the
# press focuses the window, lighting its title bar; the window then follows the pointer; over the
# dock space Dear ImGui shows its targets, one near the middle of each edge of the screen, and
# tints the place the window would take once the pointer is on one.
press_at 586 12
poll 30 title_bar_active 620 6 150 || fail "the press on the Stats title bar was not seen"
glide_to 150 360
poll 30 title_bar_active 184 354 150 || fail "the Stats window did not follow the drag"
poll 30 drop_targets_in 0 200 60 320 || fail "no drop target showed at the screen's left edge"
glide_to $(drop_targets_in 0 200 60 320)
poll 30 preview_shown 4 620 80 60 || fail "the left drop target did not offer the screen's left edge"
shot stats_over_target
release
# Docked, the window has a tab bar for a title bar, lit while the window is focused.
poll 30 title_bar_active 90 2 150 || fail "Stats did not dock at the screen's left edge"
shot stats_docked
health_bar_at 10 52 150 14 || fail "the docked Stats window does not show its bars"
area_lit 10 650 200 60 || fail "the docked Stats window does not reach the screen's foot"
map_shown 260 40 240 200 || fail "the map's cells were not drawn beside the docked Stats window"
titles_in_sight Inventory "Help Menu" "Action Log" || fail "a floating window went out of sight"

# Inventory, dragged by its title bar onto the centre target of the Stats node, becomes its second
# tab. Over a docked node Dear ImGui shows five targets in a cross at the node's middle (and the
# screen's edge targets, left of the search): the centre one is the cross's middle. The pointer
# first rests low in the node, so that the dragged window hides no target.
press_at 900 12
poll 30 title_bar_active 960 6 80 || fail "the press on the Inventory title bar was not seen"
glide_to 123 620
poll 30 title_bar_active 120 614 150 || fail "the Inventory window did not follow the drag"
poll 30 drop_targets_in 42 240 205 240 || fail "no drop target showed over the docked Stats window"
glide_to $(drop_targets_in 42 240 205 240)
poll 30 preview_shown 10 620 100 60 || fail "the centre drop target did not offer the Stats node"
shot inventory_over_target
release
# The node's tab bar, lit past its two tabs: the Stats tab, then the Inventory tab, both labelled.
poll 30 title_bar_active 172 2 66 || fail "Inventory did not dock beside Stats"
area_lit 28 4 40 14 0.2 && area_lit 84 4 70 14 0.2 || fail "the docked node lacks the Stats or the Inventory tab"
shot inventory_docked

# The tabs show their windows: Stats' bars, then the Inventory's list and a stack line in it.
click_until 48 11 health_bar_at 10 52 150 14 || fail "a click on the Stats tab did not show the Stats window"
click_until 120 11 list_box_at 12 120 150 50 || fail "a click on the Inventory tab did not show the Inventory"
area_lit 12 34 150 14 0.17 || fail "the docked Inventory shows no stack"
# A click on its second line, the matches, selects them: "Current Item" opens where the layout
# puts it and shows them, with its text (the name, the picture, the description, the count) and its
# "Use" button. Whether it has the focus then depends on the frame that took the click.
click_until 40 61 area_lit $(window_at "Current Item" 8 30) 250 150 0.075 || fail "a click on a stack did not open \"Current Item\""
area_lit $(window_at "Current Item" 10 180) 30 16 0.2 || fail "\"Current Item\" does not show the stack"
shot item_selected
map_shown 260 40 240 200 || fail "the map's cells were not drawn beside the docked tabs"
titles_in_sight "Current Item" "Help Menu" "Action Log" || fail "a floating window went out of sight"

# The Action Log docks against the screen's right edge, by the target near its middle.
press_at 1250 490
poll 30 title_bar_active 1180 484 140 || fail "the press on the Action Log title bar was not seen"
glide_to 1100 200
poll 30 title_bar_active 1030 194 140 || fail "the Action Log did not follow the drag"
poll 30 drop_targets_in 1290 200 50 320 || fail "no drop target showed at the screen's right edge"
glide_to $(drop_targets_in 1290 200 50 320)
poll 30 preview_shown 1270 620 60 60 || fail "the right drop target did not offer the screen's right edge"
shot log_over_target
release
poll 30 title_bar_active 1200 2 130 || fail "the Action Log did not dock at the screen's right edge"
shot log_docked
titles_in_sight "Current Item" "Help Menu" || fail "a floating window went out of sight"
map_shown 260 40 240 200 || fail "the map's cells were not drawn between the docked windows"

# "Current Item" docks above the Action Log, by the upper target of the cross at the middle of the
# log's node: the one found right above the cross's middle.
press_at 1000 212
poll 30 title_bar_active 930 206 110 || fail "the press on the \"Current Item\" title bar was not seen"
glide_to 1202 620
poll 30 title_bar_active 1150 614 100 || fail "\"Current Item\" did not follow the drag"
poll 30 drop_targets_in 1110 240 185 240 || fail "no drop target showed over the docked Action Log"
cross=$(drop_targets_in 1110 240 185 240)
above_cross="$((${cross% *} - 40)) $((${cross#* } - 110)) 80 80"
poll 30 drop_targets_in $above_cross || fail "no upper drop target showed over the Action Log"
glide_to $(drop_targets_in $above_cross)
poll 30 preview_shown 1270 150 60 100 || fail "the upper drop target did not offer the top of the log's node"
shot item_over_target
release
poll 30 title_bar_active 1200 2 130 || fail "\"Current Item\" did not dock above the Action Log"
shot docked_layout
docked_layout_shown || fail "a window or the map is out of sight in the docked layout"
if [ -n "${CAVES_SCREENSHOTS:-}" ]; then
  cp docked_layout.png "$CAVES_SCREENSHOTS/docked_layout.png" || fail "the screenshot could not be kept in $CAVES_SCREENSHOTS"
fi
stop_game

# The layout written at exit keeps every window where it was docked.
cp imgui.ini first_run_layout.ini
grep -q '^\[Docking\]\[Data\]' imgui.ini || fail "the layout has no [Docking][Data] section"
for window in Map Stats Inventory "Action Log" "Current Item"; do
  [ -n "$(dock_id "$window")" ] || fail "the layout does not dock $window"
done
[ "$(dock_id Inventory)" = "$(dock_id Stats)" ] || fail "Inventory and Stats are not tabs of one node"
[ "$(dock_id "Action Log")" != "$(dock_id "Current Item")" ] && [ "$(dock_id "Action Log")" != "$(dock_id Stats)" ] ||
  fail "the Action Log does not have a node of its own"

# ---------------------------------------------------------------------------------------------
# Second run: the docked layout comes back; a tab dragged out floats

start_game
click_until 620 216 game_screen_shown || fail "\"Continue Game\" did not resume play with the docked layout"
hold_world_still
shot continued_docked
# No stack is selected at the start, so "Current Item" is closed and the Action Log has the whole
# of the right edge; the Inventory, the tab last shown, shows again.
area_lit 28 4 40 14 0.15 && area_lit 84 4 70 14 0.15 || fail "the Stats and Inventory tabs did not come back"
list_box_at 12 120 150 50 || fail "the docked Inventory did not come back"
area_lit 10 650 200 60 || fail "the node of the tabs no longer reaches the screen's foot"
area_lit 1090 4 90 14 0.15 || fail "the Action Log did not come back at the screen's right edge"
titles_in_sight "Help Menu" || fail "the Help Menu is out of sight"
map_shown 260 40 240 200 || fail "the map's cells were not drawn in the docked layout"
# A stack selected opens "Current Item" in its node again, above the log.
click_until 40 61 area_lit 1090 363 90 14 0.15 || fail "\"Current Item\" did not open above the Action Log"
docked_layout_shown || fail "a window or the map is out of sight in the docked layout"

# The Inventory tab, dragged out over the map where no target is, floats there with its own title
# bar, as large as it was docked (Dear ImGui keeps nine tenths of the screen's height at most).
press_until 120 11 title_bar_active 172 2 66 || fail "the press on the Inventory tab was not seen"
glide_to 400 60
poll 30 title_bar_active 390 54 130 || fail "the Inventory did not come out of its node"
poll 30 drop_targets_in 600 0 140 60 || fail "no drop target showed at the screen's top edge"
release
# The targets go once the drop is seen.
poll 30 drop_targets_gone 600 0 140 60 || fail "the drop of the Inventory was not seen"
title_bar_active 390 54 130 || fail "the Inventory did not stay where it was dropped"
shot inventory_floating
health_bar_at 10 52 150 14 && area_dark 84 4 70 14 0.15 || fail "the Stats node still shows the Inventory"
list_box_at 292 170 150 50 || fail "the floating Inventory does not show its list"
area_lit 1090 4 100 14 0.15 && area_lit 1090 363 90 14 0.15 || fail "the right edge's windows went out of sight"
titles_in_sight "Help Menu" || fail "the Help Menu is out of sight"
map_shown 535 40 200 180 || fail "the map's cells were not drawn beside the floating Inventory"
stop_game

cp imgui.ini second_run_layout.ini
[ -z "$(dock_id Inventory)" ] || fail "the layout still docks the Inventory ($(dock_id Inventory))"
[ "$(window_at Inventory 0 0)" = "280 49" ] || fail "the floating Inventory was not kept where it was dropped: $(window_at Inventory 0 0)"
for window in Stats "Action Log" "Current Item"; do
  [ "$(dock_id "$window")" = "$(dock_id "$window" first_run_layout.ini)" ] || fail "$window moved to another node"
done

# ---------------------------------------------------------------------------------------------
# Third run: the Inventory floats where it was dropped

start_game
click_until 620 216 game_screen_shown || fail "\"Continue Game\" did not resume play"
shot continued_floating
area_lit 304 52 80 14 0.15 && list_box_at 292 170 150 50 || fail "the Inventory does not float where it was dropped"
health_bar_at 10 52 150 14 && area_lit 28 4 40 14 0.15 && area_dark 84 4 70 14 0.15 ||
  fail "the Stats node did not come back alone"
map_shown 535 40 200 180 || fail "the map's cells were not drawn beside the floating Inventory"
stop_game
[ -z "$(dock_id Inventory)" ] || fail "the Inventory was docked again"
echo "1 passed, 0 failed"
