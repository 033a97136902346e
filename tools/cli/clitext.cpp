// SPDX-License-Identifier: MIT
#include "clitext.h"

namespace ovrika::cli {

// Rewrites text so that it stays on one line and can be told apart again: a doubled backslash
// keeps a literal backslash-n distinct from a line break, and other controls become two hex
// digits, 0x1B giving \x1b.
QString escaped(QStringView text)
{
    QString s;
    s.reserve(text.size());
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
    return s;
}

} // namespace ovrika::cli
