#!/usr/bin/env bash
# Runs the demonstration program in a real X window under Xvfb, captures the
# window with xwd while the program shows its banner, and compares it with the
# program's own screenshot. Usage: xvfb_window.sh IODEMO XWDCOMPARE
set -euo pipefail
iodemo=$1
compare=$2
for tool in xvfb-run xwd; do
  command -v "$tool" >/dev/null || { echo "xvfb_window: $tool is missing (scripts/setup.sh installs it)"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/script.txt" <<'SCRIPT'
wait 1500
screenshot banner
wait 4000
type ok
key Enter
wait 100
key x
SCRIPT
cat >"$work/inside.sh" <<'INSIDE'
set -u
cd "$1"
# The X and D-Bus client libraries keep allocations until exit that the leak
# checker reports; leaks of our own code are checked by the headless runs.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
ORR_SCALE=1 ORR_BACKEND=sdl SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software ORR_SCRIPT=script.txt ORR_SHOTS=. \
  ORR_TRANSCRIPT=transcript.txt "$2" >out.txt 2>err.txt &
pid=$!
for _ in $(seq 1 200); do [ -f banner.png ] && break; sleep 0.05; done
sleep 0.3
xwd -silent -name "ORRKWIN Windowed Mode" -out window.xwd || echo "xwd failed" >>err.txt
wait $pid
echo $? >code.txt
INSIDE
xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/inside.sh" "$work" "$iodemo"
code=$(cat "$work/code.txt")
cat "$work/err.txt"
if [ "$code" != 0 ]; then echo "xvfb_window: the program ended with code $code"; exit 1; fi
grep -q "IOWIN32 0.8 setting up ..." "$work/transcript.txt" || { echo "xvfb_window: no banner in the transcript"; exit 1; }
[ -f "$work/banner.png" ] && [ -f "$work/window.xwd" ] || { echo "xvfb_window: missing capture"; exit 1; }
"$compare" "$work/window.xwd" "$work/banner.png"
