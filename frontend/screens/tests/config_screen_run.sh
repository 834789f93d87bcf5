#!/usr/bin/env bash
# Runs the front-end headless on copies of the demo data, started with option
# G (CONFIG on its own): a change accepted ends the program and is in
# "SETUP.CFG"; a change cancelled leaves the file as it was. Screenshots and
# transcripts are kept in OUT_DIR. Usage: config_screen_run.sh FRONTEND DEMO_DIR OUT_DIR
set -euo pipefail
frontend=$1
demo=$2
out=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf "$out"
mkdir -p "$out"

# Rows lie at y = 80 + 18 i, their buttons at x 310; accept and cancel at y 437..468.
arrow() { echo "press left 321 $((80 + 18 * $1 + 8))"; echo "wait 100"; echo "release left"; echo "wait 200"; }
button() { echo "press left $1 452"; echo "wait 100"; echo "release left"; echo "wait 200"; }
start='type g
key Enter
wait 20
key Enter
wait 3000'
fail() { echo "config_screen_run: $*"; exit 1; }

run() {  # run NAME SCRIPT [SETUP]: a fresh copy of the demo data (SETUP runs in it); the exit code must be 0
  local name=$1
  rm -rf "$work/$name"
  cp -r "$demo" "$work/$name"
  [ -z "${3:-}" ] || (cd "$work/$name" && eval "$3")
  printf '%s\n' "$2" >"$work/$name.txt"
  local code=0
  (cd "$work/$name" && ORR_DRIVE_D=$PWD ORR_BACKEND=headless ORR_SCRIPT="$work/$name.txt" ORR_SHOTS="$out" \
    ORR_TRANSCRIPT="$out/$name-transcript.txt" ORR_TRACE_TEXT=1 "$frontend" >"$out/$name-out.txt" 2>"$out/$name-err.txt") ||
    code=$?
  [ "$code" = 0 ] || { cat "$out/$name-err.txt"; fail "$name: exit code $code"; }
}

# (i) Flight Path Trails (row 8, 5) wraps to OFF, Background Stars Density
# (row 11, Low) becomes Medium; accept.
run accept "$start
screenshot config
$(arrow 8)
$(arrow 11)
screenshot config-changed
$(button 60)"
t="$out/accept-transcript.txt"
labels=("Digitized Sounds" "MIDI Music" "Intro Sequence" "Bridge Comms Chatter" "Explosion Fragments"
  "Flight Control" "Flight Dynamics" "Space Object Rendering" "Flight Path Trails" "External Planet Rendering"
  "External Planet Shadow" "Background Stars Density" "Background Space Debris" "Planetary Cloud Cover"
  "Planetary Object Rendering" "Planetary Night Stars" "Planetary Terrain Rendering" "Planetary Visibility")
for label in "${labels[@]}"; do grep -q "^\[text\] [0-9]*,[0-9]* c250 $label:\$" "$t" || fail "no label '$label:'"; done
# The defaults' choices, one a row, left-aligned at x 330 one row below the row's y.
values=("ON" "ON" "ON" "ON" "HIGH" "Keyboard" "Conventional" "Gouraud Shaded Textures" "5" "Texture Mapped"
  "OFF" "Low" "ON" "ON" "Gouraud Shaded Textures" "ON" "Texture Mapped" "40KM")
for i in "${!values[@]}"; do
  grep -qx "\[text\] 330,$((80 + 18 * i + 1)) c254 ${values[$i]}" "$t" || fail "row $i does not show '${values[$i]}'"
done
grep -qx "\[text\] 330,$((80 + 18 * 8 + 1)) c254 OFF" "$t" || fail "Flight Path Trails did not wrap to OFF"
grep -qx "\[text\] 330,$((80 + 18 * 11 + 1)) c254 Medium" "$t" || fail "Background Stars Density did not become Medium"
[ -s "$out/config.png" ] || fail "no screenshot"
words() { for w in "$@"; do printf '\\x%02x\\x%02x' $((w & 255)) $(((w >> 8) & 255)); done; }
# The defaults with word 2 = 0 and word 23 = 1; the player (13) and hand-over (15) words stay 0.
printf "$(words 0 140 0 0 0 0 0 1 1 0 0 1 1 0 1 0 0 1 3 3 0 0 1 1 1 1 2 0 0 1 0 3 1)" >"$work/expected.cfg"
cmp "$work/expected.cfg" "$work/accept/SETUP.CFG" || {
  od -An -t d2 -w66 "$work/accept/SETUP.CFG"; fail "SETUP.CFG after accept is not the expected 33 words"; }

# (ii) The same change, cancelled: the file is the demo's, byte for byte.
run cancel "$start
$(arrow 8)
$(button 150)"
grep -qx "\[text\] 330,$((80 + 18 * 8 + 1)) c254 OFF" "$out/cancel-transcript.txt" || fail "cancel run: no change shown"
cmp "$demo/SETUP.CFG" "$work/cancel/SETUP.CFG" || fail "SETUP.CFG changed although the change was cancelled"

# (iii) A settings file that cannot be replaced (a folder in its place): accept
# says so on the screen and keeps the screen open; cancel then leaves.
run failed "$start
$(arrow 8)
$(button 60)
screenshot config-save-failed
$(button 150)" 'rm SETUP.CFG && mkdir SETUP.CFG'
t="$out/failed-transcript.txt"
grep -q "c15 SETUP.CFG COULD NOT BE WRITTEN: NOTHING WAS SAVED\$" "$t" || fail "a failed save was not shown"
grep -q "c15 ACCEPT TRIES AGAIN, CANCEL KEEPS THE OLD SETTINGS\$" "$t" || fail "no hint after a failed save"
grep -q "SETUP.CFG could not be written" "$work/failed/ORRENDAL.LOG" || fail "a failed save was not logged"
[ -d "$work/failed/SETUP.CFG" ] || fail "the folder in the settings file's place was replaced"
echo "config_screen_run: ok"
