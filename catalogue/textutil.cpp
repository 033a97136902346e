#include "textutil.h"

#include <QStringList>

namespace ovrika {

void lowerInto(QStringView text, QString &out)
{
    out.resize(text.size());
    QChar *dst = out.data();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c.unicode() < 0x80) {
            const char16_t u = c.unicode();
            dst[i] = QChar(u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u);
        } else if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
            const char32_t ucs = QChar::surrogateToUcs4(c, text[i + 1]);
            const char32_t low = QChar::toLower(ucs);
            // Every simple lower-case mapping of a supplementary character stays supplementary;
            // if that ever failed to hold, keep the character rather than change the length.
            if (QChar::requiresSurrogates(low)) {
                dst[i] = QChar(QChar::highSurrogate(low));
                dst[i + 1] = QChar(QChar::lowSurrogate(low));
            } else {
                dst[i] = c;
                dst[i + 1] = text[i + 1];
            }
            ++i;
        } else if (c.unicode() == 0x130) {
            // Qt leaves characters with special casing alone; the simple mapping of
            // LATIN CAPITAL LETTER I WITH DOT ABOVE is a plain i.
            dst[i] = QChar(u'i');
        } else {
            const char32_t low = QChar::toLower(char32_t(c.unicode()));
            dst[i] = QChar::requiresSurrogates(low) ? c : QChar(char16_t(low));
        }
    }
}

QString lowerOneForOne(QStringView text)
{
    QString out;
    lowerInto(text, out);
    return out;
}

QStringView cutToChars(QStringView text, qsizetype maxChars)
{
    if (text.size() <= maxChars)
        return text;
    qsizetype pos = 0;
    qsizetype chars = 0;
    while (pos < text.size() && chars < maxChars) {
        if (text[pos].isHighSurrogate() && pos + 1 < text.size() && text[pos + 1].isLowSurrogate())
            pos += 2;
        else
            pos += 1;
        ++chars;
    }
    return text.first(pos);
}

qsizetype findIgnoringCase(const QStringList &list, QStringView value)
{
    QString lowered;
    QString entryLowered;
    lowerInto(value, lowered);
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString &entry = list.at(i);
        if (entry.size() != value.size())
            continue;
        lowerInto(entry, entryLowered);
        if (entryLowered == lowered)
            return i;
    }
    return -1;
}

} // namespace ovrika
