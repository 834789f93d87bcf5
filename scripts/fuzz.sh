#!/usr/bin/env bash
# Runs fuzz targets of the sanitizer build on their corpora, one per core.
#   scripts/fuzz.sh [TARGET...] [--minutes N]     (default: every target, 10 minutes each)
# ORR_FUZZ_JOBS targets run at a time (default: one per core).
# New corpus entries and findings are kept in $ORR_FUZZ_DIR (default
# ~/.cache/orr-fuzz/<target>/), outside the repository, and grow from run to run.
# Prints per target: runs, covered edges, features, corpus size and findings;
# exits 1 when a target found something.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=10
wanted=()
while [ $# -gt 0 ]; do
  case "$1" in
    --minutes) minutes=${2:?--minutes needs a number}; shift 2 ;;
    --minutes=*) minutes=${1#--minutes=}; shift ;;
    -h|--help) sed -n '2,8p' "$0"; exit 0 ;;
    -*) echo "fuzz: unknown option $1" >&2; exit 2 ;;
    *) wanted+=("$1"); shift ;;
  esac
done
case "$minutes" in ''|*[!0-9]*) echo "fuzz: --minutes wants a whole number" >&2; exit 2 ;; esac

bash scripts/setup.sh
bash scripts/build.sh asan >/dev/null
manifest=build/asan/fuzz-targets.txt
out=${ORR_FUZZ_DIR:-$HOME/.cache/orr-fuzz}
mkdir -p "$out"

declare -A exe corpus
names=()
while read -r name prog seeds; do
  [ -n "$name" ] || continue
  exe[$name]=$prog; corpus[$name]=$seeds; names+=("$name")
done < "$manifest"
if [ ${#wanted[@]} -gt 0 ]; then
  for w in "${wanted[@]}"; do
    if [ -z "${exe[$w]:-}" ]; then
      echo "fuzz: no target '$w'; the targets are: ${names[*]}" >&2; exit 2
    fi
  done
  names=("${wanted[@]}")
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

run_one() {
  local name=$1 dir="$out/$1"
  mkdir -p "$dir/corpus" "$dir/findings"
  "${exe[$name]}" -max_total_time=$((minutes * 60)) -print_final_stats=1 -timeout=25 -rss_limit_mb=2560 \
    -artifact_prefix="$dir/findings/" "$dir/corpus" "${corpus[$name]}" > "$dir/last.log" 2>&1 || true
}

stamp=$out/.started
touch "$stamp"
slots=${ORR_FUZZ_JOBS:-$(nproc)}
echo "fuzz: ${#names[@]} targets, $minutes min each, $slots at a time; corpora and findings in $out"
for name in "${names[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$slots" ]; do wait -n || true; done
  run_one "$name" &
done
wait

found=0
printf '%-20s %12s %8s %8s %8s %9s\n' target runs edges features corpus findings
for name in "${names[@]}"; do
  dir="$out/$name" log="$out/$name/last.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  line=$(grep -E '^#[0-9]+' "$log" | grep -E 'cov: ' | tail -1 || true)
  edges=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$line")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$line")
  size=$(sed -n 's/.* corp: \([0-9]*\)\/.*/\1/p' <<<"$line")
  n=$(find "$dir/findings" -type f -newer "$stamp" | wc -l)
  # A run that stopped without its final statistics crashed in a way libFuzzer could not catch.
  if [ -z "$runs" ]; then runs=?; [ "$n" -gt 0 ] || n=1; fi
  printf '%-20s %12s %8s %8s %8s %9s\n' "$name" "$runs" "${edges:-?}" "${ft:-?}" "${size:-?}" "$n"
  if [ "$n" -gt 0 ]; then found=1; echo "    see $log and $dir/findings/"; fi
done
exit $found
