#!/usr/bin/env bash
# ROSTER's screen menu, headless on copies of the demo data, with each logo:
# the headquarters logo (the demo game docked at DIREVOHQ) and the station
# logo (the game moved to the starstation ARES with gamefile). The menu is
# opened, left to unroll while the logo plays, and photographed: the open
# menu must match its golden picture (its EXIT band whole, no logo frame over
# it). Then EXIT, where the picture shows it, ends the program and saves.
# Usage: roster_menu_run.sh FRONTEND DEMO_DIR OUT_DIR GAMEFILE
source "$(dirname "$0")/../../../app/tests/e2e_lib.sh"
e2e_init roster_menu_run "$1" "$2" "$3" "$4"
e2e_golden=$(dirname "$0")/roster_menu_run.golden
save=$data/save
hex() { printf '%s' "$1" | od -An -tx1 | tr -d ' \n'; }

menu_run() {  # menu_run SHOT
  {
    start_menu
    echo "wait 500"
    echo "move 585 30"
    echo "wait 2000"
    echo "screenshot $1"
    echo "move 585 10"
    echo "wait 300"
    click 585 10
  } | e2e_run 0
  expect_transcript "[screenshot] $1"
  [ "$(game_field 0 commander_name)" = "CMDR NONAME" ] || fail "$1: the game was not saved at the end"
}

menu_run menu_hq
expect_golden menu_hq

e2e_fresh_data
# The location name (10 bytes at 20989): ARES, the starstation of MARS.
"$gamefile" "$save/PLAYER0.CMD" set 20989 "$(hex ARES)000000000000" || fail "gamefile set"
[ "$(game_field 0 location_name)" = ARES ] || fail "the game was not moved to ARES"
menu_run menu_station
expect_golden menu_station
expect_shown "DOCKED AT ARES"
echo "roster_menu_run: ok"
