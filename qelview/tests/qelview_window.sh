#!/usr/bin/env bash
# The viewer in a real X window under Xvfb, driven from outside by xdotool: the
# first planet is typed on the console, a square clicked on the overview, the
# camera flies, Escape ends the flight and a key the program, with code 0.
# Each step waits for the viewer's answer in the transcript.
# Usage: qelview_window.sh QELVIEW DEMO_DIR OUT_DIR
source "$(dirname "$0")/../../frontend/app/tests/e2e_lib.sh"
e2e_init qelview_window "$1" "$2" "$3" ""
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs it)"
done

cat >"$work/inside.sh" <<'INSIDE'
set -u
cd "$1/data"
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
ORR_DRIVE_D="$1/data" ORR_SCALE=1 ORR_BACKEND=sdl SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software \
  ORR_TRANSCRIPT=../transcript.txt ORR_TRACE_TEXT=1 "$2" >../out.txt 2>../err.txt &
pid=$!
wid=$(timeout 30 xdotool search --sync --name "^QELVIEW V3.0$" | head -1)
if [ -z "$wid" ]; then echo "no window" >../steps.txt; kill $pid; wait $pid; exit 0; fi
seen() {
  for _ in $(seq 1 400); do grep -qF -- "$1" ../transcript.txt 2>/dev/null && return 0; sleep 0.05; done
  echo "missed $1" >>../steps.txt
}
seen "Select a Physical Planet"
xdotool type --window "$wid" 1
xdotool key --window "$wid" Return
seen 'Starting up physical planet "default"'
seen "Global Grid:"
xdotool mousemove --window "$wid" 224 112
seen "Global Grid:3,3"
xdotool mousedown --window "$wid" 1
sleep 0.3
xdotool mouseup --window "$wid" 1
seen "(map)"
xdotool key --window "$wid" 9
seen "            3600"
xdotool key --window "$wid" Escape
seen "Press any key to exit ..."
# The release may reach a window that has already closed.
xdotool key --window "$wid" x 2>/dev/null || true
wait $pid
echo $? >../code.txt
INSIDE
timeout 150 xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/inside.sh" "$work" "$e2e_prog" || true
[ -f "$work/steps.txt" ] && fail "$(cat "$work/steps.txt")"
[ -f "$work/code.txt" ] || fail "the viewer did not finish"
[ "$(cat "$work/code.txt")" = 0 ] || fail "exit code $(cat "$work/code.txt")"
expect_transcript "Average display rate:"
echo "qelview_window: ok"
