#!/usr/bin/env bash
# COMMLINK headless on copies of the demo data:
#  1. Option i with an empty answer: the log page with the commissioning
#     entry, the status page, clear log with NO (file unchanged) and YES (a
#     day header and the blank entry are left); a "c" target clears it at
#     once and the screen menu still leads out.
#  2. A long log opens on its last page; the arrows page back and forth.
#  3. A log of 32768 bytes asks whether to delete it (YES empties it); one of
#     32767 bytes is shown.
#  4. The letters asked for through the start menu (i and a target): A, F,
#     D, K (also in game mode 21), M, T8, T0, R with 2 and with 3
#     replacements: header, subject, exit code, settings word 13, the game's
#     fields and the log's last entries; R goes on to the launch sequence.
#  5. The COMMLINK computer (ship system 4) at 14 %: the two malfunction
#     lines, no controls, a red picture; a letter is still shown.
# Usage: commlink_run.sh FRONTEND DEMO_DIR OUT_DIR GAMEFILE
source "$(dirname "$0")/../../../app/tests/e2e_lib.sh"
e2e_init commlink_run "$1" "$2" "$3" "$4"
t=$work/transcript.txt
golden_file=$(dirname "$0")/commlink_run.golden
cmd=$data/save/PLAYER0.CMD
log=$data/save/player0.log
stage() { "$gamefile" "$cmd" set "$@" >/dev/null || fail "cannot stage $*"; }
# A record word of the game, as "lo hi" hexadecimal bytes.
bytes() { "$gamefile" "$cmd" "$1" "$2"; }
# The log's records, one a line.
log_lines() { tr '\0' '\n' <"$log"; }
drawn() { grep -qE "^\[text\] $1 c$2 $3\$" "$t" || fail "no \"$3\" at $1 in colour $2"; }
not_drawn() { ! grep -qE "^\[text\] [0-9-]+,[0-9-]+ c[0-9]+ $1\$" "$t" || fail "\"$1\" was drawn"; }
shot() { awk -v name="$1" '/^\[screenshot\] /{ if ($2 == name) { printf "%s", buf; exit } buf = ""; next } { buf = buf $0 "\n" }' "$t"; }
in_shot() { shot "$1" | grep -E "$2" >/dev/null || fail "$3"; }
# Option i with a target (empty: the log).
commlink() { printf 'type i\nkey Enter\nwait 20\n%skey Enter\nwait 20\nkey Enter\nwait 2500\n' "${1:+type $1
}"; }
buttons() { click "$1" 450; echo "wait 1500"; }
log_button() { buttons 40; }
status_button() { buttons 108; }
clear_button() { buttons 170; }
continue_spot() { click 100 450; echo "wait 1500"; }
header='\[04/04/3000\]'

# --- 1. The log, the status page and clearing.
cp "$log" "$work/log.before"
{
  commlink ""
  echo "screenshot commlink_log"
  status_button
  echo "screenshot commlink_status"
  clear_button
  echo "screenshot commlink_clear"
  click 430 196  # NO
  echo "wait 1500"
  echo "screenshot commlink_kept"
  clear_button
  click 400 196  # YES
  echo "wait 1500"
  echo "screenshot commlink_cleared"
  menu_exit
} | e2e_run 0
in_shot commlink_log "^\[text\] 45,81 c250 $header\$" "no day header at (45, 80)"
in_shot commlink_log '^\[text\] 45,[0-9]+ c250     KOLVARAN COMMISSIONED$' "no commissioning entry"
in_shot commlink_status '^\[text\] [0-9]+,[0-9]+ c250 DOCKED AT DIREVOHQ$' "no statistics panel"
in_shot commlink_status '^\[text\] 344,[0-9]+ c250 AWARD FOR GALLANTRY$' "no medals panel"
shot commlink_status | grep -q 'CREW STATISTICS' && fail "the status page shows the crew panel"
in_shot commlink_clear '^\[text\] 240,191 c250 Delete Commlink log\?$' "no clear question"
in_shot commlink_kept '^\[text\] 45,[0-9]+ c250     KOLVARAN COMMISSIONED$' "NO did not show the log again"
shot commlink_cleared | grep -q 'KOLVARAN COMMISSIONED' && fail "the cleared log still shows the old entry"
[ "$(log_lines | tr '\n' '|')" = "[04/04/3000]| |" ] || fail "cleared log: $(log_lines | tr '\n' '|')"
expect_golden_hash "$golden_file" commlink_log
expect_golden_hash "$golden_file" commlink_status
expect_golden_hash "$golden_file" commlink_clear
expect_golden_hash "$golden_file" commlink_cleared

