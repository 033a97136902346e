// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace ovrika {

// Decodes strict UTF-8: any invalid byte sequence makes the whole buffer unreadable. A leading
// byte-order mark is dropped. invalidLine (1-based) tells where the first bad sequence is.
std::optional<QString> decodeUtf8Strict(QByteArrayView bytes, int *invalidLine = nullptr);

// The same check without the decoding: bytes without their leading byte-order mark when they
// are strict UTF-8, for forEachUtf8Line(); nothing (and invalidLine) when decodeUtf8Strict()
// would refuse them.
std::optional<QByteArrayView> strictUtf8Body(QByteArrayView bytes, int *invalidLine = nullptr);

// The position of the first CR or LF at or after from in the n units of d, or n. The bytes
// version is for files not decoded yet; it takes its time.
qsizetype findLineBreak(const char16_t *d, qsizetype from, qsizetype n);
qsizetype findLineBreak(const char *d, qsizetype from, qsizetype n);

// How many units the line break at position at of the n units of d takes: 2 for CR LF, 1 for a
// CR or LF alone, 0 at the end of the text. Whoever steps from line to line steps with this, so
// that every file of ours agrees on where its lines are.
template <typename Unit> qsizetype lineBreakLength(const Unit *d, qsizetype at, qsizetype n)
{
    if (at >= n) return 0;
    return d[at] == Unit('\r') && at + 1 < n && d[at + 1] == Unit('\n') ? 2 : 1;
}

namespace detail {

inline const char16_t *unitsOf(QStringView text)
{
    return reinterpret_cast<const char16_t *>(text.utf16());
}
inline const char *unitsOf(QByteArrayView bytes)
{
    return bytes.data();
}

// False when f stopped it.
template <typename View, typename F> bool forEachLineOf(View text, F &&f)
{
    const qsizetype n = text.size();
    const auto *d = unitsOf(text);
    qsizetype start = 0;
    while (start < n) {
        const qsizetype i = findLineBreak(d, start, n);
        if (i >= n) break;
        if (!f(text.sliced(start, i - start))) return false;
        start = i + lineBreakLength(d, i, n);
    }
    return start >= n || f(text.sliced(start));
}

// Where a block of whole lines that starts at start ends: after the last line break within
// about maxBytes, or after the first one past them when a single line is longer.
qsizetype endOfLineBlock(QByteArrayView bytes, qsizetype start, qsizetype maxBytes);

// One block of strict UTF-8 decoded; a byte-order mark in it is content.
QString decodeValidUtf8(QByteArrayView bytes);

} // namespace detail

// Calls f(line) for each line of text, a view into it, until f returns false. Lines end at
// CR LF, LF or CR; a line break after the last line adds no line, an empty text has no lines.
template <typename F> void forEachLine(QStringView text, F &&f)
{
    detail::forEachLineOf(text, f);
}
template <typename F> void forEachLine(QByteArrayView bytes, F &&f)
{
    detail::forEachLineOf(bytes, f);
}

// forEachLine() over the text that decodeUtf8Strict() would make of body, a result of
// strictUtf8Body(): the same lines in the same order, but decoded a block of whole lines at a
// time, so that a large file never has a UTF-16 copy of its whole.
// blockBytes is for tests.
template <typename F>
void forEachUtf8Line(QByteArrayView body, F &&f, qsizetype blockBytes = qsizetype(1) << 20)
{
    for (qsizetype start = 0; start < body.size();) {
        const qsizetype end = detail::endOfLineBlock(body, start, blockBytes);
        const QString block = detail::decodeValidUtf8(body.sliced(start, end - start));
        if (!detail::forEachLineOf(QStringView(block), f)) return;
        start = end;
    }
}

// The fields of one line, as views into the line or, for quoted fields with doubled quotes,
// into a buffer of the splitter's own. Reused from line to line so splitting allocates nothing
// once the buffers have grown.
class LineFields
{
public:
    void split(QStringView line);
    qsizetype size() const { return m_count; }
    QStringView operator[](qsizetype i) const { return m_fields[size_t(i)]; }
    // Room for fields so far; lets tests see that it follows the fields, not the line length.
    qsizetype capacity() const { return qsizetype(m_fields.size()); }

private:
    // Grows with the number of fields, never with the length of a line: a megabyte-long title
    // is still one field.
    std::vector<QStringView> m_fields;
    qsizetype m_count = 0;
    QString m_unquoted;
};

// A signed 32-bit decimal integer: leading blanks, then one optional sign, then digits, and
// nothing after them. Hexadecimal forms are not accepted.
std::optional<qint32> parseInt32(QStringView text);

} // namespace ovrika
