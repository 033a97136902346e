// SPDX-License-Identifier: MIT
#include "textfile.h"

#include "catalogueformat.h"

#include <QStringDecoder>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>

namespace ovrika {

qsizetype findLineBreak(const char16_t *d, qsizetype from, qsizetype n)
{
    qsizetype i = from;
#ifdef __SSE2__
    // Eight units per step: a unit is CR or LF only if it is at most CR, which a saturating
    // subtraction of 13 turns into zero.
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + i));
        const __m128i low =
            _mm_cmpeq_epi16(_mm_subs_epu16(v, _mm_set1_epi16(13)), _mm_setzero_si128());
        if (_mm_movemask_epi8(low) != 0)
            break; // a control unit in this block: the loop below tells which
    }
#endif
    for (; i < n; ++i) {
        if (d[i] == u'\n' || d[i] == u'\r') return i;
    }
    return n;
}

qsizetype findLineBreak(const char *d, qsizetype from, qsizetype n)
{
    for (qsizetype i = from; i < n; ++i) {
        if (d[i] == '\n' || d[i] == '\r') return i;
    }
    return n;
}

namespace {

// The 1-based line, counted as forEachLine() counts them, of the first invalid sequence. No
// valid sequence contains a CR or LF byte, so decoding line by line finds the same fault as
// decoding the whole; only a file already known to be bad comes here.
int firstInvalidLine(QByteArrayView bytes)
{
    QStringDecoder probe(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    int line = 0;
    int invalid = 0;
    forEachLine(bytes, [&](QByteArrayView text) {
        ++line;
        probe.resetState();
        // decode() only describes the work; converting its result is what runs it.
        const QString decoded = probe.decode(text);
        if (probe.hasError()) invalid = line;
        return invalid == 0;
    });
    return invalid > 0 ? invalid : line + 1;
}

} // namespace

std::optional<QString> decodeUtf8Block(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) return std::nullopt;
    return text;
}

namespace detail {

qsizetype endOfWholeLines(QByteArrayView buffer)
{
    const char *d = buffer.data();
    qsizetype i = buffer.size() - 1;
    if (i >= 0 && d[i] == '\r') --i; // a CR at the end: its LF may be still to come
    for (; i >= 0; --i) {
        if (d[i] == '\n' || d[i] == '\r') return i + lineBreakLength(d, i, buffer.size());
    }
    return 0;
}

} // namespace detail

std::optional<QString> decodeUtf8Strict(QByteArrayView bytes, int *invalidLine)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes = bytes.sliced(3);
    // Stateless: a sequence cut off at the end is an error. ConvertInitialBom: only the one mark
    // skipped above is ours to drop; a second one is content.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (!decoder.hasError()) return text;
    if (invalidLine) *invalidLine = firstInvalidLine(bytes);
    return std::nullopt;
}

