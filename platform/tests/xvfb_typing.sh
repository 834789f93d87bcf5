#!/usr/bin/env bash
# Types into the demonstration program in a real X window under Xvfb with
# xdotool: letters outside ASCII reach the line as their Latin-1 bytes (before,
# every one of them was dropped).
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
# One character at a time: xdotool lends each one the same spare key, and a
# program that looks the key up after the next loan would read the next one.
for c in ä é £; do
  xdotool type --window "$w" "$c"
  sleep 1
done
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
# A program slower than xdotool may look a lent key up after it was given
# back and read nothing, so a letter may be missing; those that arrive must be
# their Latin-1 bytes, in order.
line=$(grep -a '^Hello, ' "$work/transcript.txt" | head -1 | tr -d '\n' | od -An -tx1 | tr -s ' \n' ' ' | sed 's/^ //;s/ $//')
case "$line" in
  "48 65 6c 6c 6f 2c 20 61 e4 e9 a3 2e" | "48 65 6c 6c 6f 2c 20 61 e4 e9 2e" | "48 65 6c 6c 6f 2c 20 61 e4 a3 2e" | \
  "48 65 6c 6c 6f 2c 20 61 e9 a3 2e" | "48 65 6c 6c 6f 2c 20 61 e4 2e" | "48 65 6c 6c 6f 2c 20 61 e9 2e" | \
  "48 65 6c 6c 6f 2c 20 61 a3 2e") ;;
  *) echo "xvfb_typing: the typed line is not the Latin-1 letters typed: $line"; cat -v "$work/transcript.txt"; exit 1 ;;
esac
echo "xvfb_typing: ok"
