#!/usr/bin/env bash
# Configures and builds one configuration into build/<name>:
#   release  g++, optimised (the programs the run command starts)
#   asan     clang 14 with AddressSanitizer + UndefinedBehaviorSanitizer and the fuzz targets
#   tsan     clang 14 with ThreadSanitizer, only base and the sound library (its soak)
set -euo pipefail
cd "$(dirname "$0")/.."
name=${1:-release}
jobs=${ORR_JOBS:-$(nproc)}
case "$name" in
  release)
    CC=gcc CXX=g++ cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null ;;
  asan)
    CC=clang-14 CXX=clang++-14 cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DORR_SANITIZE=ON -DORR_FUZZ=ON >/dev/null ;;
  tsan)
    CC=clang-14 CXX=clang++-14 cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DORR_TSAN=ON "-DORR_MODULES=base;zrb9505" >/dev/null
    ninja -C build/tsan -j "$jobs" zrb9505_soak
    exit 0 ;;
  *) echo "build: unknown configuration '$name' (release, asan or tsan)" >&2; exit 2 ;;
esac
ninja -C "build/$name" -j "$jobs"
