#!/usr/bin/env bash
# TRADECOM headless on copies of the demo data, from start option A, at
# DIREVOHQ:
#  1. Buying one FRESH WATER changes only the finances (less its price, 36),
#     item 0 (+1), its market stock and cargo bay 1's free space (-1 each);
#     selling it back restores the record.
#  2. The category drop-down: PERSONNEL, whose recruit button is refused
#     ("No vacancies at that position": every engineer's place is taken).
#  3. Staged finances 0: "Insufficient funds for purchase", nothing changes.
#  4. Staged item 320 aboard (headquarters is legal): the box once, then one
#     violation, item 320 gone and two "DIREVO HQ" entries in the player log.
#  5. The information page for EARTH.
# Usage: tradecom_run.sh FRONTEND DEMO_DIR OUT_DIR GAMEFILE
source "$(dirname "$0")/../../../app/tests/e2e_lib.sh"
e2e_init tradecom_run "$1" "$2" "$3" "$4"
t=$work/transcript.txt
golden_file=$(dirname "$0")/tradecom_run.golden
cmd=$data/save/PLAYER0.CMD
bytes() { "$gamefile" "$cmd" "$1" "$2"; }
stage() { "$gamefile" "$cmd" set "$@" >/dev/null || fail "cannot stage $*"; }
# The texts drawn between the screenshot before NAME and NAME.
shot() { awk -v name="$1" '/^\[screenshot\] /{ if ($2 == name) { printf "%s", buf; exit } buf = ""; next } { buf = buf $0 "\n" }' "$t"; }
in_shot() { shot "$1" | grep -E "$2" >/dev/null || fail "$3"; }
# pair LABEL VALUE: the label and its value drawn on the same row.
pair() {
  local y
  y=$(grep -E "^\[text\] [0-9]+,[0-9]+ c[0-9]+ $1\$" "$t" | tail -1 | sed -E 's/^\[text\] [0-9]+,([0-9]+) .*/\1/')
  [ -n "$y" ] || fail "no \"$1\""
  grep -qE "^\[text\] [0-9]+,$y c[0-9]+ $2\$" "$t" || fail "\"$1\" does not show \"$2\""
}
# word FILE OFFSET: a 16-bit record word.
word() {
  local lo hi
  read -r lo hi <<<"$("$gamefile" "$1" "$2" 2)"
  echo $((16#$hi * 256 + 16#$lo))
}
# The record as the game reads it, byte by byte; changed_offsets OLD NEW.
record() { "$gamefile" "$1" 0 24324 | tr ' ' '\n'; }
changed_offsets() {
  record "$1" >"$work/old.txt"
  record "$2" >"$work/new.txt"
  [ "$(wc -l <"$work/new.txt")" = 24324 ] || fail "the game record cannot be read"
  paste "$work/old.txt" "$work/new.txt" | awk '$1 != $2 { print NR - 1 }' |
    grep -vxE '2427[01]|2432[0-3]' | tr '\n' ' ' || true
}
# Page spots along the bottom; the row buttons of row r.
trade_tab() { click 62 450; echo "wait 1500"; }
info_tab() { click 155 450; echo "wait 1500"; }
buy_row() { click 434 $((110 + 15 * $1 + 6)); }
sell_row() { click 482 $((110 + 15 * $1 + 6)); }
# The category drop-down under the button at (230, 40): bands of 24 rows.
category() {
  echo "move 300 50"
  echo "wait 800"
  echo "move 300 $((40 + $1 * 24 + 12))"
  echo "wait 300"
  click 300 $((40 + $1 * 24 + 12))
  echo "wait 500"
}
start() {
  start_menu A
  echo "wait 1800"
}

# --- 1. One FRESH WATER bought, then sold back.
mkdir -p "$work/before" "$work/bought"
cp "$data"/save/PLAYER0.CM? "$work/before/"
{
  start
  echo "move 100 113"  # FRESH WATER's row: its details
  echo "wait 300"
  echo "screenshot tradecom_trade"
  buy_row 0
  echo "screenshot tradecom_bought"
  menu_exit
} | e2e_run 0
in_shot tradecom_trade '^\[text\] 333,73 c7 KOLVARAN$' "the on-board column is not headed KOLVARAN"
in_shot tradecom_trade '^\[text\] [0-9]+,113 c250 36$' "FRESH WATER's price is not 36"
in_shot tradecom_trade ' c250 FINANCES: 75000$' "the finances are not shown"
in_shot tradecom_trade ' c250 Cargo Bay 1$' "FRESH WATER's details are not shown"
in_shot tradecom_bought '^\[text\] [0-9]+,113 c250 21$' "21 FRESH WATER are not shown aboard"
in_shot tradecom_bought ' c250 FINANCES: 74964$' "the finances did not drop by 36"
expect_golden_hash "$golden_file" tradecom_trade
expect_golden_hash "$golden_file" tradecom_bought
changed=$(changed_offsets "$work/before/PLAYER0.CMD" "$cmd")
for off in $changed; do
  case $off in 46 | 47 | 48 | 49 | 90 | 91 | 848 | 849 | 20999 | 21000) ;; *) fail "buying changed the record at $off" ;; esac
