// SPDX-License-Identifier: MIT
#include "sheetrows.h"

namespace ovrika {

QString shownText(QStringView text, qsizetype maxChars)
{
    QString s;
    const bool cut = text.size() > maxChars;
    if (cut) text = text.first(maxChars);
    s.reserve(text.size() + 8);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'\\':
            s += u"\\\\";
            break;
        case u'\t':
            s += u"\\t";
            break;
        case u'\n':
            s += u"\\n";
            break;
        case u'\r':
            s += u"\\r";
            break;
        default:
            if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
                s += QStringLiteral("\\x%1").arg(unsigned(u), 2, 16, QLatin1Char('0'));
            else
                s += c;
        }
    }
    if (cut) {
        // Never end on half of a surrogate pair.
        if (!s.isEmpty() && s.back().isHighSurrogate()) s.chop(1);
        s += u'…';
    }
    return s;
}

QString mibText(qint64 bytes)
{
    const double mib = double(bytes) / (1 << 20);
    QString s = QString::number(mib, 'f', bytes % (1 << 20) == 0 ? 0 : 1);
    s.replace(u'.', u',');
    return s + QStringLiteral(" MiB");
}

} // namespace ovrika
