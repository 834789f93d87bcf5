#!/usr/bin/env bash
# TACTICAL headless on copies of the demo data, from start option t:
#  1. Crew page: COMMAND, then MARINES from the drop-down; marine 1 stepped
#     from ON-STATION to TRANSPORTER; the LOCATION view. Only the marine's
#     crew record changes; the game record only in its saved previous screen.
#  2. Medical page: the medical officer on station and an empty medibay;
#     medic 1 stepped to MEDIBAY on the crew page is listed, then released.
#  3. Medical page on a staged game (pilot 9 in the medibay at LF 50 and
#     infected, officer 2 dead): heal, cure and revive.
#  4. Launch page: interceptor 1's lines, an engineer added, AUTO ARM OFF,
#     the pilot released and seated again from the pilots' panel with its
#     portrait; shuttle 1 from the craft drop-down.
#  5. A staged OFFLINE interceptor becomes READYING with an engineer.
#  6. The tactical computer at 10 %: a red palette and no pages.
# Usage: tactical_run.sh FRONTEND DEMO_DIR OUT_DIR GAMEFILE
source "$(dirname "$0")/../../../app/tests/e2e_lib.sh"
e2e_init tactical_run "$1" "$2" "$3" "$4"
t=$work/transcript.txt
golden_file=$(dirname "$0")/tactical_run.golden
cmd=$data/save/PLAYER0.CMD
bytes() { "$gamefile" "$cmd" "$1" "$2"; }
stage() { "$gamefile" "$cmd" set "$@" >/dev/null || fail "cannot stage $*"; }
crew() { "$gamefile" "$cmd" crew "$@"; }
crew_field() { crew "$1" | sed -n "s/^$2=//p"; }
stage_crew() { crew "$@" >/dev/null || fail "cannot stage crew $*"; }
# The text drawn in colour C somewhere, by its trace line.
drawn() { grep -qE "^\[text\] [0-9-]+,[0-9-]+ c$1 $2\$" "$t" || fail "no \"$2\" in colour $1"; }
not_drawn() { ! grep -qE "^\[text\] [0-9-]+,[0-9-]+ c[0-9]+ $1\$" "$t" || fail "\"$1\" was drawn"; }
# The texts drawn between the screenshot before NAME and NAME.
shot() { awk -v name="$1" '/^\[screenshot\] /{ if ($2 == name) { printf "%s", buf; exit } buf = ""; next } { buf = buf $0 "\n" }' "$t"; }
# in_shot NAME REGEX MESSAGE: a text drawn before screenshot NAME matches.
in_shot() { shot "$1" | grep -E "$2" >/dev/null || fail "$3"; }

# Page spots along the bottom.
crew_page() { click 38 450; echo "wait 1500"; }
launch_page() { click 85 450; echo "wait 1500"; }
medical_page() { click 178 450; echo "wait 1500"; }
# The category drop-down under the button at (183, 26): bands of 21 rows.
category() {
  echo "move 270 35"
  echo "wait 800"
  echo "move 270 $((26 + ($1 - 1) * 21 + 10))"
  echo "wait 300"
  click 270 $((26 + ($1 - 1) * 21 + 10))
  echo "wait 500"
}
# A row's next button: marines' assignment column starts at 295, medics' at 445.
next_row() { click $(($1 + 17 + 7)) $((111 + 15 * $2 + 6)); }

# --- 1 and 2. Crew page, marine 1 to the transporter; the medic to the medibay.
mkdir -p "$work/before"
cp "$data"/save/PLAYER0.CM? "$work/before/"
{
  start_menu t
  echo "wait 1500"
  echo "screenshot tactical_frame"
  crew_page
  echo "screenshot tactical_command"
  category 6
  next_row 295 0
  echo "screenshot tactical_marines"
  click 440 88  # the ASSIGNMENT heading
  echo "wait 300"
  echo "screenshot tactical_location"
  click 440 88
  echo "wait 300"
  medical_page
  echo "screenshot tactical_medical_empty"
  crew_page
  category 5
  for i in 1 2 3 4 5 6; do next_row 445 0; done
  echo "screenshot tactical_medic"
  medical_page
  click 200 107  # medic 1's row
  echo "screenshot tactical_medic_selected"
  click 550 235  # RELEASE
  echo "screenshot tactical_released"
  menu_exit
} | e2e_run 0
drawn 8 'CMDR NONAME'
drawn 11 'ON-STATION'
in_shot tactical_marines '^\[text\] [0-9]+,112 c11 TRANSPORTER$' "marine 1 is not shown at the transporter"
in_shot tactical_location '^\[text\] [0-9]+,112 c252 TRANSPORTER ROOM$' "no location view"
drawn 254 'MEDICAL OFFICER IS ON STATION'
drawn 252 'MEDIBAY IS EMPTY'
in_shot tactical_medic ' c14 MEDIBAY$' "medic 1 was not stepped to MEDIBAY"
in_shot tactical_medic_selected ' c254 MEDIC #1$' "medic 1's row is not selected"
in_shot tactical_released ' RELEASED$' "medic 1 is not shown released"
[ "$(crew_field 77 history)" = "32767,301,326" ] || fail "marine 1's history is $(crew_field 77 history)"
[ "$(crew_field 77 in)" = 5 ] || fail "marine 1 is in compartment $(crew_field 77 in)"
[ "$(crew_field 57 current)" = 32767 ] || fail "medic 1's assignment is $(crew_field 57 current)"
# The record as the game reads it, byte by byte.
record() { "$gamefile" "$1" 0 24324 | tr ' ' '\n'; }
record "$work/before/PLAYER0.CMD" >"$work/before.txt"
record "$cmd" >"$work/after.txt"
[ "$(wc -l <"$work/after.txt")" = 24324 ] || fail "the game record cannot be read"
changed=$(paste "$work/before.txt" "$work/after.txt" | awk '$1 != $2 { print NR - 1 }' | tr '\n' ' ')
for off in $changed; do
  case $off in 24270 | 24271 | 24320 | 24321 | 24322 | 24323) ;; *) fail "the game record changed at $off" ;; esac
