// SPDX-License-Identifier: MIT
#include "textutil.h"

#include <QStringList>

#include <algorithm>
#include <bit>
#include <cstring>

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#include <immintrin.h>
#define OVRIKA_X86_SIMD 1
#endif

namespace ovrika {

namespace {

// Whether the units between a candidate's first and last unit match too.
inline bool middleMatches(const char16_t *at, const char16_t *needle, qsizetype size)
{
    return size <= 2 || std::memcmp(at + 1, needle + 1, size_t(size - 2) * sizeof(char16_t)) == 0;
}

qsizetype findScalar(const char16_t *h, qsizetype size, qsizetype from, const char16_t *k,
                     qsizetype m)
{
    const char16_t first = k[0];
    const char16_t last = k[m - 1];
    for (qsizetype i = from; i + m <= size; ++i) {
        if (h[i] == first && h[i + m - 1] == last && middleMatches(h + i, k, m)) return i;
    }
    return -1;
}

#ifdef OVRIKA_X86_SIMD
// Compares a block of positions at once against the needle's first unit and, shifted by the
// needle's length, against its last unit; only positions where both agree are looked at
// closely. Two units a needle's length apart rule out nearly every position of real text,
// where a test of the first unit alone would stop at every common letter.
qsizetype findSse2(const char16_t *h, qsizetype size, qsizetype from, const char16_t *k,
                   qsizetype m)
{
    const __m128i first = _mm_set1_epi16(short(k[0]));
    const __m128i last = _mm_set1_epi16(short(k[m - 1]));
    qsizetype i = from;
    for (; i + m - 1 + 8 <= size; i += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(h + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(h + i + m - 1));
        auto mask = unsigned(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi16(a, first), _mm_cmpeq_epi16(b, last))));
        while (mask) {
            const qsizetype at = i + std::countr_zero(mask) / 2;
            if (middleMatches(h + at, k, m)) return at;
            mask &= mask - 1; // each unit sets two bits
            mask &= mask - 1;
        }
    }
    return findScalar(h, size, i, k, m);
}

__attribute__((target("avx2"))) qsizetype findAvx2(const char16_t *h, qsizetype size,
                                                   qsizetype from, const char16_t *k, qsizetype m)
{
    const __m256i first = _mm256_set1_epi16(short(k[0]));
    const __m256i last = _mm256_set1_epi16(short(k[m - 1]));
    qsizetype i = from;
    for (; i + m - 1 + 16 <= size; i += 16) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(h + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(h + i + m - 1));
        auto mask = unsigned(_mm256_movemask_epi8(
            _mm256_and_si256(_mm256_cmpeq_epi16(a, first), _mm256_cmpeq_epi16(b, last))));
        while (mask) {
            const qsizetype at = i + std::countr_zero(mask) / 2;
            if (middleMatches(h + at, k, m)) return at;
            mask &= mask - 1;
            mask &= mask - 1;
        }
    }
    return findSse2(h, size, i, k, m);
}
#endif

using FindFunction = qsizetype (*)(const char16_t *, qsizetype, qsizetype, const char16_t *,
                                   qsizetype);

FindFunction bestFind()
{
#ifdef OVRIKA_X86_SIMD
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? findAvx2 : findSse2;
#else
    return findScalar;
#endif
}

} // namespace

qsizetype findUnits(const char16_t *haystack, qsizetype size, qsizetype from,
                    const char16_t *needle, qsizetype needleSize)
{
    if (needleSize == 0) return from <= size ? from : -1;
    if (from < 0 || size - from < needleSize) return -1;
    static const FindFunction find = bestFind();
    return find(haystack, size, from, needle, needleSize);
}

namespace {

// The simple lower-case mapping of U+0000..U+02FF (Latin, with Polish letters, and the IPA
// block after it), made once from Qt's own tables: a catalogue title has a few such letters,
// and a table lookup costs a fraction of a call into QChar::toLower().
constexpr char16_t kTableEnd = 0x300;

struct LowerTable
{
    char16_t units[kTableEnd];
    LowerTable()
    {
        for (char32_t u = 0; u < kTableEnd; ++u) {
            const char32_t low = QChar::toLower(u);
            units[u] = QChar::requiresSurrogates(low) ? char16_t(u) : char16_t(low);
        }
        // Qt leaves characters with special casing alone; the simple mapping of LATIN CAPITAL
        // LETTER I WITH DOT ABOVE is a plain i.
        units[0x130] = u'i';
    }
};

const LowerTable &lowerTable()
{
    static const LowerTable table;
    return table;
}

} // namespace

