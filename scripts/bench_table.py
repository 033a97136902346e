#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Prints the benchmark table (Markdown) from the results that scripts/bench.sh collects.

    python3 scripts/bench_table.py RESULTS_DIR WINDOW(yes|no)

Every time is the least CPU time of the measuring thread over the repetitions (see
docs/performance.md). The last line counts the targets missed.
"""
import json
import os
import sys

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
        if b.get("error_occurred"):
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
    if v is None:
        return "–"
    return f"{v:.2f}×" if v < 1 else f"{v:.1f}×" if v < 100 else f"{v:.0f}×"


def verdict(ok):
    return "PASS" if ok else "MISS"


def memory_of(scale):
    path = os.path.join(out, f"memory-{scale}.json")
    if not os.path.exists(path):
        return None
    with open(path) as f:
        return json.load(f)


def peer_times(name):
    """name -> least CPU time in ms, as the Python peers write them (bench/peer_*.py)."""
    path = os.path.join(out, name)
    if not os.path.exists(path):
        return {}
    with open(path) as f:
        return json.load(f)["cpu_ms"]


cat = minima(os.path.join(out, "catalogue.json"))
scales = [s for s in (1, 10) if memory_of(s) is not None]
misses = 0

refresh_cases = [
    ("all_20-200", "everything, 20..200", False),
    ("journals_70-140", "czasopisma 70..140", False),
    ("disc3_or", "three disciplines, OR", False),
    ("disc3_and", "three disciplines, AND", False),
    ("search_3", "search \"Pol\"", True),
    ("search_issn", "search a full ISSN", True),
    ("favourites_500", "ulubione, 500 favourites", False),
    ("sort_desc", "everything, points descending", False),
]

print("Loads. SQLite: one prepared INSERT per row of rows already split and decoded. Floor: the")
print("files read plus an image of the finished table written; for the cache, the file mapped and")
print("every byte read.")
print()
print("| load | rows | ours | peer | floor | peer / ours | ours / floor | target | |")
print("|---|---:|---:|---:|---:|---:|---:|---|---|")
for scale in scales:
    p = f"s{scale}/"
    rows = f"{memory_of(scale)['rows']:,}"
    text = cat.get(p + "load_text/ours")
    peer = cat.get(p + "load_text/peer")
    floor = cat.get(p + "load_text/floor")
    faster = ratio(peer, text)
    ok = faster is not None and faster >= 3.0
    misses += not ok
    print(f"| from the text files (peer: SQLite) | {rows} | {ms(text)} | {ms(peer)} | {ms(floor)} "
          f"| {x(faster)} | {x(ratio(text, floor))} | ≥ 3× SQLite | {verdict(ok)} |")
    cache = cat.get(p + "load_cache/ours")
    cfloor = cat.get(p + "load_cache/floor")
    faster, slower = ratio(text, cache), ratio(cache, cfloor)
    ok = faster is not None and slower is not None and faster >= 10.0 and slower <= 5.0
    misses += not ok
    print(f"| from the binary cache (peer: our text load) | {rows} | {ms(cache)} | {ms(text)} | {ms(cfloor)} "
          f"| {x(faster)} | {x(slower)} | ≥ 10× text, ≤ 5× floor | {verdict(ok)} |")
    lookups = cat.get(p + "load_lookups/ours")
    if lookups is not None:
        print(f"| of both: making the two lookups | {rows} | {ms(lookups)} | | | | | | |")

print()
print("Refresh: the filter pass, the count and the first page of 50 rows. SQLite is indexed")
print("(junction table, FTS5 trigram, favourite key, (typ, ovrika), (ovrika DESC, rn)); the proxy")
print("is a QStandardItemModel behind a QSortFilterProxyModel. Floor: one pass over the UTF-8")
print("search forms for a search, over every row's points otherwise (no target for the latter).")
print()
print("| refresh | rows | ours | SQLite | proxy | floor | SQLite / ours | proxy / ours | ours / floor | target | |")
print("|---|---:|---:|---:|---:|---:|---:|---:|---:|---|---|")
for scale in scales:
    p = f"s{scale}/"
    rows = f"{memory_of(scale)['rows']:,}"
    for key, label, search in refresh_cases:
        ours = cat.get(p + f"refresh/{key}/ours")
        peer = cat.get(p + f"refresh/{key}/peer")
        proxy = cat.get(p + f"refresh/{key}/proxy")
        floor = cat.get(p + ("refresh/search_floor" if search else "refresh/points_floor"))
        vs_peer, vs_proxy, vs_floor = ratio(peer, ours), ratio(proxy, ours), ratio(ours, floor)
        ok = (vs_peer is not None and vs_proxy is not None and vs_peer >= 5.0 and vs_proxy >= 20.0
              and (not search or (vs_floor is not None and vs_floor <= 3.0)))
        target = "≥ 5× SQLite, ≥ 20× proxy" + (", ≤ 3× floor" if search else "")
        misses += not ok
        print(f"| {label} | {rows} | {ms(ours)} | {ms(peer)} | {ms(proxy)} | {ms(floor)} "
              f"| {x(vs_peer)} | {x(vs_proxy)} | {x(vs_floor)} | {target} | {verdict(ok)} |")

print()
print("| memory added by a load | rows | UTF-16 text | steady | steady / text | peak | peak / text | target | |")
print("|---|---:|---:|---:|---:|---:|---:|---|---|")
for scale in scales:
    m = memory_of(scale)
    steady = m["resident_added"] / m["utf16_text"]
    peak = m.get("peak_added", 0) / m["utf16_text"]
    ok = steady <= 2.0 and 0 < peak <= 2.0
    misses += not ok
    print(f"| scale {scale} | {m['rows']:,} | {m['utf16_text'] / 2**20:.1f} MiB "
          f"| {m['resident_added'] / 2**20:.1f} MiB | {steady:.2f}× "
          f"| {m.get('peak_added', 0) / 2**20:.1f} MiB | {peak:.2f}× | ≤ 2× both | {verdict(ok)} |")

print()
print("| first load in a fresh process (page faults included) | rows | wall | user | system | page faults |")
print("|---|---:|---:|---:|---:|---:|")
for scale in scales:
    m = memory_of(scale)
    print(f"| scale {scale} | {m['rows']:,} | {ms(m['cold_wall_us'] / 1000)} | {ms(m['cold_user_us'] / 1000)} "
          f"| {ms(m['cold_system_us'] / 1000)} | {m['cold_page_faults']:,} |")

if window:
    ui = minima(os.path.join(out, "window.json"))
    labels = [
        ("refresh_all", "DoRefreshData: everything, 20..200"),
        ("refresh_sort_desc", "DoRefreshData: everything, points descending"),
        ("refresh_journals_asc", "DoRefreshData: czasopisma, points ascending"),
        ("refresh_search_3", "DoRefreshData: search \"pol\""),
        ("refresh_search_issn", "DoRefreshData: search a full ISSN"),
        ("refresh_favourites", "DoRefreshData: ulubione, 500 favourites"),
        ("refresh_first_sort_desc", "DoRefreshData: first sort after the load"),
        ("transfer_next_page", "TransferData: the next page"),
        ("scroll_to_end", "scroll to the end of the list (handler, transfer, layout)"),
    ]
    print()
    print("| UI thread, scale 10, real window | time | target | |")
    print("|---|---:|---|---|")
    for key, label in labels:
        t = ui.get("s10/ui/" + key)
        ok = t is not None and t <= 8.0
        misses += not ok
        print(f"| {label} | {ms(t)} | ≤ 8 ms (half a 60 Hz frame) | {verdict(ok)} |")
    first = None
    with open(os.path.join(out, "window.json")) as f:
        for b in json.load(f)["benchmarks"]:
            # Measured once and repeated as is: any single run or the mean holds it (the spread
            # aggregates hold 0).
            if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "mean":
                continue
            if b.get("run_name", b["name"]).split("/iterations:")[0] == "s10/ui/first_page_wall":
                first = b.get("wall_ms")
    if first is not None and first >= 0:
        ok = first <= 300.0
        misses += not ok
        print(f"| first page painted, from the start timer's tick (fresh process, wall time) "
              f"| {ms(first)} | ≤ 300 ms | {verdict(ok)} |")

editions_path = os.path.join(out, "editions.json")
if os.path.exists(editions_path):
    ed = minima(editions_path)
    counters = {}
    with open(editions_path) as f:
        for b in json.load(f)["benchmarks"]:
            name = b.get("run_name", b["name"]).split("/iterations:")[0]
            if name.endswith("history/build"):
                counters[name] = b
    print()
    print("| comparing two editions and marking the list | time | against | target | |")
    print("|---|---:|---|---|---|")
    for scale in (1, 10):
        p = f"s{scale}/"
        read = ed.get(p + "history/read")
        one = read / 3 if read is not None else None  # reading one edition whole
        rows = [
            ("the whole comparison (`ovrika-cli diff`: both editions' entries, pairing)",
             ed.get(p + "diff"), one, "reading one edition", 2.0),
            ("what a comparing load adds (`changesSince()`)", ed.get(p + "changes"), one,
             "reading one edition", 2.0),
            ("a refresh with the 50 rows' marks", ed.get(p + "refresh/marked"),
             ed.get(p + "refresh/plain"), "the same refresh without marks", 1.5),
        ]
        for label, t, base, what, limit in rows:
            if t is None:
                continue
            r = ratio(t, base)
            ok = r is not None and r <= limit
            misses += not ok
            print(f"| scale {scale}: {label} | {ms(t)} | {what} ({ms(base)}) "
                  f"| ≤ {limit:g}× (now {x(r)}) | {verdict(ok)} |")

    print()
    print("| history through four editions | time or size | target | |")
    print("|---|---:|---|---|")
    for scale in (1, 10):
        p = f"s{scale}/history/"
        read, build, line = ed.get(p + "read"), ed.get(p + "build"), ed.get(p + "line")
        if build is None:
            continue
        c = counters.get(p + "build", {})
        ok = read is not None and build <= 2.5 * read
        misses += not ok
        print(f"| scale {scale}: added to the load ({ms(build)}) against reading the three other "
              f"editions alone ({ms(read)}) | {x(ratio(build, read))} | ≤ 2.5× | {verdict(ok)} |")
        ok = line is not None and line <= 1.0
        misses += not ok
        print(f"| scale {scale}: one row's history when its tooltip asks | {ms(line)} "
              f"| ≤ 1 ms | {verdict(ok)} |")
        peak, table = c.get("peak_mb"), c.get("table_mb")
        ok = peak is not None and table and peak <= 1.5 * table
        misses += not ok
        print(f"| scale {scale}: heap the making adds at most ({peak or 0:.1f} MB) "
              f"against one more edition's table ({table or 0:.1f} MB) "
              f"| {x(ratio(peak, table))} | ≤ 1.5× | {verdict(ok)} |")
        kept = c.get("bytes_per_row")
        ok = kept is not None and kept <= 8.0
        misses += not ok
        print(f"| scale {scale}: kept after the load, per row | {kept or 0:.1f} bytes "
              f"| ≤ 8 bytes (2 per edition) | {verdict(ok)} |")

sheets = minima(os.path.join(out, "spreadsheets.json"))
exported = peer_times("peer-export.json")
if any(k.startswith("s") for k in sheets):
    print()
    print("Export of the whole result set as the window exports it (the reader's nine columns), against")
    print("the same rows written by Python's csv module and by openpyxl in write-only mode.")
    print()
    print("| export | rows | ours | peer | peer / ours | target | |")
    print("|---|---:|---:|---:|---:|---|---|")
    for scale in (1, 10):
        rows = memory_of(scale)
        rows = f"{rows['rows']:,}" if rows else "–"
        for fmt, label, peer_key in (("csv", "CSV (peer: csv module)", "csv_module"),
                                     ("xlsx", "XLSX (peer: openpyxl, write-only)", "openpyxl")):
            ours = sheets.get(f"s{scale}/export/{fmt}")
            if ours is None:
                continue
            peer = exported.get(f"s{scale}/export/{fmt}/{peer_key}")
            faster = ratio(peer, ours)
            ok = faster is not None and faster >= 5.0
            misses += not ok
            print(f"| {label} | {rows} | {ms(ours)} | {ms(peer)} | {x(faster)} | ≥ 5× | {verdict(ok)} |")

imported = peer_times("peer-import.json")
if any(k.startswith("published/") for k in sheets):
    by_csv = imported.get("published/import/csv/csv_module")
    by_openpyxl = imported.get("published/import/xlsx/openpyxl")
    print()
    print("Import of the published 2019 journals list (29,037 journals) into a new edition, against")
    print("Python reading the same cells: the csv module from the CSV, openpyxl (read-only) from the")
    print("workbook made of it. The reading lines are the import's own first step alone (no target).")
    print()
    print("| published 2019 list | ours | csv module | openpyxl | csv module / ours | openpyxl / ours | target | |")
    print("|---|---:|---:|---:|---:|---:|---|---|")
    # The imports are held to openpyxl whichever file they read; each reading line only to the
    # reader of its own file.
    for key, label, csv_peer, xlsx_peer, targeted in (
            ("published/import/csv", "import from the CSV", by_csv, by_openpyxl, True),
            ("published/import/xlsx", "import from the XLSX", None, by_openpyxl, True),
            ("published/read/csv", "of it: reading the CSV's cells", by_csv, None, False),
            ("published/read/xlsx", "of it: reading the XLSX's cells", None, by_openpyxl, False)):
        ours = sheets.get(key)
        if ours is None:
            continue
        vs_openpyxl = ratio(xlsx_peer, ours)
        row = (f"| {label} | {ms(ours)} | {ms(csv_peer) if csv_peer else ''} "
               f"| {ms(xlsx_peer) if xlsx_peer else ''} | {x(ratio(csv_peer, ours)) if csv_peer else ''} "
               f"| {x(vs_openpyxl) if xlsx_peer else ''} |")
        if targeted:
            ok = vs_openpyxl is not None and vs_openpyxl >= 10.0
            misses += not ok
            row += f" ≥ 10× openpyxl | {verdict(ok)} |"
        else:
            row += " | |"
        print(row)

switches = minima(os.path.join(out, "import.json"))
if any(k.startswith("BM_SwitchEditions/") for k in switches):
    print()
    print("A switch of editions (`useEdition()`: the pointer, the 200 favourites carried to the other")
    print("edition through their journals, the copy kept aside), half of one switch there and back;")
    print("the window's load of the edition switched to comes after it and is the load's line above.")
    print()
    print("| switch of editions (the sample's journals imported twice) | CPU time | target | |")
    print("|---|---:|---|---|")
    for scale in (1, 10):
        both = switches.get(f"BM_SwitchEditions/{scale}")
        if both is None:
            continue
        one = both / 2
        if scale == 10:
            ok = one <= 1000.0
            misses += not ok
            print(f"| one switch, scale {scale} | {ms(one)} | ≤ 1 s | {verdict(ok)} |")
        else:
            print(f"| one switch, scale {scale} | {ms(one)} | | |")

print()
print(f"{misses} target(s) missed." if misses else "Every target met.")
