// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue/disciplinenames.h"
#include "catalogue/memtable.h"

#include <QDate>
#include <QString>
#include <QStringView>

#include <functional>
#include <vector>

class QIODevice;

namespace ovrika {

// The result rows as a file for spreadsheets, from the window and from ovrika-cli.
//
// CSV (RFC 4180): UTF-8 with a byte-order mark, CR LF, a header row with the column names, then
// one line per row. XLSX: one sheet with a bold, frozen header row and an auto-filter, numbers
// as numbers, columns as wide as their content. The columns are those of ExportColumns.

enum class ExportFormat { Csv, Xlsx };

enum class ExportColumns {
    // For scripts, as ovrika-cli has always written them: the stored fields by the program's
    // own names (Lp, Typ as its letter, Tytul, ISSN, eISSN, Kolumna, Ovrika for the points,
    // Dyscypliny as stored), the detail text (2ISSN, CSV only: it only repeats the number, the
    // title column and the ISSNs) and "Nazwy dyscyplin".
    Fields,
    // For a reader, the window's: "Lp.", "Typ" (czasopismo or konferencja), "Tytuł", "ISSN",
    // "eISSN", "Kolumna" (a journal's first or second title), "Punkty", "Dyscypliny" (the codes)
    // and "Nazwy dyscyplin", codes and names each separated by "; ".
    Reader,
};

// What to export: rows of table (storage rows) in the order they are to appear. The table is
// only read, and must not change until the export ends.
struct ExportRows
{
    const MemTable *table = nullptr;
    std::vector<quint32> rows;
    DisciplineNames names;
    QString sheetName; // XLSX only; see xlsxSheetName()
    ExportColumns columns = ExportColumns::Fields;
};

struct ExportResult
{
    enum class Status { Ok, Cancelled, TooManyRows, WriteFailed };
    Status status = Status::Ok;
    QString detail; // the system's reason when the write failed
    bool ok() const { return status == Status::Ok; }
};

// Called now and then with the number of rows written so far; false stops the export.
using ExportProgress = std::function<bool(qsizetype done)>;

// The rows that table shows now, in its order; at most limit of them unless limit is negative.
std::vector<quint32> visibleRows(const MemTable &table, qsizetype limit = -1);

// A field's text with every control character (C0, DEL and C1) replaced by U+FFFD: a
// spreadsheet would take a line break for a new row and show the others as boxes, and a
// terminal would obey them.
QString withoutControls(QStringView text);
// One CSV field: withoutControls(), and quoted (quotes doubled) when it holds a comma or quote.
QString csvField(QStringView text);
// The same field as UTF-8, appended to out in one pass over the text: the CSV export's own
// writer, equal byte for byte to csvField(text).toUtf8().
void appendCsvFieldUtf8(QByteArray &out, QStringView text);

// The sheet's name: the edition (the version text after its last " · ", or all of it) and the
// date, within Excel's rules for sheet names (at most 31 characters, none of []:*?/\ and no
// apostrophe at either end). An edition too long for them loses its last words, never a part
// of one.
QString xlsxSheetName(const QString &versionText, QDate date);

// A sheet holds 1,048,576 rows; the header takes one.
inline constexpr qsizetype kMaxXlsxRows = 1'048'575;

// Writes the CSV to out.
ExportResult writeCsv(const ExportRows &rows, QIODevice &out, const ExportProgress &progress = {});

// Replaces the file at path with the export, or leaves what was there as it was: the whole file
// goes to a temporary file first, which takes the name only once it is complete on disk.
ExportResult exportToFile(const ExportRows &rows, ExportFormat format, const QString &path,
                          const ExportProgress &progress = {});

} // namespace ovrika
