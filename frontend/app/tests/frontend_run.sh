#!/usr/bin/env bash
# Runs the front-end headless on a copy of the demo data twice: the start menu
# with an empty line and the windowed mode, the ROSTER screen and EXIT from its
# screen menu; then the start option h, the launch from the station, and out.
# Usage: frontend_run.sh FRONTEND DEMO_DIR
set -euo pipefail
frontend=$1
demo=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$demo" "$work/data"
cat >"$work/script.txt" <<'SCRIPT'
key Enter
wait 20
key Enter
wait 300
screenshot roster
move 580 10
wait 600
press left 580 10
wait 100
release left
wait 300
SCRIPT
cat >"$work/launch.txt" <<'SCRIPT'
type h
key Enter
wait 20
key Enter
wait 300
screenshot launch
key Esc
SCRIPT
cd "$work/data"
fail() { echo "frontend_run: $*"; cat ../err.txt; exit 1; }
run() {
  local code=0
  ORR_DRIVE_D=$PWD ORR_BACKEND=headless ORR_SCRIPT=../$1 ORR_SHOTS=.. ORR_TRANSCRIPT=../transcript.txt \
    "$frontend" >../out.txt 2>../err.txt || code=$?
  [ "$code" = 0 ] || fail "exit code $code"
}
run script.txt
grep -qx "Please select option: (or just press \[enter\])" ../transcript.txt || fail "no start menu"
grep -q "^Please select video mode:" ../transcript.txt || fail "no video prompt"
grep -qx "\[screenshot\] roster" ../transcript.txt || fail "no ROSTER page"
[ "$(stat -c %s save/PLAYER0.CMD)" = 24324 ] || fail "the current game was not saved whole"
run launch.txt
grep -qx "\[screenshot\] launch" ../transcript.txt || fail "no launch page"
# The launch from the station leaves launch kind 1 in settings word 15 for the flight program.
word15=$(od -An -j30 -N2 -t d2 SETUP.CFG | tr -d ' ')
[ "$word15" = 1 ] || fail "settings word 15 is $word15, not 1"
[ "$(stat -c %s save/PLAYER0.CMD)" = 24324 ] || fail "the current game was not saved whole"
echo "frontend_run: ok"
