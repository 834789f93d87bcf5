#!/usr/bin/env bash
# The front-end from start to end, headless on one copy of the demo data:
#  1. CONFIG alone (option g): one setting changed and accepted; the program
#     ends, "SETUP.CFG" holds exactly the expected words and the player's
#     files are the same bytes as before.
#  2. Without player 0: the player selection opens, a new commander is made
#     in slot 0 (with a ship name that fills its field), MISCON's choice,
#     ROSTER and the launch follow; the files hold the names and the scenario.
#  3. Option r: ROSTER shows that commander; its pages match their golden
#     screenshots.
#  4. The save-game screen (option 1) saves into slot 0 with an empty name, the
#     restore screen (option 2) brings it back, and the new-game screen
#     (option 3) deletes the current player: nothing is saved at the end.
# Screenshots stay in OUT_DIR/frontend_e2e.
# Usage: frontend_e2e.sh FRONTEND DEMO_DIR OUT_DIR GAMEFILE
source "$(dirname "$0")/e2e_lib.sh"
e2e_init frontend_e2e "$1" "$2" "$3" "$4"
save=$data/save

e2e_golden=$(dirname "$0")/frontend_e2e.golden

# --- 1. CONFIG: row 11 (Background Stars Density, word 23) goes from Low to Medium.
cp "$save/PLAYER0.CMD" "$work/before.cmd"
cp "$save/PLAYER0.CML" "$work/before.cml"
{
  start_menu g
  echo "wait 3000"
  echo "screenshot config"
  click 318 $((80 + 18 * 11 + 7))
  click 60 452
} | e2e_run 0
grep -q "^Please select option: (or just press \[enter\])" "$work/transcript.txt" || fail "no start menu"
grep -q "^Please select video mode:" "$work/transcript.txt" || fail "no video prompt"
expect_shown "Background Stars Density:"
# The demo's words with word 23 = 1, written by hand.
printf "$(words 0 140 5 0 0 0 0 1 1 0 0 1 1 0 1 0 0 1 3 3 0 0 1 1 1 1 2 0 0 1 0 3 1)" >"$work/expected.cfg"
cmp -s "$work/expected.cfg" "$data/SETUP.CFG" || { od -An -td2 "$data/SETUP.CFG"; fail "SETUP.CFG after CONFIG"; }
# The game is saved again at the end: the same record but for the previous
# screen at 24270 (CONFIG alone hands back 99) and the checksum; the same
# lists, with the event list in reverse order, as every reload leaves it.
record() { "$gamefile" "$1" "$2" "$3"; }
[ "$(record "$work/before.cmd" 0 24270)" = "$(record "$save/PLAYER0.CMD" 0 24270)" ] || fail "record before 24270"
[ "$(record "$work/before.cmd" 24272 48)" = "$(record "$save/PLAYER0.CMD" 24272 48)" ] || fail "record after 24270"
[ "$(record "$save/PLAYER0.CMD" 24270 2)" = "63 00" ] || fail "previous screen $(record "$save/PLAYER0.CMD" 24270 2)"
events_of() { "$gamefile" "$1" | sed -n 's/^event_list=//p' | tr ',' '\n'; }
[ "$(events_of "$save/PLAYER0.CMD")" = "$(events_of "$work/before.cmd" | tac)" ] || fail "event list order"
[ "$("$gamefile" "$work/before.cmd" | sed -n 's/^messages=//p')" = 0 ] || fail "the demo game has messages"
events=$("$gamefile" "$work/before.cmd" | sed -n 's/^events=//p')
lists=$((1 + 5 * events + 1 + 1))  # "#", then "~" and 4 bytes an event and "#": the rest starts there (1-based)
cmp -s <(tail -c +$lists "$work/before.cml") <(tail -c +$lists "$save/PLAYER0.CML") || fail "compartments or crew changed"

