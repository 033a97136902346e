// SPDX-License-Identifier: MIT
#pragma once

// The sheet layer of the workbook reader: the shared strings, the styles that show a date, and
// the rows of a worksheet, each read from its part within the limits of the import.

#include "xlsxpart.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace ovrika::xlsx {

std::optional<QStringList> readSharedStrings(const ZipArchive &zip, const QString &name,
                                             Budget &budget, const ImportLimits &limits,
                                             QString &error);

// Which cell styles of a workbook show their number as a date; empty without a styles part.
std::optional<std::vector<bool>> readDateStyles(const ZipArchive &zip, const QString &name,
                                                Budget &budget, const ImportLimits &limits,
                                                QString &error);

// The rows of a worksheet, one at a time, as the part reader meets their elements.
class SheetParser
{
public:
    SheetParser(PartReader &r, const QStringList &shared, const std::vector<bool> &dateStyles,
                const ImportLimits &limits, qint64 &rowsLeft, qint64 &cellsLeft);

    const SheetRow &row() const { return m_row; }

    // beginRow() and readCell() end with false on a problem, which the reader then holds.
    bool beginRow();
    bool readCell();

private:
    bool store(int column, const QString &type, bool dateStyle, const QString &raw);

    PartReader &m_r;
    const QStringList &m_shared;
    const std::vector<bool> &m_dateStyles;
    const ImportLimits &m_limits;
    qint64 &m_rowsLeft;
    qint64 &m_cellsLeft;
    SheetRow m_row;
    int m_lastColumn = -1;
};

} // namespace ovrika::xlsx
