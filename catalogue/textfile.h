// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace ovrika {

// Decodes strict UTF-8: any invalid byte sequence makes the whole buffer unreadable. A leading
// byte-order mark is dropped. invalidLine (1-based) tells where the first bad sequence is.
std::optional<QString> decodeUtf8Strict(QByteArrayView bytes, int *invalidLine = nullptr);

// One block of lines of a file, strict UTF-8 like decodeUtf8Strict() but with a byte-order mark
// kept as content (only the start of a file may drop one); nothing when it is not UTF-8.
std::optional<QString> decodeUtf8Block(QByteArrayView bytes);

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

// Where the last whole line of buffer ends, for a buffer that more bytes may follow: after its
// last line break, unless that is a CR at the very end, which may be the first half of a CR LF
// (then after the break before it). 0 when buffer holds no whole line.
qsizetype endOfWholeLines(QByteArrayView buffer);

} // namespace detail

// Calls f(line) for each line of text, a view into it, until f returns false (then returns
// false). Lines end at CR LF, LF or CR; a line break after the last line adds no line, an empty
// text has no lines.
template <typename F> bool forEachLine(QStringView text, F &&f)
{
    return detail::forEachLineOf(text, f);
}
template <typename F> bool forEachLine(QByteArrayView bytes, F &&f)
{
    return detail::forEachLineOf(bytes, f);
}

// Calls block(bytes, first) for consecutive blocks of whole lines of what read(buffer, n)
// delivers (it appends at most n bytes to buffer and returns their count, 0 at the end, -1 on
// an error), each about blockBytes long or one line when a line is longer; first is true for
// the block at the start of the file. Returns false when read() failed or block() returned
// false. A block never ends inside a CR LF, so the lines of the blocks are the lines of the
// whole.
template <typename Read, typename Block>
bool forEachLineBlock(Read &&read, qsizetype blockBytes, Block &&block)
{
    QByteArray buffer;
    bool atEnd = false;
    bool first = true;
    qsizetype want = blockBytes;
    for (;;) {
        while (!atEnd && buffer.size() < want) {
            const qint64 got = read(buffer, want - buffer.size());
            if (got < 0) return false;
            atEnd = got == 0;
        }
        if (buffer.isEmpty()) return true;
        const qsizetype cut = atEnd ? buffer.size() : detail::endOfWholeLines(buffer);
        if (cut == 0) {
            want = buffer.size() + blockBytes; // a line longer than a block: read on
            continue;
        }
        if (!block(QByteArrayView(buffer).first(cut), first)) return false;
        first = false;
        buffer.remove(0, cut);
        want = blockBytes;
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
