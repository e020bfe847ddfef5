#!/bin/sh
# Runs a command under a private X server of the game's window size; used for every windowed test.
# The server keeps running as it is when its last client leaves (-noreset): by default it resets
# then, and a client that connects during the reset (the game's second run, a test's next window,
# the next xdotool call) is refused for as long as a busy machine takes to finish it. The command
# starts once the server accepts connections; after two minutes without, the server has hung.
exec xvfb-run -a -s "-screen 0 1340x720x24 -noreset" sh -c '
  tries=0
  until xdotool getdisplaygeometry >/dev/null 2>&1; do
    tries=$((tries + 1))
    if [ "$tries" -ge 1200 ]; then echo "the X server $DISPLAY never accepted a connection" >&2; exit 1; fi
    sleep 0.1
  done
  exec "$@"' with_xvfb "$@"
