# What the whole-program window tests share; sourced by them. `game_folder FOLDER` makes a fresh
# folder of the game's data below the working directory and enters it.

game_folder() {
  rm -rf "$1" && mkdir -p "$1/dat/eid" && cd "$1" || exit 1
  cp -R "$source_dir/dat/eid/." dat/eid/
  ln -s "$source_dir/dat/fonts" dat/fonts
  ln -s "$source_dir/dat/sounds" dat/sounds
  cp -R "$source_dir/res" res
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

shot() { import -window root "$1.png"; }

# Whether the area (x y width height) of a fresh screenshot is lit: a window is drawn there.
area_lit() {
  shot probe || return 1
  mean=$(/usr/bin/convert probe.png -crop "${3}x${4}+${1}+${2}" +repage -colorspace Gray -format "%[fx:mean]" info:)
  awk -v m="$mean" 'BEGIN { exit !(m > 0.05) }'
}
area_dark() { ! area_lit "$@"; }

# Whether the title bar of the focused window runs across the area (x y width): Dear ImGui draws
# it in one flat colour that no map cell has, so whatever the world shows beneath a window that
# has closed never passes for it.
title_bar_active() {
  shot probe || return 1
  bar=$(/usr/bin/convert probe.png -crop "${3}x6+${1}+${2}" +repage \
    -format "%[fx:round(mean.r*255)],%[fx:round(mean.g*255)],%[fx:round(mean.b*255)],%[fx:standard_deviation<0.002]" info:)
  [ "$bar" = "41,74,122,1" ]
}
title_bar_gone() { ! title_bar_active "$@"; }

# A key held across several frames, as a player presses it: half a second, which spans frames
# even when a loaded machine draws only a few a second (the game reads keys once a frame and
# sees a key held past the server's auto-repeat delay as one press).
hold() { xdotool keydown "$1"; sleep 0.5; xdotool keyup "$1"; sleep 0.2; }
click() { xdotool mousemove "$1" "$2"; sleep 0.2; xdotool click 1; sleep 0.3; }

# Starts the game (its output added to game_output.txt) once the X server accepts connections,
# and waits for its title screen and for the focus. The shipped layout puts "Menu" at (570, 150);
# its title bar is lit from the first frame on.
start_game() {
  poll 120 xdotool getdisplaygeometry || fail "the X server $DISPLAY does not accept connections"
  ALSOFT_DRIVERS=null "$game" >>game_output.txt 2>&1 &
  pid=$!
  poll 60 xdotool search --name '^Caves$' || fail "no window titled Caves"
  wid=$(xdotool search --name '^Caves$' | head -n 1)
  poll 60 area_lit 575 152 190 14 || fail "the title screen was never drawn"
  xdotool windowfocus --sync "$wid" 2>/dev/null
  poll 60 sh -c "[ \"\$(xdotool getwindowfocus)\" = \"$wid\" ]" || fail "the window never had the focus"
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
