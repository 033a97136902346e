#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the release benchmarks and prints how the catalogue compares with an indexed SQLite, with
# Qt's proxy model and with floors, at the realistic catalogue size and ten times that, plus its
# memory, the window's refresh and paging on the UI thread, and the export and import of
# spreadsheet files beside Python's csv module and openpyxl. Each figure is the CPU time of
# the measuring thread, the least of several repetitions run in random order (see
# docs/performance.md). The table is also written to <build>/bench-table.md.
#
#   bash scripts/bench.sh [--quick]      --quick: fewer repetitions, for a first look
#
# OVRIKA_BENCH_BUILD names the build folder (build-bench by default).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh bench

repetitions=5
window_repetitions=3
min_time=0.2
if [ "${1:-}" = "--quick" ]; then
  repetitions=2
  window_repetitions=1
  min_time=0.1
fi

jobs=$(nproc 2>/dev/null || echo 2)
build="${OVRIKA_BENCH_BUILD:-build-bench}"
cmake --preset bench -B "$build" >/dev/null
# Only the benchmarks and what they need, so that a change elsewhere in the tree that does not
# build yet cannot stop the measurement; the window's benchmark is skipped if the window does not build.
cmake --build "$build" -j "$jobs" --target ovrika_bench_catalogue ovrika_bench_editions bench-data
window=yes
if ! cmake --build "$build" -j "$jobs" --target ovrika_bench_window >"$build/bench-window-build.log" 2>&1; then
  window=no
  echo "The window does not build (see $build/bench-window-build.log); its lines are left out." >&2
fi

out="$build/bench-results"
mkdir -p "$out"
bin="$build/bin"
data="$build/bench-data"

# Memory and the cold first load: one fresh process per catalogue.
for scale in 1 10; do
  "$bin/ovrika_bench_catalogue" --memory="$data/scale$scale" >"$out/memory-$scale.json"
done

common=(--benchmark_repetitions="$repetitions" --benchmark_min_time="$min_time"
        --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
        --benchmark_format=console)
echo "Measuring the catalogue (a few minutes)..." >&2
"$bin/ovrika_bench_catalogue" "${common[@]}" \
  --benchmark_out="$out/catalogue.json" --benchmark_out_format=json \
  >"$out/catalogue.log" 2>&1
if [ "$window" = yes ]; then
  echo "Measuring the window..." >&2
  QT_QPA_PLATFORM=offscreen "$bin/ovrika_bench_window" \
    --benchmark_repetitions="$window_repetitions" --benchmark_min_time="$min_time" \
    --benchmark_report_aggregates_only=true \
    --benchmark_out="$out/window.json" --benchmark_out_format=json \
    >"$out/window.log" 2>&1
fi

# Lists of ISSNs, the comparison of two editions and the rows' history through four editions:
# our code alone; the history's lines have targets in the table.
echo "Measuring ISSN lists, edition comparison and history..." >&2
"$bin/ovrika_bench_editions" --benchmark_repetitions="$repetitions" \
  --benchmark_min_time="$min_time" --benchmark_report_aggregates_only=true \
  --benchmark_out="$out/editions.json" --benchmark_out_format=json \
  --benchmark_format=console 2>&1 | grep -E '^(Benchmark|-|s[0-9]+/.*_min)' |
  tee "$out/editions.log"

# The export of the whole result set and the import of the published 2019 list, each beside
# Python's csv module and openpyxl, the system's /usr/bin/python3 with Debian's openpyxl
# (docs/performance.md, "Spreadsheet files"). Built apart, like the import's benchmark, so that
# an import or export library that does not build yet leaves only these lines out.
rm -f "$out/spreadsheets.json" "$out/peer-export.json" "$out/peer-import.json"
if cmake --build "$build" -j "$jobs" --target ovrika_bench_spreadsheets \
  >"$build/bench-spreadsheets-build.log" 2>&1; then
  list=tests/data/published/wykaz-czasopism-2019.csv
  workbook="$data/published/wykaz-czasopism-2019.xlsx"
  # Made once, and again only when the list or the script that makes it changes.
  if [ ! "$workbook" -nt "$list" ] || [ ! "$workbook" -nt bench/peer_import.py ]; then
    mkdir -p "$data/published"
    /usr/bin/python3 bench/peer_import.py --make-xlsx "$list" "$workbook"
  fi
  # The peers write the rows of our own CSV export, so both sides write the same values.
  "$bin/ovrika_bench_spreadsheets" --write-export="$data/exports"
  echo "Measuring the export and the import of spreadsheet files..." >&2
  "$bin/ovrika_bench_spreadsheets" --benchmark_repetitions="$repetitions" \
    --benchmark_min_time="$min_time" --benchmark_report_aggregates_only=true \
    --benchmark_out="$out/spreadsheets.json" --benchmark_out_format=json \
    >"$out/spreadsheets.log" 2>&1
  echo "Measuring Python's csv module and openpyxl (a few minutes)..." >&2
  # A peer that fails (the csv module's file unlike ours, the two files' cells not the same)
  # leaves its figures out; the table then marks those lines missed.
  if ! /usr/bin/python3 bench/peer_export.py "$data/exports" 1,10 "$repetitions" \
    >"$out/peer-export.json"; then
    rm -f "$out/peer-export.json"
    echo "The export's peer failed; its figures are left out." >&2
  fi
  if ! /usr/bin/python3 bench/peer_import.py "$list" "$workbook" "$repetitions" \
    >"$out/peer-import.json"; then
    rm -f "$out/peer-import.json"
    echo "The import's peer failed; its figures are left out." >&2
  fi
else
  echo "The spreadsheet benchmark does not build (see $build/bench-spreadsheets-build.log);" \
    "its lines are left out." >&2
fi

# The import into a new edition and a switch of editions (docs/performance.md, "Import"); the
# switch has a line with a target in the table.
rm -f "$out/import.json" "$out/import.log"
if cmake --build "$build" -j "$jobs" --target ovrika_bench_import >"$build/bench-import-build.log" 2>&1; then
  echo "Measuring the import and the switch of editions..." >&2
  "$bin/ovrika_bench_import" --benchmark_repetitions="$repetitions" \
    --benchmark_min_time="$min_time" --benchmark_report_aggregates_only=true \
    --benchmark_out="$out/import.json" --benchmark_out_format=json >"$out/import.log" 2>&1
fi

python3 scripts/bench_table.py "$out" "$window" | tee "$build/bench-table.md"
if [ -f "$out/import.log" ]; then
  grep -E '_(min|mean) ' "$out/import.log" | tee -a "$build/bench-table.md"
fi
