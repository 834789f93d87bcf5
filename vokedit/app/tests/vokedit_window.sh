#!/usr/bin/env bash
# The editor in a real X window under Xvfb, driven from outside by xdotool
# (no input script): the window is found by its title, the right button opens
# the Main menu, View, Render, Solid choose the solid mode, Alt+F1 shows the
# plan view alone; a box is drawn with two clicks and F4 saves; F10 answered
# "y" ends the editor with code 0. The window captured with xwd before the
# box must equal a headless run's screenshot after the same steps, and the
# saved file the one the headless run saves.
# Usage: vokedit_window.sh VOKEDIT DEMO_DIR OUT_DIR XWDCOMPARE
source "$(dirname "$0")/../../../frontend/app/tests/e2e_lib.sh"
e2e_init vokedit_window "$1" "$2" "$3" ""
e2e_subdir=editor
compare=$4
for tool in xvfb-run xdotool xwd; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs it)"
done

cat >"$work/inside.sh" <<'INSIDE'
set -u
cd "$1/data/editor"
# The X and D-Bus client libraries keep allocations until exit that the leak
# checker reports; our own code's leaks are checked by the headless runs.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
ORR_SCALE=1 ORR_BACKEND=sdl SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software ORR_TRANSCRIPT=../../transcript.txt ORR_TRACE_TEXT=1 \
  "$2" >../../out.txt 2>../../err.txt &
pid=$!
wid=$(timeout 30 xdotool search --sync --name "^Vok V1.71$" | head -1)
if [ -z "$wid" ]; then echo "no window" >../../steps.txt; kill $pid; wait $pid; exit 0; fi
# Each step waits for the editor's answer in the transcript before the next.
seen() { for _ in $(seq 1 400); do grep -qF -- "$1" ../../transcript.txt && return 0; sleep 0.05; done; echo "missed $1" >>../../steps.txt; }
# seen_times N TEXT: the editor has shown TEXT N times.
seen_times() {
  for _ in $(seq 1 400); do [ "$(grep -cF -- "$2" ../../transcript.txt)" -ge "$1" ] && return 0; sleep 0.05; done
  echo "missed $2 ($1 times)" >>../../steps.txt
}
# A left click held for a moment, so that a poll sees the button down.
left_click() { xdotool mousemove --window "$wid" "$1" "$2"; sleep 0.3; xdotool mousedown --window "$wid" 1; sleep 0.3; xdotool mouseup --window "$wid" 1; }
sleep 1
xdotool mousemove --window "$wid" 300 200
sleep 0.5
# Held for a moment, so that a poll sees the button down.
xdotool mousedown --window "$wid" 3
sleep 0.3
xdotool mouseup --window "$wid" 3
seen "Main Menu"
xdotool key --window "$wid" v
seen "View Menu"
xdotool key --window "$wid" r
seen "Render Menu"
xdotool key --window "$wid" s
seen " BF []"
xdotool key --window "$wid" alt+F1
sleep 2
xwd -silent -id "$wid" -out ../../window.xwd || echo "xwd failed" >>../../steps.txt
# A box from (100, 100) to (180, 160): the prompt comes again once it is made.
xdotool mousemove --window "$wid" 100 100
xdotool key --window "$wid" b
seen_times 1 "Constructing Box"
left_click 100 100
sleep 0.5
left_click 180 160
seen_times 2 "Constructing Box"
xdotool key --window "$wid" Escape
cp ../objects/NONAME.3D ../../before.3D
xdotool key --window "$wid" F4
for _ in $(seq 1 400); do cmp -s ../objects/NONAME.3D ../../before.3D || break; sleep 0.05; done
cmp -s ../objects/NONAME.3D ../../before.3D && echo "F4 did not save" >>../../steps.txt
cp ../objects/NONAME.3D ../../window.3D
xdotool key --window "$wid" F10
seen "Quit Without Save? "
xdotool key --window "$wid" y
wait $pid
echo $? >../../code.txt
INSIDE
# A display number of our own (another run may hold any given one): up to
# three tries.
for _ in 1 2 3; do
  timeout 150 xvfb-run -n $((150 + RANDOM % 251)) -s "-screen 0 1024x768x24" bash "$work/inside.sh" "$work" "$e2e_prog" || true
  [ -f "$work/code.txt" ] || [ -f "$work/steps.txt" ] && break
done
[ -f "$work/steps.txt" ] && fail "$(cat "$work/steps.txt")"
[ -f "$work/code.txt" ] || fail "the editor did not finish"
[ "$(cat "$work/code.txt")" = 0 ] || fail "exit code $(cat "$work/code.txt")"
expect_transcript "[text] 0,0 c15 [NONAME (r10):/]  BF []"
expect_shown "Main Menu"
expect_shown "View Menu"
expect_shown "Render Menu"
expect_shown "Quit Without Save? "

# The same steps headless.
e2e_fresh_data
{
  printf 'wait 2500\nmove 300 200\nwait 100\npress right\nwait 100\nrelease right\nwait 300\nkey v\nwait 100\nkey r\nwait 100\nkey s\nwait 1000\nkey alt+F1\nwait 1500\nscreenshot plan_solid\n'
  printf 'move 100 100\nwait 300\nkey b\nwait 300\nclick left 100 100\nwait 300\nclick left 180 160\nwait 300\nkey Esc\nwait 300\nkey F4\nwait 300\n'
  printf 'key F10\nwait 300\nkey y\n'
} | e2e_run 0
"$compare" "$work/window.xwd" "$e2e_out/plan_solid.png" any || fail "the window differs from the headless screenshot"
cmp "$work/window.3D" "$data/objects/NONAME.3D" || fail "the box saved in the window differs from the headless run's"
echo "vokedit_window: ok"