# NO leaves the file as it was.
e2e_fresh_data
{
  commlink ""
  clear_button
  click 430 196
  echo "wait 1000"
  menu_exit
} | e2e_run 0
cmp -s "$log" "$work/log.before" || fail "NO changed the log"

# A "c" target clears the log at once and leaves the menu usable.
e2e_fresh_data
{
  commlink c
  echo "screenshot commlink_c"
  menu_exit
} | e2e_run 0
in_shot commlink_c "^\[text\] 45,81 c250 $header\$" "c: no day header"
[ "$(log_lines | tr '\n' '|')" = "[04/04/3000]| |" ] || fail "log after c: $(log_lines | tr '\n' '|')"

# --- 2. A long log: 60 entries, opened on the last page (48..59).
e2e_fresh_data
for i in $(seq -w 1 60); do printf 'ENTRY %s\0' "$i"; done >"$log"
{
  commlink ""
  echo "screenshot commlink_last_page"
  click 33 86  # previous
  echo "wait 800"
  echo "screenshot commlink_middle_page"
  click 33 106  # next
  echo "wait 800"
  echo "screenshot commlink_back_to_last"
  menu_exit
} | e2e_run 0
in_shot commlink_last_page '^\[text\] 45,81 c250 ENTRY 49$' "the last page does not start at entry 49"
in_shot commlink_middle_page '^\[text\] 45,81 c250 ENTRY 25$' "previous did not go to entry 25"
in_shot commlink_middle_page '^\[text\] 45,[0-9]+ c250 ENTRY 48$' "the middle page does not end at entry 48"
in_shot commlink_back_to_last '^\[text\] 45,81 c250 ENTRY 49$' "next did not go back to entry 49"
expect_golden_hash "$golden_file" commlink_last_page
expect_golden_hash "$golden_file" commlink_middle_page

# --- 3. The size question: 256 records of 128 bytes; then one byte less.
record127=$(head -c 127 /dev/zero | tr '\0' 'x')
e2e_fresh_data
for i in $(seq 256); do printf '%s\0' "$record127"; done >"$log"
[ "$(stat -c %s "$log")" = 32768 ] || fail "the staged log is $(stat -c %s "$log") bytes"
{
  commlink ""
  echo "screenshot commlink_large"
  click 290 216  # YES
  echo "wait 1500"
  menu_exit
} | e2e_run 0
in_shot commlink_large '^\[text\] [0-9]+,191 c250 WARNING: Log file is getting large\. Delete it\?$' "no size question"
expect_golden_hash "$golden_file" commlink_large
[ "$(log_lines | tr '\n' '|')" = "[04/04/3000]| |" ] || fail "log after YES: $(log_lines | tr '\n' '|')"
e2e_fresh_data
{
  for i in $(seq 255); do printf '%s\0' "$record127"; done
  printf '%s\0' "${record127:1}"
} >"$log"
[ "$(stat -c %s "$log")" = 32767 ] || fail "the staged log is $(stat -c %s "$log") bytes"
{
  commlink ""
  menu_exit
} | e2e_run 0
grep -q 'WARNING: Log file' "$t" && fail "a log of 32767 bytes asked the size question"
grep -qE "^\[text\] 45,[0-9]+ c250 (    )?x+\$" "$t" || fail "the log of 32767 bytes is not shown"

