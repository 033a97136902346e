#!/usr/bin/env bash
# Builds the release benchmarks and prints how the catalogue compares with SQLite and with a
# plain pass over the same bytes, at the realistic catalogue size and ten times that, plus its
# memory and the window's refresh and paging on the UI thread. Each figure is the CPU time of
# the measuring thread, the least of several repetitions run in random order (see README.md,
# "Performance"). The table is also written to build-bench/bench-table.md.
#
#   bash scripts/bench.sh [--quick]      --quick: fewer repetitions, for a first look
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
build=build-bench
cmake --preset bench >/dev/null
# Only the benchmarks and what they need, so that work in progress elsewhere in the tree does
# not stop the measurement; the window's benchmark is skipped if the window does not build.
cmake --build "$build" -j "$jobs" --target ovrika_bench_catalogue bench-data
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

python3 - "$out" "$window" <<'PYTHON' | tee "$build/bench-table.md"
import json, os, sys

out, window = sys.argv[1], sys.argv[2] == "yes"

def minima(path):
    """run name -> least CPU time in ms over the repetitions."""
    if not os.path.exists(path):
        return {}
    with open(path) as f:
        doc = json.load(f)
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    found = {}
    for b in doc["benchmarks"]:
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "min":
            continue
        name = b.get("run_name", b["name"]).split("/iterations:")[0]
        ms = b["cpu_time"] * scale[b["time_unit"]]
        found[name] = min(ms, found.get(name, ms))
    return found

def ms(v):
    if v is None:
        return "–"
    return f"{v:.3f} ms" if v < 1 else f"{v:.1f} ms" if v < 100 else f"{v:.0f} ms"

def ratio(a, b):
    return None if a is None or b is None or b == 0 else a / b

def x(v):
    return "–" if v is None else f"{v:.1f}×"

cat = minima(os.path.join(out, "catalogue.json"))
cases = [
    ("load_text", "load from the text files", 3.0, 5.0),
    ("load_cache", "load from the binary cache", None, None),
    ("refresh/all_20-200", "refresh: everything, 20..200", 5.0, 10.0),
    ("refresh/journals_70-140", "refresh: czasopisma 70..140", 5.0, 10.0),
    ("refresh/disc3_or", "refresh: three disciplines, OR", 5.0, 10.0),
    ("refresh/disc3_and", "refresh: three disciplines, AND", 5.0, 10.0),
    ("refresh/search_3", "refresh: search \"Pol\"", 5.0, 10.0),
    ("refresh/search_issn", "refresh: search a full ISSN", 5.0, 10.0),
    ("refresh/favourites_500", "refresh: ulubione, 500 favourites", 5.0, 10.0),
    ("refresh/sort_desc", "refresh: everything, points descending", 5.0, 10.0),
]
misses = 0
print("| case | rows | ours | SQLite | floor | SQLite / ours | ours / floor | target | |")
print("|---|---:|---:|---:|---:|---:|---:|---|---|")
for scale in (1, 10):
    p = f"s{scale}/"
    with open(os.path.join(out, f"memory-{scale}.json")) as f:
        memory = json.load(f)
    rows = f"{memory['rows']:,}"
    for key, label, peer_target, floor_target in cases:
        ours = cat.get(p + key + "/ours")
        if key.startswith("refresh/"):
            peer = cat.get(p + key + "/peer")
            floor = cat.get(p + "refresh/floor")
        elif key == "load_text":
            peer = cat.get(p + "load_text/peer")
            floor = cat.get(p + "load_text/floor")
        else:
            peer, floor = None, None
        faster, slower = ratio(peer, ours), ratio(ours, floor)
        if peer_target is None:
            target, verdict = "none", ""
        else:
            target = f"≥ {peer_target:g}× SQLite, ≤ {floor_target:g}× floor"
            ok = faster is not None and slower is not None and faster >= peer_target and slower <= floor_target
            verdict = "PASS" if ok else "MISS"
            misses += not ok
        print(f"| {label} | {rows} | {ms(ours)} | {ms(peer)} | {ms(floor)} | {x(faster)} | {x(slower)} | {target} | {verdict} |")

print()
print("| memory | rows | resident bytes added by the load | per row | UTF-16 text | added / text | target | |")
print("|---|---:|---:|---:|---:|---:|---|---|")
for scale in (1, 10):
    with open(os.path.join(out, f"memory-{scale}.json")) as f:
        m = json.load(f)
    r = m["resident_added"] / m["utf16_text"]
    ok = r <= 2.0
    misses += not ok
    print(f"| scale {scale} | {m['rows']:,} | {m['resident_added'] / 2**20:.1f} MiB | {m['resident_added'] / m['rows']:.0f} B "
          f"| {m['utf16_text'] / 2**20:.1f} MiB | {r:.2f}× | ≤ 2× | {'PASS' if ok else 'MISS'} |")

print()
print("| first load in a fresh process (page faults included) | rows | wall | user | system | page faults |")
print("|---|---:|---:|---:|---:|---:|")
for scale in (1, 10):
    with open(os.path.join(out, f"memory-{scale}.json")) as f:
        m = json.load(f)
    print(f"| scale {scale} | {m['rows']:,} | {ms(m['cold_wall_us'] / 1000)} | {ms(m['cold_user_us'] / 1000)} "
          f"| {ms(m['cold_system_us'] / 1000)} | {m['cold_page_faults']:,} |")

if window:
    ui = minima(os.path.join(out, "window.json"))
    labels = [
        ("refresh_all", "DoRefreshData: everything, 20..200"),
        ("refresh_sort_desc", "DoRefreshData: everything, points descending"),
        ("refresh_journals_asc", "DoRefreshData: czasopisma, points ascending"),
        ("refresh_search_3", "DoRefreshData: search \"pol\""),
        ("refresh_first_sort_desc", "DoRefreshData: first sort after the load"),
        ("transfer_next_page", "TransferData: the next page"),
        ("scroll_to_end", "scroll to the end of the list (handler, transfer, layout)"),
    ]
    print()
    print("| UI thread, scale 10, real window | time | target | |")
    print("|---|---:|---|---|")
    for key, label in labels:
        t = ui.get("s10/ui/" + key)
        ok = t is not None and t <= 16.7
        misses += not ok
        print(f"| {label} | {ms(t)} | ≤ 16.7 ms (one 60 Hz frame) | {'PASS' if ok else 'MISS'} |")

print()
print(f"{misses} target(s) missed." if misses else "Every target met.")
PYTHON
