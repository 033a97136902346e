// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <vector>

namespace ovrika {

// How far a hostile workbook or text file may push the import before it gives up with a
// message. The defaults leave a wide margin over the ministry's list (a workbook of a few
// megabytes, some 30,000 rows); tests and the fuzz target pass smaller ones.
struct ImportLimits
{
    qint64 sourceBytes = 64ll << 20;  // one source file as stored on disk
    qint64 entryBytes = 256ll << 20;  // one part of a workbook once unpacked
    qint64 totalBytes = 512ll << 20;  // all parts of one workbook once unpacked
    qint64 tokenBytes = 8ll << 20;    // unpacked XML fed without a complete item
    qint64 sharedStrings = 1'000'000; // entries of the shared-strings table
    qint64 sharedUnits = 32ll << 20;  // UTF-16 units of all shared strings together, as kept
    // UTF-16 units of one cell kept once read: the catalogue keeps 200 characters of a title
    // and 9 of an ISSN, and a header or discipline name is far shorter, so the rest of a longer
    // text is never held, however often the workbook uses it.
    qint64 keptUnits = 1024;
    qint64 cells = 8'000'000;          // non-empty cells of one source
    qint64 rows = 2'000'000;           // rows of one source
    int depth = 64;                    // XML element nesting
    int sheets = 256;                  // sheets of one workbook
    qint64 csvRecordUnits = 1ll << 20; // one CSV record (a line, or more when quoted)
    // The XML work, so that a small workbook cannot keep the reader busy: elements of the whole
    // workbook, attributes of one element, namespace declarations of one part.
    qint64 elements = 16'000'000;
    int attributes = 256;
    int namespaces = 100;
};

// Columns count from 0 (A), rows from 1 as the spreadsheet shows them.
inline constexpr int kMaxColumns = 16384; // XFD, the widest sheet a spreadsheet makes
inline constexpr qint64 kMaxRowNumber = 1'048'576;

// What a workbook says a cell holds, where it matters: a date or a truth value is never a
// number of points, however it is stored.
enum class CellKind : quint8 { Text, Number, Date, Boolean, Error };

struct SheetCell
{
    int column = 0;
    QString text;
    CellKind kind = CellKind::Text;
};

// One row with its non-empty cells in column order.
struct SheetRow
{
    qint64 number = 0;
    std::vector<SheetCell> cells;
};

// The row's cell in column, or nullptr when the row has none there.
const SheetCell *cellOf(const SheetRow &row, int column);

// Receives the sheets of a source one row at a time, so that a reader never holds a whole
// sheet.
class RowSink
{
public:
    virtual ~RowSink() = default;
    // False skips the sheet.
    virtual bool beginSheet(const QString &name) = 0;
    // False stops reading the sheet.
    virtual bool row(const SheetRow &row) = 0;
    virtual void endSheet() = 0;
};

// Text from a file as a message shows it: control characters written as ovrika-cli query writes
// them (\\, \t, \n, \r, \xHH), and at most maxChars characters, the rest as "…".
QString shownText(QStringView text, qsizetype maxChars = 80);

// A name from a file as a message quotes it: „name”, shown as shownText() shows it.
QString quotedText(QStringView text, qsizetype maxChars = 80);

// A byte count as a message shows it: "1,5 MiB", "512 MiB".
QString mibText(qint64 bytes);

struct ReadResult
{
    bool ok = true;
    QString error;
    // The file is of another kind than a list (error says which, and what to do instead).
    bool otherKind = false;
    static ReadResult failure(const QString &why) { return {false, why}; }
    static ReadResult otherKindOfFile(const QString &why) { return {false, why, true}; }
};

} // namespace ovrika
