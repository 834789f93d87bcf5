#!/usr/bin/env bash
# The built front-end in a real X window under Xvfb, driven by a script, from
# a folder without the sound library: the warning reaches the transcript
# without stopping the run, ROSTER shows, and EXIT from its screen menu ends
# the program with code 0. Then TACTICAL (option t) in a window clicked by a
# real X client (xdotool): the crew and launch pages show, and EXIT ends the
# program with code 0. Every step waits for the program's own answer in the
# transcript, so a loaded machine only makes it slower. Then LOGISTIX
# (option l): its power page clicked the same way, and EXIT. Last, TRADECOM
# (option A): one FRESH WATER bought, the information page, EXIT, and the
# purchase saved.
# Usage: frontend_window.sh FRONTEND DEMO_DIR OUT_DIR GAMEFILE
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
# inside.sh WORK SHOTS [clicks|power|tradecom]: the program in the window;
# with a plan, TACTICAL's, LOGISTIX's or TRADECOM's controls are clicked by
# xdotool, each click once the program has answered the one before in the
# transcript.
cat >"$work/inside.sh" <<'INSIDE'
set -u
cd "$1/data"
# The X and D-Bus client libraries keep allocations until exit that the leak
# checker reports; our own code's leaks are checked by the headless runs.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
ORR_DRIVE_D=$PWD ORR_BACKEND=sdl SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software ORR_SCRIPT=../script.txt \
  ORR_SHOTS="$2" ORR_TRANSCRIPT=../transcript.txt ORR_TRACE_TEXT=1 ../bin/frontend >../out.txt 2>../err.txt &
