#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer, and
# runs each for the given number of seconds (default 60) from its seed corpus: the fuzz tree's
# tests (label fuzz, registered in fuzz/CMakeLists.txt). A crash or hang leaves its input in
# build-fuzz/artifacts and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
bash scripts/deps.sh fuzz

build="${OVRIKA_FUZZ_BUILD:-build-fuzz}" # a folder of its own when several people fuzz at once
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset fuzz -B "$build" -DOVRIKA_FUZZ_SECONDS="$seconds" >/dev/null
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" -L fuzz -j "$jobs" --output-on-failure
