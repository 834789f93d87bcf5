#!/usr/bin/env bash
# Types into the demonstration program in a real X window under Xvfb with
# xdotool: letters outside ASCII reach the line as their Latin-1 bytes.
# Usage: xvfb_typing.sh IODEMO
set -uo pipefail
iodemo=$1
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "xvfb_typing: $tool is missing (scripts/setup.sh installs it)"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/inside.sh" <<'INSIDE'
set -u
cd "$1"
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
ORR_BACKEND=sdl SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software ORR_TRANSCRIPT=transcript.txt "$2" >out.txt 2>err.txt &
pid=$!
w=$(timeout 30 xdotool search --sync --name "ORRKWIN Windowed Mode" | head -1)
# The program asks for the name after its banner.
for _ in $(seq 1 300); do grep -q "Your name?" transcript.txt 2>/dev/null && break; sleep 0.1; done
xdotool key --window "$w" a
xdotool type --window "$w" 'äé£'
xdotool key --window "$w" Return
for _ in $(seq 1 100); do grep -q "Hello" transcript.txt && break; sleep 0.1; done
xdotool key --window "$w" x 2>/dev/null
wait $pid
echo $? >code.txt
INSIDE
timeout 120 xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/inside.sh" "$work" "$iodemo"
cat "$work/err.txt" 2>/dev/null
code=$(cat "$work/code.txt" 2>/dev/null)
[ "$code" = 0 ] || { echo "xvfb_typing: the program ended with code ${code:-none}"; exit 1; }
expected=$(printf 'Hello, a\344\351\243.')
grep -qaF "$expected" "$work/transcript.txt" || { echo "xvfb_typing: the typed line is not in the transcript:"; cat -v "$work/transcript.txt"; exit 1; }
echo "xvfb_typing: ok"
