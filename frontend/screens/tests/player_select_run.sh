#!/usr/bin/env bash
# The player selection screen, headless on a copy of the demo data without
# player 0: it opens at start-up (variant 1), a click on the free slot 0 opens
# the new-game dialog, a commander and a 19-character ship name are typed, OK
# goes on to MISCON and the program ends through the launch pages. The player
# files then hold both names. Then the game is saved into a slot (option 1)
# and restored from it (option 2). Screenshots stay in OUT_DIR/player_select.
# Usage: player_select_run.sh FRONTEND DEMO_DIR OUT_DIR GAMEFILE
source "$(dirname "$0")/../../app/tests/e2e_lib.sh"
e2e_init player_select "$1" "$2" "$3" "$4"
rm -f "$data"/save/PLAYER0.* "$data"/save/player0.*

# Clicks hold the button for a while, and typing goes in short runs, so the
# event loop sees every press. The demo's new-game dialog ("ros-ng.pcx",
# 323 x 126) is centred on (320, 220): its corner is (159, 157), so its OK
# button is at (261, 239).
click() { printf 'move %d %d\npress left\nwait 100\nrelease left\nwait 600\n' "$1" "$2"; }
{
  start_menu
  echo "wait 500"
  echo "screenshot select"
  click 100 90
  for run in JOHN " KESTREL"; do printf 'type %s\nwait 300\n' "$run"; done
  echo "key Enter"
  for run in NORTHERN " LIGHTS" " 199"; do printf 'type %s\nwait 300\n' "$run"; done
  echo "screenshot dialog"
  click 280 250
  echo "screenshot miscon"
  echo "key Esc"
  echo "wait 300"
  echo "screenshot launch"
  echo "key Esc"
} | e2e_run 0

expect_shown "<AVAILABLE>"
expect_transcript "[screenshot] select"
expect_transcript "[screenshot] dialog"
expect_transcript "[screenshot] miscon"
expect_transcript "[screenshot] launch"
# MISCON hands over to the launch from the station, which leaves 1 in word 15.
[ "$(setup_word 15)" = 1 ] || fail "settings word 15 is $(setup_word 15)"
[ -f "$e2e_out/select.png" ] && [ -f "$e2e_out/dialog.png" ] || fail "no screenshots"

# Commander name at 0 (20 bytes), ship name at 24276: a blank, then the 19
# characters that fill the field without a terminator.
hex() { printf '%s' "$1" | od -An -tx1 | tr -s ' \n' ' ' | sed 's/^ //;s/ $//'; }
commander=$("$gamefile" "$data/save/PLAYER0.CMD" 0 20)
[ "$commander" = "$(hex 'JOHN KESTREL') 00 00 00 00 00 00 00 00" ] || fail "commander bytes: $commander"
ship=$("$gamefile" "$data/save/PLAYER0.CMD" 24276 20)
[ "$ship" = "$(hex ' NORTHERN LIGHTS 199')" ] || fail "ship name bytes: $ship"
[ "$(game_field 0 player)" = 0 ] || fail "player number $(game_field 0 player)"
[ "$(setup_word 13)" = 0 ] || fail "settings word 13 is $(setup_word 13)"
grep -q "KOLVARAN COMMISSIONED" "$data/save/player0.log" || fail "no commissioning in the log"

# The save-game screen (option 1): slot 3 of the new player under a typed
# name; Enter in the field saves like OK. The program ends after it.
{
  start_menu 1
  echo "wait 500"
  click 460 170
  for run in FIRST " FLIGHT"; do printf 'type %s\nwait 300\n' "$run"; done
  echo "screenshot save"
  echo "key Enter"
  echo "wait 300"
} | e2e_run 0
expect_transcript "[screenshot] save"
[ -f "$data/save/player0.sg3" ] || fail "no saved game in slot 3"
pro=$(od -An -c "$data/save/player0.pro" | tr -d ' \n')
[[ "$pro" == *"FIRSTFLIGHT"* ]] || fail "the profile does not name the saved game: $pro"

# The restore screen (option 2): the player, its saved game, RESTORE. The
# player's own save is handed over as a restored game (word 15 8192).
{
  start_menu 2
  echo "wait 500"
  click 100 90
  click 460 170
  echo "screenshot restore"
  click 100 455
} | e2e_run 0
expect_shown "FIRST FLIGHT"
[ "$(setup_word 15)" = 8192 ] || fail "settings word 15 after the restore is $(setup_word 15)"
[ "$(game_field 0 commander_name)" = "JOHN KESTREL" ] || fail "restored commander $(game_field 0 commander_name)"
echo "player_select_run: ok"