namespace {

// The separator and the quote of catalogueformat.h, as units.
constexpr char16_t kSeparator = char16_t(kFieldSeparator);
constexpr char16_t kQuote = char16_t(kFieldQuote);

// Makes room for at least need fields. Doubling keeps the cost per field constant, and the
// array only ever grows to twice the most fields a line had, however long the line.
QStringView *fieldRoom(std::vector<QStringView> &fields, qsizetype need)
{
    if (fields.size() < size_t(need)) fields.resize(std::max(size_t(need), 2 * fields.size()));
    return fields.data();
}

#ifdef __SSE2__
// A line without quotes is its fields between semicolons. Sixteen units per step: a bit per
// unit for semicolons, and any quote sends the line to the general splitting. Returns the
// number of fields written to fields, or -1 when the line has a quote.
qsizetype splitUnquoted(const char16_t *d, qsizetype n, std::vector<QStringView> &fields)
{
    const __m128i semicolon = _mm_set1_epi16(kSeparator);
    const __m128i quote = _mm_set1_epi16(kQuote);
    QStringView *out = fieldRoom(fields, 1);
    qsizetype room = qsizetype(fields.size());
    qsizetype count = 0;
    qsizetype start = 0;
    qsizetype i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + i + 8));
        const __m128i quotes =
            _mm_packs_epi16(_mm_cmpeq_epi16(a, quote), _mm_cmpeq_epi16(b, quote));
        if (_mm_movemask_epi8(quotes) != 0) return -1;
        auto bits = unsigned(_mm_movemask_epi8(
            _mm_packs_epi16(_mm_cmpeq_epi16(a, semicolon), _mm_cmpeq_epi16(b, semicolon))));
        // Room for this block's fields and the last one of the line.
        if (count + std::popcount(bits) + 1 > room) {
            out = fieldRoom(fields, count + std::popcount(bits) + 1);
            room = qsizetype(fields.size());
        }
        while (bits != 0) {
            const qsizetype at = i + std::countr_zero(bits);
            out[count++] = QStringView(d + start, at - start);
            start = at + 1;
            bits &= bits - 1;
        }
    }
    for (; i < n; ++i) {
        if (d[i] == kQuote) return -1;
        if (d[i] == kSeparator) {
            if (count + 2 > room) {
                out = fieldRoom(fields, count + 2);
                room = qsizetype(fields.size());
            }
            out[count++] = QStringView(d + start, i - start);
            start = i + 1;
        }
    }
    out[count++] = QStringView(d + start, n - start); // empty after a semicolon at the end
    return count;
}
#endif

} // namespace

void LineFields::split(QStringView line)
{
    m_count = 0;
    const qsizetype n = line.size();
    if (n == 0) return;
#ifdef __SSE2__
    // A catalogue line has some 55 fields, most of them empty marker columns.
    m_count = splitUnquoted(reinterpret_cast<const char16_t *>(line.utf16()), n, m_fields);
    if (m_count >= 0) return;
    m_count = 0;
#endif
    // Views into m_unquoted must stay valid for the whole line: size it once, up front.
    if (m_unquoted.size() < n) m_unquoted.resize(n);
    auto *buf = reinterpret_cast<char16_t *>(m_unquoted.data());
    const auto push = [this](QStringView field) {
        fieldRoom(m_fields, m_count + 1)[m_count] = field;
        ++m_count;
    };
    qsizetype used = 0;
    const auto *p = reinterpret_cast<const char16_t *>(line.utf16());
    const char16_t *const end = p + n;
    while (true) {
        if (p < end && *p == kQuote) {
            // Quoted field: up to the next quote not followed by another; "" stands for ".
            ++p;
            const qsizetype begin = used;
            bool closed = false;
            while (p < end) {
                if (*p == kQuote) {
                    if (p + 1 < end && p[1] == kQuote) {
                        buf[used++] = kQuote;
                        p += 2;
                        continue;
                    }
                    closed = true;
                    ++p;
                    break;
                }
                buf[used++] = *p++;
            }
            push(QStringView(buf + begin, used - begin));
            if (!closed || p >= end) return;
            if (*p == kSeparator)
                ++p; // a delimiter as usual; anything else starts the next field at once
            else
                continue;
        } else {
            const char16_t *const start = p;
            while (p < end && *p != kSeparator)
                ++p;
            push(QStringView(start, p - start));
            if (p >= end) return;
            ++p; // past the semicolon
        }
        if (p >= end) {
            push(QStringView(end, qsizetype(0))); // a semicolon at the end: one empty last field
            return;
        }
    }
}

std::optional<qint32> parseInt32(QStringView text)
{
    const qsizetype n = text.size();
    // Nearly every number of a catalogue is a few plain digits: at most nine cannot overflow.
    if (n > 0 && n <= 9) {
        const auto *d = reinterpret_cast<const char16_t *>(text.utf16());
        qint32 value = 0;
        qsizetype k = 0;
        for (; k < n && unsigned(d[k]) - u'0' < 10u; ++k)
            value = value * 10 + (d[k] - u'0');
        if (k == n) return value;
    }
    qsizetype i = 0;
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i >= n) return std::nullopt;
    qint64 value = 0;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + (c - u'0');
        if (value > qint64(2147483648LL)) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > 2147483647LL) return std::nullopt;
    return qint32(value);
}

} // namespace ovrika
