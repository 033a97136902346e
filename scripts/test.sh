#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, then runs the test workflow (CMakePresets.json): everything built
# with AddressSanitizer and UndefinedBehaviorSanitizer, every test, and as tests of that tree the
# style check, the window's thread tests under ThreadSanitizer, each fuzz target for a few
# seconds and the installation and package; then the first-hour and shortcut tests five times
# in a row. Ends with one line, "tests: N passed, M failed", and fails when anything did.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test
# A second call must find everything and install nothing (no apt-get, no root, no network).
bash scripts/deps.sh check

export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
cmake --workflow --preset test 2>&1 | tee "$log" || status=$?

# The whole suite's line (the first of ctest's summaries; the repeated run prints its own).
summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | head -n 1 || true)
if [ -n "$summary" ]; then
  total=$(echo "$summary" | sed -E 's/.* out of ([0-9]+).*/\1/')
  failed=$(echo "$summary" | sed -E 's/.*, ([0-9]+) tests? failed.*/\1/')
  echo "tests: $((total - failed)) passed, $failed failed"
else
  echo "tests: 0 passed, 0 failed (no test ran: the configuration or the build failed)"
fi
exit "$status"
