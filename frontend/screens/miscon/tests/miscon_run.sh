#!/usr/bin/env bash
# MISCON headless on a copy of the demo data (player 0 has no scenario yet):
#  1. Option m: the list of the four demo scenarios; BORDER PATROL is chosen
#     and accepted, ROSTER follows at DIREVOHQ and EXIT saves the game: the
#     scenario word, the word after it, game_mode and funds are checked.
#  2. Option m again: the game has its scenario, so its description shows.
#  3. A fresh game, option x (debug) and MISCON from ROSTER's screen menu: the
#     "%02d" titles, the loose scenario 3 and its "[QA]" page.
#  4. Twenty more loose scenarios: the list pages forward and back.
# Usage: miscon_run.sh FRONTEND DEMO_DIR OUT_DIR GAMEFILE
source "$(dirname "$0")/../../../app/tests/e2e_lib.sh"
e2e_init miscon_run "$1" "$2" "$3" "$4"
t=$work/transcript.txt
# Part N of the transcript: what was printed before the Nth screenshot.
parts() { rm -f "$work"/part*.txt; awk -v dir="$work" 'BEGIN{n=0} /^\[screenshot\] /{n++; next} {print > (dir "/part" n ".txt")}' "$t"; }
has() { grep -qE "$2" "$work/part$1.txt" || fail "${3:-"part $1 lacks $2"}"; }
lacks() { ! grep -qE "$2" "$work/part$1.txt" || fail "part $1 has $2"; }
bytes() { "$gamefile" "$data/save/PLAYER0.CMD" "$1" "$2"; }
# Rows of the list: entry i (from the first shown) at y 80 + 17 i.
row() { echo $((80 + 17 * $1 + 6)); }

# --- 1. Choose, accept, ROSTER.
[ "$(bytes 19735 2)" = "e7 03" ] || fail "the demo game already has a scenario"
{
  start_menu m
  echo "wait 1500"
  echo "screenshot miscon_list"
  click 100 "$(row 1)"
  echo "wait 500"
  echo "screenshot miscon_chosen"
  click 84 452
  echo "wait 1000"
  echo "screenshot miscon_roster"
  menu_exit
} | e2e_run 0
parts
has 0 '^\[text\] 45,81 c250 FREE FLIGHT$' "the list does not show FREE FLIGHT"
has 0 '^\[text\] 45,98 c250 BORDER PATROL$'
has 0 '^\[text\] 45,115 c250 DEEP SURVEY$' "the record-form scenario has no title"
has 0 '^\[text\] 45,132 c250 SILENT STATION \(FIELD ISSUE\)$' "the loose scenario 3 does not hide the library's"
has 0 '^\[text\] [0-9]+,98 c250 2\.$'
lacks 0 'More Scenarios'
has 1 '^\[text\] 40,81 c250 BORDER PATROL$' "no description after the choice"
has 1 '^\[text\] 40,109 c250 Pirate raiders strike'
has 2 'c250 DOCKED AT DIREVOHQ$' "ROSTER does not show DIREVOHQ"
[ "$(bytes 19735 4)" = "01 00 00 00" ] || fail "scenario words $(bytes 19735 4)"
[ "$(game_field 0 game_mode)" = 1 ] || fail "game_mode $(game_field 0 game_mode)"
# Funds (46) of one salary (50).
[ "$(bytes 46 4)" = "$(bytes 50 4)" ] || fail "funds $(bytes 46 4), salary $(bytes 50 4)"

# --- 2. The game has its scenario: the description, no list.
{
  start_menu m
  echo "wait 1500"
  echo "screenshot miscon_mode0"
  menu_exit
} | e2e_run 0
parts
has 0 '^\[text\] 40,81 c250 BORDER PATROL$' "mode 0 does not show the scenario's description"
lacks 0 'FREE FLIGHT'

# --- 3. Debug mode on a fresh game: numbered titles and the test page.
e2e_fresh_data
{
  start_menu x
  echo "wait 800"
  echo "move 585 10"
  echo "wait 600"
  # The item lights up under the pointer before it is pressed, as a hand does it.
  echo "move 585 90"
  echo "wait 300"
  click 585 90
  echo "wait 1500"
  echo "screenshot miscon_debug"
  click 100 "$(row 3)"
  echo "wait 500"
  click 104 414
  echo "wait 500"
  echo "screenshot miscon_qa"
  click 104 414
  echo "wait 500"
  click 84 452
  echo "wait 1000"
  menu_exit
} | e2e_run 0
parts
has 0 '^\[text\] 45,81 c250 00 FREE FLIGHT$' "debug titles are not numbered"
has 0 '^\[text\] 45,132 c250 03 SILENT STATION \(FIELD ISSUE\)$'
has 1 '^\[text\] 100,411 c250 \[QA\]$' "no [QA] button"
has 1 '^\[text\] 40,81 c250 TEST NOTES$' "the [QA] page is not shown"
has 1 '^\[text\] 400,411 c250 CHANGE SCENARIO$'
[ "$(bytes 19735 2)" = "03 00" ] || fail "scenario $(bytes 19735 2) after choosing the loose scenario 3"

# --- 4. Twenty more loose scenarios: 24 in all, the list pages forward and back.
e2e_fresh_data
for n in $(seq 4 23); do
  printf '[scenario]\r\nEXTRA %02d\r\n[description]\r\nMORE\r\n' "$n" >"$data/SCRIPTS/ORRK$(printf %02d "$n")00.DES"
done
{
  start_menu m
  echo "wait 1500"
  echo "screenshot miscon_page1"
  click 320 "$(row 15)"
  echo "wait 500"
  echo "screenshot miscon_page2"
  click 320 68
  echo "wait 500"
  echo "screenshot miscon_page1_again"
  click 100 "$(row 0)"
  click 84 452
  echo "wait 1000"
  menu_exit
} | e2e_run 0
parts
has 0 '^\[text\] 45,319 c250 EXTRA 14$'
has 0 '^\[text\] [0-9]+,336 c254 <More Scenarios>$' "no forward button under the first page"
lacks 0 'EXTRA 15'
has 1 '^\[text\] [0-9]+,64 c254 <More Scenarios>$' "no back button on the second page"
has 1 '^\[text\] 45,81 c250 EXTRA 15$' "the second page does not start at entry 16"
has 1 '^\[text\] [0-9]+,81 c250 16\.$'
has 1 '^\[text\] 45,217 c250 EXTRA 23$'
lacks 1 'EXTRA 14$'
has 2 '^\[text\] 45,81 c250 FREE FLIGHT$' "back did not return to the first page"
[ "$(bytes 19735 2)" = "00 00" ] || fail "scenario $(bytes 19735 2) after choosing free flight"
[ "$(game_field 0 game_mode)" = 0 ] || fail "free flight game_mode $(game_field 0 game_mode)"
echo "miscon_run: ok"
