#pragma once

#include <QString>
#include <QStringView>

namespace ovrika {

// Lower-cases one character for one (simple case mapping), so the result always has the
// length of the input. QString::toLower() applies full case mapping, which may change the
// length (U+0130 becomes two characters) and would break positional comparisons.
void lowerInto(QStringView text, QString &out);
QString lowerOneForOne(QStringView text);

// Cuts text to at most maxChars characters (code points) without ever splitting a
// surrogate pair. Returns a view into text.
QStringView cutToChars(QStringView text, qsizetype maxChars);

// The find rule of the user's string lists: the first entry that equals value when letter
// case is ignored; only an entry of the same length can match. -1 when none.
qsizetype findIgnoringCase(const QStringList &list, QStringView value);

} // namespace ovrika
