#!/usr/bin/env bash
# LOGISTIX headless on copies of the demo data, from start option l:
#  1. Power page: the totals of the demo game; six decreases of MEDIBAY
#     switch it off, then (a second run) one increase gives its least 10.
#  2. Cargo page: all 20 FRESH WATER jettisoned; its row turns grey and the
#     bay gets the room back.
#  3. Engineering page at ARES: ship system 13 at 40 % needing 2 of its
#     first part (item 87), one in the market at 1000; the station repairs it
#     to 70 % for 1300.
#  4. The same system at headquarters: no charge.
#  5. The logistics computer at 10 %: a red palette, and the power page still
#     works.
# Each run checks the player's record byte by byte: only the listed offsets,
# the saved previous screen (24270) and the checksum may change.
# Usage: logistix_run.sh FRONTEND DEMO_DIR OUT_DIR GAMEFILE
source "$(dirname "$0")/../../../app/tests/e2e_lib.sh"
e2e_init logistix_run "$1" "$2" "$3" "$4"
t=$work/transcript.txt
golden_file=$(dirname "$0")/logistix_run.golden
cmd=$data/save/PLAYER0.CMD
bytes() { "$gamefile" "$cmd" "$1" "$2"; }
stage() { "$gamefile" "$cmd" set "$@" >/dev/null || fail "cannot stage $*"; }
drawn() { grep -qE "^\[text\] [0-9-]+,[0-9-]+ c$1 $2\$" "$t" || fail "no \"$2\" in colour $1"; }
not_drawn() { ! grep -qE "^\[text\] [0-9-]+,[0-9-]+ c[0-9]+ $1\$" "$t" || fail "\"$1\" was drawn"; }
# The texts drawn between the screenshot before NAME and NAME.
shot() { awk -v name="$1" '/^\[screenshot\] /{ if ($2 == name) { printf "%s", buf; exit } buf = ""; next } { buf = buf $0 "\n" }' "$t"; }
in_shot() { shot "$1" | grep -E "$2" >/dev/null || fail "$3"; }
# The record as the game reads it, one byte a line.
record() { "$gamefile" "$1" 0 24324 | tr ' ' '\n'; }
keep_record() { record "$cmd" >"$work/before.txt"; }
# changed_only OFFSET...: the record differs from the kept one only there
# (besides the saved previous screen and the checksum).
changed_only() {
  record "$cmd" >"$work/after.txt"
  [ "$(wc -l <"$work/after.txt")" = 24324 ] || fail "the game record cannot be read"
  local off allowed=" 24270 24271 24320 24321 24322 24323 $* "
  for off in $(paste "$work/before.txt" "$work/after.txt" | awk '$1 != $2 { print NR - 1 }'); do
    case $allowed in *" $off "*) ;; *) fail "the game record changed at $off" ;; esac
  done
}

page() { click "$1" 450; echo "wait 1500"; }
engineering() { page 40; }
cargo() { page 108; }
power() { page 170; }
# MEDIBAY, the last consumer row (y 379): the slider's left part decreases,
# its right part increases.
medibay_down() { click 510 385; }
medibay_up() { click 570 385; }

# --- 1. Power page: six decreases of MEDIBAY.
keep_record
{
  start_menu l
  echo "wait 1500"
  echo "screenshot logistix_frame"
  power
  echo "screenshot logistix_power"
  for i in 1 2 3 4 5 6; do medibay_down; done
  echo "screenshot logistix_medibay_off"
  menu_exit
} | e2e_run 0
in_shot logistix_power '^\[text\] [0-9]+,99 c250  100$' "no nuclear reactor power of 100"
for row in "116 100" "133 100" "150 100" "167 200" "184 180" "201 77" "218 180"; do
  set -- $row
  in_shot logistix_power "^\[text\] [0-9]+,$1 c250  $2\$" "no $2 on the totals row at y $1"
done
in_shot logistix_power '^\[text\] [0-9]+,235 c251  20$' "the available units are not \" 20\" in red"
in_shot logistix_medibay_off '^\[text\] [0-9]+,381 c251 OFF$' "MEDIBAY is not OFF in red"
in_shot logistix_medibay_off '^\[text\] [0-9]+,235 c251  35$' "the available units are not \" 35\""
[ "$(bytes 846 2)" = "00 00" ] || fail "MEDIBAY's allocation is $(bytes 846 2)"
changed_only 846
expect_golden_hash "$golden_file" logistix_frame
expect_golden_hash "$golden_file" logistix_power
expect_golden_hash "$golden_file" logistix_medibay_off
# One increase from 0 gives the least allocation.
{
  start_menu l
  echo "wait 1500"
  power
  medibay_up
  echo "screenshot logistix_medibay_on"
  menu_exit
} | e2e_run 0
in_shot logistix_medibay_on '^\[text\] [0-9]+,381 c250  10$' "MEDIBAY is not 10 after one increase"
[ "$(bytes 846 2)" = "0a 00" ] || fail "MEDIBAY's allocation after one increase is $(bytes 846 2)"

