#!/usr/bin/env bash
# Opens ROSTER headless on a copy of the demo data (its player 0, "CMDR
# NONAME" docked at headquarters, starts there), switches pages through the
# category drop-down, pages the guests and leaves through the screen menu.
# The printed texts are checked page by page; the screenshots stay in OUT_DIR.
# Usage: roster_run.sh FRONTEND DEMO_DIR OUT_DIR
set -euo pipefail
frontend=$1
demo=$2
out=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
rm -f "$out"/roster_*.png
cp -r "$demo" "$work/data"
# The category button is at (183, 26), its drop-down bands 21 rows high:
# COMMAND at y 47..67, GUESTS at y 173..193. The guests' next arrow is at (80, 83).
cat >"$work/script.txt" <<'SCRIPT'
key Enter
wait 20
key Enter
wait 300
screenshot roster_page0
move 250 35
wait 300
press left 250 58
wait 100
release left
wait 300
screenshot roster_command
move 250 35
wait 300
press left 250 182
wait 100
release left
wait 300
screenshot roster_guests
press left 90 96
wait 100
release left
wait 300
screenshot roster_guests2
move 580 10
wait 600
press left 580 10
wait 100
release left
wait 600
SCRIPT
cd "$work/data"
code=0
ORR_DRIVE_D=$PWD ORR_BACKEND=headless ORR_SCRIPT=../script.txt ORR_SHOTS="$out" ORR_TRANSCRIPT=../t.txt \
  ORR_TRACE_TEXT=1 "$frontend" >../out.txt 2>../err.txt || code=$?
fail() { echo "roster_run: $*"; cat ../err.txt; exit 1; }
[ "$code" = 0 ] || fail "exit code $code"
# The transcript cut at the screenshots: part N holds what was printed before the Nth.
awk -v dir=.. 'BEGIN{n=0} /^\[screenshot\] /{n++; next} {print > (dir "/part" n ".txt")}' ../t.txt
for shot in roster_page0 roster_command roster_guests roster_guests2; do
  grep -qx "\[screenshot\] $shot" ../t.txt || fail "no screenshot $shot"
  [ -s "$out/$shot.png" ] || fail "$shot.png was not written"
done
has() { grep -qE "$2" "../part$1.txt" || fail "${3:-"part $1 lacks $2"}"; }
lacks() { ! grep -qE "$2" "../part$1.txt" || fail "part $1 has $2"; }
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
[ "$(grep -c '^\[text\] .* c7 VACANT$' ../part2.txt)" = 20 ] || fail "the guests page has not 20 rows"
[ "$(grep -c '^\[text\] .* c7 VACANT$' ../part3.txt)" = 20 ] || fail "the next arrow did not redraw 20 rows"
lacks 3 'c7 NAME$'
echo "roster_run: ok"
