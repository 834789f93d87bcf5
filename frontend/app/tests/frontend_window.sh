#!/usr/bin/env bash
# The built front-end in a real X window under Xvfb, driven by a script, from
# a folder without the sound library: the warning reaches the transcript
# without stopping the run, ROSTER shows, and EXIT from its screen menu ends
# the program with code 0. Usage: frontend_window.sh FRONTEND DEMO_DIR OUT_DIR GAMEFILE
source "$(dirname "$0")/e2e_lib.sh"
e2e_init frontend_window "$1" "$2" "$3" "$4"
command -v xvfb-run >/dev/null || fail "xvfb-run is missing (scripts/setup.sh installs it)"
# The program alone: it looks for the sound library beside itself first.
mkdir "$work/bin"
cp "$frontend" "$work/bin/frontend"
{
  start_menu
  echo "wait 1000"
  echo "screenshot roster"
  menu_exit
} >"$work/script.txt"
cat >"$work/inside.sh" <<'INSIDE'
set -u
cd "$1/data"
# The X and D-Bus client libraries keep allocations until exit that the leak
# checker reports; our own code's leaks are checked by the headless runs.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
ORR_DRIVE_D=$PWD ORR_BACKEND=sdl SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software ORR_SCRIPT=../script.txt \
  ORR_SHOTS="$2" ORR_TRANSCRIPT=../transcript.txt ORR_TRACE_TEXT=1 ../bin/frontend >../out.txt 2>../err.txt
echo $? >../code.txt
INSIDE
timeout 120 xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/inside.sh" "$work" "$e2e_out" || true
[ -f "$work/code.txt" ] || fail "the program did not finish"
[ "$(cat "$work/code.txt")" = 0 ] || fail "exit code $(cat "$work/code.txt")"
expect_transcript "[box] WARNING ERROR: ZRB9505.DLL Missing or Corrupt!"
expect_transcript "[screenshot] roster"
expect_shown "DOCKED AT DIREVOHQ"
[ "$(game_field 0 commander_name)" = "CMDR NONAME" ] || fail "the game was not saved at the end"
echo "frontend_window: ok"