# --- 4. The letters.
# letter TARGET CODE: the letter for the target, left through the continue spot.
letter() {
  {
    commlink "$1"
    echo "screenshot letter_$1"
    continue_spot
    [ "$1" = r ] && printf 'move 160 200\nwait 400\nmove 160 210\nwait 400\n' && click 160 200
    echo "wait 500"
  } | e2e_run "$2" ORR_TRACE_MEDIA=1
  in_shot "letter_$1" '^\[text\] 100,91 c250 Date/Time:$' "$1: no date line"
  in_shot "letter_$1" '^\[text\] 220,106 c250 GALactic COMmand$' "$1: no sender"
  in_shot "letter_$1" '^\[text\] 100,121 c250 To:$' "$1: no addressee"
}
field() { "$gamefile" "$cmd" | sed -n "s/^$1=//p"; }
last_log() { log_lines | tail -n 3 | head -n 2 | sed 's/^    [0-9][0-9]:[0-9][0-9] - //; s/^    //' | tr '\n' '|'; }
# expect_letter SUBJECT_Y SUBJECT TO CAREER WORD13 LOG
expect_letter() {
  local name=$1
  in_shot "letter_$name" "^\[text\] 220,$(($2 + 1)) c250 $3\$" "$name: subject \"$3\" missing"
  in_shot "letter_$name" "^\[text\] 220,121 c250 $4\$" "$name: addressee \"$4\" missing"
  [ "$(field career_status)" = "$5" ] || fail "$name: career_status $(field career_status), expected $5"
  [ "$(setup_word 13)" = "$6" ] || fail "$name: word 13 is $(setup_word 13), expected $6"
  [ "$(last_log)" = "$7" ] || fail "$name: the log ends with $(last_log), expected $7"
}
commander='COMMANDER CMDR NONAME'

e2e_fresh_data
letter a 0
expect_letter a 150 RETIREMENT "$commander" 3 99 'DIREVO HQ|RETIREMENT|'
in_shot letter_a '^\[text\] 100,136 c250 Last Location:$' "a: no location line"
in_shot letter_a '^\[text\] 100,301 c250 Good luck\.$' "a: no last line"
expect_golden_hash "$golden_file" letter_a

e2e_fresh_data
letter f 0
expect_letter f 150 FAILURE "$commander" 3 99 'DIREVO HQ|FAILURE|'
in_shot letter_f "^\[text\] 100,301 c250 In short,  you're fired\.\$" "f: no last line"

e2e_fresh_data
letter d 0
expect_letter d 135 'DESTROYED KOLVARAN' Requisitions 2 99 'DIREVO HQ|KOLVARAN DESTROYED|'
in_shot letter_d '^\[text\] 100,166 c250 Intel reports that GCV  GCV-NONAME has been$' "d: no ship name"
grep -q 'Last Location:' "$t" && fail "d: a location line for Requisitions"

e2e_fresh_data
letter k 0
expect_letter k 135 'COMMANDER KILLED IN ACTION' 'Officer Training Academy' 2 99 'DIREVO HQ|COMMANDER KILLED IN ACTION|'

e2e_fresh_data
stage 32 1500  # game mode 21
letter k 0
expect_letter k 135 'Collateral Loss' 'Xtreme Carnage Central' 2 99 'XTREME CARNAGE CENTRAL|GAME OVER|'
expect_golden_hash "$golden_file" letter_k

e2e_fresh_data
stage 80 0300  # 3 violations
letter m 0
expect_letter m 165 'COURTMARTIAL HEARING' "$commander" 0 0 'DIREVO HQ|COURTMARTIALED|'
in_shot letter_m '^\[text\] 220,151 c250 3$' "m: no violations count"
in_shot letter_m '^\[text\] 100,316 c250 You have seven Earth days to comply with this order\.$' "m: no last line"

