#!/usr/bin/env bash
# Sets everything up and runs the whole test suite: the g++ release build, then
# the clang sanitizer build with a short run of every fuzz target, then the
# sound library's threaded soak under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=${ORR_JOBS:-$(nproc)}
status=0
for cfg in release asan; do
  echo "== build $cfg"
  bash scripts/build.sh "$cfg"
  echo "== test $cfg"
  if [ "$cfg" = asan ]; then
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  fi
  (cd "build/$cfg" && ctest --output-on-failure -j "$jobs") || status=1
done
echo "== build tsan (the sound library's soak only)"
bash scripts/build.sh tsan
echo "== test tsan: sound library soak under ThreadSanitizer"
(cd build/tsan && ctest --output-on-failure -L tsan) || status=1
exit $status
