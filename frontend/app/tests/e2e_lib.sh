# Shared steps of the programs' end-to-end scenarios (sourced).
# e2e_init NAME PROGRAM DEMO_DIR OUT_DIR GAMEFILE: a fresh copy of the demo
# data in a temporary folder; screenshots go to OUT_DIR/NAME. The program runs
# in the data's folder, or in its subfolder e2e_subdir when that is set.
set -euo pipefail

e2e_init() {
  e2e_name=$1
  e2e_prog=$2
  frontend=$2
  e2e_out=$4/$1
  gamefile=$5
  work=$(mktemp -d)
  [ -n "${E2E_KEEP:-}" ] || trap 'rm -rf "$work"' EXIT
  e2e_demo=$3
  data=$work/data
  e2e_fresh_data
  mkdir -p "$e2e_out"
  rm -f "$e2e_out"/*.png
}

# A fresh copy of the demo data in $data.
e2e_fresh_data() {
  rm -rf "$data"
  cp -r "$e2e_demo" "$data"
  rm -f "$data/.stamp"
}

fail() {
  echo "$e2e_name: $*"
  [ -f "$work/err.txt" ] && tail -20 "$work/err.txt"
  exit 1
}

# e2e_run EXPECTED_CODE [ENV=VALUE ...] < script: runs the program headless
# from the script; the transcript of the run is $work/transcript.txt.
e2e_run() {
  local expect=$1
  shift
  cat >"$work/script.txt"
  rm -f "$work/transcript.txt"
  local code=0
  (cd "$data/${e2e_subdir:-}" && env ORR_DRIVE_D="$data" ORR_BACKEND=headless ORR_SCRIPT="$work/script.txt" ORR_SHOTS="$e2e_out" \
    ORR_TRANSCRIPT="$work/transcript.txt" ORR_TRACE_TEXT=1 "$@" "$e2e_prog" >"$work/out.txt" 2>"$work/err.txt") ||
    code=$?
  [ "$code" = "$expect" ] || fail "exit code $code, expected $expect"
}

# expect_golden SHOT: the screenshot is the same picture as its golden one
# (a line "SHOT SHA256" in the file e2e_golden).
expect_golden() {
  local want got
  want=$(sed -n "s/^$1 //p" "$e2e_golden")
  got=$(sha256sum "$e2e_out/$1.png" | cut -d' ' -f1)
  [ "$got" = "$want" ] ||
    fail "$1.png differs from its golden image: if the change is meant, look at $e2e_out/$1.png and put $got in $e2e_golden"
}

# shown TEXT: the run printed exactly this text somewhere on the screen.
shown() {
  grep -q "^\[text\] [0-9-]*,[0-9-]* c[0-9]* $(printf '%s' "$1" | sed 's/[][\.*^$/]/\\&/g')\$" "$work/transcript.txt"
}
expect_shown() { shown "$1" || fail "\"$1\" was not shown"; }
expect_transcript() { grep -qF -- "$1" "$work/transcript.txt" || fail "no \"$1\" in the transcript"; }

# words W...: printf escapes of 16-bit little-endian words, for writing an expected SETUP.CFG.
words() { for w in "$@"; do printf '\\x%02x\\x%02x' $((w & 255)) $(((w >> 8) & 255)); done; }

# setup_word N: settings word N of SETUP.CFG (signed 16-bit).
setup_word() { od -An -j$((2 * $1)) -N2 -t d2 "$data/SETUP.CFG" | tr -d ' '; }

# game_field PLAYER NAME: a named field of the player's current game.
game_field() { "$gamefile" "$data/save/PLAYER$1.CMD" | sed -n "s/^$2=//p"; }

# The start menu: an option line (empty for none), then the windowed mode.
start_menu() {
  if [ -n "${1:-}" ]; then echo "type $1"; fi
  echo "key Enter"
  echo "wait 20"
  echo "key Enter"
  echo "wait 300"
}

# click X Y: a press held for 100 ms, so that an event loop busy with a
# movie frame or a fade still sees the button down.
click() { printf 'move %d %d\npress left\nwait 100\nrelease left\nwait 400\n' "$1" "$2"; }

# MISCON after a new commander: the list's second row (BORDER PATROL), then
# ACCEPT, which leads to ROSTER at headquarters.
miscon_second_row_accept() {
  click 100 103
  echo "wait 500"
  click 84 452
  echo "wait 1000"
}
# Leaves a screen through the screen menu's first item (EXIT).
menu_exit() {
  echo "move 585 10"
  echo "wait 600"
  click 585 10
}

# expect_golden_hash GOLDEN SHOT: the screenshot is the picture whose hash
# the golden file lists for it ("SHOT HASH" lines).
expect_golden_hash() {
  local want got
  want=$(sed -n "s/^$2 //p" "$1")
  got=$(sha256sum "$e2e_out/$2.png" | cut -d' ' -f1)
  [ "$got" = "$want" ] ||
    fail "$2.png differs from its golden image: if the change is meant, look at $e2e_out/$2.png and put $got in $1"
}