pid=$!
# wait_for REGEX: until the transcript holds a matching line (or the program ended).
wait_for() {
  for _ in $(seq 1 900); do
    grep -qE "$1" ../transcript.txt 2>/dev/null && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
# click X Y: a real click in the window (a late release after the window
# closed only makes xdotool complain).
click() { xdotool mousemove --window "$wid" "$1" "$2" click 1 2>/dev/null || true; }
# EXIT: the menu opens under the pointer, then its first item is clicked.
menu_exit() {
  xdotool mousemove --window "$wid" 585 10 2>/dev/null || true
  for _ in $(seq 1 30); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.5
    click 585 10
  done
}
if [ "${3:-}" = power ]; then
  # LOGISTIX: its power page spot at (170, 450), clicked again if missed.
  steps=""
  if wait_for '^\[text\] .* CONDITION: '; then
    wid=$(xdotool search --name "ORRKWIN Windowed Mode" | head -1)
    for _ in 1 2 3 4 5; do
      click 170 450
      wait_for '^\[text\] [0-9]+,[0-9]+ c247 MEDIBAY$' && { steps="$steps power"; break; }
    done
    menu_exit
  fi
  echo "$steps" >../steps.txt
fi
if [ "${3:-}" = tradecom ]; then
  # TRADECOM: FRESH WATER's BUY button at (434, 116), one unit for 36; then
  # the INFORMATION spot at (155, 450). A click missed while the page was
  # drawn is repeated.
  steps=""
  if wait_for ' c250 FRESH WATER$'; then
    wid=$(xdotool search --name "ORRKWIN Windowed Mode" | head -1)
    for _ in 1 2 3 4 5; do
      click 434 116
      wait_for ' c250 FINANCES: 74964$' && { steps="$steps buy"; break; }
    done
    for _ in 1 2 3 4 5; do
      click 155 450
      wait_for '^\[text\] [0-9]+,[0-9]+ c7 Sec\. Level:$' && { steps="$steps info"; break; }
    done
    menu_exit
  fi
  echo "$steps" >../steps.txt
fi
if [ "${3:-}" = clicks ]; then
  steps=""
  if wait_for '^\[text\] .* CONDITION: '; then
    wid=$(xdotool search --name "ORRKWIN Windowed Mode" | head -1)
    # Page spots: CREW at (38, 450), LAUNCH at (85, 450); a spot missed while
    # the page was still being drawn is clicked again.
    for _ in 1 2 3 4 5; do
      click 38 450
      wait_for '^\[text\] [0-9]+,[0-9]+ c7 ASSIGNMENT$' && { steps="$steps crew"; break; }
    done
    for _ in 1 2 3 4 5; do
      click 85 450
      wait_for '^\[text\] [0-9]+,[0-9]+ c250 FLIGHT STATUS :$' && { steps="$steps launch"; break; }
    done
    menu_exit
  fi
  echo "$steps" >../steps.txt
fi
wait "$pid"
echo $? >../code.txt
INSIDE
timeout 120 xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/inside.sh" "$work" "$e2e_out" || true
[ -f "$work/code.txt" ] || fail "the program did not finish"
[ "$(cat "$work/code.txt")" = 0 ] || fail "exit code $(cat "$work/code.txt")"
expect_transcript "[box] WARNING ERROR: ZRB9505.DLL Missing or Corrupt!"
expect_transcript "[screenshot] roster"
expect_shown "DOCKED AT DIREVOHQ"
[ "$(game_field 0 commander_name)" = "CMDR NONAME" ] || fail "the game was not saved at the end"

# --- TACTICAL clicked by xdotool.
command -v xdotool >/dev/null || fail "xdotool is missing (scripts/setup.sh installs it)"
e2e_fresh_data
rm -f "$work/transcript.txt" "$work/code.txt"
{
  start_menu t
  echo "wait 600000"  # the clicks come from outside; the script only keeps the program fed
} >"$work/script.txt"
timeout 150 xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/inside.sh" "$work" "$e2e_out" clicks || true
[ -f "$work/code.txt" ] || fail "TACTICAL in a window did not finish: $(cat "$work/steps.txt" 2>/dev/null)"
[ "$(cat "$work/steps.txt")" = " crew launch" ] || fail "TACTICAL in a window showed only:$(cat "$work/steps.txt")"
[ "$(cat "$work/code.txt")" = 0 ] || fail "TACTICAL in a window ended with code $(cat "$work/code.txt")"

# --- LOGISTIX's power page clicked by xdotool.
e2e_fresh_data
rm -f "$work/transcript.txt" "$work/code.txt" "$work/steps.txt"
{
  start_menu l
  echo "wait 600000"
} >"$work/script.txt"
timeout 150 xvfb-run -n $((150 + RANDOM % 250)) -s "-screen 0 1024x768x24" bash "$work/inside.sh" "$work" "$e2e_out" power || true
[ -f "$work/code.txt" ] || fail "LOGISTIX in a window did not finish: $(cat "$work/steps.txt" 2>/dev/null)"
[ "$(cat "$work/steps.txt")" = " power" ] || fail "LOGISTIX in a window did not show its power page"
[ "$(cat "$work/code.txt")" = 0 ] || fail "LOGISTIX in a window ended with code $(cat "$work/code.txt")"

# --- TRADECOM clicked by xdotool.
e2e_fresh_data
rm -f "$work/transcript.txt" "$work/code.txt" "$work/steps.txt"
{
  start_menu A
  echo "wait 600000"
} >"$work/script.txt"
timeout 150 xvfb-run -n $((150 + RANDOM % 250)) -s "-screen 0 1024x768x24" bash "$work/inside.sh" "$work" "$e2e_out" tradecom || true
[ -f "$work/code.txt" ] || fail "TRADECOM in a window did not finish: $(cat "$work/steps.txt" 2>/dev/null)"
[ "$(cat "$work/steps.txt")" = " buy info" ] || fail "TRADECOM in a window showed only:$(cat "$work/steps.txt")"
[ "$(cat "$work/code.txt")" = 0 ] || fail "TRADECOM in a window ended with code $(cat "$work/code.txt")"
[ "$(game_field 0 funds)" = 74964 ] || fail "the purchase in the window was not saved: $(game_field 0 funds)"
echo "frontend_window: ok"
