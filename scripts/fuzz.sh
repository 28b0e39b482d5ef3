#!/usr/bin/env bash
# Builds the fuzz targets (clang's libFuzzer with the address and undefined-behaviour sanitizers)
# in build/fuzz and runs one of them, or all, for a number of seconds each.
#
#   scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]
#   TARGET: legacy_record, missions_document, weapons_document, level_file, settings_json,
#           command_line, or all (run side by side, one per processor)
#
# The seeds are fuzz/corpus/TARGET; what a run finds is kept in build/fuzz/corpus/TARGET for the
# next run. A crash is written to build/fuzz/crashes/TARGET/ and the script fails: copy the file
# into fuzz/regressions/TARGET/ so the test suite replays it from then on.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/fuzz"
all_targets=(legacy_record missions_document weapons_document level_file settings_json command_line)

if [ $# -lt 2 ]; then
  echo "usage: scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]" >&2
  echo "targets: ${all_targets[*]} all" >&2
  exit 2
fi
target="$1"
seconds="$2"
shift 2
if [ "$target" = all ]; then
  targets=("${all_targets[@]}")
else
  case " ${all_targets[*]} " in
    *" $target "*) targets=("$target") ;;
    *) echo "fuzz.sh: unknown target '$target' (${all_targets[*]} all)" >&2; exit 2 ;;
  esac
fi
case "$seconds" in
  ''|*[!0-9]*) echo "fuzz.sh: SECONDS must be a whole number" >&2; exit 2 ;;
esac

compiler="${GRAYLOCK_FUZZ_CXX:-clang++-14}"
launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$compiler" "${launcher[@]}" >/dev/null
jobs="${GRAYLOCK_FUZZ_JOBS:-$(nproc)}"
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/fuzz_}"

run_one() {
  local name="$1" corpus="$build/corpus/$1" crashes="$build/crashes/$1/"
  shift
  mkdir -p "$corpus" "$crashes"
  cp -n "$root/fuzz/corpus/$name/"* "$corpus/" 2>/dev/null || true
  local log="$build/$name.log"
  local status=0
  # Level files are large, so their inputs may be too; every other input is small.
  local max_len=65536
  [ "$name" = level_file ] && max_len=131072
  local started ended
  started="$(date +%s)"
  "$build/fuzz_$name" -max_total_time="$seconds" -max_len="$max_len" -rss_limit_mb=2048 -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$crashes" "$@" "$corpus" >"$log" 2>&1 || status=$?
  ended="$(date +%s)"
  local runs per_second
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  per_second="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)"
  if [ "$status" -ne 0 ]; then
    echo "fuzz $name: FAILED after ${runs:-?} executions; see $log and $crashes" >&2
    grep -m 5 -E "ERROR|broken|SUMMARY" "$log" >&2 || true
    return 1
  fi
  echo "fuzz $name: ${runs:-0} executions in $((ended - started)) s (${per_second:-0} per second), no failure"
}

pids=()
failed=0
running=0
for name in "${targets[@]}"; do
  run_one "$name" "$@" &
  pids+=($!)
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait "${pids[0]}" || failed=1
    pids=("${pids[@]:1}")
    running=$((running - 1))
  fi
done
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
exit "$failed"
