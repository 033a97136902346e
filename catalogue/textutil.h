// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringView>

#include <vector>

namespace ovrika {

// The units of a view, for the loops that work on raw UTF-16.
inline const char16_t *unitsOf(QStringView text)
{
    return reinterpret_cast<const char16_t *>(text.utf16());
}

// Lower-cases one character for one (simple case mapping), so the result always has the
// length of the input. QString::toLower() applies full case mapping, which may change the
// length (U+0130 becomes two characters) and would break positional comparisons.
void lowerInto(QStringView text, QString &out);
QString lowerOneForOne(QStringView text);
// The same rule on raw units: writes n units to dst (which must not overlap src) and tells
// whether any of them differs from its source unit.
bool lowerUnits(const char16_t *src, qsizetype n, char16_t *dst);

// A fast 32-bit hash of the units of text, the same in every process; not for untrusted keys
// chosen to collide (catalogue texts only).
quint32 hashUnits(QStringView text);

// The first position at or after from where needle occurs in the size units of haystack, or
// -1. Units are compared exactly, as QStringView::indexOf() does without case folding; an empty
// needle occurs at from. Meant for long haystacks: it tests many positions per step.
qsizetype findUnits(const char16_t *haystack, qsizetype size, qsizetype from,
                    const char16_t *needle, qsizetype needleSize);

// The text with nothing in it that could drive a terminal or break a line-based output: a
// backslash becomes \\, tab, line feed and carriage return \t, \n and \r, and every other
// control character (C0, DEL and C1) \xHH, its code point in two lower-case hex digits. The
// command-line tool's output and every message that quotes a file's text write it so.
QString escapeControls(QStringView text);

// Stable sort of entries by their upper 32 bits (a hash or key), so that entries made in the
// order of their lower halves (rows, entries) stay in that order within one key. A radix sort:
// the lookups and comparisons sort arrays of a million entries, which a comparison sort takes
// several times longer over.
void sortByUpperHalf(std::vector<quint64> &entries);

// Cuts text to at most maxChars characters (code points) without ever splitting a
// surrogate pair. Returns a view into text.
QStringView cutToCharsSlow(QStringView text, qsizetype maxChars);
inline QStringView cutToChars(QStringView text, qsizetype maxChars)
{
    // Every append cuts every text; nearly all are well within their limit.
    return text.size() <= maxChars ? text : cutToCharsSlow(text, maxChars);
}

// The find rule of the user's string lists: the first entry that equals value when letter
// case is ignored; only an entry of the same length can match. -1 when none.
qsizetype findIgnoringCase(const QStringList &list, QStringView value);

} // namespace ovrika
