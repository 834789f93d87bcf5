#!/usr/bin/env bash
# An object built from nothing, headless, in an object folder holding only a
# copy of BOX.3D: a colour from the bar, a box, a polygon, a pentagon, a peak
# on it, an identifier given to the box, a new group RAIL with a polyline,
# RAIL called up twice from the root, Merge Groups of BOX.3D; then F4 and
# Save as. Both files must equal, byte for byte, the file built_object
# assembles from hand-worked records; F3 reopens it and F4 writes the same
# bytes. Usage: vokedit_construct_e2e.sh VOKEDIT DEMO_DIR OUT_DIR BUILT_OBJECT
source "$(dirname "$0")/../../../frontend/app/tests/e2e_lib.sh"
e2e_init vokedit_construct "$1" "$2" "$3" ""
e2e_subdir=editor
built_object=$4
e2e_golden=$(dirname "$0")/vokedit_e2e.golden

find "$data/objects" -mindepth 1 ! -name BOX.3D -exec rm -rf {} +
[ "$(ls "$data/objects")" = BOX.3D ] || fail "the object folder should hold BOX.3D alone"

step() { printf '%s\nwait 300\n' "$@"; }
{
  step "wait 500" "key alt+F1" "click left 160 430"
  # Box, polygon (the right button ends it), pentagon.
  step "key b" "click left 100 100" "click left 180 160" "key Esc"
  step "key p" "click left 250 100" "click left 340 110" "click left 320 170" "click left 240 160" "click right 240 160"
  step "key Esc"
  step "type 5" "key n" "click left 450 300" "click left 450 250" "key Esc"
  # Peak on the pentagon's first corner.
  step "key k" "click left 450 250" "key Esc" "key Esc"
  # The identifier HULL, given to the box by its top edge.
  step "key i" "type HULL" "key Enter" "click left 140 100" "click left 140 100" "key Esc"
  printf 'wait 1000\nscreenshot construct_root\n'
  # A new group with a polyline, then back to the root (which fits the view).
  step "key alt+g" "key n" "type RAIL" "key Enter"
  step "key t" "click left 100 300" "click left 200 350" "click left 300 300" "key Esc" "key Esc"
  step "type W" "move 320 240"
  # RAIL called up twice, then Merge Groups of BOX.3D.
  step "key alt+g" "key c" "type RAIL" "key Enter" "click left 400 200" "click left 500 150" "key Esc"
  step "key alt+g" "key m" "type box" "key Enter"
  printf 'wait 1000\nscreenshot construct_called_up\n'
  step "key F4" "key alt+f" "key a" "type built" "key Enter"
  step "key F10" "key y"
} | e2e_run 0
expect_shown "Constructing Box"
expect_shown "Constructing Polygon"
expect_shown "Constructing N-Sided Polygon"
expect_shown "Select Base Object to Add peak"
expect_shown "Set name"
expect_shown "Constructing Polyline"
for f in NONAME.3D BUILT.3D; do
  [ -f "$data/objects/$f" ] || fail "$f was not saved"
done
"$built_object" "$work/expected.3D" "$(cd "$data/editor" && pwd -P)/DEFAULT.PAL" || fail "built_object failed"
cmp "$work/expected.3D" "$data/objects/NONAME.3D" || fail "F4 wrote other bytes than the hand-worked file"
cmp "$work/expected.3D" "$data/objects/BUILT.3D" || fail "Save as wrote other bytes than the hand-worked file"
for s in construct_root construct_called_up; do
  expect_golden "$s"
done

# F3 reopens the file and F4 writes the same bytes.
rm "$data/objects/NONAME.3D"
{
  step "wait 500" "key F3" "type built" "key Enter" "key F4" "key F10" "key y"
} | e2e_run 0
cmp "$work/expected.3D" "$data/objects/BUILT.3D" || fail "reopened with F3 and saved with F4, the file changed"
[ ! -e "$data/objects/NONAME.3D" ] || fail "F4 after F3 saved under the old name"
echo "vokedit_construct_e2e: ok"
