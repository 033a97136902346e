#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Writes the small workbooks and CSV files under tests/data/import that the import tests read.

    /usr/bin/python3 scripts/gen-import-fixtures.py [OUTDIR]

The two realistic workbooks come from openpyxl (Debian's python3-openpyxl), a real XLSX writer,
so that the reader is tested on what a spreadsheet program makes rather than on our own idea of
the format. openpyxl writes texts as inline strings; the first workbook has them moved into a
shared-strings table, as spreadsheet programs write them, the second keeps them inline. What
openpyxl never writes (rich text, cells without a reference, escapes) and the broken or hostile
files are put together here part by part with zipfile. Every file is
small; the hostile ones are meant for the tests' lowered limits.
"""
import csv
import io
import os
import re
import sys
import zipfile

import openpyxl

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "import")

# A fixed date inside every workbook keeps the files the same from run to run.
FIXED_TIME = (2024, 1, 1, 0, 0, 0)


INLINE_CELL = re.compile(rb'<c r="([A-Z]+[0-9]+)"( s="[0-9]+")? t="inlineStr"><is><t>(.*?)</t></is></c>', re.S)


def to_shared_strings(parts):
    """openpyxl writes every text as an inline string; spreadsheet programs write a table of
    shared strings instead. This moves the texts of every sheet into such a table."""
    table, index = [], {}

    def share(m):
        text = m.group(3)
        if text not in index:
            index[text] = len(table)
            table.append(text)
        return b'<c r="%s"%s t="s"><v>%d</v></c>' % (m.group(1), m.group(2) or b"", index[text])

    for name in list(parts):
        if name.startswith("xl/worksheets/"):
            parts[name] = INLINE_CELL.sub(share, parts[name])
    parts["xl/sharedStrings.xml"] = (
        b'<?xml version="1.0" encoding="UTF-8"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
        b'count="%d" uniqueCount="%d">' % (len(table), len(table)) +
        b"".join(b"<si><t>%s</t></si>" % t for t in table) + b"</sst>")
    parts["xl/_rels/workbook.xml.rels"] = parts["xl/_rels/workbook.xml.rels"].replace(
        b"</Relationships>",
        b'<Relationship Id="rIdShared" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
        b'relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>')
    parts["[Content_Types].xml"] = parts["[Content_Types].xml"].replace(
        b"</Types>",
        b'<Override PartName="/xl/sharedStrings.xml" ContentType="application/'
        b'vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/></Types>')


def save_workbook(wb, name, shared_strings=False):
    buf = io.BytesIO()
    wb.save(buf)
    src = zipfile.ZipFile(io.BytesIO(buf.getvalue()))
    parts = {info.filename: src.read(info.filename) for info in src.infolist()}
    # A fixed time instead of the moment of writing keeps a second run's bytes the same.
    parts["docProps/core.xml"] = (
        b'<?xml version="1.0" encoding="UTF-8"?><cp:coreProperties '
        b'xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties"/>')
    if shared_strings:
        to_shared_strings(parts)
    with zipfile.ZipFile(os.path.join(OUT, name), "w", zipfile.ZIP_DEFLATED) as dst:
        for part, data in parts.items():
            dst.writestr(zipfile.ZipInfo(part, FIXED_TIME), data, zipfile.ZIP_DEFLATED)


# ---- Layout of the first edition: two title rows, names of disciplines in the header row -----

JOURNAL_HEADER_A = ["Lp.", "Tytuł 1", "issn", "e-issn", "Tytuł 2", "issn", "e-issn", "Punkty",
                    "archeologia", "Historia", "informatyka  techniczna i telekomunikacja",
                    "informatyka", "nauki o polityce i administracji"]
JOURNALS_A = [
    # Lp, title 1, issn, e-issn, title 2, issn, e-issn, points, then five markers
    [1, "Acta Archaeologica", "0001-5962", "1871-2509", None, None, None, 100,
     "x", "x", None, None, None],
    [2, 'Przegląd Historyczny; seria "Nowa"', "0033-2186", None, "Historical Review", "1234-5679",
     None, "40", None, " X ", None, None, None],
    [3, "Вестник Московского университета", None, "2410-5678", None, None, None, 20,
     None, None, "x", "x", None],
    [4, None, None, None, None, None, None, 20, "x", None, None, None, None],    # no title
    [5, "Zeszyty Naukowe", None, None, None, None, None, "dużo", None, None, None, None, "x"],
    [1, "Duplikat Numeru", None, None, None, None, None, 20, None, None, None, None, None],
    [" 7 ", '"Cytat" na początku', None, None, None, None, None, 70, None, None, None, None, "x"],
    [8, None, None, None, "Only The Second Title", "2345-6789", "3456-7890", 140,
     None, None, None, "x", "xx"],
]
CONF_HEADER_A = ["Lp.", "Tytuł konferencji", "Skrót", "Liczba punktów",
                 "informatyka techniczna i telekomunikacja", "informatyka", "matematyka"]
CONFERENCES_A = [
    [1, "Konferencja Łódzka", "KŁ", 70, "x", None, "x"],
    [2, "ACM Symposium, on Theory", "STOC", 200, None, "x", None],
]


def layout_a():
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Czasopisma"
    ws.append(["Wykaz czasopism naukowych i recenzowanych materiałów z konferencji"])
    ws.append(["Część A"])
    ws.append(JOURNAL_HEADER_A)
    for r in JOURNALS_A:
        ws.append(r)
    ws = wb.create_sheet("Konferencje")
    ws.append(["Wykaz recenzowanych materiałów z konferencji"])
    ws.append([None])
    ws.append(CONF_HEADER_A)
    for r in CONFERENCES_A:
        ws.append(r)
    save_workbook(wb, "layout-a.xlsx", shared_strings=True)
    return [JOURNAL_HEADER_A] + JOURNALS_A


# ---- Later editions: header in the second row, numbered discipline columns named above ------

NAMES_B = ["archeologia", "stosunki międzynaropdowe", "informatyka",
           "automatyka, elektronika, elektrotechnika i technologie kosmiczne"]
JOURNAL_HEADER_B = ["Lp.", "Unikatowy Identyfikator Czasopisma", "Tytuł 1", "issn", "e-issn",
                    "Tytuł 2", "issn", "e-issn", "Punktacja", 1, 2, 3, 4]
JOURNALS_B = [
    [1, 200001, "Acta Archaeologica", "0001-5962", "1871-2509", None, None, None, 100.0,
     "x", None, None, None],
    [2, "200002", "Stosunki Międzynarodowe", "1230-0000", None, None, None, None, 70,
     None, "x", None, "x"],
    [3, 200003, "Informatyka Dziś", None, None, "Computing Today", "2222-3333", None, "140",
     None, None, "x", None],
    [4, 3000000000, "Za Duży Numer", None, None, None, None, None, 20, None, None, None, None],
]
CONF_NAMES_B = ["informatyka", "informatyka techniczna i telekomunikacja"]
CONF_HEADER_B = ["Lp.", "Tytuł konferencji", "Punktacja", 1, 2]
CONFERENCES_B = [
    [1, "Konferencja Bez Dyscyplin", 20, None, None],
    [2, "Sympozjum Informatyki", 70, "x", "x"],
]


def layout_b():
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Objaśnienia"
    ws.append(["Ten arkusz nie zawiera wykazu."])
    ws = wb.create_sheet("Wykaz czasopism")
    ws.append(["Wykaz czasopism"] + [None] * 8 + NAMES_B)
    ws.append(JOURNAL_HEADER_B)
    for r in JOURNALS_B:
        ws.append(r)
    ws = wb.create_sheet("Wykaz konferencji")
    ws.append([None] * 3 + CONF_NAMES_B)
    ws.append(CONF_HEADER_B)
    for r in CONFERENCES_B:
        ws.append(r)
    save_workbook(wb, "layout-b.xlsx")


def write_csv(rows, name, encoding, delimiter, bom=False):
    buf = io.StringIO()
    w = csv.writer(buf, delimiter=delimiter, lineterminator="\r\n")
    for r in rows:
        w.writerow(["" if v is None else v for v in r])
    data = buf.getvalue().encode(encoding)
    with open(os.path.join(OUT, name), "wb") as f:
        f.write((b"\xef\xbb\xbf" if bom else b"") + data)


# ---- Workbooks put together part by part ----------------------------------------------------

CONTENT_TYPES = b'<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>'
PACKAGE_RELS = (b'<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                b'<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>'
                b'</Relationships>')
WORKBOOK = (b'<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
            b'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
            b'<sheets><sheet name="Arkusz1" sheetId="1" r:id="rId1"/></sheets></workbook>')
WORKBOOK_RELS = (b'<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                 b'<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>'
                 b'<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="/xl/sharedStrings.xml"/>'
                 b'</Relationships>')
SHEET_OPEN = b'<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>'
SHEET_CLOSE = b'</sheetData></worksheet>'


def handmade(name, sheet, shared=b'<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"/>',
             method=zipfile.ZIP_DEFLATED):
    with zipfile.ZipFile(os.path.join(OUT, name), "w", method) as z:
        for part, data in [("[Content_Types].xml", CONTENT_TYPES), ("_rels/.rels", PACKAGE_RELS),
                           ("xl/workbook.xml", WORKBOOK), ("xl/_rels/workbook.xml.rels", WORKBOOK_RELS),
                           ("xl/sharedStrings.xml", shared), ("xl/worksheets/sheet1.xml", sheet)]:
            z.writestr(zipfile.ZipInfo(part, FIXED_TIME), data, method)


def inline_strings():
    # Inline and rich-text strings, a formula's text result, cells and rows without references,
    # missing cells, an escaped line break, numbers written as a number cell writes them.
    shared = ('<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
              '<si><t>Punkty</t></si>'
              '<si><r><rPr><b/></rPr><t>Rich </t></r><r><t xml:space="preserve">Text </t></r>'
              '<rPh><t>ignored</t></rPh></si>'
              '</sst>').encode()
    sheet = SHEET_OPEN + (
        '<row r="1"><c r="A1" t="inlineStr"><is><t>Lp.</t></is></c>'
        '<c t="inlineStr"><is><t>Tytuł 1</t></is></c>'
        '<c r="H1" t="s"><v>0</v></c><c r="I1" t="inlineStr"><is><t>informatyka</t></is></c></row>'
        '<row><c r="A2"><v>1</v></c><c r="B2" t="inlineStr"><is><r><t>Inline</t></r><r><t> Title</t></r></is></c>'
        '<c r="H2"><v>1.4E2</v></c><c r="I2" t="inlineStr"><is><t>x</t></is></c></row>'
        '<row r="4"><c r="A4" t="n"><v>2</v></c><c r="B4" t="s"><v>1</v></c><c r="H4" t="str"><f>20+0</f><v>20</v></c></row>'
        '<row r="5"><c r="A5"><v>3</v></c><c r="B5" t="inlineStr"><is><t>Line_x000D__x000A_Break</t></is></c>'
        '<c r="C5" s="1"/><c r="H5"><v>70</v></c></row>'
    ).encode() + SHEET_CLOSE
    handmade("inline.xlsx", sheet, shared)


def hostile():
    # More unpacked XML than the tests' limit, in rows that are each perfectly valid.
    handmade("bomb.xlsx", SHEET_OPEN + b"<row/>" * 400000 + SHEET_CLOSE)
    # Elements nested far deeper than any workbook nests them.
    handmade("deep.xlsx", SHEET_OPEN + b"<a>" * 5000 + b"</a>" * 5000 + SHEET_CLOSE)
    # The billion laughs: entities declared in a DTD.
    laughs = (b'<?xml version="1.0"?><!DOCTYPE sst [<!ENTITY a "aaaaaaaaaa">'
              b'<!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;"><!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">]>'
              b'<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>&c;</t></si></sst>')
    handmade("dtd.xlsx", SHEET_OPEN + SHEET_CLOSE, laughs)
    # A shared-strings table far longer than the sheet could use.
    many = (b'<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">' +
            b"<si><t>s</t></si>" * 20000 + b"</sst>")
    handmade("strings.xlsx", SHEET_OPEN + SHEET_CLOSE, many)
    # One text node of two megabytes.
    handmade("longcell.xlsx", SHEET_OPEN + b'<row r="1"><c r="A1" t="inlineStr"><is><t>' +
             b"a" * (2 << 20) + b"</t></is></c></row>" + SHEET_CLOSE)
    # Tags that do not match.
    handmade("malformed.xlsx", SHEET_OPEN + b'<row r="1"><c r="A1"><v>1</c></row>' + SHEET_CLOSE)
    # A shared string index past the table.
    handmade("badindex.xlsx", SHEET_OPEN + b'<row r="1"><c r="A1" t="s"><v>7</v></c></row>' + SHEET_CLOSE)
    # A cell reference beyond the widest sheet.
    handmade("widecell.xlsx", SHEET_OPEN + b'<row r="1"><c r="ZZZZ1"><v>1</v></c></row>' + SHEET_CLOSE)
    # The first half of a real workbook.
    with open(os.path.join(OUT, "layout-a.xlsx"), "rb") as f:
        data = f.read()
    with open(os.path.join(OUT, "truncated.xlsx"), "wb") as f:
        f.write(data[: len(data) // 2])
    with open(os.path.join(OUT, "notzip.xlsx"), "wb") as f:
        f.write(b"Lp.;Tytul 1\r\n")


def main():
    os.makedirs(OUT, exist_ok=True)
    rows_a = layout_a()
    layout_b()
    # The first layout saved as text by a Polish spreadsheet: Windows-1250 with semicolons, and
    # UTF-8 with a byte-order mark and commas. Cyrillic has no place in Windows-1250.
    title_rows = [["Wykaz czasopism naukowych"], ["Część A"]]
    cp1250_rows = [r for r in rows_a if r[1] != "Вестник Московского университета"]
    write_csv(title_rows + cp1250_rows, "layout-a-cp1250.csv", "cp1250", ";")
    write_csv(title_rows + rows_a, "layout-a-utf8.csv", "utf-8", ",", bom=True)
    inline_strings()
    hostile()


if __name__ == "__main__":
    main()
