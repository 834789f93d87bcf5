#!/usr/bin/env bash
# The viewer headless on a fresh copy of the demo data: a planet chosen on the
# console, a start square clicked on the overview, a flight north through a
# reload and a band change with golden frames, Gouraud shading, "/low", the
# second planet's PCX overview, and the command-line options.
# Usage: qelview_e2e.sh QELVIEW DEMO_DIR OUT_DIR
source "$(dirname "$0")/../../frontend/app/tests/e2e_lib.sh"
e2e_init qelview_e2e "$1" "$2" "$3" ""
e2e_golden=$(dirname "$0")/qelview_e2e.golden

# qv_run EXPECTED_CODE [ARGUMENT ...] < script: like e2e_run, with the
# viewer's own arguments and its frame log in $work/frames.txt.
qv_run() {
  local expect=$1
  shift
  cat >"$work/script.txt"
  rm -f "$work/transcript.txt" "$work/frames.txt"
  local code=0
  (cd "$data" && env ORR_DRIVE_D="$data" ORR_BACKEND=headless ORR_SCRIPT="$work/script.txt" ORR_SHOTS="$e2e_out" \
    ORR_TRANSCRIPT="$work/transcript.txt" ORR_TRACE_TEXT=1 QELVIEW_FRAMELOG="$work/frames.txt" \
    "$e2e_prog" "$@" >"$work/out.txt" 2>"$work/err.txt") || code=$?
  [ "$code" = "$expect" ] || fail "exit code $code, expected $expect"
}

# Planet 1 and the square (3, 3) of its 512 x 256 overview: pixel (224, 112).
start() {
  echo "type ${1:-1}"
  echo "key Enter"
  echo "move 224 112"
  echo "wait 50"
}

# The flight: 9 then + (1.1 units a frame north), a reload after about 575
# frames and the band boundary (fine Y 6,120,000) after about 930.
{
  start
  echo "screenshot overview"
  echo "click left 224 112"
  echo "frames 3"
  echo "screenshot start"
  echo "key 9"
  echo "key KP+"
  echo "frames 620"
  echo "screenshot reload"
  echo "frames 400"
  echo "screenshot band"
  echo "key g"
  echo "frames 3"
  echo "screenshot gouraud"
  echo "key Esc"
  echo "wait 20"
  echo "key x"
} | qv_run 0
for shot in overview start reload band gouraud; do expect_golden $shot; done
expect_transcript 'Starting up physical planet "default" ... '
expect_shown "Global Grid:3,3 Coords:7140000,7140000 Gbm:199 Climate:barren"
expect_shown "region: 2/-1/-1"
expect_shown "            3958"
expect_shown "Press any key to exit ..."
expect_transcript "Number of terrain textures in cache:"
# One frame reloaded and one changed the band, in that order.
reloads=$(awk '$3 == 1 { print $1 }' "$work/frames.txt")
bands=$(awk '$4 == 1 { print $1 }' "$work/frames.txt")
[ "$(echo "$reloads" | wc -w)" = 1 ] || fail "reload frames: $reloads"
[ "$(echo "$bands" | wc -w)" = 1 ] || fail "band change frames: $bands"
[ "$reloads" -lt "$bands" ] || fail "the reload ($reloads) should come before the band change ($bands)"

# "/low": no start square, cockpit or HUD; 320 x 200.
printf 'type 1\nkey Enter\nframes 5\nscreenshot low\nkey Esc\nwait 20\nkey x\n' | qv_run 0 /low
expect_golden low
shown "            3958" && fail "/low drew a HUD"

# The second planet: its overview is a 1024 x 512 PCX, drawn at half size.
{
  start 2
  echo "screenshot dustball"
  echo "click left 100 100"
  echo "frames 3"
  echo "key Esc"
  echo "wait 20"
  echo "key x"
} | qv_run 0
expect_golden dustball
expect_transcript "Global Grid:1,1 Coords:3060000,3060000 Gbm:"

# A click outside the picture.
{
  start
  echo "click left 600 400"
  echo "wait 50"
} | qv_run 1
expect_transcript "FATAL ERROR"
expect_transcript "Invalid Grid Position Selected"

# The configuration dump.
printf 'wait 10\n' | qv_run 0 /dc
expect_transcript "Physical Planets defined in qel.cfg"

# An object by id: the outpost's BASE (seed 1 << 16 + 4000), then a failed one.
printf 'frames 3\nkey Esc\nwait 20\nkey x\n' | qv_run 0 /mloc69536
expect_transcript "located 69536"
expect_transcript "pplanet:default  mzone:outpost object type:BASE"
expect_transcript "Global grid position: 1,1"
printf 'wait 10\n' | qv_run 1 /mloc5
expect_transcript "locate 5 failed!"

# "/loc": the HUT (type 1) of the clicked square's map; a type not in the table.
{
  start
  echo "click left 160 80"
  echo "frames 3"
  echo "key Esc"
  echo "wait 20"
  echo "key x"
} | qv_run 0 /loc1
expect_shown 'Click left button into the map to locate "HUT"'
{
  start
  echo "wait 50"
} | qv_run 1 /loc99
expect_transcript "Invalid Object type_id passed on commandline"

# XC mode: no planet is entered.
printf 'frames 3\nkey Esc\nwait 20\nkey x\n' | qv_run 0 /xc
expect_transcript "Enable XC mode ..."
grep -q "Select a Physical Planet" "$work/transcript.txt" && fail "/xc listed the planets"
echo "qelview_e2e: ok"
