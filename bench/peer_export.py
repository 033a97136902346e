#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The export's peer: the same rows written by Python's csv module and by openpyxl (write-only).

    /usr/bin/python3 bench/peer_export.py EXPORTS_DIR SCALES REPETITIONS > peer-export.json

EXPORTS_DIR holds export-scaleN.csv, the CSV export that ovrika_bench_spreadsheets
--write-export writes; its rows, read into memory untimed, are what both peers write, so that
both sides write the same columns and values. Each figure is the CPU time of the process
(time.process_time) for one whole file, the least of REPETITIONS, in milliseconds, under the
names the table looks up: sN/export/csv/csv_module and sN/export/xlsx/openpyxl.

The csv module's file must come out byte for byte as ours (UTF-8 with a byte-order mark, CR LF,
quotes only where needed); the script stops if it does not. openpyxl's workbook is given what
ours has: a bold header row, frozen, an auto-filter, and columns as wide as their longest text
(at most 80), the widths found by a pass over the rows before writing, since a write-only
sheet takes them only before its first row.
"""
import csv
import json
import os
import sys
import tempfile
import time

import openpyxl
from openpyxl.cell import WriteOnlyCell
from openpyxl.styles import Font
from openpyxl.utils import get_column_letter

# The columns that ours writes as numbers: "Lp.", "Kolumna" and "Punkty".
NUMBER_COLUMNS = (0, 5, 6)
# The sheet name ours gets from its version text and date in the benchmark.
SHEET_NAME = "Katalog testowy 2024-01-05"


def read_rows(path):
    with open(path, encoding="utf-8-sig", newline="") as f:
        reader = csv.reader(f)
        header = next(reader)
        rows = []
        for cells in reader:
            row = [c if c else None for c in cells]
            for i in NUMBER_COLUMNS:
                if row[i] is not None:
                    row[i] = int(row[i])
            rows.append(row)
    return header, rows


def write_csv(path, header, rows):
    with open(path, "w", encoding="utf-8-sig", newline="") as f:
        w = csv.writer(f, lineterminator="\r\n")
        w.writerow(header)
        w.writerows(rows)


def write_xlsx(path, header, rows):
    widths = [len(h) for h in header]
    for row in rows:
        for i, v in enumerate(row):
            if v is not None:
                n = len(v) if isinstance(v, str) else len(str(v))
                if n > widths[i]:
                    widths[i] = n
    wb = openpyxl.Workbook(write_only=True)
    ws = wb.create_sheet(SHEET_NAME)
    for i, w in enumerate(widths):
        ws.column_dimensions[get_column_letter(i + 1)].width = min(w + 2, 80)
    ws.freeze_panes = "A2"
    ws.auto_filter.ref = f"A1:{get_column_letter(len(header))}{len(rows) + 1}"
    bold = Font(bold=True)
    cells = []
    for h in header:
        c = WriteOnlyCell(ws, value=h)
        c.font = bold
        cells.append(c)
    ws.append(cells)
    for row in rows:
        ws.append(row)
    wb.save(path)


def least(repetitions, write, path, *args):
    best = None
    for _ in range(repetitions):
        start = time.process_time()
        write(path, *args)
        spent = (time.process_time() - start) * 1000.0
        best = spent if best is None else min(best, spent)
    return best


def main():
    exports, scales, repetitions = sys.argv[1], sys.argv[2].split(","), int(sys.argv[3])
    results = {}
    with tempfile.TemporaryDirectory(prefix="ovrika-peer-export-") as tmp:
        for scale in scales:
            ours = os.path.join(exports, f"export-scale{scale}.csv")
            header, rows = read_rows(ours)
            out = os.path.join(tmp, "wyniki.csv")
            results[f"s{scale}/export/csv/csv_module"] = least(repetitions, write_csv, out,
                                                               header, rows)
            with open(out, "rb") as a, open(ours, "rb") as b:
                if a.read() != b.read():
                    sys.exit(f"peer_export.py: the csv module's file differs from {ours}")
            out = os.path.join(tmp, "wyniki.xlsx")
            results[f"s{scale}/export/xlsx/openpyxl"] = least(repetitions, write_xlsx, out,
                                                              header, rows)
            print(f"peer export, scale {scale}: {len(rows):,} rows", file=sys.stderr)
    json.dump({"python": sys.version.split()[0], "openpyxl": openpyxl.__version__,
               "repetitions": repetitions, "cpu_ms": results}, sys.stdout, indent=1)
    print()


if __name__ == "__main__":
    main()
