#!/usr/bin/env bash
# Runs one gamerules script on a fresh copy of the demo data and compares its
# output with the expected lines. With a fourth argument, also compares the
# SHA-256 of the player 0 files the script saved with that golden file.
set -euo pipefail
tool=$1 demo=$2 script=$3 golden=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$demo" "$work/data"
"$tool" "$work/data" "$script" > "$work/out" 2>"$work/err" || { cat "$work/out" "$work/err"; exit 1; }
diff -u "${script%.rules}.out" "$work/out"
if [ -n "$golden" ]; then
  (cd "$work/data/save" && sha256sum PLAYER0.CMD PLAYER0.CML) > "$work/sums"
  diff -u "$golden" "$work/sums"
fi
