#!/usr/bin/env bash
# One between-flights cycle in a real X window under Xvfb, on the demo data
# without player 0: a new commander, MISCON's choice, ROSTER, a NAVITRON
# destination, COMMLINK's log, EXIT to the docking bay, the crew room, the command screens
# (left by EXIT of their screen menu), back to the bay and the launch. The program ends with code 0, hands kind 1
# to the flight program and has saved the destination and the scenario.
# Usage: frontend_cycle_window.sh FRONTEND DEMO_DIR OUT_DIR GAMEFILE
source "$(dirname "$0")/e2e_lib.sh"
e2e_init frontend_cycle_window "$1" "$2" "$3" "$4"
command -v xvfb-run >/dev/null || fail "xvfb-run is missing (scripts/setup.sh installs it)"
save=$data/save
rm -f "$save"/PLAYER0.* "$save"/player0.*
hover() { printf 'move %d %d\nwait 400\n' "$1" "$2"; }
{
  start_menu
  echo "wait 500"
  click 100 90
  for run in ADA " VANCE"; do printf 'type %s\nwait 300\n' "$run"; done
  echo "key Enter"
  for run in NORTHERN " LIGHTS"; do printf 'type %s\nwait 300\n' "$run"; done
  click 280 250
  echo "wait 1500"
  # BORDER PATROL, then ACCEPT: ROSTER at headquarters.
  miscon_second_row_accept
  echo "screenshot roster"
  # The screen menu's NAVITRON row, lit before it is pressed.
  echo "move 585 10"
  echo "wait 600"
  hover 585 70
  click 585 70
  echo "wait 1500"
  echo "screenshot navitron"
  click 440 270  # MARS
  echo "screenshot destination"
  # COMMLINK's log page from the screen menu (its last row at headquarters).
  echo "move 585 10"
  echo "wait 600"
  hover 585 110
  click 585 110
  echo "wait 1500"
  echo "screenshot commlink"
  menu_exit
  # The docking bay: its right half is the crew room, whose left half leads to
  # the command screens; Esc comes back to the room, its right half to the bay.
  echo "wait 1500"
  hover 480 300
  click 480 300
  echo "wait 1200"
  echo "screenshot room"
  hover 160 200
  click 160 200
  echo "wait 1500"
  echo "screenshot commands"
  # The command screens open on LOGISTIX; EXIT from its screen menu leaves
  # them for the crew room.
  menu_exit
  echo "wait 1500"
  hover 480 300
  click 480 300
  echo "wait 1200"
  hover 160 200
  echo "screenshot bay"
  click 160 200
} >"$work/script.txt"
cat >"$work/inside.sh" <<'INSIDE'
set -u
cd "$1/data"
# The X and D-Bus client libraries keep allocations until exit that the leak
# checker reports; our own code's leaks are checked by the headless runs.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
ORR_DRIVE_D=$PWD ORR_BACKEND=sdl SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software ORR_SCRIPT=../script.txt \
  ORR_SHOTS="$2" ORR_TRANSCRIPT=../transcript.txt ORR_TRACE_TEXT=1 ORR_TRACE_MEDIA=1 ../bin/frontend \
  >../out.txt 2>../err.txt
echo $? >../code.txt
INSIDE
mkdir -p "$work/bin" && cp "$frontend" "$work/bin/frontend"
timeout 240 xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/inside.sh" "$work" "$e2e_out" || true
[ -f "$work/code.txt" ] || fail "the program did not finish"
[ "$(cat "$work/code.txt")" = 0 ] || fail "exit code $(cat "$work/code.txt")"
for shot in roster navitron destination commlink room commands bay; do expect_transcript "[screenshot] $shot"; done
expect_shown "BORDER PATROL"
expect_shown "MARS/SOL"
expect_shown "    KOLVARAN COMMISSIONED"
expect_transcript "[movie] room1.smk"
expect_transcript "[movie] loctran1.smk"
hex() { printf '%s' "$1" | od -An -tx1 | tr -s ' \n' ' ' | sed 's/^ //;s/ $//'; }
[ "$(setup_word 15)" = 1 ] || fail "settings word 15 after the launch is $(setup_word 15)"
[ "$(game_field 0 commander_name)" = "ADA VANCE" ] || fail "commander $(game_field 0 commander_name)"
[ "$("$gamefile" "$save/PLAYER0.CMD" 19735 4)" = "01 00 00 00" ] || fail "scenario words $("$gamefile" "$save/PLAYER0.CMD" 19735 4)"
[ "$("$gamefile" "$save/PLAYER0.CMD" 24196 12)" = "$(hex MARS) 00 00 00 00 00 00 00 00" ] ||
  fail "destination $("$gamefile" "$save/PLAYER0.CMD" 24196 12)"
echo "frontend_cycle_window: ok"
