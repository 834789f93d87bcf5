#!/usr/bin/env bash
# Opens ROSTER headless on a copy of the demo data (its player 0, "CMDR
# NONAME" docked at headquarters, starts there), switches pages through the
# category drop-down, pages the guests and leaves through the screen menu.
# The printed texts are checked page by page; the screenshots stay in OUT_DIR.
# Usage: roster_run.sh FRONTEND DEMO_DIR OUT_DIR GAMEFILE
source "$(dirname "$0")/../../../app/tests/e2e_lib.sh"
e2e_init roster_run "$1" "$2" "$3" "$4"
# The category button is at (183, 26), its drop-down bands 21 rows high:
# COMMAND at y 47..67, GUESTS at y 173..193. The guests' next arrow is at (80, 83).
{
  start_menu
  echo "screenshot roster_page0"
  echo "move 250 35"
  echo "wait 300"
  click 250 58
  echo "screenshot roster_command"
  echo "move 250 35"
  echo "wait 300"
  click 250 182
  echo "screenshot roster_guests"
  click 90 96
  echo "screenshot roster_guests2"
  menu_exit
} | e2e_run 0
t=$work/transcript.txt
# The transcript cut at the screenshots: part N holds what was printed before the Nth.
awk -v dir="$work" 'BEGIN{n=0} /^\[screenshot\] /{n++; next} {print > (dir "/part" n ".txt")}' "$t"
for shot in roster_page0 roster_command roster_guests roster_guests2; do
  expect_transcript "[screenshot] $shot"
  [ -s "$e2e_out/$shot.png" ] || fail "$shot.png was not written"
done
has() { grep -qE "$2" "$work/part$1.txt" || fail "${3:-"part $1 lacks $2"}"; }
lacks() { ! grep -qE "$2" "$work/part$1.txt" || fail "part $1 has $2"; }
# Page 0: the flight status right-aligned at x 320 on the FLIGHT STATUS row (y 325).
has 0 '^\[text\] [0-9]+,326 c250 DOCKED AT DIREVOHQ$' "page 0 does not show DOCKED AT DIREVOHQ"
has 0 '^\[text\] 26,118 c250 AGE$'
has 0 '^\[text\] 344,436 c250 TOTAL ON BOARD$'
# The command page: the commander's rank and name on the first row, no fatigue or rating.
has 1 '^\[text\] 50,133 c8 COMMANDER$'
has 1 '^\[text\] 190,133 c10 CMDR NONAME$' "the command page does not show the commander's name"
has 1 '^\[text\] [0-9]+,133 c10 N/A$'
lacks 1 'DOCKED AT'
# The guests page: its headings and 20 rows of 5 cells; the next arrow redraws 20 more.
has 2 '^\[text\] 100,84 c7 NAME$'
[ "$(grep -c '^\[text\] .* c7 VACANT$' "$work/part2.txt")" = 20 ] || fail "the guests page has not 20 rows"
[ "$(grep -c '^\[text\] .* c7 VACANT$' "$work/part3.txt")" = 20 ] || fail "the next arrow did not redraw 20 rows"
lacks 3 'c7 NAME$'
echo "roster_run: ok"
