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
    qint64 sourceBytes = 64ll << 20;   // one source file as stored on disk
    qint64 entryBytes = 256ll << 20;   // one part of a workbook once unpacked
    qint64 totalBytes = 512ll << 20;   // all parts of one workbook once unpacked
    qint64 tokenBytes = 8ll << 20;     // unpacked XML fed without a complete item
    qint64 sharedStrings = 2'000'000;  // entries of the shared-strings table
    qint64 sharedUnits = 64ll << 20;   // UTF-16 units of all shared strings together
    qint64 cellUnits = 1ll << 16;      // UTF-16 units of one cell (a title is cut at 200)
    qint64 cells = 8'000'000;          // non-empty cells of one source
    qint64 rows = 2'000'000;           // rows of one source
    int depth = 64;                    // XML element nesting
    int sheets = 256;                  // sheets of one workbook
    qint64 csvRecordUnits = 1ll << 20; // one CSV record (a line, or more when quoted)
};

// Columns count from 0 (A), rows from 1 as the spreadsheet shows them.
inline constexpr int kMaxColumns = 16384; // XFD, the widest sheet a spreadsheet makes
inline constexpr qint64 kMaxRowNumber = 1'048'576;

struct SheetCell
{
    int column = 0;
    QString text;
    bool number = false; // a numeric cell of a workbook, not a text that reads as one
};

// One row with its non-empty cells in column order.
struct SheetRow
{
    qint64 number = 0;
    std::vector<SheetCell> cells;
};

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

struct ReadResult
{
    bool ok = true;
    QString error;
    static ReadResult failure(const QString &why) { return {false, why}; }
};

} // namespace ovrika
