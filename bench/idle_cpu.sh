#!/usr/bin/env bash
# CPU time of the front-end waiting on a screen with nobody at the keys: the
# program runs in a real window under Xvfb, started on ROSTER (option r) and
# on CONFIG (option g); once the screen has settled, its user and system time
# over SECONDS is printed as a share of one core. The goal is under 3%. The
# program runs without the sound library beside it, so that the figure is the
# screen's and not the music's.
# Usage: bench/idle_cpu.sh [FRONTEND [DEMO_DIR [SECONDS]]]
#   (defaults: build/release/frontend/app/frontend, build/release/demo, 10)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
frontend=$(realpath "${1:-$root/build/release/frontend/app/frontend}")
demo=$(realpath "${2:-$root/build/release/demo}")
seconds=${3:-10}
for tool in xvfb-run; do
  command -v "$tool" >/dev/null || { echo "idle_cpu: $tool is missing (scripts/setup.sh installs it)"; exit 1; }
done
[ -x "$frontend" ] || { echo "idle_cpu: no front-end at $frontend (build it first)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
cp "$frontend" "$work/bin/frontend"

cat >"$work/inside.sh" <<'INSIDE'
set -u
work=$1 option=$2 seconds=$3
cd "$work/data"
# Through the start menu, then a wait longer than the measurement, so the
# script never runs out while the program idles.
printf 'type %s\nkey Enter\nwait 20\nkey Enter\nwait %d\n' "$option" $(((seconds + 30) * 1000)) >"$work/script.txt"
ORR_DRIVE_D=$PWD ORR_BACKEND=sdl SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software ORR_SCRIPT="$work/script.txt" \
  "$work/bin/frontend" >"$work/out.txt" 2>"$work/err.txt" &
pid=$!
sleep 6  # start-up, the screen's entry and its first movie frames
cpu() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
if ! kill -0 "$pid" 2>/dev/null; then echo "ended early" >"$work/share.txt"; exit 0; fi
before=$(cpu)
sleep "$seconds"
after=$(cpu)
kill "$pid"
wait "$pid" 2>/dev/null
hz=$(getconf CLK_TCK)
awk -v t=$((after - before)) -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.1f%%\n", 100 * t / hz / s }' >"$work/share.txt"
INSIDE

for screen in roster:r config:g; do
  name=${screen%%:*}
  rm -rf "$work/data"
  cp -r "$demo" "$work/data"
  xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/inside.sh" "$work" "${screen##*:}" "$seconds"
  share=$(cat "$work/share.txt")
  echo "idle_cpu: $name $share of one core over ${seconds} s"
  [ "$share" != "ended early" ] || { tail -5 "$work/err.txt"; exit 1; }
done
