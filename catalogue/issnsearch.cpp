// SPDX-License-Identifier: MIT
#include "issnsearch.h"

#include <algorithm>

namespace ovrika {

namespace {

// Brings ISSNs into one written form and reads a search text as a list of them. issnSearchList()
// cuts the text at separators, issnFieldIs() takes a single field, and both rely on
// canonicalIssnInto() to decide what counts as an ISSN. That test covers the form only, not
// whether the check digit is right.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isSeparator(QChar c)
{
    return c == u' ' || c == u',' || c == u';' || c == u'\t' || c == u'\n' || c == u'\r';
}

} // namespace

bool canonicalIssnInto(QStringView text, char16_t (&out)[9])
{
    QStringView digits;
    // Declared outside the block below because digits may view it until the end.
    QChar spare[8];
    if (text.size() == 9) {
        if (text[4] != u'-') return false;
        for (int i = 0; i < 4; ++i)
            spare[i] = text[i];
        for (int i = 0; i < 4; ++i)
            spare[4 + i] = text[5 + i];
        digits = QStringView(spare, 8);
    } else if (text.size() == 8) {
        digits = text;
    } else {
        return false;
    }
    for (int i = 0; i < 7; ++i) {
        if (!isDigit(digits[i])) return false;
    }
    const QChar last = digits[7];
    if (!isDigit(last) && last != u'X' && last != u'x') return false;
    // After the hyphen o runs one ahead of i: "1234567X" gives "1234-567x", nine units without a
    // terminator.
    for (int i = 0, o = 0; i < 8; ++i, ++o) {
        if (i == 4) out[o++] = u'-';
        out[o] = digits[i] == u'X' ? u'x' : digits[i].unicode();
    }
    return true;
}

std::optional<QString> canonicalIssn(QStringView text)
{
    char16_t units[9];
    if (!canonicalIssnInto(text, units)) return std::nullopt;
    return QString(reinterpret_cast<const QChar *>(units), 9);
}

std::vector<QString> issnSearchList(QStringView search)
{
    std::vector<QString> out;
    qsizetype i = 0;
    const qsizetype n = search.size();
    while (i < n) {
        if (isSeparator(search[i])) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < n && !isSeparator(search[end]))
            ++end;
        const std::optional<QString> issn = canonicalIssn(search.sliced(i, end - i));
        // One token of another form empties the whole result, even after valid ISSNs.
        if (!issn) return {};
        if (std::find(out.begin(), out.end(), *issn) == out.end()) out.push_back(*issn);
        i = end;
    }
    return out;
}

bool issnFieldIs(QStringView field, QStringView canonical)
{
    char16_t units[9];
    // The units are read only after success, as a failed call leaves them unset.
    return canonicalIssnInto(field, units) && QStringView(units, 9) == canonical;
}

} // namespace ovrika
