#!/usr/bin/env bash
# Closing the window on ROSTER leaves the way EXIT from the screen menu does:
# code 0, and the game and the settings saved at shutdown, byte for byte as
# after EXIT (and no longer the demo's files). A close before the screens
# (at the start menu) still ends the program at once with code 0.
# Usage: frontend_close.sh FRONTEND DEMO_DIR OUT_DIR GAMEFILE
source "$(dirname "$0")/e2e_lib.sh"
e2e_init frontend_close "$1" "$2" "$3" "$4"
save=$data/save
files=(save/PLAYER0.CMD save/PLAYER0.CML SETUP.CFG)

roster() {
  start_menu r
  echo "wait 500"
}

{
  roster
  menu_exit
} | e2e_run 0
mkdir "$work/by_exit"
for f in "${files[@]}"; do cp "$data/$f" "$work/by_exit/$(basename "$f")"; done
cmp -s "$e2e_demo/save/PLAYER0.CMD" "$save/PLAYER0.CMD" && fail "EXIT did not save the game"

e2e_fresh_data
{
  roster
  echo "quit"
} | e2e_run 0
expect_shown "DOCKED AT DIREVOHQ"
for f in "${files[@]}"; do
  cmp -s "$work/by_exit/$(basename "$f")" "$data/$f" || fail "$f after closing the window differs from the one after EXIT"
done

# At the start menu nothing is loaded yet: the program ends at once.
e2e_fresh_data
echo "quit" | e2e_run 0
for f in "${files[@]}"; do cmp -s "$e2e_demo/$f" "$data/$f" || fail "$f changed by a close at the start menu"; done
echo "frontend_close: ok"
