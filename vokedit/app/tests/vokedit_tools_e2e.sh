#!/usr/bin/env bash
# The tools' previews as the user sees them, headless on a copy of the demo
# data in the plan view alone (an empty object folder but for BOX.3D): the
# rubber bands of the random line, the constrained polyline and the polygon
# with its closing segment, the constrained regular polygon, the move and copy
# previews, the point mark of Shift Point, the box of multiple selection,
# Call up group's instance, the Decal Menu and the decal's outline; each
# screenshot compared with vokedit_e2e.golden.
# Usage: vokedit_tools_e2e.sh VOKEDIT DEMO_DIR OUT_DIR
source "$(dirname "$0")/../../../frontend/app/tests/e2e_lib.sh"
e2e_init vokedit_tools "$1" "$2" "$3" ""
e2e_subdir=editor
e2e_golden=$(dirname "$0")/vokedit_e2e.golden
find "$data/objects" -mindepth 1 ! -name BOX.3D -exec rm -rf {} +

step() { printf '%s\nwait 300\n' "$@"; }
shot() { printf 'wait 1000\nscreenshot %s\n' "$1"; }
{
  step "wait 500" "key alt+F1" "click left 160 430"
  step "key r" "click left 60 60" "move 200 120"
  shot preview_line
  step "click left 200 120" "key Esc"
  step "type T" "click left 60 200" "click left 200 230" "move 230 330"
  shot preview_polyline_constrained
  step "click left 230 330" "click right 230 330" "key Esc"
  step "key p" "click left 300 60" "click left 420 80" "move 380 180"
  shot preview_polygon
  step "click left 380 180" "click right 380 180" "key Esc"
  step "type 6" "type N" "click left 520 300" "move 560 340"
  shot preview_hexagon_constrained
  step "click left 560 340" "key Esc"
  # Move the triangle by a corner, then a copy of it.
  step "key m" "click left 300 60" "move 330 250"
  shot preview_move
  step "key Esc" "key Esc"
  step "key c" "click left 300 60" "move 150 330"
  shot preview_copy
  step "click left 150 330" "key Esc" "key Esc" "key Esc"
  step "key s" "click left 60 60" "move 90 40"
  shot preview_shift_point
  step "key Esc" "key Esc"
  step "type S" "click left 20 250" "move 300 400"
  shot preview_select_box
  step "key Esc" "key Esc"
  # Call up group: a group with a line, from the root.
  step "key alt+g" "key n" "type POST" "key Enter"
  step "key r" "click left 319 228" "click left 319 150" "key Esc"
  step "type W" "move 450 100" "key alt+g" "key c" "type POST" "key Enter" "move 470 120"
  shot preview_call_up
  step "key Esc"
  # Decal: the palette, a texture, the Decal Menu, then the outline.
  step "key alt+c" "type D" "move 10 45" "click left 10 45"
  shot decal_menu
  step "type D" "click left 450 380" "move 462 372"
  shot preview_decal
  step "click left 462 372" "key Esc"
  shot tools_result
  step "key F10" "key y"
} | e2e_run 0
expect_shown "Constructing Random Line"
expect_shown "Constructing Polyline (+)"
expect_shown "Constructing Polygon"
expect_shown "Constructing N-Sided Polygon (+)"
expect_shown "Move structure"
expect_shown "Copy Structure"
expect_shown "Shift Point"
expect_shown "Select points"
expect_shown "Call up group"
expect_shown "Decal Menu"
expect_shown "Define Decal outline"
for s in preview_line preview_polyline_constrained preview_polygon preview_hexagon_constrained preview_move \
  preview_copy preview_shift_point preview_select_box preview_call_up decal_menu preview_decal tools_result; do
  expect_golden "$s"
done
echo "vokedit_tools_e2e: ok"