# --- 2. Cargo page: all the FRESH WATER jettisoned.
e2e_fresh_data
keep_record
[ "$(bytes 90 2)" = "14 00" ] || fail "the demo game has $(bytes 90 2) FRESH WATER"
read -r lo hi <<<"$(bytes 848 2)"
free0=$((16#$hi * 256 + 16#$lo))
{
  start_menu l
  echo "wait 1500"
  cargo
  echo "screenshot logistix_cargo"
  click 100 81   # FRESH WATER
  click 598 306  # ALL
  echo "screenshot logistix_jettison"
  click 400 336  # OK
  echo "screenshot logistix_jettisoned"
  menu_exit
} | e2e_run 0
in_shot logistix_jettison '^\[text\] 340,276 c253 FRESH WATER  20$' "no jettison panel for FRESH WATER"
in_shot logistix_jettison '^\[text\] 536,301 c253 20$' "ALL did not choose 20"
in_shot logistix_jettisoned '^\[text\] 44,76 c248 FRESH WATER$' "FRESH WATER is not grey"
[ "$(bytes 90 2)" = "00 00" ] || fail "FRESH WATER aboard after the jettison: $(bytes 90 2)"
read -r lo hi <<<"$(bytes 848 2)"
[ $((16#$hi * 256 + 16#$lo)) = $((free0 + 20)) ] || fail "cargo bay 1 has $((16#$hi * 256 + 16#$lo)) free, not $((free0 + 20))"
changed_only 90 848 849
expect_golden_hash "$golden_file" logistix_cargo
expect_golden_hash "$golden_file" logistix_jettisoned

# --- 3. Engineering at ARES: the station repairs system 13.
# System 13's record is at 6647: state +4, integrity +6, part needs +30.
engineering_system_13() {
  engineering
  click 165 98  # DECK 2
  click 40 131  # system 13, the deck's second
}
e2e_fresh_data
stage 46 a0 86 01 00
stage 20989 41 52 45 53 00 00 00 00 00 00
stage 6651 02 00
stage 6653 28
stage 6678 02
stage 21173 01 00
stage 22067 e8 03 00 00
keep_record
{
  start_menu l
  echo "wait 1500"
  engineering_system_13
  echo "screenshot logistix_station"
  click 595 395  # the station's repair
  echo "screenshot logistix_repaired"
  menu_exit
} | e2e_run 0
in_shot logistix_station '^\[text\] 350,391 c247 REPAIR TO 70% TIME:$' "no repair time line"
in_shot logistix_station '^\[text\] [0-9]+,391 c250 0\.60 HRS$' "the repair time is not 0.60 HRS"
in_shot logistix_station '^\[text\] 350,403 c247 REPAIR TO 70% COST:$' "no repair cost line"
in_shot logistix_station '^\[text\] [0-9]+,403 c250 1300$' "the repair cost is not 1300"
in_shot logistix_repaired 'c250 FINANCES: 98700$' "the finances are not 98700 after the repair"
[ "$(bytes 46 4)" = "8c 81 01 00" ] || fail "finances after the repair: $(bytes 46 4)"
[ "$(bytes 6653 1)" = 46 ] || fail "integrity after the repair: $(bytes 6653 1)"
[ "$(bytes 6651 2)" = "02 00" ] || fail "state after the repair: $(bytes 6651 2)"
[ "$(bytes 6678 1)" = 01 ] || fail "the part's need after the repair: $(bytes 6678 1)"
[ "$(bytes 21173 2)" = "00 00" ] || fail "the market's stock after the repair: $(bytes 21173 2)"
[ "$(bytes 24266 2)" = "12 00" ] || fail "word 24266 after the repair: $(bytes 24266 2)"
changed_only 46 47 48 49 6653 6678 21173 24266
expect_golden_hash "$golden_file" logistix_station
expect_golden_hash "$golden_file" logistix_repaired

# --- 4. At headquarters the repair is free.
e2e_fresh_data
stage 6651 02 00
stage 6653 28
stage 6678 02
stage 21173 01 00
{
  start_menu l
  echo "wait 1500"
  engineering_system_13
  echo "screenshot logistix_headquarters"
  menu_exit
} | e2e_run 0
in_shot logistix_headquarters ' c252 NO CHARGE FOR REPAIRS AT DIREVOHQ$' "no free repair at headquarters"
! shot logistix_headquarters | grep -q 'COST:$' || fail "a cost was shown at headquarters"
expect_golden_hash "$golden_file" logistix_headquarters

# --- 5. The logistics computer at 10 %.
e2e_fresh_data
stage 7571 0a
{
  start_menu l
  echo "wait 1500"
  power
  medibay_down
  echo "screenshot logistix_damaged"
  menu_exit
} | e2e_run 0
in_shot logistix_damaged '^\[text\] [0-9]+,381 c250  14$' "the damaged computer's power page does not work"
[ "$(bytes 846 2)" = "0e 00" ] || fail "MEDIBAY's allocation with the damaged computer is $(bytes 846 2)"
png=$e2e_out/logistix_damaged.png
at=$(grep -obUa PLTE "$png" | head -1 | cut -d: -f1)
od -An -v -j$((at + 4)) -N765 -tu1 "$png" | tr -s ' ' '\n' | sed '/^$/d' |
  awk '{ if (NR % 3 != 1 && $1 != 0) bad = 1; if (NR % 3 == 1 && $1 > 0) lit = 1 } END { exit !(NR == 765 && !bad && lit) }' ||
  fail "the damaged computer's palette is not red monochrome"
echo "logistix_run: ok"
