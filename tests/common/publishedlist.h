// SPDX-License-Identifier: MIT
#pragma once

// The published 2019 journals list (tests/data/published) cut to its first journals, and later
// copies made from it as the next list would change it.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

namespace ovrika::testing {

// The title rows and the header, then the first `journals` journals. The journal numbered
// `rise` gets other points (200, or 140 where it had 200), the one numbered `drop` is left out,
// the one numbered `rename` gets another first title, its ISSNs kept.
inline QByteArray published2019(int journals, const QByteArray &rise = {},
                                const QByteArray &drop = {}, const QByteArray &rename = {})
{
    QFile file(QStringLiteral(OVRIKA_TEST_DATA "/published/wykaz-czasopism-2019.csv"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QByteArray out;
    for (int line = 0; line < 4 + journals && !file.atEnd(); ++line) {
        QByteArray text = file.readLine();
        const QByteArray number = text.left(text.indexOf(';'));
        if (line >= 4 && number == drop) continue;
        if (line >= 4 && (number == rise || number == rename)) {
            QList<QByteArray> fields = text.split(';');
            if (number == rise) fields[7] = fields[7].toInt() == 200 ? "140" : "200";
            if (number == rename) fields[1] = "ACTA AGRICULTURAE SCANDINAVICA A";
            text = fields.join(';');
        }
        out += text;
    }
    return out;
}

} // namespace ovrika::testing
