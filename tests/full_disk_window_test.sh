#!/bin/sh
# Closing the game on a full disk, in the whole game in a real window, driven by real clicks and
# key presses, in the world made for the tests (tests/window_test_world.h), its "dat" on a file
# system of its own of 3 MB (tmpfs): "Continue Game", the world held still, a step up to (29, 0)
# of 249, 250 and a save, a match dropped on tile (0, 0) of the loaded chunk 250, 250, the disk
# filled, the game closed. The save at the end fails, and the last line of the run names what the
# next "Continue Game" will not have: the save and the chunk with the match, and no chunk whose
# file is as it is in memory.
# Usage, under an X server of its own (tests/with_xvfb.sh), as root (to mount the file system):
#   full_disk_window_test.sh CAVES SOURCE_DIR MAKE_TEST_WORLD
# Screenshots and files stay in ./full_disk_window for a look afterwards (the file system is
# unmounted: its files are gone).
set -u
game="$1"
source_dir="$2"
world_maker="$3"

. "$(dirname "$0")/window_test_helpers.sh"
if [ "$(id -u)" != 0 ]; then
  echo "SKIP: a file system of its own for the game's data needs root (mount -t tmpfs)"
  exit 77
fi
# An earlier run cut short may have left its file system mounted.
umount -l full_disk_window/dat 2>/dev/null
game_folder full_disk_window
disk="$(pwd)/dat"
mv dat dat.shipped
mkdir dat
if ! mount -t tmpfs -o size=3m tmpfs "$disk"; then
  rm -rf dat && mv dat.shipped dat
  echo "SKIP: no tmpfs can be mounted here"
  exit 77
fi
# Whatever ends the run, the file system goes.
trap 'cd / && umount -l "$disk"' EXIT
cp -R dat.shipped/. dat/ && rm -rf dat.shipped || fail "the game's data could not be copied onto the small file system"
test_world

start_game
continue_and_drop_a_match_on_250_250

# The disk filled to its last byte, then the game closed.
cat /dev/zero >dat/filler 2>/dev/null
[ "$(df --output=avail "$disk" | tail -n 1 | tr -d ' ')" = 0 ] || fail "the small file system is not full: $(df -h "$disk")"
stop_game
sed 's/\x1b\[[0-9;]*m//g' output_log.txt >log_without_colours.txt
last=$(tail -n 1 log_without_colours.txt | sed 's/^\[ Line -\{0,1\}[0-9]* \]: //')
echo "The last lines of the run:"
tail -n 4 log_without_colours.txt
grep -q "Save failed: " log_without_colours.txt || fail "the save at the end did not fail on the full disk"
[ "$last" = "Lost: dat/eid/save.eid, $changed could not be written before the game ended." ] ||
  fail "the last line does not name the save and $changed alone: $last"
[ "$(matches_in_file)" = 0 ] || fail "$changed holds the match although the disk was full"
echo "1 passed, 0 failed"
