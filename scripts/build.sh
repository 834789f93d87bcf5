#!/usr/bin/env bash
# Configures and builds one configuration into build/<name>:
#   release  g++, optimised (the programs the run command starts)
#   asan     clang 14 with AddressSanitizer + UndefinedBehaviorSanitizer and the fuzz targets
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
  *) echo "build: unknown configuration '$name' (release or asan)" >&2; exit 2 ;;
esac
ninja -C "build/$name" -j "$jobs"
