#!/usr/bin/env bash
# The editor's file commands when files are damaged, missing or in the way,
# headless on a copy of the demo data:
#  1. F3 of a truncated file and of a folder named X.3D, Replace of a name not
#     on disk (after Change directory): "Could not open %s", the database and
#     the file name stay, and F4 writes the earlier bytes;
#  2. "Save %s First?" is asked with points anywhere in the tree (the working
#     group empty), and each answer does what it says;
#  3. a folder in the file's place: F4 and Exit -> Save say "File Save
#     Error", the folder and what it holds stay, editing goes on, Save as
#     elsewhere keeps the work; Save as onto the folder: "Not a regular file".
# Usage: vokedit_files_e2e.sh VOKEDIT DEMO_DIR OUT_DIR
source "$(dirname "$0")/../../../frontend/app/tests/e2e_lib.sh"
e2e_init vokedit_files "$1" "$2" "$3" ""
e2e_subdir=editor
objects=$data/objects

step() { printf '%s\nwait 300\n' "$@"; }
# The status line's text after the first line of the transcript holding $1.
status_after() {
  sed -n "/$(printf '%s' "$1" | sed 's/[][\.*^$/]/\\&/g')/,\$p" "$work/transcript.txt" |
    grep -m1 '^\[text\] 0,0 c15 \[' | sed 's/^\[text\] 0,0 c15 //'
}
# Clears the input line's text (Change directory starts with the folder).
clear_line() { for _ in $(seq 1 100); do echo "key Backspace"; done; }
objfile_ok() { [ "$(head -c4 "$1" | od -An -tx1 | tr -d ' ')" = d6d36a0b ]; }

# The bytes F4 writes for the demo's NONAME.3D, the baseline of part 1.
printf 'wait 500\nkey F4\nwait 300\nkey F10\nwait 300\nkey y\n' | e2e_run 0
cp "$objects/NONAME.3D" "$work/baseline.3D"

# --- 1. Damaged and missing files.
head -c 40 "$work/baseline.3D" >"$objects/TRUNC.3D"
mkdir "$objects/X.3D"
{
  step "wait 500" "key F3" "type trunc" "key Enter" "key Enter"
  step "key F3" "type x" "key Enter" "key Enter"
  step "key alt+f" "key c"
  clear_line
  step "type ..\\editor" "key Enter"
  step "key alt+f" "key r" "key o" "key Enter"
  step "key alt+f" "key c"
  clear_line
  step "type ..\\objects" "key Enter"
  step "key F4" "key F10" "key y"
} | e2e_run 0
expect_transcript "Could not open TRUNC.3D"
expect_transcript "Could not open X.3D"
expect_shown "About to discard graphics database."
expect_transcript "Could not open noname.3d"
for m in "Could not open TRUNC.3D" "Could not open X.3D" "Could not open noname.3d"; do
  [ "$(status_after "$m")" = "[NONAME (r10):/] WB  []" ] || fail "after \"$m\" the status is $(status_after "$m")"
done
[ ! -e "$data/editor/NONAME.3D" ] || fail "F4 saved in the folder the file is not in"
cmp "$work/baseline.3D" "$objects/NONAME.3D" || fail "after the failed opens F4 wrote other bytes"
[ -d "$objects/X.3D" ] || fail "the folder X.3D is gone"

# --- 2. The save question of New and Open, with the working group empty.
box_before=$(sha256sum "$objects/BOX.3D")
{
  step "wait 500" "key alt+F1" "key alt+g" "key n" "type EMPTY" "key Enter"
  step "key alt+f" "key n" "key c"
  step "key alt+f" "key o" "key d" "type box" "key Enter"
  step "key b" "click left 100 100" "click left 180 160" "key Esc"
  step "key alt+f" "key n" "key s" "key Enter"
  step "key F10" "key y"
} | e2e_run 0
expect_shown "Save noname.3d First?"
expect_shown "Save BOX.3D First?"
# Cancel: nothing changes; the question was asked although /EMPTY holds no point.
[ "$(status_after "Save noname.3d First?")" = "[NONAME (r10):/EMPTY] WB  []" ] ||
  fail "Cancel changed something: $(status_after "Save noname.3d First?")"
# Discard: the tree is dropped unsaved and the chosen file opened.
cmp "$work/baseline.3D" "$objects/NONAME.3D" || fail "Discard saved NONAME.3D"
[ "$(status_after "Enter File to Open:")" = "[BOX (r10):/] WB  []" ] || fail "Open after Discard did not open BOX.3D"
# Save: BOX.3D is written with the new box, then New names NONAME00.3D
# without making it.
[ "$(sha256sum "$objects/BOX.3D")" != "$box_before" ] || fail "Save did not write BOX.3D"
objfile_ok "$objects/BOX.3D" || fail "BOX.3D is no object file"
[ "$(status_after "Enter new file name:")" = "[NONAME00 (r10):/] WB  []" ] || fail "New did not name NONAME00.3D"
[ ! -e "$objects/NONAME00.3D" ] || fail "New made NONAME00.3D"

# --- 3. A folder in the file's place.
rm "$objects/NONAME.3D"
mkdir "$objects/NONAME.3D"
echo kept >"$objects/NONAME.3D/inside.txt"
ls -a "$objects" >"$work/listing_before.txt"
{
  step "wait 500" "key alt+F1" "key b" "click left 100 100" "click left 180 160" "key Esc"
  step "key F4" "key Enter"
  step "key alt+f" "key x" "key s" "key Enter"
  step "key alt+f" "key a" "type noname" "key Enter" "key Enter"
  step "key alt+f" "key a" "type kept" "key Enter"
  step "key alt+f" "key x" "key c"
  step "key F10" "key y"
} | e2e_run 0
[ "$(grep -c 'File Save Error' "$work/transcript.txt")" -ge 2 ] || fail "F4 and Exit -> Save did not both say File Save Error"
expect_shown "Save NONAME.3D before exit?"
expect_transcript "Not a regular file"
[ "$(cat "$objects/NONAME.3D/inside.txt")" = kept ] || fail "the folder in the file's place lost its contents"
objfile_ok "$objects/KEPT.3D" || fail "Save as after the failed saves did not keep the work"
[ "$(stat -c %s "$objects/KEPT.3D")" -gt 100 ] || fail "KEPT.3D is too small to hold the box"
# Nothing else appeared beside the files (no temporary file left behind).
ls -a "$objects" | grep -vx KEPT.3D | diff "$work/listing_before.txt" - || fail "the failed saves left files behind"
echo "vokedit_files_e2e: ok"
