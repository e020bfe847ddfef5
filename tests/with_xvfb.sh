#!/bin/sh
# Runs a command under a private X server of the game's window size; used for every windowed test.
# Usage: with_xvfb.sh COMMAND [ARGUMENTS...]; exits with the command's status.
#
# The server picks its own free display number as it starts (-displayfd), so that any number of
# servers can start at once: choosing a number beforehand by looking for a free lock file races
# when ctest runs windowed tests in parallel, or two test runs share a machine. It writes the
# number once it accepts connections.
# The server keeps running as it is when its last client leaves (-noreset): by default it resets
# then, and a client that connects during the reset (the game's second run, a test's next window,
# the next xdotool call) is refused for as long as a busy machine takes to finish it. After two
# minutes without a display number the server has hung. Keys do not repeat while held (a delay
# of 65 s): tests hold keys for a moment, and on a loaded machine the release can come late
# enough to type a letter twice or take an extra step.
# The server and its authority file are gone when this script ends, whatever the command did.
set -u

work=$(mktemp -d "${TMPDIR:-/tmp}/with_xvfb.XXXXXX") || exit 1
server=""
command=""
clean_up() {
  if [ -n "$command" ]; then
    kill "$command" 2>/dev/null
    wait "$command" 2>/dev/null
  fi
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  rm -rf "$work"
}
trap clean_up EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# The server loads every cookie of its authority file whatever display the entry names; clients
# look theirs up by display number, so the entry for them is added once the number is known.
XAUTHORITY="$work/Xauthority"
export XAUTHORITY
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
: >"$XAUTHORITY"
xauth add :0 . "$cookie" 2>/dev/null || { echo "with_xvfb: xauth could not write $XAUTHORITY" >&2; exit 1; }

: >"$work/display"
Xvfb -displayfd 3 -screen 0 1340x720x24 -noreset -ardelay 65535 -nolisten tcp -auth "$XAUTHORITY" \
  3>"$work/display" >"$work/server.log" 2>&1 &
server=$!

display=""
tries=0
until [ -n "$display" ]; do
  # The number is complete once its line ends, which is when read succeeds.
  if IFS= read -r line <"$work/display"; then display=$line; break; fi
  if ! kill -0 "$server" 2>/dev/null; then
    server=""
    echo "with_xvfb: the X server ended before it accepted connections:" >&2
    cat "$work/server.log" >&2
    exit 1
  fi
  tries=$((tries + 1))
  if [ "$tries" -ge 1200 ]; then
    echo "with_xvfb: the X server never accepted a connection (no display number after 120 s)" >&2
    cat "$work/server.log" >&2
    exit 1
  fi
  sleep 0.1
done
DISPLAY=":$display"
export DISPLAY
xauth add "$DISPLAY" . "$cookie" 2>/dev/null || { echo "with_xvfb: xauth could not add $DISPLAY" >&2; exit 1; }

# In the background, so that a signal to this script is acted on at once (the command ends too)
# rather than when the command has finished.
"$@" &
command=$!
wait "$command"
status=$?
command=""
exit "$status"