# --- 2. A new player in slot 0, then MISCON's choice, ROSTER and the launch.
rm -f "$save"/PLAYER0.* "$save"/player0.*
{
  start_menu
  echo "wait 500"
  echo "screenshot select"
  click 100 90
  # Typing goes in short runs, as a person types: the event loop takes one key a pass.
  for run in ADA " VANCE"; do printf 'type %s\nwait 300\n' "$run"; done
  echo "key Enter"
  for run in NORTHERN " LIGHTS" " 199"; do printf 'type %s\nwait 300\n' "$run"; done
  echo "screenshot new_game"
  click 280 250
  echo "wait 1500"
  echo "screenshot miscon"
  # BORDER PATROL, the list's second row, then ACCEPT: ROSTER at headquarters.
  miscon_second_row_accept
  echo "screenshot miscon_roster"
  menu_exit
  # The docking bay: its left half launches.
  echo "wait 1500"
  echo "move 160 200"
  echo "wait 400"
  echo "screenshot launch"
  click 160 200
} | e2e_run 0
for shot in select new_game miscon miscon_roster launch; do expect_transcript "[screenshot] $shot"; done
expect_shown "BORDER PATROL"
[ "$("$gamefile" "$save/PLAYER0.CMD" 19735 4)" = "01 00 00 00" ] || fail "scenario words"
expect_shown "<AVAILABLE>"
hex() { printf '%s' "$1" | od -An -tx1 | tr -s ' \n' ' ' | sed 's/^ //;s/ $//'; }
zeros() { local n=$1 out=""; while [ "$n" -gt 0 ]; do out="$out 00"; n=$((n - 1)); done; printf '%s' "$out"; }
[ "$("$gamefile" "$save/PLAYER0.CMD" 0 20)" = "$(hex 'ADA VANCE')$(zeros 11)" ] || fail "commander bytes"
# The ship name: a blank, then the first 18 of the 19 characters typed (the dialog's field
# takes 18), then the terminator that the field always keeps.
[ "$("$gamefile" "$save/PLAYER0.CMD" 24276 20)" = "$(hex ' NORTHERN LIGHTS 19')$(zeros 1)" ] || fail "ship name bytes"
[ "$(game_field 0 player)" = 0 ] || fail "player number $(game_field 0 player)"
[ "$(setup_word 13)" = 0 ] || fail "settings word 13 is $(setup_word 13)"
# The launch from the station hands kind 1 to the flight program.
[ "$(setup_word 15)" = 1 ] || fail "settings word 15 is $(setup_word 15)"
grep -q "KOLVARAN COMMISSIONED" "$save/player0.log" || fail "no commissioning in the player log"

# --- 3. ROSTER (option r): page 0, then the command page through the category menu.
{
  start_menu r
  echo "wait 500"
  echo "screenshot roster_page0"
  echo "move 250 35"
  echo "wait 300"
  click 250 58
  echo "screenshot roster_command"
  menu_exit
} | e2e_run 0
expect_shown "ADA VANCE"
expect_shown "IN EARTH REGION"  # launched, not yet docked anywhere
expect_shown "KOLVARAN"
expect_golden roster_page0
expect_golden roster_command

# --- 4. Save into slot 0 with an empty name (the dialog's OK); restore it; delete the player.
{
  start_menu 1
  echo "wait 500"
  click 460 90
  echo "screenshot save_dialog"
  # Enter in an empty name field does not save (Esc empties the field): OK does.
  echo "key Enter"
  echo "wait 300"
  click 245 218
} | e2e_run 0
[ -f "$save/player0.sg0" ] || fail "no saved game in slot 0"
tr -d '\0' <"$save/player0.pro" | grep -q "GAME WITH NONAME" || fail "the profile does not name GAME WITH NONAME"
{
  start_menu 2
  echo "wait 500"
  click 100 90
  click 460 90
  echo "screenshot restore"
  click 100 455
} | e2e_run 0
expect_shown "GAME WITH NONAME"
[ "$(setup_word 15)" = 8192 ] || fail "settings word 15 after the restore is $(setup_word 15)"
[ "$(game_field 0 commander_name)" = "ADA VANCE" ] || fail "restored commander $(game_field 0 commander_name)"
{
  start_menu 3
  echo "wait 500"
  click 100 90
  click 38 455
  echo "screenshot deleted"
  click 172 455
} | e2e_run 0
# With no player selected after the deletion, DELETE is shown inactive again.
expect_golden deleted
[ -z "$(ls "$save" | grep -i '^player0\.')" ] || fail "player 0's files are still there: $(ls "$save")"
[ "$(setup_word 13)" = 99 ] || fail "settings word 13 after the deletion is $(setup_word 13)"
echo "frontend_e2e: ok"
