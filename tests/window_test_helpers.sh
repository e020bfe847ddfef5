# What the whole-program window tests share; sourced by them, with $game (the program),
# $source_dir and $world_maker (make_test_world) set. `game_folder FOLDER` makes a fresh folder of
# the game's data below the working directory and enters it.

game_folder() {
  rm -rf "$1" && mkdir -p "$1/dat/eid" && cd "$1" || exit 1
  cp -R "$source_dir/dat/eid/." dat/eid/
  ln -s "$source_dir/dat/fonts" dat/fonts
  ln -s "$source_dir/dat/sounds" dat/sounds
  cp -R "$source_dir/res" res
}

# The world made for the tests (tests/window_test_world.h) in place of the folder's saved game and
# chunk files: open ground, the saved player in a corner where no creature can come beside them,
# and "Continue Game" starts there.
test_world() {
  rm -rf dat/map dat/eid/save.eid
  "$world_maker" >>world_maker_output.txt 2>&1 || fail "the test world could not be written"
}

pid=""
fail() {
  echo "FAIL: $*"
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
  echo "--- game output (last lines)"; tail -n 20 game_output.txt 2>/dev/null
  exit 1
}

# Runs the command until it succeeds, every 0.2 s, for at most $1 seconds.
poll() {
  limit=$(( $1 * 5 )); shift
  tries=0
  until "$@" >/dev/null 2>&1; do
    tries=$((tries + 1))
    [ "$tries" -ge "$limit" ] && return 1
    sleep 0.2
  done
}

# Like poll, for a sign of the running game: once the game has ended (a crash, an abort) the wait
# stops at once and the test fails with the game's exit status (134 for an abort, 139 for a
# segmentation fault) and $2, what was awaited; $3... is the command.
poll_running() {
  limit=$1; awaited=$2; shift 2
  poll "$limit" ended_or "$@"
  result=$?
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    status=$?
    pid=""
    fail "the game ended with status $status $awaited"
  fi
  return "$result"
}
ended_or() { ! kill -0 "$pid" 2>/dev/null || "$@"; }

shot() { import -window root "$1.png"; }

# Whether the area (x y width height) of a fresh screenshot is lit: a window is drawn there. A
# fifth argument asks for more light than a window's background gives (about 0.056): a button.
area_lit() {
  shot probe || return 1
  mean=$(/usr/bin/convert probe.png -crop "${3}x${4}+${1}+${2}" +repage -colorspace Gray -format "%[fx:mean]" info:)
  awk -v m="$mean" -v level="${5:-0.05}" 'BEGIN { exit !(m > level) }'
}
area_dark() { ! area_lit "$@"; }

# Whether the area (x y width height) of a fresh screenshot meets the ImageMagick fx test $5.
area_meets() {
  shot probe || return 1
  [ "$(/usr/bin/convert probe.png -crop "${3}x${4}+${1}+${2}" +repage -format "%[fx:$5]" info:)" = 1 ]
}

# Whether the area is the flat grey of an empty part of the inventory's list box, which neither
# the Stats window's bars nor a window's background have.
list_box_at() { area_meets "$@" "mean > 0.12 && mean < 0.18 && !(standard_deviation >= 0.01)"; }

# Whether the area is mostly red: the Stats window's health bar.
health_bar_at() { area_meets "$@" "mean.r > 0.4 && mean.r > 3 * mean.g"; }

# Whether the game has drawn a frame: the brown of the scene's planks behind the title, at a spot
# of their lowest board where no layout puts a window of the title (Dear ImGui's own place for a
# window that it has no place for is (60, 60)); an X server shows black until the first frame.
frame_drawn() { area_meets 440 335 40 20 "mean.r > 0.4 && mean.r > mean.b + 0.2"; }

# Whether a window's resize grip, the flat blue triangle that Dear ImGui draws in the lower right
# corner of every floating window, stands in the corner (x y): the window ends there.
resize_grip_at() {
  shot probe || return 1
  grip=$(/usr/bin/convert probe.png -crop "4x4+$(($1 - 7))+$(($2 - 7))" +repage \
    -format "%[fx:round(mean.r*255)],%[fx:round(mean.g*255)],%[fx:round(mean.b*255)],%[fx:!(standard_deviation>=0.002)]" info:)
  [ "$grip" = "24,41,61,1" ]
}

# Whether the game screen is drawn: the map fills the screen's background with no title bar of
# its own, so the sign is the "Action Log", which play always shows and no menu has.
game_screen_shown() { area_lit $(window_at "Action Log" 5 2) 260 14; }

