#!/usr/bin/env bash
# The front-end's start-up and shutdown around its data folder, headless on
# copies of the demo data:
#  1. a home= folder that does not exist stops the program, naming it; one
#     without save/ works (a new player's game lands in a new save/);
#  2. a missing "ORRLIB1A.RES" is named, with where it was looked for, at its
#     first lookup (code 10); a library that is never read fails silently;
#  3. a loose file in the data folder stands in for a member the library
#     lacks, and replaces a member of a short-layout library;
#  4. a game that cannot be saved at shutdown is an internal error (the box,
#     the log, code 1) and the old files stay as they were.
# Usage: frontend_startup.sh FRONTEND DEMO_DIR OUT_DIR GAMEFILE RESTOOL
source "$(dirname "$0")/e2e_lib.sh"
e2e_init frontend_startup "$1" "$2" "$3" "$4"
restool=$5
save=$data/save
out_has() { grep -qF -- "$1" "$work/out.txt" || fail "no \"$1\" in the output: $(tail -5 "$work/out.txt")"; }
# CONFIG alone, left through its ACCEPT button: the program ends after it.
config_run() {
  start_menu g
  echo "wait 3000"
  echo "screenshot ${1:-config}"
  click 60 452
}
set_home() { sed -i "s#^home=.*#home=$1#" "$data/ORRENDAL.INI"; }

# --- 1. The home folder.
set_home "$work/nowhere"
config_run | e2e_run 1
out_has "Cannot access the home folder '$work/nowhere' named by home= in ORRENDAL.INI"
[ ! -e "$work/nowhere" ] || fail "the missing home folder was made"

e2e_fresh_data
mkdir "$work/home"
set_home "$work/home"
{
  start_menu
  echo "wait 500"
  click 100 90
  printf 'type KIM\nwait 300\nkey Enter\ntype SHIP\nwait 300\n'
  click 280 250
  # MISCON: the list's second row, ACCEPT; then ROSTER, EXIT, and the docking bay's launch.
  echo "wait 1500"
  miscon_second_row_accept
  menu_exit
  echo "wait 1500"
  echo "move 160 200"
  echo "wait 400"
  click 160 200
} | e2e_run 0
expect_shown "<AVAILABLE>"  # every player slot is free
[ "$("$gamefile" "$work/home/SAVE/PLAYER0.CMD" | sed -n 's/^commander_name=//p')" = KIM ] ||
  fail "the new player's game is not in the new save folder: $(ls -R "$work/home")"

# --- 2. Libraries that do not open.
e2e_fresh_data
mv "$data/ORRLIB1A.RES" "$data/ORRLIB1A.OLD"
config_run | e2e_run 10
out_has "the library ORRLIB1A.RES (looked for as $data/ORRLIB1A.RES: No such file or directory) could not be opened"
! grep -q "Bad thread id" "$work/out.txt" || fail "a bare bad thread id was reported"

e2e_fresh_data
rm "$data/ORRLIB6.RES"
config_run | e2e_run 0
! grep -q "ORRLIB6" "$work/out.txt" || fail "the unused library was reported: $(grep ORRLIB6 "$work/out.txt")"

# --- 3. Loose files. The reference: CONFIG on the intact data.
e2e_fresh_data
config_run intact | e2e_run 0
members=$work/members
mkdir "$members"
"$restool" extract "$data/ORRLIB1A.RES" "$members" >/dev/null
mapfile -t names < <("$restool" list "$data/ORRLIB1A.RES" | awk 'NR > 1 {print $2}')
others=()
for n in "${names[@]}"; do [ "$n" = con-on.pcx ] || others+=("$members/$n"); done
[ "${#others[@]}" -gt 10 ] && [ "${#others[@]}" = $((${#names[@]} - 1)) ] || fail "the library's members were not listed"
# A library without the member: the loose file stands in for it.
"$restool" build -l "$data/ORRLIB1A.RES" "${others[@]}" >/dev/null
config_run missing | e2e_run 255
expect_transcript "Could not find con-on.pcx"
cp "$members/con-on.pcx" "$data/con-on.pcx"
config_run loose | e2e_run 0
cmp -s "$e2e_out/intact.png" "$e2e_out/loose.png" || fail "CONFIG with the loose con-on.pcx differs from the intact run"
# A short-layout library with the member: a loose file of that name replaces it.
"$restool" build -s "$data/ORRLIB1A.RES" "${others[@]}" "$members/con-on.pcx" >/dev/null
rm "$data/con-on.pcx"
config_run short | e2e_run 0
cmp -s "$e2e_out/intact.png" "$e2e_out/short.png" || fail "CONFIG from the short-layout library differs"
cp "$members/locbak0.pcx" "$data/CON-ON.PCX"
config_run replaced | e2e_run 0
! cmp -s "$e2e_out/intact.png" "$e2e_out/replaced.png" || fail "the loose CON-ON.PCX did not replace the member"

# --- 4. A save folder that cannot be written at shutdown.
e2e_fresh_data
cp "$save/PLAYER0.CMD" "$work/before.cmd"
cp "$save/PLAYER0.CML" "$work/before.cml"
if [ "$(id -u)" = 0 ]; then
  lock() { chattr +i "$save" 2>/dev/null; }
  unlock() { chattr -i "$save" 2>/dev/null || true; }
else
  lock() { chmod a-w "$save"; }
  unlock() { chmod u+w "$save"; }
fi
trap 'unlock; [ -n "${E2E_KEEP:-}" ] || rm -rf "$work"' EXIT
if lock && ! touch "$save/probe" 2>/dev/null; then
  config_run | e2e_run 1
  unlock
  expect_transcript "[box] FATAL ERROR Internal Error logged in ORRENDAL.LOG"
  grep -qF "FRONTEND: The game of player 0 could not be saved (" "$data/ORRENDAL.LOG" || fail "no save failure in the log"
  grep -qF "Its previous save, PLAYER0.CMD and PLAYER0.CML, was kept." "$data/ORRENDAL.LOG" ||
    fail "the log does not say which files were kept: $(cat "$data/ORRENDAL.LOG")"
  cmp -s "$work/before.cmd" "$save/PLAYER0.CMD" && cmp -s "$work/before.cml" "$save/PLAYER0.CML" ||
    fail "the old player files changed"
  [ -z "$(ls "$save" | grep -i tmp)" ] || fail "temporary files were left: $(ls "$save")"
else
  unlock
  rm -f "$save/probe"
  echo "frontend_startup: the save folder cannot be made unwritable here; the shutdown case is left out"
fi
echo "frontend_startup: ok"