bool lowerUnits(const char16_t *src, qsizetype n, char16_t *dst)
{
    const char16_t *table = lowerTable().units;
    char16_t changed = 0;
    qsizetype i = 0;
    while (i < n) {
#ifdef OVRIKA_X86_SIMD
        // Eight units at a time while they are all ASCII, as nearly all of the catalogue is. The
        // last few units of a text are done as the text's last eight, again, rather than one by
        // one: every unit's result depends on that unit alone, so doing one twice changes
        // nothing (a block with anything but ASCII in it is left to the general rule).
        if (n >= 8 && (i + 8 <= n || i > 0)) {
            const qsizetype b = i + 8 <= n ? i : n - 8;
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + b));
            const __m128i wide = _mm_and_si128(v, _mm_set1_epi16(short(0xFF80)));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(wide, _mm_setzero_si128())) == 0xFFFF) {
                const __m128i upper = _mm_and_si128(_mm_cmpgt_epi16(v, _mm_set1_epi16(u'A' - 1)),
                                                    _mm_cmplt_epi16(v, _mm_set1_epi16(u'Z' + 1)));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + b),
                                 _mm_add_epi16(v, _mm_and_si128(upper, _mm_set1_epi16(32))));
                changed |= char16_t(_mm_movemask_epi8(upper));
                i = b + 8;
                continue;
            }
        }
#endif
        const char16_t u = src[i];
        if (u < kTableEnd) {
            dst[i] = table[u];
            changed |= char16_t(dst[i] ^ u);
            ++i;
            continue;
        }
        const QChar c(u);
        if (c.isHighSurrogate() && i + 1 < n && QChar(src[i + 1]).isLowSurrogate()) {
            const char32_t ucs = QChar::surrogateToUcs4(c, QChar(src[i + 1]));
            const char32_t low = QChar::toLower(ucs);
            // Every simple lower-case mapping of a supplementary character stays supplementary;
            // if that ever failed to hold, keep the character rather than change the length.
            if (QChar::requiresSurrogates(low)) {
                dst[i] = QChar::highSurrogate(low);
                dst[i + 1] = QChar::lowSurrogate(low);
            } else {
                dst[i] = u;
                dst[i + 1] = src[i + 1];
            }
            changed |= char16_t((dst[i] ^ u) | (dst[i + 1] ^ src[i + 1]));
            i += 2;
        } else {
            const char32_t low = QChar::toLower(char32_t(u));
            dst[i] = QChar::requiresSurrogates(low) ? u : char16_t(low);
            changed |= char16_t(dst[i] ^ u);
            ++i;
        }
    }
    return changed != 0;
}

quint32 hashUnits(QStringView text)
{
    // Four units per step, each a multiply and a shift; a text's last four units are taken as
    // one more step even where that repeats some (the length is mixed in first). The bits end
    // well mixed enough for hash tables and for a one-hash Bloom filter.
    const auto *p = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype n = text.size();
    quint64 h = (0x9E3779B97F4A7C15ull ^ quint64(n)) * 0xBF58476D1CE4E5B9ull;
    auto step = [&h](quint64 w) {
        h = (h ^ w) * 0x94D049BB133111EBull;
        h ^= h >> 32;
    };
    if (n >= 4) {
        quint64 w;
        for (qsizetype i = 0; i + 4 < n; i += 4) {
            std::memcpy(&w, p + i, sizeof w);
            step(w);
        }
        std::memcpy(&w, p + n - 4, sizeof w);
        step(w);
    } else {
        quint64 w = 0;
        for (qsizetype i = 0; i < n; ++i)
            w |= quint64(p[i]) << (16 * i);
        step(w);
    }
    h *= 0xBF58476D1CE4E5B9ull;
    return quint32(h >> 32);
}

void lowerInto(QStringView text, QString &out)
{
    out.resize(text.size());
    lowerUnits(reinterpret_cast<const char16_t *>(text.utf16()), text.size(),
               reinterpret_cast<char16_t *>(out.data()));
}

QString lowerOneForOne(QStringView text)
{
    QString out;
    lowerInto(text, out);
    return out;
}

QStringView cutToCharsSlow(QStringView text, qsizetype maxChars)
{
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
        if (entry.size() != value.size()) continue;
        lowerInto(entry, entryLowered);
        if (entryLowered == lowered) return i;
    }
    return -1;
}

// Up to three passes of 11 bits, whose 2,048 places to write to stay in the cache as 65,536 would
// not.
void sortByUpperHalf(std::vector<quint64> &entries)
{
    constexpr int kBits = 11;
    constexpr quint64 kMask = (quint64(1) << kBits) - 1;
    std::vector<quint64> sorted(entries.size());
    std::vector<quint32> start(size_t(1) << kBits);
    for (const int shift : {32, 32 + kBits, 32 + 2 * kBits}) {
        std::fill(start.begin(), start.end(), 0u);
        for (const quint64 e : entries)
            ++start[(e >> shift) & kMask];
        // A digit that all entries share would be a pass that moves nothing.
        if (entries.empty() || start[(entries.front() >> shift) & kMask] == entries.size())
            continue;
        quint32 sum = 0;
        for (quint32 &s : start) {
            const quint32 count = s;
            s = sum;
            sum += count;
        }
        for (const quint64 e : entries)
            sorted[start[(e >> shift) & kMask]++] = e;
        entries.swap(sorted);
    }
}

QString escapeControls(QStringView text)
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

} // namespace ovrika
