#!/bin/sh
# An empty "imgui.ini" in a real window: the game starts with the places and sizes of the first-run
# layout ("res/default_imgui.ini"), not Dear ImGui's own spot with sizes fitted to each window's
# contents. First run: the title's menu, then "New Game" and the character window, then Ctrl+C
# (SIGINT). Second run, from an empty file again, in the world made for the tests
# (tests/window_test_world.h), where nothing can end play while the windows are looked at:
# "Continue Game" and the game screen's windows, then Ctrl+C. The layout written at each quit keeps
# those places.
# Usage, under an X server of its own (tests/with_xvfb.sh):
#   empty_layout_window_test.sh CAVES SOURCE_DIR MAKE_TEST_WORLD
# Screenshots and files stay in ./empty_layout_window for a look afterwards.
set -u
game="$1"
source_dir="$2"
world_maker="$3"

. "$(dirname "$0")/window_test_helpers.sh"
game_folder empty_layout_window

# The window's first-run place and size: x y width height.
first_run_place() { layout_place "$1" res/default_imgui.ini | tr ',' ' '; }

# Whether the window stands where the first-run layout puts it, as large: its title lit at its
# place and its resize grip in the corner that its size gives.
at_first_run_place() {
  set -- "$1" $(first_run_place "$1")
  area_lit $(($2 + 24)) $(($3 + 2)) 60 14 0.15 && resize_grip_at $(($2 + $4)) $(($3 + $5))
}

# What a fresh screenshot shows where the window should stand, for a failure's message.
seen_at_first_run_place() {
  set -- "$1" $(first_run_place "$1")
  shot seen
  title=$(/usr/bin/convert seen.png -crop "60x14+$(($2 + 24))+$(($3 + 2))" +repage -colorspace Gray -format "%[fx:mean]" info:)
  grip=$(/usr/bin/convert seen.png -crop "4x4+$(($2 + $4 - 7))+$(($3 + $5 - 7))" +repage \
    -format "%[fx:round(mean.r*255)],%[fx:round(mean.g*255)],%[fx:round(mean.b*255)]" info:)
  menu=no; title_bar_active 620 152 140 && menu=yes
  echo "title area lit $title (above 0.15 wanted), grip $grip (24,41,61 wanted), title menu shown: $menu"
}

# Checks that each window named stands at its first-run place and size on the screen.
expect_first_run_places() {
  for window in "$@"; do
    poll 30 at_first_run_place "$window" ||
      fail "$window is not at its first-run place and size: $(seen_at_first_run_place "$window")"
  done
}

# Checks that the layout written at the quit keeps the first-run places.
expect_written_first_run_places() {
  cp imgui.ini "$1"
  mismatch=$(places_as_first_run imgui.ini title Menu "Create your Character" "Help Menu" "Action Log" Stats Inventory) ||
    fail "the layout written at the quit ($1) does not keep the first-run places: $mismatch"
}

# ---------------------------------------------------------------------------------------------
# First run: the title and the character window

: >imgui.ini
launch_game
poll 60 frame_drawn || fail "the game drew no frame"
focus_game
shot title_screen
# The menu is focused: its title bar has the active colour where the first-run layout puts it.
poll 30 title_bar_active 620 152 140 || fail "the title's menu is not at its first-run place (570,150)"
# The menu goes once "New Game" is taken, wherever the character window stands.
click_until 600 190 title_bar_gone 620 152 140 || fail "\"New Game\" was not taken"
expect_first_run_places "Create your Character"
shot character_window
stop_game
expect_written_first_run_places title_layout.ini

# ---------------------------------------------------------------------------------------------
# Second run: the game screen, in the test world

: >imgui.ini
test_world
launch_game
poll 60 frame_drawn || fail "the second run drew no frame"
focus_game
poll 30 title_bar_active 620 152 140 || fail "the title's menu is not at its first-run place in the second run"
click_until 620 216 game_screen_shown || fail "\"Continue Game\" did not resume play in the test world"
expect_first_run_places "Help Menu" "Action Log" Stats Inventory
shot game_screen
stop_game
expect_written_first_run_places game_layout.ini
echo "1 passed, 0 failed"
