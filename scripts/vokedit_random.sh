#!/usr/bin/env bash
# Long seeded random sessions of the object editor (the test suite runs a short
# one): every seed runs ORR_RANDOM_STEPS key polls through every menu and tool,
# must end within the time limit, and every object file it saved must load.
# Usage: scripts/vokedit_random.sh [BUILD_DIR [STEPS [SECONDS [SEED...]]]]
#   BUILD_DIR  build/release (default) or build/asan (sanitizer reports end the run)
#   STEPS      key polls per session (default 300000)
#   SECONDS    time limit per seed (default 900)
#   SEED...    default 1 2 3 4 5
# ORR_RANDOM_TRACE=1 prints the progress every 10000 polls.
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
steps=${2:-300000}
limit=${3:-900}
shift $(($# < 3 ? $# : 3))
seeds=("$@")
[ ${#seeds[@]} -gt 0 ] || seeds=(1 2 3 4 5)
tests=$build/vokedit/vokedit_tests
[ -x "$tests" ] || { echo "no $tests: build it first (scripts/build.sh)"; exit 2; }
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=0
for seed in "${seeds[@]}"; do
  start=$(date +%s)
  ORR_RANDOM_STEPS=$steps ORR_RANDOM_SEED=$seed timeout "$limit" "$tests" \
    --gtest_filter=RandomSession.EndsAndItsFilesLoad >"/tmp/vokedit_random_$seed.log" 2>&1
  code=$?
  took=$(($(date +%s) - start))
  if [ $code = 0 ]; then
    echo "seed $seed: passed in $took s"
  else
    [ $code = 124 ] && echo "seed $seed: did not end within $limit s" || echo "seed $seed: failed (code $code) after $took s"
    echo "  log: /tmp/vokedit_random_$seed.log"
    failed=1
  fi
done
exit $failed
