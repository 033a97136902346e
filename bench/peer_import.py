#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The import's peer: the published 2019 journals list read by openpyxl (read-only) from the
workbook made of it, and by Python's csv module from the published CSV.

    /usr/bin/python3 bench/peer_import.py --make-xlsx LIST.csv LIST.xlsx
    /usr/bin/python3 bench/peer_import.py LIST.csv LIST.xlsx REPETITIONS > peer-import.json

The first form makes the workbook that both sides read: every cell of the CSV in one sheet, in
the same places, "Lp." and "Punkty" of the journal rows as numbers, as the published workbook
has them. The second reads every cell of each file and counts the non-empty ones (the two counts
must agree); each figure is the CPU time of the process (time.process_time) for one whole file,
the least of REPETITIONS, in milliseconds, under the names published/import/csv/csv_module and
published/import/xlsx/openpyxl.
"""
import csv
import json
import sys
import time

import openpyxl


def csv_rows(path):
    with open(path, encoding="utf-8-sig", newline="") as f:
        yield from csv.reader(f, delimiter=";")


def make_xlsx(source, target):
    wb = openpyxl.Workbook(write_only=True)
    ws = wb.create_sheet("Wykaz czasopism")
    header_seen = False
    for cells in csv_rows(source):
        row = [c if c else None for c in cells]
        if header_seen:
            for i in (0, 7):  # "Lp." and "Punkty"
                if row[i] is not None and row[i].isdigit():
                    row[i] = int(row[i])
        header_seen = header_seen or cells[:1] == ["Lp."]
        ws.append(row)
    wb.save(target)


def read_csv(path):
    n = 0
    for row in csv_rows(path):
        for v in row:
            if v:
                n += 1
    return n


def read_xlsx(path):
    wb = openpyxl.load_workbook(path, read_only=True)
    n = 0
    for row in wb.worksheets[0].iter_rows(values_only=True):
        for v in row:
            if v is not None:
                n += 1
    wb.close()
    return n


def least(repetitions, read, path):
    best, cells = None, 0
    for _ in range(repetitions):
        start = time.process_time()
        cells = read(path)
        spent = (time.process_time() - start) * 1000.0
        best = spent if best is None else min(best, spent)
    return best, cells


def main():
    if sys.argv[1] == "--make-xlsx":
        make_xlsx(sys.argv[2], sys.argv[3])
        return
    source, workbook, repetitions = sys.argv[1], sys.argv[2], int(sys.argv[3])
    from_csv, csv_cells = least(repetitions, read_csv, source)
    from_xlsx, xlsx_cells = least(repetitions, read_xlsx, workbook)
    if csv_cells != xlsx_cells:
        sys.exit(f"peer_import.py: {csv_cells} cells in the CSV, {xlsx_cells} in the workbook")
    print(f"peer import: {csv_cells:,} non-empty cells", file=sys.stderr)
    json.dump({"python": sys.version.split()[0], "openpyxl": openpyxl.__version__,
               "repetitions": repetitions,
               "cpu_ms": {"published/import/csv/csv_module": from_csv,
                          "published/import/xlsx/openpyxl": from_xlsx}},
              sys.stdout, indent=1)
    print()


if __name__ == "__main__":
    main()
