#!/usr/bin/env bash
# The front-end's window on a 1920 x 1080 desktop under Xvfb, driven by
# xdotool alone: it opens at twice the mode's size (1280 x 960) showing each
# pixel as a 2 x 2 block (the capture against a headless run's screenshot);
# a click at the scaled place of CONFIG's Background Stars Density arrow
# changes that row; resized to 1000 x 700 (factor 1, black borders), a click
# at the arrow's new place changes it again; ACCEPT saves the setting.
# Usage: frontend_scaled_window.sh FRONTEND DEMO_DIR OUT_DIR GAMEFILE XWDCOMPARE
source "$(dirname "$0")/e2e_lib.sh"
e2e_init frontend_scaled_window "$1" "$2" "$3" "$4"
compare=$5
for tool in xvfb-run xdotool xwd; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs it)"
done
arrow_x=318 arrow_y=$((80 + 18 * 11 + 7))

# The headless picture of the same screen.
{
  start_menu g
  echo "wait 3000"
  echo "screenshot config"
  click 155 452  # CANCEL
} | e2e_run 0
e2e_fresh_data

mkdir "$work/bin" && cp "$frontend" "$work/bin/frontend"
cat >"$work/inside.sh" <<'INSIDE'
set -u
work=$1 ax=$2 ay=$3
cd "$work/data"
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
ORR_DRIVE_D=$PWD ORR_BACKEND=sdl SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software ORR_TRANSCRIPT=../transcript.txt \
  ORR_TRACE_TEXT=1 ../bin/frontend >../out.txt 2>../err.txt &
pid=$!
step() { echo "$*" >>../steps.txt; }
seen() { for _ in $(seq 1 300); do [ "$(grep -cF -- "$1" ../transcript.txt 2>/dev/null)" -ge "${2:-1}" ] && return 0; sleep 0.1; done; step "missed $1"; }
w=$(timeout 30 xdotool search --sync --name "ORRKWIN Windowed Mode" | head -1)
[ -n "$w" ] || { step "no window"; kill $pid; wait $pid; exit 0; }
seen "Please select option"
xdotool type --window "$w" g; xdotool key --window "$w" Return
seen "Please select video mode"
xdotool key --window "$w" Return
seen "Background Stars Density:"
sleep 3
xdotool getwindowgeometry "$w" | sed -n 's/.*Geometry: //p' >../size1.txt
xwd -silent -id "$w" -out ../scaled.xwd || step "xwd failed"
# The arrow's pixel is at twice its place, plus one to hit the block's middle.
xdotool mousemove --window "$w" $((2 * ax + 1)) $((2 * ay + 1)); sleep 0.3
xdotool click --window "$w" 1
seen "Medium"
xdotool windowsize --sync "$w" 1000 700 2>/dev/null || xdotool windowsize "$w" 1000 700
sleep 1
xdotool getwindowgeometry "$w" | sed -n 's/.*Geometry: //p' >../size2.txt
# Factor 1 in a 1000 x 700 window: the picture starts at 180,110.
xdotool mousemove --window "$w" $((180 + ax)) $((110 + ay)); sleep 0.3
xdotool click --window "$w" 1
seen "High"
xdotool mousemove --window "$w" $((180 + 60)) $((110 + 452)); sleep 0.3
xdotool click --window "$w" 1
for _ in $(seq 1 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
kill $pid 2>/dev/null
wait $pid
echo $? >../code.txt
INSIDE
timeout 200 xvfb-run -a -s "-screen 0 1920x1080x24" bash "$work/inside.sh" "$work" "$arrow_x" "$arrow_y" || true
[ -f "$work/steps.txt" ] && fail "$(cat "$work/steps.txt")"
[ "$(cat "$work/code.txt" 2>/dev/null)" = 0 ] || fail "exit code $(cat "$work/code.txt" 2>/dev/null)"
[ "$(cat "$work/size1.txt")" = "1280x960" ] || fail "the first window is $(cat "$work/size1.txt"), not 1280x960"
[ "$(cat "$work/size2.txt")" = "1000x700" ] || fail "the resized window is $(cat "$work/size2.txt")"
# The logo in the top right corner runs on its own clock.
"$compare" "$work/scaled.xwd" "$e2e_out/config.png" any skip 530 0 110 50 || fail "the scaled window is not the screenshot in 2 x 2 blocks"
[ "$(setup_word 23)" = 2 ] || fail "Background Stars Density (word 23) is $(setup_word 23) after two clicks"
echo "frontend_scaled_window: ok"
