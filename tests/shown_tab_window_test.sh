#!/bin/sh
# The tab that a dock node shows, in a real window, in the world made for the tests
# (tests/window_test_world.h). The layout file holds Stats and Inventory as tabs of one node at
# the screen's left edge, the Inventory tab shown, as Dear ImGui leaves it once Inventory is dropped
# onto Stats. First run: "Continue Game" shows the Inventory; a click on the Stats tab shows Stats;
# then Ctrl+C (SIGINT). Second run: "Continue Game" shows Stats; a death ("set health 0" in the
# console), "New Game" and "Start" show Stats again; then Ctrl+C. Checks the screenshots and the
# shown tab that each run leaves in "imgui.ini".
# Usage, under an X server of its own (tests/with_xvfb.sh):
#   shown_tab_window_test.sh CAVES SOURCE_DIR MAKE_TEST_WORLD
# Screenshots and files stay in ./shown_tab_window for a look afterwards.
set -u
game="$1"
source_dir="$2"
world_maker="$3"

. "$(dirname "$0")/window_test_helpers.sh"
game_folder shown_tab_window
test_world

# The IDs that Dear ImGui gives the two windows, as the layout names the tab shown.
stats_id=0x968648AE
inventory_id=0x33DCC895

# The shipped layout with Stats and Inventory docked as tabs of a node 260 pixels wide at the
# screen's left edge, the map in the rest, and the tab of $1 shown.
write_tabs_layout() {
  awk '/^\[Window\]\[(Map|Stats|Inventory)\]$/ { skip = 1; next } /^\[/ { skip = 0 } !skip' \
    res/default_imgui.ini >imgui.ini
  cat >>imgui.ini <<EOF
[Window][Map]
Pos=262,0
Size=1078,720
Collapsed=0
DockId=0x00000002

[Window][Stats]
Pos=0,0
Size=260,720
Collapsed=0
DockId=0x00000001,0

[Window][Inventory]
Pos=0,0
Size=260,720
Collapsed=0
DockId=0x00000001,1

[Docking][Data]
DockSpace   ID=0x8B93E3BD Window=0xA787BDB4 Pos=0,0 Size=1340,720 Split=X Selected=0xABE0EC5B
  DockNode  ID=0x00000001 Parent=0x8B93E3BD SizeRef=260,720 Selected=$1
  DockNode  ID=0x00000002 Parent=0x8B93E3BD SizeRef=1078,720 CentralNode=1 Selected=0xABE0EC5B
EOF
}

# The tab that the game's layout file says the node holding Stats shows.
tab_in_layout() {
  node=$(dock_id Stats)
  [ -n "$node" ] || { echo "none: Stats is not docked"; return; }
  awk -v id="ID=$node" '/^ *Dock(Node|Space) / && index($0, id " ") {
      for (i = 1; i <= NF; i++) if ($i ~ /^Selected=/) { sub(/^Selected=/, "", $i); print $i } }' imgui.ini
}

# The tabs' node shows Stats: its health bar where the node draws its window, and none of the
# Inventory's empty list below; or the Inventory: its list and no health bar.
stats_shown() { health_bar_at 10 52 150 14 && ! list_box_at 12 120 150 50; }
inventory_shown() { list_box_at 12 120 150 50 && ! health_bar_at 10 52 150 14; }
# Both tabs' labels stand in the node's tab bar.
both_tabs_shown() { area_lit 28 4 40 14 0.15 && area_lit 84 4 70 14 0.15; }

# The title's menu, focused, at its place in the shipped layout: its title bar right of its label.
title_shown() { title_bar_active 620 152 140; }

# ---------------------------------------------------------------------------------------------
# First run: the Stats tab clicked

write_tabs_layout "$inventory_id"
start_game
click_until 620 216 game_screen_shown || fail "\"Continue Game\" did not resume play in the test world"
poll 30 inventory_shown || fail "the node does not show the Inventory, the tab the layout names"
both_tabs_shown || fail "the node lacks the Stats or the Inventory tab"
shot inventory_shown
click_until 48 11 stats_shown || fail "a click on the Stats tab did not show Stats"
shot stats_clicked
stop_game
cp imgui.ini first_run_layout.ini
[ "$(tab_in_layout)" = "$stats_id" ] || fail "the layout written at the quit names $(tab_in_layout), not Stats ($stats_id)"

# ---------------------------------------------------------------------------------------------
# Second run: Stats comes back, and again after a death, "New Game" and "Start"

start_game
click_until 620 216 game_screen_shown || fail "\"Continue Game\" did not resume play"
poll 30 stats_shown || { shot continued; fail "\"Continue Game\" does not show Stats, the tab left shown"; }
both_tabs_shown || fail "the node lacks the Stats or the Inventory tab after \"Continue Game\""
shot continued

# A death: the console sets the health to nothing, and the title follows.
console_line "set health 0"
poll 30 title_shown || fail "the title did not follow a health of 0"
shot title_after_death
click_until 600 190 area_lit $(window_at "Create your Character" 5 2) 430 14 || fail "\"New Game\" did not open the character window"
click_until $(window_at "Create your Character" 30 382) game_screen_shown || fail "\"Start\" did not begin play"
poll 30 stats_shown || { shot started; fail "\"Start\" after a death does not show Stats, the tab left shown"; }
both_tabs_shown || fail "the node lacks the Stats or the Inventory tab after \"Start\""
shot started
stop_game
[ "$(tab_in_layout)" = "$stats_id" ] || fail "the layout written at the second quit names $(tab_in_layout), not Stats ($stats_id)"
echo "1 passed, 0 failed"
