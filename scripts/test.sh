#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test
# A second call must find everything and install nothing (no apt-get, no root, no network).
bash scripts/deps.sh check

# One style for the whole tree, checked before anything is built.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

jobs=$(nproc 2>/dev/null || echo 2)
build=build-test
cmake --preset test >/dev/null
cmake --build "$build" -j "$jobs"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$jobs" | tee "$build/ctest.log"
summary=$(grep -E '^[0-9]+% tests passed' "$build/ctest.log" | tail -n 1)
# A newcomer's first hour and the shortcuts from every control, several times in a row: a window
# test that fails now and then fails here.
ctest --test-dir "$build" --output-on-failure -j "$jobs" --repeat until-fail:5 \
  -R '^tst_(importfirsthour|shortcuts|shortcuts_x11)$'

# File permissions do not stop root, so the unreadable and read-only cases of the user files
# run once more as an ordinary user when this runs as root (as CI does).
asuser=(setpriv --reuid=65534 --regid=65534 --clear-groups)
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null 2>&1 &&
  ! "${asuser[@]}" test -x "$build/bin/tst_userstate"; then
  echo "note: the build folder is closed to other users; permission cases ran as root only"
elif [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null 2>&1; then
  scratch=$(mktemp -d)
  chmod 0777 "$scratch"
  "${asuser[@]}" env HOME="$scratch" TMPDIR="$scratch" "$build/bin/tst_userstate" -silent
  rm -rf "$scratch"
fi

# The loading thread and closing during a load, once more under ThreadSanitizer.
tsan=build-tsan
cmake --preset tsan >/dev/null
cmake --build "$tsan" -j "$jobs" --target tst_mainwindow tst_exportwindow tst_importwindow
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp" \
  "$tsan/bin/tst_mainwindow" progressAndCompletion threeMissingFilesThenZero \
  cacheLoadMakesNoProgress refreshBeforeTheThreadStartsWaitsForTheLoad \
  refreshBeforeTheStartTimerKeepsTheWaitingState windowDestroyedRightAtTheEndOfALoad \
  closingDuringLoadOfFullCatalogue
# The export's thread beside the window (not the tests that start ovrika-cli: TSan stops a
# process that forks once it has threads).
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp" \
  "$tsan/bin/tst_exportwindow" nameWithoutExtensionTakesTheChosenType windowClosedDuringAnExport
# The import's thread, then the loading thread reading and comparing an earlier edition.
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp" \
  "$tsan/bin/tst_importwindow" changesSinceThePreviousEdition

# Every fuzz target for a few seconds, so that a regression shows here; scripts/fuzz.sh runs longer.
bash scripts/fuzz.sh 5

# The installation and the Debian package, built as the README builds them (Release, no tests).
bash scripts/package-check.sh

# One plain closing line for whoever reads the end of this log.
total=$(echo "$summary" | sed -E 's/.* out of ([0-9]+).*/\1/')
failed=$(echo "$summary" | sed -E 's/.*, ([0-9]+) tests failed.*/\1/')
echo "tests: $((total - failed)) passed, $failed failed"