# Whether the title bar of the focused window runs across the area (x y width): Dear ImGui draws
# it in one flat colour that no map cell has, so whatever the world shows beneath a window that
# has closed never passes for it. The deviation of a flat area can come out as NaN, by rounding:
# that is flat too.
title_bar_active() {
  shot probe || return 1
  bar=$(/usr/bin/convert probe.png -crop "${3}x6+${1}+${2}" +repage \
    -format "%[fx:round(mean.r*255)],%[fx:round(mean.g*255)],%[fx:round(mean.b*255)],%[fx:!(standard_deviation>=0.002)]" info:)
  [ "$bar" = "41,74,122,1" ]
}
title_bar_gone() { ! title_bar_active "$@"; }

# A key held across several frames, as a player presses it: half a second, which spans frames
# even when a loaded machine draws only a few a second (the game reads keys once a frame and
# sees a key held past the server's auto-repeat delay as one press).
hold() { xdotool keydown "$1"; sleep 0.5; xdotool keyup "$1"; sleep 0.2; }
click() { xdotool mousemove "$1" "$2"; sleep 0.2; xdotool click 1; sleep 0.3; }
# A key held down until the game shows that it took the press (the rest of the arguments: a check
# of a fresh screenshot, polled meanwhile), then let go; true once the check passes. The game reads
# a key's state once a frame, so a key let go before a loaded machine's next frame is never seen,
# however long it was held; a key held on is seen, and counts once.
hold_until() {
  held_key=$1; shift
  xdotool keydown "$held_key"
  poll 30 "$@"; taken=$?
  xdotool keyup "$held_key"; sleep 0.2
  return $taken
}

# Dear ImGui gives a press to a tab only when no other item was hovered in the frame before, so a
# press that a loaded machine takes in the same frame as the move from another item onto the tab
# goes to no tab. These press (and keep the button down) or click at (x y) until the game shows
# that it took the press: the rest of the arguments, a check of a fresh screenshot, is polled after
# each try. A press not taken is let go, and the next try comes with the pointer rested on the tab;
# true once the check passes, false after six tries.
press_until() {
  press_x=$1; press_y=$2; shift 2
  for try in 1 2 3 4 5 6; do
    xdotool mousemove "$press_x" "$press_y"; sleep 0.2; xdotool mousedown 1
    poll 10 "$@" && return 0
    xdotool mouseup 1; sleep 0.3
  done
  return 1
}
click_until() {
  press_x=$1; press_y=$2; shift 2
  for try in 1 2 3 4 5 6; do
    click "$press_x" "$press_y"
    poll 10 "$@" && return 0
  done
  return 1
}

# Starts the game (its output added to game_output.txt) once the X server accepts connections,
# and waits for its window.
launch_game() {
  poll 120 xdotool getdisplaygeometry || fail "the X server $DISPLAY does not accept connections"
  ALSOFT_DRIVERS=null "$game" >>game_output.txt 2>&1 &
  pid=$!
  poll_running 60 "before its window opened" xdotool search --name '^Caves$' || fail "no window titled Caves"
  wid=$(xdotool search --name '^Caves$' | head -n 1)
}

# Waits for the focus of the game's window.
focus_game() {
  xdotool windowfocus --sync "$wid" 2>/dev/null
  poll 60 sh -c "[ \"\$(xdotool getwindowfocus)\" = \"$wid\" ]" || fail "the window never had the focus"
}

# Starts the game and waits for its title screen and for the focus. The shipped layout puts
# "Menu" at (570, 150); its title bar is lit from the first frame on.
start_game() {
  launch_game
  poll_running 60 "before the title screen was drawn" area_lit 575 152 190 14 || fail "the title screen was never drawn"
  focus_game
}

# Ends the game as Ctrl+C in its console does (SIGINT), and waits for a clean end.
stop_game() {
  kill -INT "$pid"
  poll 60 sh -c "! kill -0 $pid" || fail "the program did not end on SIGINT"
  wait "$pid"
  status=$?
  pid=""
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
}

# The value of a key of section $2 (default STATS) of a save document $3 (default the game's).
value() {
  sed -n "/^${2:-STATS} {/,/^}/p" "${3:-dat/eid/save.eid}" | grep "^$1 :" | tail -n 1 | sed 's/^[^:]*: *//; s/;$//'
}

# The place and size of a window in the layout file $2 (default the game's): "x,y w,h".
layout_place() {
  awk -F= -v window="[Window][$1]" '$0 == window { s = 1; next } s && /^\[/ { exit }
    s && $1 == "Pos" { pos = $2 } s && $1 == "Size" { size = $2 } END { print pos, size }' "${2:-imgui.ini}"
}

