#!/usr/bin/env bash
# Sets everything up and runs the front-end on the demo data (or on the data
# folder given as the first argument).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh release >/dev/null
bin=build/release
if [ "${ORR_BACKEND:-sdl}" != headless ] && [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display found; set ORR_BACKEND=headless (with ORR_SCRIPT) or start under xvfb-run: xvfb-run -a bash scripts/run.sh" >&2
  exit 1
fi
if [ -x "$bin/frontend/app/frontend" ]; then
  data=${1:-$PWD/$bin/demo}
  # The demo INI names CD drive D:, which is the demo folder itself.
  [ -n "${1:-}" ] || export ORR_DRIVE_D=${ORR_DRIVE_D:-$data}
  cd "$data"
  exec "$OLDPWD/$bin/frontend/app/frontend"
fi
exec "$bin/platform/iodemo"
