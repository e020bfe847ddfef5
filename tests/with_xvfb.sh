#!/bin/sh
# Runs a command under a private X server of the game's window size; used for every windowed test.
exec xvfb-run -a -s "-screen 0 1340x720x24" "$@"
