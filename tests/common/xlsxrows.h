// SPDX-License-Identifier: MIT
#pragma once

// A written workbook read back with the import's own reader: its sheets' names and rows, every
// cell as text with a mark for the cells stored as numbers.

#include "import/xlsxreader.h"

#include <QFile>
#include <QStringList>

namespace ovrika::testing {

struct WorkbookRows
{
    bool ok = false;
    QString error;
    QStringList sheets;
    // One line per row: its cells as "column:text", numbers as "column:#text", joined by "|".
    QStringList rows;
};

class WorkbookRowsSink : public RowSink
{
public:
    explicit WorkbookRowsSink(WorkbookRows &out) : m_out(out) {}
    bool beginSheet(const QString &name) override
    {
        m_out.sheets << name;
        return true;
    }
    bool row(const SheetRow &row) override
    {
        QStringList cells;
        for (const SheetCell &c : row.cells)
            cells << QStringLiteral("%1:%2%3").arg(c.column).arg(
                c.kind == ovrika::CellKind::Number ? "#" : "", c.text);
        m_out.rows << cells.join(u'|');
        return true;
    }
    void endSheet() override {}

private:
    WorkbookRows &m_out;
};

inline WorkbookRows readWorkbookRows(const QString &path)
{
    WorkbookRows out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        out.error = f.errorString();
        return out;
    }
    WorkbookRowsSink sink(out);
    const ReadResult r = readXlsx(f.readAll(), ImportLimits(), sink);
    out.ok = r.ok;
    out.error = r.error;
    return out;
}

} // namespace ovrika::testing