# Whether every window named stands in the layout file $1 where and as large as the first-run
# layout has it; names the first that does not.
places_as_first_run() {
  file="$1"; shift
  for window in "$@"; do
    [ "$(layout_place "$window" "$file")" = "$(layout_place "$window" res/default_imgui.ini)" ] ||
      { echo "$window at $(layout_place "$window" "$file"), not $(layout_place "$window" res/default_imgui.ini)"; return 1; }
  done
}

# The dock node that a layout docks a window into ("DockId=0x00000001,0" names 0x00000001),
# nothing for a window that floats; in the layout file $2 (default the game's).
dock_id() {
  awk -v window="[Window][$1]" '$0 == window { s = 1; next } s && /^\[/ { exit }
    s && /^DockId=/ { sub(/^DockId=/, ""); sub(/,.*/, ""); if ($0 != "0x00000000") print; exit }' "${2:-imgui.ini}"
}

# How many saves the game has reported complete so far.
saves() { grep -c "Save complete" game_output.txt; }

# The place of a window in the layout in use, moved by (dx, dy): x y. The game's file places the
# windows it holds, and the shipped first-run layout the others (all of them until the game has
# written its own file).
window_at() {
  for layout in imgui.ini res/default_imgui.ini; do
    [ -f "$layout" ] || continue
    place=$(awk -F'[=,]' -v window="[Window][$1]" -v dx="$2" -v dy="$3" \
      '$0 == window { s = 1; next } s && /^\[/ { exit } s && /^Pos=/ { print $2 + dx, $3 + dy; exit }' "$layout")
    [ -n "$place" ] && { echo "$place"; return 0; }
  done
  return 1
}

# Whether the Action Log's lines in a fresh screenshot differ from those of the screenshot $1.png:
# the game has added one.
action_log_changed() {
  shot probe || return 1
  set -- "$1" $(window_at "Action Log" 4 24)
  differing=$(/usr/bin/compare -metric AE -crop "268x200+$2+$3" "$1.png" probe.png null: 2>&1)
  awk -v n="$differing" 'BEGIN { exit !(n + 0 > 0) }'
}

# The tile below the player selected, and the selected stack dropped on it: E (held until the
# Action Log asks for a direction), S (held until the selected block window shows); an E lost
# would make the S a step. The stack's line in the Inventory is clicked until "Current Item"
# shows it, "Drop Selected Item" until the check $3... passes. $1 $2: the stack line's place in
# the Inventory.
drop_below_player() {
  line_x=$1; line_y=$2; shift 2
  shot before_selecting
  hold_until e action_log_changed before_selecting || fail "E did not ask for a direction"
  hold_until s area_lit $(window_at "Selected Block" 10 52) 150 18 0.2 || fail "E and S did not select the tile below"
  click_until $(window_at Inventory "$line_x" "$line_y") area_lit $(window_at "Current Item" 8 30) 250 150 0.075 ||
    fail "a click on the stack did not select it"
  click_until $(window_at "Selected Block" 86 61) "$@"  # "Drop Selected Item"
}

# Clicks "Save Game" in the settings window until the game's output holds one more line with the
# text $1 than before (then true), at most six times (then false). The settings window opens over
# other lit windows, so the log, not the screen, tells that it worked. Escape opens the window,
# focused, and closes it; each is held until the window's title bar shows it. A click that saves
# nothing is made again, once the window is open.
click_save_game_until() {
  before=$(grep -c "$1" game_output.txt)
  # "Save Game" is the settings window's first line, wherever the layout puts the window.
  place=$(window_at Settings 40 32)
  settings_title=$(window_at Settings 190 4)
  for try in 1 2 3 4 5 6; do
    title_bar_active $settings_title 150 || hold_until Escape title_bar_active $settings_title 150
    click $place
    if poll 30 sh -c "[ \$(grep -c '$1' game_output.txt) -gt $before ]"; then
      hold_until Escape title_bar_gone $settings_title 150 || fail "Escape did not close the settings window"
      return 0
    fi
  done
  return 1
}

# "Save Game"; returns once the game says the save is complete.
save_game() { click_save_game_until "Save complete" || fail "\"Save Game\" did not save"; }