e2e_fresh_data
stage 20 0100  # court-martialled
letter t8 0
expect_letter t8 165 'COURTMARTIAL RESULTS' "$commander" 5 99 'DIREVO HQ|FOUND GUILTY|'

e2e_fresh_data
stage 20 0100
letter t0 0
expect_letter t0 165 'COURTMARTIAL RESULTS' "$commander" 0 0 'DIREVO HQ|FOUND INNOCENT|'
in_shot letter_t0 '^\[text\] 100,316 c250 Good Luck, COMMANDER\.$' "t0: no last line"
[ "$(bytes 80 2)" = "00 00" ] || fail "t0: violations $(bytes 80 2)"

e2e_fresh_data
stage 19727 0200
letter r 0
expect_letter r 150 'REPLACEMENT KOLVARAN' "$commander" 0 0 'DIREVO HQ|KOLVARAN REPLACED|'
in_shot letter_r '^\[text\] 100,226 c250 The following were evacuated or elsewhere in the galaxy:$' "r: no survivor list"
in_shot letter_r '^\[text\] 270,246 c250 8 Pilots$' "r: no pilots"
in_shot letter_r '^\[text\] 460,366 c250 4 Mining Drones$' "r: no drones"
[ "$(bytes 19727 2)" = "03 00" ] || fail "r: replacement counter $(bytes 19727 2)"
grep -q '^\[movie\] bay20.smk$' "$t" || fail "r: no launch sequence after the letter"
[ -z "$(field location_name)" ] || fail "r: location_name after the launch: $(field location_name)"
[ "$(setup_word 15)" = 1 ] || fail "r: word 15 after the launch: $(setup_word 15)"
expect_golden_hash "$golden_file" letter_r

e2e_fresh_data
stage 19727 0300
letter r 0
expect_letter r 150 FAILURE "$commander" 3 99 'DIREVO HQ|FAILURE|'
[ "$(bytes 19727 2)" = "03 00" ] || fail "r: replacement counter $(bytes 19727 2)"
grep -q '^\[movie\] bay20.smk$' "$t" && fail "r: a dismissed commander launched"
[ "$(field location_name)" = DIREVOHQ ] || fail "r: location_name of the dismissed commander: $(field location_name)"

# --- 5. The COMMLINK computer at 14 %: ship system 4's integrity byte.
e2e_fresh_data
stage $((5984 + 4 * 51 + 6)) 0e
{
  commlink ""
  echo "screenshot commlink_broken"
  status_button
  clear_button
  menu_exit
} | e2e_run 0
drawn 50,107 251 'The COMMLINK computer is malfunctioning'
drawn 50,122 251 'and cannot be accessed\.'
not_drawn 'STATISTICS'
not_drawn 'Delete Commlink log\?'
not_drawn '    KOLVARAN COMMISSIONED'
# Every colour but the reserved white (entry 255, which the palette code
# keeps) is (grey, 0, 0): the PNG's palette chunk.
png=$e2e_out/commlink_broken.png
plte=$(grep -obUa PLTE "$png" | head -n 1 | cut -d: -f1)
[ -n "$plte" ] || fail "the broken screen's picture has no palette"
plte_size=$(od -An -tu1 -j$((plte - 4)) -N4 "$png" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }')
od -An -v -tu1 -j$((plte + 4)) -N"$plte_size" "$png" | tr -s ' \n' '\n' | grep -v '^$' |
  awk 'NR <= 765 && NR % 3 != 1 && $1 != 0 { bad = 1 } NR % 3 == 1 && $1 > 0 { red = 1 } END { exit bad || !red }' ||
  fail "the broken screen's palette is not red monochrome"
expect_golden_hash "$golden_file" commlink_broken
e2e_fresh_data
stage $((5984 + 4 * 51 + 6)) 0e
letter m 0
expect_letter m 165 'COURTMARTIAL HEARING' "$commander" 0 0 'DIREVO HQ|COURTMARTIALED|'
echo "commlink_run: ok"
