#!/usr/bin/env bash
# Random input through the front-end's screens, headless, on a copy of the demo
# data. Runs the sanitizer build one session after another, each with seeded
# random keys, characters, pointer moves and clicks (ORR_MONKEY; clicks favour
# the screen's hot spots) until the time is up.
#   scripts/monkey.sh [--minutes N] [--seed S] [--events E] [--build asan|release | --bin BUILD_DIR]
# A session fails on a crash, a sanitizer report, a hang (no input read for
# 30 s of virtual time, or no end within 10 real minutes), an exit code other
# than 0, or player files that no longer load. Every session's seed is printed,
# so one can be run again alone with --minutes 0 --seed SEED. At the end the
# screens reached are listed (the codes of the screen loop).
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=30 seed=1 events=3000 build=asan bin=
while [ $# -gt 0 ]; do
  case "$1" in
    --minutes) minutes=${2:?}; shift 2 ;;
    --seed) seed=${2:?}; shift 2 ;;
    --events) events=${2:?}; shift 2 ;;
    --build) build=${2:?}; shift 2 ;;
    --bin) bin=$(cd "${2:?}" && pwd); shift 2 ;;
    -h|--help) sed -n '2,11p' "$0"; exit 0 ;;
    *) echo "monkey: unknown argument $1" >&2; exit 2 ;;
  esac
done
for n in "$minutes" "$seed" "$events"; do
  case "$n" in ''|*[!0-9]*) echo "monkey: --minutes, --seed and --events want whole numbers" >&2; exit 2 ;; esac
done
if [ -z "$bin" ]; then
  bash scripts/setup.sh
  bash scripts/build.sh "$build" >/dev/null
  bin=$PWD/build/$build
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/monkey.XXXXXX")
cp -r "$bin/demo" "$work/data"
export ORR_BACKEND=headless ORR_DRIVE_D=$work/data ORR_TRACE_SCREENS=1 SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# Every player file the sessions left must still load.
check_files() {
  local bad=0 f
  while IFS= read -r f; do
    "$bin/tools/gamefile/gamefile" "$f" >/dev/null 2>"$work/check.err" || { echo "monkey: $f no longer loads: $(cat "$work/check.err")"; bad=1; }
  done < <(find "$work/data" -type f \( -iname 'player*.cmd' -o -iname 'player*.sg[0-9]' \))
  return $bad
}

end=$(( $(date +%s) + minutes * 60 ))
session=0 status=0
while :; do
  s=$((seed + session))
  session=$((session + 1))
  log=$work/session-$s
  set +e
  (cd "$work/data" && ORR_MONKEY=$s ORR_MONKEY_EVENTS=$events ORR_TRANSCRIPT=$log.transcript \
     timeout -s KILL 600 "$bin/frontend/app/frontend" >"$log.out" 2>"$log.err")
  code=$?
  set -e
  why=
  if grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' "$log.err"; then why="sanitizer report"
  elif [ $code -eq 4 ]; then why="hang: $(tail -1 "$log.err")"
  elif [ $code -eq 137 ]; then why="hang: no end within 10 minutes"
  elif [ $code -ne 0 ]; then why="exit code $code"
  fi
  if [ -z "$why" ] && ! check_files; then why="player files do not load"; fi
  screens=$(sed -n 's/^\[screen\] //p' "$log.transcript" 2>/dev/null | sort -un | tr '\n' ' ')
  echo "monkey: session $session seed $s: ${why:-ok} (exit $code; screens $screens)"
  if [ -n "$why" ]; then
    status=1
    echo "monkey: kept in $work; the session's standard error ends:"
    tail -25 "$log.err" | sed 's/^/    /'
    break
  fi
  [ "$(date +%s)" -lt "$end" ] || break
done
all=$(cat "$work"/session-*.transcript 2>/dev/null | sed -n 's/^\[screen\] //p' | sort -un | tr '\n' ' ')
echo "monkey: $session sessions from seed $seed; screens reached: $all"
[ $status -ne 0 ] || rm -rf "$work"
exit $status
