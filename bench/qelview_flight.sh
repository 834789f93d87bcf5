#!/usr/bin/env bash
# Frame times of a fixed flight of the terrain viewer: 2000 frames at
# 640 x 480 north over the demo planet at 1.1 units a frame from the square
# (3, 3), through three live map reloads and a climate band change, run three
# times headless with the frame log. Each frame counts its least time over the
# runs (the frames are the same in every run); the first 10 are dropped. It
# prints the median, the worst, worst / median and the frames that reloaded
# or changed band. The goal: worst < max(3 x median, 16.7 ms).
# Usage: bench/qelview_flight.sh [QELVIEW [DEMO_DIR [RUNS]]]
#   (defaults: build/release/qelview/qelview, build/release/demo, 3)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
qelview=$(realpath "${1:-$root/build/release/qelview/qelview}")
demo=$(realpath "${2:-$root/build/release/demo}")
runs=${3:-3}
[ -x "$qelview" ] || { echo "qelview_flight: no viewer at $qelview (build it first)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$demo" "$work/data"
printf 'type 1\nkey Enter\nmove 224 112\nwait 50\nclick left 224 112\nframes 3\nkey 9\nkey KP+\nframes 2000\nkey Esc\nwait 20\nkey x\n' \
  >"$work/script.txt"
for r in $(seq 1 "$runs"); do
  (cd "$work/data" && ORR_DRIVE_D="$work/data" ORR_BACKEND=headless ORR_SCRIPT="$work/script.txt" \
    QELVIEW_FRAMELOG="$work/frames$r.txt" "$qelview" >/dev/null 2>"$work/err.txt") ||
    { echo "qelview_flight: run $r failed"; tail -5 "$work/err.txt"; exit 1; }
done
# Per frame: the least time over the runs, and the reload and band marks.
cat "$work"/frames*.txt | awk '
  { if (!($1 in best) || $2 < best[$1]) best[$1] = $2; if ($3) reload[$1] = 1; if ($4) band[$1] = 1; if ($1 > last) last = $1 }
  END { for (f = 10; f <= last && f < 2010; ++f) print f, best[f], (f in reload), (f in band) }' >"$work/best.txt"
frames=$(wc -l <"$work/best.txt")
median=$(sort -k2,2n "$work/best.txt" | awk -v n="$frames" 'NR == int((n + 1) / 2) { print $2 }')
worst=$(sort -k2,2n "$work/best.txt" | tail -1)
worst_us=$(echo "$worst" | cut -d' ' -f2)
echo "frames measured:  $frames (of $(wc -l <"$work/frames1.txt"), the first 10 dropped, least of $runs runs)"
echo "median:           $median us"
echo "worst:            $worst_us us (frame $(echo "$worst" | cut -d' ' -f1))"
awk -v w="$worst_us" -v m="$median" 'BEGIN { printf "worst / median:   %.2f\n", m ? w / m : 0 }'
echo "reload frames:    $(awk '$3 == 1 { printf "%s(%s us) ", $1, $2 }' "$work/best.txt")"
echo "band change:      $(awk '$4 == 1 { printf "%s(%s us) ", $1, $2 }' "$work/best.txt")"
awk -v w="$worst_us" -v m="$median" 'BEGIN {
  goal = 3 * m > 16700 ? 3 * m : 16700
  printf "goal:             worst < %d us: %s\n", goal, w < goal ? "met" : "MISSED" }'