done
[ "$(bytes 46 4)" = "d4 24 01 00" ] || fail "the finances are $(bytes 46 4)"
[ "$(bytes 90 2)" = "15 00" ] || fail "item 0 is $(bytes 90 2)"
old_bay=$(word "$work/before/PLAYER0.CMD" 848)
new_bay=$(word "$cmd" 848)
[ $((old_bay - new_bay)) = 1 ] || fail "cargo bay 1 went from $old_bay to $new_bay"
old_stock=$(word "$work/before/PLAYER0.CMD" 20999)
new_stock=$(word "$cmd" 20999)
[ $((old_stock - new_stock)) = 1 ] || fail "the market stock went from $old_stock to $new_stock"
{
  start
  sell_row 0
  menu_exit
} | e2e_run 0
changed=$(changed_offsets "$work/before/PLAYER0.CMD" "$cmd")
[ -z "$changed" ] || fail "selling back left the record changed at: $changed"

# --- 2. PERSONNEL from the drop-down; a recruit refused.
e2e_fresh_data
{
  start
  echo "move 300 50"
  echo "wait 800"
  echo "screenshot tradecom_dropdown"
  category 6
  echo "move 100 113"
  echo "wait 300"
  echo "screenshot tradecom_personnel"
  buy_row 0
  menu_exit
} | e2e_run 0
in_shot tradecom_personnel '^\[text\] 340,73 c7 CURRENT$' "no CURRENT heading"
in_shot tradecom_personnel ' c7 PERSONNEL$' "no PERSONNEL heading"
in_shot tradecom_personnel ' c250 SYSTEM ENGINEER$' "no SYSTEM ENGINEER row"
in_shot tradecom_personnel ' c7 Base Fee:$' "no personnel details"
expect_transcript "c254 No vacancies at that position"
expect_golden_hash "$golden_file" tradecom_dropdown
expect_golden_hash "$golden_file" tradecom_personnel

# --- 3. No money.
e2e_fresh_data
stage 46 00000000
cp "$cmd" "$work/before/PLAYER0.CMD"
{
  start
  buy_row 0
  menu_exit
} | e2e_run 0
expect_transcript "c254 Insufficient funds for purchase"
changed=$(changed_offsets "$work/before/PLAYER0.CMD" "$cmd")
[ -z "$changed" ] || fail "a refused purchase changed the record at: $changed"

# --- 4. Contraband at headquarters.
e2e_fresh_data
stage 730 0100
entries=$(tr '\0' '\n' <"$data/save/player0.log" | grep -c 'DIREVO HQ' || true)
{
  start
  echo "screenshot tradecom_box"
  click 395 260  # OK
  echo "wait 500"
  echo "screenshot tradecom_after_box"
  menu_exit
} | e2e_run 0
[ "$(grep -c ' ILLEGAL ITEMS HAVE BEEN FOUND IN YOUR CARGO BAY$' "$t")" = 1 ] || fail "the box was not shown once"
in_shot tradecom_after_box ' c250 FRESH WATER$' "the trade page did not follow the box"
expect_golden_hash "$golden_file" tradecom_box
[ "$(bytes 80 2)" = "01 00" ] || fail "the violations are $(bytes 80 2)"
[ "$(bytes 730 2)" = "00 00" ] || fail "item 320 is $(bytes 730 2)"
log=$(tr '\0' '\n' <"$data/save/player0.log")
[ "$(grep -c 'DIREVO HQ' <<<"$log")" = $((entries + 2)) ] || fail "the player log has not two more DIREVO HQ entries"
grep -qx '    ILLEGAL ITEMS HAVE BEEN FOUND IN YOUR CARGO BAY' <<<"$log" || fail "no log entry of the items"
grep -qx '    A VIOLATION HAS BEEN ADDED TO YOUR RECORD' <<<"$log" || fail "no log entry of the violation"

# --- 5. The information page.
e2e_fresh_data
{
  start
  info_tab
  echo "screenshot tradecom_info"
  trade_tab
  echo "screenshot tradecom_trade_again"
  menu_exit
} | e2e_run 0
for p in "System:=SOL" "Species:=TERRAN" "Alliance:=DIREVO" "Location:=CORE" "Planets:=4" "Starstations:=2" \
  "Starbases:=3" "Planet:=EARTH" "Type:=Biological" "Weather:=Moderate" "Temperature:=Temperate" "Lifeforms:=95%" \
  "Minerals:=40%" "S/Station:=DIREVOHQ" "S/Base:=LUNABASE" "Tech Level:=9" "Class Level:=A1" "Infl\. Level:=0%" \
  "Sec\. Level:=Legal"; do
  pair "${p%%=*}" "${p#*=}"
done
in_shot tradecom_trade_again ' c250 FRESH WATER$' "the trade page did not come back"
expect_golden_hash "$golden_file" tradecom_info
echo "tradecom_run: ok"
