// SPDX-License-Identifier: MIT
#include "sheetrows.h"

#include "catalogue/textutil.h"

#include <algorithm>

namespace ovrika {

// Formats source text and byte counts for messages and finds a cell in a row; shownText() cuts
// before it escapes, so its limit counts UTF-16 units of the source and the result can be longer.
QString shownText(QStringView text, qsizetype maxChars)
{
    const bool cut = text.size() > maxChars;
    if (cut) text = text.first(maxChars);
    QString s = escapeControls(text);
    if (cut) {
        // Never end on half of a surrogate pair.
        if (!s.isEmpty() && s.back().isHighSurrogate()) s.chop(1);
        s += u'…';
    }
    return s;
}

QString quotedText(QStringView text, qsizetype maxChars)
{
    return QStringLiteral("„%1”").arg(shownText(text, maxChars));
}

const SheetCell *cellOf(const SheetRow &row, int column)
{
    // The search needs the cells in column order, and may land on a later column when the wanted
    // one is empty.
    const auto it = std::lower_bound(row.cells.begin(), row.cells.end(), column,
                                     [](const SheetCell &c, int col) { return c.column < col; });
    return it != row.cells.end() && it->column == column ? &*it : nullptr;
}

QString mibText(qint64 bytes)
{
    const double mib = double(bytes) / (1 << 20);
    // 1572864 bytes give "1,5", 2097152 give "2".
    QString s = QString::number(mib, 'f', bytes % (1 << 20) == 0 ? 0 : 1);
    s.replace(u'.', u',');
    return s + QStringLiteral(" MiB");
}

} // namespace ovrika
