#!/usr/bin/env bash
# Kills a saving process 1,000 times (by default) at seeded random points and
# checks that every file it was saving holds one whole save (tools/killsave).
#   scripts/kill_saves.sh [--rounds N] [--seed S]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh release >/dev/null
exec build/release/tools/killsave/killsave --game build/release/demo/save/PLAYER0.CMD --rounds 1000 --seed 1 "$@"
