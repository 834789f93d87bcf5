#!/usr/bin/env bash
# Runs the front-end headless on copies of the demo data, started with option
# G (CONFIG on its own): a change accepted ends the program and is in
# "SETUP.CFG"; a change cancelled leaves the file as it was; a file that
# cannot be replaced is reported. Screenshots are kept in OUT_DIR.
# Usage: config_screen_run.sh FRONTEND DEMO_DIR OUT_DIR GAMEFILE
source "$(dirname "$0")/../../../app/tests/e2e_lib.sh"
e2e_init config_run "$1" "$2" "$3" "$4"

# Rows lie at y = 80 + 18 i, their buttons at x 310; accept and cancel at y 437..468.
arrow() { click 321 $((80 + 18 * $1 + 8)); }
button() { click "$1" 452; }
start() { start_menu g; echo "wait 3000"; }
value_shown() { grep -q "^\[text\] 330,$((80 + 18 * $1 + 1)) c254 $2\$" "$work/transcript.txt"; }

# (i) Flight Path Trails (row 8, 5) wraps to OFF, Background Stars Density
# (row 11, Low) becomes Medium; accept.
{
  start
  echo "screenshot config"
  arrow 8
  arrow 11
  echo "screenshot config-changed"
  button 60
} | e2e_run 0
labels=("Digitized Sounds" "MIDI Music" "Intro Sequence" "Bridge Comms Chatter" "Explosion Fragments"
  "Flight Control" "Flight Dynamics" "Space Object Rendering" "Flight Path Trails" "External Planet Rendering"
  "External Planet Shadow" "Background Stars Density" "Background Space Debris" "Planetary Cloud Cover"
  "Planetary Object Rendering" "Planetary Night Stars" "Planetary Terrain Rendering" "Planetary Visibility")
for label in "${labels[@]}"; do
  grep -q "^\[text\] [0-9]*,[0-9]* c250 $label:\$" "$work/transcript.txt" || fail "no label '$label:'"
done
# The defaults' choices, one a row, left-aligned at x 330 one row below the row's y.
values=("ON" "ON" "ON" "ON" "HIGH" "Keyboard" "Conventional" "Gouraud Shaded Textures" "5" "Texture Mapped"
  "OFF" "Low" "ON" "ON" "Gouraud Shaded Textures" "ON" "Texture Mapped" "40KM")
for i in "${!values[@]}"; do value_shown "$i" "${values[$i]}" || fail "row $i does not show '${values[$i]}'"; done
value_shown 8 OFF || fail "Flight Path Trails did not wrap to OFF"
value_shown 11 Medium || fail "Background Stars Density did not become Medium"
[ -s "$e2e_out/config.png" ] || fail "no screenshot"
# The defaults with word 2 = 0 and word 23 = 1; the player (13) and hand-over (15) words stay 0.
printf "$(words 0 140 0 0 0 0 0 1 1 0 0 1 1 0 1 0 0 1 3 3 0 0 1 1 1 1 2 0 0 1 0 3 1)" >"$work/expected.cfg"
cmp -s "$work/expected.cfg" "$data/SETUP.CFG" || {
  od -An -t d2 -w66 "$data/SETUP.CFG"; fail "SETUP.CFG after accept is not the expected 33 words"; }

# (ii) The same change, cancelled: the file is the demo's, byte for byte.
e2e_fresh_data
{
  start
  arrow 8
  button 150
} | e2e_run 0
value_shown 8 OFF || fail "cancel run: no change shown"
cmp -s "$e2e_demo/SETUP.CFG" "$data/SETUP.CFG" || fail "SETUP.CFG changed although the change was cancelled"

# (iii) A settings file that cannot be replaced (a folder in its place): accept
# says so on the screen and keeps the screen open; cancel then leaves.
e2e_fresh_data
rm "$data/SETUP.CFG" && mkdir "$data/SETUP.CFG"
{
  start
  arrow 8
  button 60
  echo "screenshot config-save-failed"
  button 150
} | e2e_run 0
expect_shown "SETUP.CFG COULD NOT BE WRITTEN: NOTHING WAS SAVED"
expect_shown "ACCEPT TRIES AGAIN, CANCEL KEEPS THE OLD SETTINGS"
grep -q "SETUP.CFG could not be written" "$data/ORRENDAL.LOG" || fail "a failed save was not logged"
[ -d "$data/SETUP.CFG" ] || fail "the folder in the settings file's place was replaced"
# (iv) Clicks without hold (press and release in one pump), five on the arrow
# of Bridge Comms Chatter (row 3): every one toggles the row.
e2e_fresh_data
{
  start
  for _ in 1 2 3 4 5; do printf 'click left 321 %d 0\nwait 300\n' $((80 + 18 * 3 + 8)); done
  button 150
} | e2e_run 0
row3=$(sed -n "s/^\[text\] 330,$((80 + 18 * 3 + 1)) c254 //p" "$work/transcript.txt" | tr '\n' ' ')
[ "$row3" = "ON OFF ON OFF ON OFF " ] || fail "clicks without hold showed '$row3', not one change a click"
echo "config_screen_run: ok"
