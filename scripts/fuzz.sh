#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer, and
# runs each for the given number of seconds (default 60) from its seed corpus. A crash or hang
# leaves its input in build-fuzz/artifacts and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
bash scripts/deps.sh fuzz

build="${OVRIKA_FUZZ_BUILD:-build-fuzz}" # a folder of its own when several people fuzz at once
cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)"

mkdir -p "$build/artifacts"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
status=0
for target in split reader cache cache_rows listfile version xlsx; do
  work="$build/corpus/$target"
  mkdir -p "$work"
  echo "fuzz_$target: ${seconds}s"
  if ! "$build/bin/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=65536 -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
      "$work" "fuzz/corpus/$target" > "$build/fuzz_$target.log" 2>&1; then
    echo "fuzz_$target FAILED; see $build/fuzz_$target.log"
    tail -n 40 "$build/fuzz_$target.log"
    status=1
  else
    grep -E 'stat::number_of_executed_units' "$build/fuzz_$target.log" || true
  fi
done
exit $status
