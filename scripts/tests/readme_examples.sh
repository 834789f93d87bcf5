#!/usr/bin/env bash
# Runs the README's examples, taken from README.md itself, so that the README
# cannot drift from the programs. An example is an indented code block whose
# first command runs a program (a path with a slash, or printf, cp, cd, echo,
# mkdir, env, bash, cmake, ninja, after any VAR=value words). Blocks of the set-up, run, test,
# benchmark and font commands, and lines marked "# in a window" (they need a
# person), are left out. Each block runs on its own:
# bash -e in a fresh tree whose build/release is this build with a fresh copy
# of the demo data, and with /tmp replaced by a folder of its own. It must end
# with code 0 within its time.
# Usage: readme_examples.sh SOURCE_DIR BUILD_DIR [README]
set -euo pipefail
src=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
readme=${3:-$src/README.md}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The blocks, one file each, in README order.
awk -v dir="$work" '
  function flush() { if (n > 0) { close(file); } n = 0 }
  /^    / { if (n == 0) { blocks++; file = sprintf("%s/block%02d.txt", dir, blocks); printf "" > file }
            n++; print substr($0, 5) >> file; next }
  { flush() }
' "$readme"

is_example() {
  local first word
  first=$(grep -m1 -v '^[[:space:]]*$' "$1" || true)
  for word in $first; do
    case $word in
      [A-Za-z_]*=*) continue ;;  # an environment assignment before the command
      */* | printf | cp | cd | echo | mkdir | env | bash | cmake | ninja) return 0 ;;
      *) return 1 ;;
    esac
  done
  return 1
}
excluded() {
  grep -qE '^(bash scripts/|bash bench/|cmake |ninja |bash tools/mkfont/)|build/bench/|# in a window$' "$1"
}

ran=0
failed=0
for block in "$work"/block*.txt; do
  [ -e "$block" ] || continue
  is_example "$block" || continue
  if excluded "$block"; then
    echo "-- left out: $(head -1 "$block")"
    continue
  fi
  name=$(basename "$block" .txt)
  root=$work/$name/root
  tmp=$work/$name/tmp
  mkdir -p "$root/build/release" "$tmp"
  sources=()
  for entry in "$src"/*; do [ "${entry##*/}" = build ] || sources+=("$entry"); done
  built=()
  for entry in "$build"/*; do [ "${entry##*/}" = demo ] || built+=("$entry"); done
  ln -s "${sources[@]}" "$root/"
  ln -s "${built[@]}" "$root/build/release/"
  cp -r "$build/demo" "$root/build/release/demo"
  rm -f "$root/build/release/demo/.stamp"
  sed "s#/tmp\\b#$tmp#g" "$block" >"$work/$name.sh"
  code=0
  start=$SECONDS
  (cd "$root" && timeout 120 env TMPDIR="$tmp" bash -e "$work/$name.sh") >"$work/$name.out" 2>&1 || code=$?
  echo "-- $name ($((SECONDS - start)) s): $(head -1 "$block")"
  ran=$((ran + 1))
  if [ "$code" != 0 ]; then
    failed=$((failed + 1))
    echo "FAILED with code $code:"
    sed 's/^/    /' "$block"
    echo "  its output (last lines):"
    tail -15 "$work/$name.out" | sed 's/^/    /'
  fi
done
[ "$ran" -gt 0 ] || { echo "readme_examples: no example found in $readme"; exit 1; }
[ "$failed" = 0 ] || { echo "readme_examples: $failed of $ran examples failed"; exit 1; }
echo "readme_examples: ok ($ran examples)"
