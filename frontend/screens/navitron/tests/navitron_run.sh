#!/usr/bin/env bash
# NAVITRON headless on copies of the demo data (player 0 docked at EARTH):
#  1. Option n: SOL's chart opens with "EARTH/SOL"; MARS is chosen, chosen
#     again (cleared), SIRIUS's chart opens over SOL's and its first planet
#     becomes the destination; a right click closes the chart; EXIT saves.
#  2. Item 331 aboard: a choice sets the second destination too.
#  3. Ship system 2 at 89: the warning lines, DENEB's chart scrambled under
#     the corruption banner, no choice on it.
#  4. System 2 at 14: the destroyed text under a red palette; a click ends
#     the program (code 0), since NAVITRON started alone hands back to none.
#  5. Option o (demo mode) and NAVITRON from the screen menu: no chart.
# The game's destination bytes (24196..24219) are checked after each run.
# Usage: navitron_run.sh FRONTEND DEMO_DIR OUT_DIR GAMEFILE
source "$(dirname "$0")/../../../app/tests/e2e_lib.sh"
e2e_init navitron_run "$1" "$2" "$3" "$4"
t=$work/transcript.txt
golden_file=$(dirname "$0")/navitron_run.golden
parts() { rm -f "$work"/part*.txt; awk -v dir="$work" 'BEGIN{n=0} /^\[screenshot\] /{n++; next} {print > (dir "/part" n ".txt")}' "$t"; }
has() { grep -qE "$2" "$work/part$1.txt" || fail "${3:-"part $1 lacks $2"}"; }
lacks() { [ ! -f "$work/part$1.txt" ] || ! grep -qE "$2" "$work/part$1.txt" || fail "part $1 has $2"; }
cmd=$data/save/PLAYER0.CMD
bytes() { "$gamefile" "$cmd" "$1" "$2"; }
stage() { "$gamefile" "$cmd" set "$@" >/dev/null || fail "cannot stage $*"; }
hex() { printf '%s' "$1" | od -An -tx1 | tr -s ' \n' ' ' | sed 's/^ //;s/ $//'; }
# A 12-byte place field holding TEXT.
field() {
  local out n
  out=$(hex "$1")
  n=$((12 - ${#1}))
  while [ "$n" -gt 0 ]; do out="${out:+$out }00"; n=$((n - 1)); done
  printf '%s' "$out"
}
# right_click / left_click X Y
right_click() { printf 'move %d %d\nwait 50\npress right\nwait 100\nrelease right\nwait 300\n' "$1" "$2"; }
# Planet k of a system's chart lies at map (40 + 80 k, 70 or 150), offset by (160, 120).
planet() { echo "$((200 + 80 * $1)) $(($1 % 2 ? 270 : 190))"; }
system_2=$((5984 + 2 * 51 + 6))  # ship system 2's integrity byte

# --- 1. Choosing, clearing, another system, closing.
{
  start_menu n
  echo "wait 1500"
  echo "screenshot navitron_entry"
  click $(planet 3)
  echo "screenshot navitron_mars"
  click $(planet 3)
  echo "screenshot navitron_cleared"
  click 420 60  # SIRIUS, outside the open chart
  click $(planet 0)
  echo "screenshot navitron_ixion"
  right_click 10 470
  echo "screenshot navitron_closed"
  menu_exit
} | e2e_run 0
parts
has 0 '^\[text\] 435,421 c252 EARTH/SOL$' "the current location is not EARTH/SOL"
has 0 '^\[text\] 435,439 c252 - - - - -$'
has 0 '^\[text\] 435,457 c252 - - - - -$'
has 1 '^\[text\] 435,457 c252 MARS/SOL$' "MARS was not chosen"
has 2 '^\[text\] 435,457 c252 - - - - -$' "a second click on MARS did not clear it"
has 3 '^\[text\] 435,457 c252 IXION/SIRIUS$' "SIRIUS's first planet was not chosen"
lacks 4 'c252'
expect_golden_hash "$golden_file" navitron_entry
expect_golden_hash "$golden_file" navitron_closed
[ "$(bytes 24184 12)" = "$(field EARTH)" ] || fail "location_code $(bytes 24184 12)"
[ "$(bytes 24196 24)" = "$(field IXION) $(field '')" ] || fail "destinations $(bytes 24196 24)"

# --- 2. Item 331 aboard: both texts follow, the second toggled on its own.
e2e_fresh_data
stage $((90 + 2 * 331)) 01 00
stage 24208 56 45 4e 55 53  # the second text already holds VENUS
{
  start_menu n
  echo "wait 1500"
  click $(planet 1)
  echo "screenshot navitron_two"
  menu_exit
} | e2e_run 0
[ "$(bytes 24196 24)" = "$(field VENUS) $(field '')" ] || fail "with item 331, VENUS chosen: $(bytes 24196 24)"
{
  start_menu n
  echo "wait 1500"
  click $(planet 3)
  menu_exit
} | e2e_run 0
[ "$(bytes 24196 24)" = "$(field MARS) $(field MARS)" ] || fail "with item 331 both MARS: $(bytes 24196 24)"

# --- 3. Damaged: warning, DENEB scrambled, no choice on a scrambled chart.
e2e_fresh_data
stage $system_2 59
{
  start_menu n
  echo "wait 1500"
  right_click 10 470
  click 300 140  # DENEB, inside the chart area: only while no chart is open
  echo "screenshot navitron_scrambled"
  click $(planet 0)
  echo "screenshot navitron_scrambled_click"
  menu_exit
} | e2e_run 0
parts
has 0 '^\[text\] 21,447 c251 WARNING:$' "no warning at integrity 89"
has 0 '^\[text\] 21,462 c251 THIS SYSTEM MAY MALFUNCTION$'
has 0 '^\[text\] 221,241 c251 \*\* NAVITRON DATA CORRUPTION \*\*$' "DENEB's chart was not scrambled"
lacks 1 'c252 [A-Z]+/DENEB'
expect_golden_hash "$golden_file" navitron_scrambled
[ "$(bytes 24196 12)" = "$(field '')" ] || fail "a scrambled chart set a destination"

# --- 4. Destroyed: red palette, any input leaves; started alone, that ends the program.
e2e_fresh_data
stage $system_2 0e
{
  start_menu n
  echo "wait 1500"
  echo "screenshot navitron_destroyed"
  click 320 240
} | e2e_run 0
parts
has 0 '^\[text\] 285,431 c251 NAVITRON COMPUTER IS DESTROYED$'
has 0 '^\[text\] 285,449 c251 AND CANNOT BE ACCESSED\.$'
lacks 0 'EARTH/SOL'
# Every colour of the shown palette is (grey, 0, 0), but the reserved white of entry 255.
png=$e2e_out/navitron_destroyed.png
at=$(grep -obUa PLTE "$png" | head -1 | cut -d: -f1)
od -An -v -j$((at + 4)) -N765 -tu1 "$png" | tr -s ' ' '\n' | sed '/^$/d' |
  awk '{ if (NR % 3 != 1 && $1 != 0) bad = 1; if (NR % 3 == 1 && $1 > 0) lit = 1 } END { exit !(NR == 765 && !bad && lit) }' ||
  fail "the destroyed screen's palette is not red monochrome"

# --- 5. Demo mode: NAVITRON from ROSTER's screen menu (its fourth item).
e2e_fresh_data
{
  start_menu o
  echo "wait 800"
  echo "move 585 10"
  echo "wait 600"
  # The item lights up under the pointer before it is pressed, as a hand does it.
  echo "move 585 70"
  echo "wait 300"
  click 585 70
  echo "wait 1500"
  click 60 60
  echo "screenshot navitron_demo"
  menu_exit
} | e2e_run 0
parts
has 0 '^\[text\] 285,439 c251 NAVITRON INOPERABLE IN DEMO$' "no demo text"
has 0 '^\[text\] 435,421 c252 EARTH/SOL$'
expect_golden_hash "$golden_file" navitron_demo  # the galaxy chart alone: no system chart opened
echo "navitron_run: ok"
