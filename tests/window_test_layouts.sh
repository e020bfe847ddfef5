# The layout files of the window tests of "imgui.ini"; sourced after window_test_helpers.sh, with
# $source_dir set. `write_layout KIND` writes the layout of that kind at "imgui.ini" in the current
# game folder. Each is a layout that Dear ImGui wrote (tests/window_layouts/), changed only where
# its kind says:
#   docked_tabs_and_split       Stats and Inventory as two tabs at the screen's left edge, the
#                               Action Log in a node split off below them, the Map beside them.
#   table_settings              a single section of a table's settings, which the game has none
#                               of: 31 bytes.
#   docking_under_another_name  the docked layout with its dock space named twice, under a section
#                               type that Dear ImGui takes for "Docking".
#   written_back_too_large      the docked layout and thousands of bare window headers, which Dear
#                               ImGui writes back with a line each more: under the 256 KiB that the
#                               game reads, written back over them.
#   one_pixel_stats_node        Stats alone in a node 1 pixel wide beside the Map, marked NoResize.
#   far_floating_node           Stats, Inventory and Crafting as tabs of a floating node at
#                               32000,32000, far past the screen's corner.

layouts="$source_dir/tests/window_layouts"

# Dear ImGui finds the reader of a section by the hash (ImHashStr, a CRC32) of its type, not by
# its text: "gOqadT" has the hash of "Docking" (0x89910C79), so "[gOqadT][Data]" is read as the
# docked part. Found by appending to a short prefix the four letters that bring the CRC32 there.
docking_hash_twin="gOqadT"

# Enough headers of 21 bytes that the 13 bytes Dear ImGui adds to each ("Collapsed=0" and a blank
# line) take the file past 256 KiB.
bare_window_headers=8000

write_layout() {
  case "$1" in
    docked_tabs_and_split | table_settings | one_pixel_stats_node | far_floating_node)
      cp "$layouts/$1.ini" imgui.ini ;;
    docking_under_another_name)
      awk -v twin="[$docking_hash_twin][Data]" '$0 == "[Docking][Data]" { print twin; next }
        { print } /^DockSpace / { print }' "$layouts/docked_tabs_and_split.ini" >imgui.ini ;;
    written_back_too_large)
      { cat "$layouts/docked_tabs_and_split.ini"
        awk -v count="$bare_window_headers" 'BEGIN { for (n = 1; n <= count; n++) printf "[Window][Note %05d]\n", n }'
      } >imgui.ini ;;
    *) fail "no layout of the kind $1" ;;
  esac
}