done
expect_golden_hash "$golden_file" tactical_command
expect_golden_hash "$golden_file" tactical_marines
expect_golden_hash "$golden_file" tactical_location

# --- 3. Treatments on a staged game.
e2e_fresh_data
stage_crew 9 current=333 in=17 heading=17 LF=50 flags=130
stage_crew 2 flags=4 current=32767
{
  start_menu t
  echo "wait 1500"
  medical_page
  click 200 123  # pilot 9, the second row
  echo "screenshot tactical_patients"
  click 550 135  # HEAL
  click 200 123
  click 550 285  # CURE
  click 200 107  # officer 2
  click 550 185  # REVIVE
  menu_exit
} | e2e_run 0
in_shot tactical_patients ' c254 SCORPION$' "pilot 9 is not selected"
in_shot tactical_patients ' A\. MERRIDEN$' "the dead officer is not listed"
expect_golden_hash "$golden_file" tactical_patients
[ "$(crew_field 9 LF)" = 75 ] || fail "pilot 9's LF is $(crew_field 9 LF)"
[ "$(crew_field 9 flags)" = 2 ] || fail "pilot 9's flags are $(crew_field 9 flags)"
[ "$(bytes 140 2)" = "1d 00" ] || fail "item 25 is $(bytes 140 2)"
[ "$(bytes 166 2)" = "09 00" ] || fail "item 38 is $(bytes 166 2)"
[ "$(crew_field 2 flags)" = 12 ] || fail "officer 2's flags are $(crew_field 2 flags)"
[ "$(crew_field 2 current)" = 333 ] || fail "officer 2's assignment is $(crew_field 2 current)"

# --- 4. Launch page of interceptor 1, then shuttle 1.
e2e_fresh_data
{
  start_menu t
  echo "wait 1500"
  launch_page
  echo "screenshot tactical_launch"
  click 252 70  # add an engineer
  echo "screenshot tactical_engineer"
  click 252 98  # AUTO ARM
  click 252 112  # release the pilot
  echo "screenshot tactical_vacant"
  click 400 108  # SCORPION's row
  echo "move 400 125"
  echo "wait 500"
  echo "screenshot tactical_portrait"
  echo "move 100 26"
  echo "wait 800"
  echo "move 100 $((15 + 4 * 23 + 11))"
  echo "wait 300"
  click 100 $((15 + 4 * 23 + 11))
  echo "wait 500"
  echo "screenshot tactical_shuttle"
  menu_exit
} | e2e_run 0
drawn 250 READY
drawn 250 00/20
drawn 250 INTERCEPT
drawn 250 ON
drawn 250 SCORPION
drawn 250 NIGHTWING
in_shot tactical_engineer ' c250 01/19$' "no \"01/19\" after adding an engineer"
in_shot tactical_vacant ' c250 OFF$' "AUTO ARM is not OFF"
in_shot tactical_vacant ' c250 <VACANT>$' "the pilot seat is not vacant"
in_shot tactical_portrait ' c250 SCORPION$' "SCORPION was not seated again"
in_shot tactical_shuttle ' c250 TOTAL CREW:$' "shuttle 1 was not shown"
expect_golden_hash "$golden_file" tactical_portrait
expect_golden_hash "$golden_file" tactical_shuttle
[ "$(bytes 3417 1)" = 0c ] || fail "the arming byte is $(bytes 3417 1)"
[ "$(crew_field 9 current)" = 302 ] || fail "pilot 9's assignment is $(crew_field 9 current)"
[ "$(crew_field 37 current)" = 314 ] || fail "flight engineer 1's assignment is $(crew_field 37 current)"

# --- 5. An OFFLINE interceptor starts readying.
e2e_fresh_data
stage 3410 09 00
{
  start_menu t
  echo "wait 1500"
  launch_page
  click 252 70
  echo "screenshot tactical_readying"
  menu_exit
} | e2e_run 0
drawn 250 OFFLINE
in_shot tactical_readying ' c250 READYING$' "the interceptor is not READYING"
[ "$(bytes 3410 2)" = "07 00" ] || fail "the interceptor's state is $(bytes 3410 2)"
[ "$(bytes 3414 2)" = "1e 00" ] || fail "the readying countdown is $(bytes 3414 2)"

# --- 6. The tactical computer at 10 %.
e2e_fresh_data
stage 6602 0a
{
  start_menu t
  echo "wait 1500"
  crew_page
  launch_page
  medical_page
  echo "screenshot tactical_damaged"
  menu_exit
} | e2e_run 0
not_drawn ASSIGNMENT
not_drawn 'FLIGHT STATUS :'
not_drawn 'MEDICAL OFFICER IS ON STATION'
png=$e2e_out/tactical_damaged.png
at=$(grep -obUa PLTE "$png" | head -1 | cut -d: -f1)
od -An -v -j$((at + 4)) -N765 -tu1 "$png" | tr -s ' ' '\n' | sed '/^$/d' |
  awk '{ if (NR % 3 != 1 && $1 != 0) bad = 1; if (NR % 3 == 1 && $1 > 0) lit = 1 } END { exit !(NR == 765 && !bad && lit) }' ||
  fail "the damaged computer's palette is not red monochrome"
echo "tactical_run: ok"
