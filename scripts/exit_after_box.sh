#!/usr/bin/env bash
# Repeats, RUNS times (default 50), a user's session in a real window under
# Xvfb driven by xdotool alone: the front-end without the sound library shows
# its warning box, which is closed with Enter; the start menu is answered;
# ROSTER is left through EXIT of the screen menu. Every run must end with
# code 0 and no X error. Not part of the test suite (it takes minutes).
# Usage: scripts/exit_after_box.sh [FRONTEND [DEMO_DIR [RUNS]]]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
frontend=$(realpath "${1:-$root/build/release/frontend/app/frontend}")
demo=$(realpath "${2:-$root/build/release/demo}")
runs=${3:-50}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin" && cp "$frontend" "$work/bin/frontend"
cat >"$work/inside.sh" <<'INSIDE'
cd "$1/data"
ORR_DRIVE_D=$PWD ORR_BACKEND=sdl SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software ../bin/frontend >../out.txt 2>../err.txt &
pid=$!
win=""
for _ in $(seq 1 100); do win=$(xdotool search --name "ORRKWIN Windowed Mode" 2>/dev/null | head -1); [ -n "$win" ] && break; sleep 0.1; done
key() { xdotool windowfocus "$win" 2>/dev/null; xdotool key --window "$win" "$@"; }
sleep 1
key r Return; sleep 0.3; key Return
# The warning box: its own window, closed with Enter.
for _ in $(seq 1 50); do box=$(xdotool search --name "WARNING" 2>/dev/null | head -1); [ -n "$box" ] && break; sleep 0.1; done
if [ -n "$box" ]; then xdotool windowfocus "$box" 2>/dev/null; xdotool key --window "$box" Return; fi
sleep 3
xdotool mousemove --window "$win" 585 10; sleep 0.8
xdotool mousemove --window "$win" 586 10; sleep 0.2
xdotool click 1
for _ in $(seq 1 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
kill $pid 2>/dev/null
wait $pid
echo $? >../code.txt
INSIDE
failed=0
for i in $(seq 1 "$runs"); do
  rm -rf "$work/data" "$work/code.txt"; cp -r "$demo" "$work/data"
  # A display number of its own: "-a" races with other xvfb-run calls starting at the same time.
  timeout 180 xvfb-run -n $((500 + $$ % 400)) -s "-screen 0 1024x768x24" bash "$work/inside.sh" "$work" >/dev/null 2>&1
  code=$(cat "$work/code.txt" 2>/dev/null || echo none)
  [ -n "${SHOW_RUN:-}" ] && { cat "$work/err.txt"; cmp "$demo/save/PLAYER0.CMD" "$work/data/save/PLAYER0.CMD" && echo "game not saved"; }
  if [ "$code" != 0 ] || grep -q "X Error\|BadDrawable" "$work/err.txt"; then
    failed=$((failed + 1)); echo "run $i: code $code"; grep -m3 "Error\|Bad" "$work/err.txt"
  fi
done
echo "exit_after_box: $((runs - failed)) of $runs runs ended cleanly"
[ "$failed" = 0 ]
