#!/usr/bin/env bash
# CONFIG in a real X window under Xvfb, clicked by a real X client: five
# clicks without any hold (xdotool's press and release back to back) on the
# arrow of "Bridge Comms Chatter" each toggle it, ON to OFF and back.
# Usage: config_window_click.sh FRONTEND DEMO_DIR OUT_DIR GAMEFILE
source "$(dirname "$0")/../../../app/tests/e2e_lib.sh"
e2e_init config_window_click "$1" "$2" "$3" "$4"
for tool in xvfb-run xdotool; do command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs it)"; done
row=3
{
  start_menu g
  echo "wait 60000"
} >"$work/script.txt"
cat >"$work/inside.sh" <<'INSIDE'
set -u
cd "$1/data"
row=$2
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
ORR_DRIVE_D=$PWD ORR_BACKEND=sdl SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software ORR_SCRIPT=../script.txt \
  ORR_TRANSCRIPT=../transcript.txt ORR_TRACE_TEXT=1 "$3" >../out.txt 2>../err.txt &
pid=$!
for _ in $(seq 1 300); do grep -q "Bridge Comms Chatter:" ../transcript.txt 2>/dev/null && break; sleep 0.1; done
sleep 1
wid=$(xdotool search --name "ORRKWIN Windowed Mode" | head -1)
xdotool mousemove --window "$wid" 321 $((80 + 18 * row + 8))
sleep 0.3
for _ in 1 2 3 4 5; do
  xdotool click 1
  sleep 0.4
done
kill "$pid"
wait "$pid" 2>/dev/null
echo done >../done.txt
INSIDE
timeout 120 xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/inside.sh" "$work" "$row" "$frontend" || true
[ -f "$work/done.txt" ] || fail "the run did not finish"
shown=$(sed -n "s/^\[text\] 330,$((80 + 18 * row + 1)) c254 //p" "$work/transcript.txt" | tr '\n' ' ')
[ "$shown" = "ON OFF ON OFF ON OFF " ] || fail "the row showed '$shown', not one change a click"
echo "config_window_click: ok"