# Holds the world still through the debug window's tick rate, a day and more between updates (the
# player still walks), for steps that must not meet a moving creature. A missed click would leave
# the rate as it was, or set the field's 0 (an update every frame), so the hold is proved: two saves
# with time passing between them (and frames, each of which would make an overdue update) keep the
# same time of day.
hold_world_still() {
  debug_title=$(window_at "Debug Window" 196 4)
  for try in 1 2 3; do
    hold_until p title_bar_active $debug_title 150 || fail "P did not open the debug window"
    # A click into the number field, not being edited, selects all its text, which the typing
    # replaces; a lost click leaves the typed digits to no field, and the proof fails the try. No
    # key selects the text: a lost click would give such a key to the game, and "A" walks.
    click $(window_at "Debug Window" 106 207)   # "New Tickrate"
    xdotool type --delay 120 "100000"
    # The click on "Change Tickrate" also takes the keyboard from the field. While the field keeps
    # it (that click was lost) P is typed into the field and the window stays, so the click is made
    # again; P is pressed only while the window shows open, as it toggles the window.
    for close in 1 2 3; do
      click $(window_at "Debug Window" 73 233)  # "Change Tickrate"
      { title_bar_gone $debug_title 150 || hold_until p title_bar_gone $debug_title 150; } && break
      [ "$close" -eq 3 ] && fail "the debug window did not close"
    done
    save_game
    held_at=$(value time)
    sleep 1
    save_game
    [ "$(value time)" = "$held_at" ] && return 0
  done
  fail "the debug window's tick rate did not hold the world still"
}

# The console's window, focused: its title bar, where the shipped layout puts it.
console_shown() { title_bar_active 200 524 300; }
# How many lines the console has echoed into the game's output, and the last of them as typed:
# the game logs each line that Return submits first, under its own tag.
console_echo_tag='^\[ Line 1350 \]: '
console_echoes() { grep -c "$console_echo_tag" game_output.txt; }
last_console_echo() {
  grep "$console_echo_tag" game_output.txt | tail -n 1 | sed "s/$console_echo_tag//; s/\x1b\[[0-9;]*m//g"
}

# Enters the line $1 in the console, opened first by "`" (held until it shows open); the console
# stays open. Return is held until the game echoes a submitted line. Return submits whatever the
# field holds and empties it, so a line echoed otherwise than typed (the click that gives the field
# the keyboard was lost, and the typed keys went to no field) is typed again, at most three times.
console_line() {
  for try in 1 2 3; do
    console_shown || hold_until grave console_shown || fail "the console did not open"
    click 260 561
    xdotool type --delay 120 "$1"
    echoes=$(console_echoes)
    hold_until Return sh -c "[ \$(grep -c '$console_echo_tag' game_output.txt) -gt $echoes ]" ||
      fail "Return in the console submitted nothing"
    [ "$(last_console_echo)" = "$1" ] && return 0
  done
  fail "the console did not take the line \"$1\": it took \"$(last_console_echo)\""
}

# Closes the console by "`", held until it shows closed.
close_console() { hold_until grave title_bar_gone 200 524 300 || fail "the console did not close"; }

# ---------------------------------------------------------------------------------------------
# A match dropped in the test world

# The chunk whose tile (0, 0) the match is dropped on, and how many matches its file holds.
changed=dat/map/250_250.chunk
matches_in_file() { grep -c MATCH "$changed"; }
# The screen cell of the tile below the player (the map keeps the player in its middle), cut out
# of a fresh screenshot into $1_cell.png.
cell_below_player() {
  shot "$1"
  /usr/bin/convert "$1.png" -crop 18x18+257+296 +repage "$1_cell.png"
}
same_picture() { [ "$(/usr/bin/compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]; }
match_dropped() { cell_below_player dropped && ! same_picture before_drop_cell.png dropped_cell.png; }

# "Continue Game" in the test world, the world held still, one step up into chunk 249, 250 at
# (29, 0) and a save, then a match dropped through the selected block window on the tile below,
# (0, 0) of 250, 250, which stays in the loaded window.
continue_and_drop_a_match_on_250_250() {
  click_until 635 217 game_screen_shown || fail "\"Continue Game\" did not begin play in the test world"
  hold_world_still
  # A step lost on a loaded machine is made again.
  for round in 1 2 3 4 5 6; do
    [ "$(value global_x),$(value x_pos),$(value y_pos)" = "249,29,0" ] && break
    hold w
    save_game
  done
  [ "$(value global_x),$(value x_pos),$(value y_pos)" = "249,29,0" ] || fail "the step up did not reach (29, 0) of 249, 250"
  cell_below_player before_drop
  [ "$(matches_in_file)" = 0 ] || fail "$changed holds a match before one is dropped"
  drop_below_player 43 61 match_dropped || fail "the dropped match is not shown on the tile below the player"  # "Match x 2"
}
