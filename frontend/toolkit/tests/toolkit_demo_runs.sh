#!/usr/bin/env bash
# Runs the toolkit test screen from one script twice headless (the
# screenshots must be the same bytes) and once in a real window under Xvfb
# (a window runs in real time, so there only the screen menu's final choice
# must agree). Usage: toolkit_demo_runs.sh TOOLKIT_DEMO DEMO_DATA_DIR
set -euo pipefail
demo=$1
data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/script.txt" <<'SCRIPT'
wait 1500
screenshot start
move 370 306
wait 300
screenshot tip
press left 112 412
wait 100
release left
wait 200
press left 65 126
wait 100
release left
wait 600
move 80 185
wait 200
press left 80 185
wait 100
release left
wait 300
type ZED
key Backspace Backspace Backspace Backspace
type ZED
key Enter
wait 200
move 600 10
wait 1500
screenshot menu
move 600 110
wait 200
press left
wait 100
release left
wait 500
quit
SCRIPT
expected='arrow 2
result 2
result 4
item 2
name KIZED
result 5
result 17'
run() {  # run NAME BACKEND [tail]: with tail only the last result must agree (real time)
  mkdir -p "$work/$1"
  (cd "$data" && env ORR_BACKEND=$2 ORR_SCRIPT="$work/script.txt" ORR_SHOTS="$work/$1" \
    ORR_TRANSCRIPT="$work/$1/transcript.txt" "$demo" >"$work/$1/out.txt" 2>"$work/$1/err.txt") || {
    echo "toolkit_demo ($1) ended with code $?"; cat "$work/$1/err.txt"; exit 1; }
  results=$(grep -E '^(arrow|result|item|name) ' "$work/$1/transcript.txt" || true)
  want=$expected
  if [ "${3:-}" = tail ]; then results=$(echo "$results" | tail -1); want=$(echo "$expected" | tail -1); fi
  if [ "$results" != "$want" ]; then echo "toolkit_demo ($1) gave:"; echo "$results"; exit 1; fi
}
run first headless
run second headless
for shot in start tip menu; do
  a=$(md5sum <"$work/first/$shot.png"); b=$(md5sum <"$work/second/$shot.png")
  if [ "$a" != "$b" ]; then echo "screenshot $shot differs between runs"; exit 1; fi
done
if command -v xvfb-run >/dev/null; then
  export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
  export SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software
  mkdir -p "$work/window"
  xvfb-run -a -s "-screen 0 1024x768x24" bash -c "$(declare -f run); work='$work' data='$data' demo='$demo' expected='$expected' run window sdl tail"
else
  echo "toolkit_demo: xvfb-run is missing, the window run is skipped"
fi
echo "toolkit_demo: runs agree"
