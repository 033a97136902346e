// SPDX-License-Identifier: MIT
#include "journalmatch.h"

#include "issnsearch.h"

#include <algorithm>
#include <functional>

namespace ovrika {

namespace {

// Folded letter case of one unit; a surrogate stays as it is (no title differs only there).
char16_t folded(char16_t u)
{
    return u < 0x80 ? (u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u)
                    : char16_t(QChar::toCaseFolded(char32_t(u)));
}

bool isSpacing(char16_t u)
{
    return u == u' ' || (u >= 0x09 && u <= 0x0d) || (u >= 0x80 && QChar::isSpace(char32_t(u)));
}

// FNV-1a over the title's compared units. A hash may collide: every candidate it finds is
// compared as text before it counts.
quint64 titleHash(QStringView title)
{
    quint64 h = 1469598103934665603ull;
    bool any = false;
    for (const QChar c : title) {
        const char16_t u = c.unicode();
        if (isSpacing(u)) continue;
        h = (h ^ folded(u)) * 1099511628211ull;
        any = true;
    }
    return any ? h : 0;
}

constexpr quint64 columnKey(quint64 value, int column)
{
    return (value << 2) | quint64(column & 3);
}

// The title hash with the column (0 for conferences) in its two lowest bits.
quint64 titleIndexKey(quint64 hash, int column)
{
    return (hash & ~quint64(3)) | quint64(column & 3);
}

int rowColumn(const MemTable &t, qsizetype row)
{
    if (t.typeIs(row, u'K')) return 0;
    return !t.isNull(row, Field::Kolumna) && t.intValue(row, Field::Kolumna) == 2 ? 2 : 1;
}

// The valid ISSNs of a key, without repeats; zero, one or two.
int issnsOf(QStringView issn, QStringView eissn, quint32 (&out)[2])
{
    int n = 0;
    for (const QStringView text : {issn, eissn}) {
        if (const auto number = matchableIssn(text); number && (n == 0 || out[0] != *number))
            out[n++] = *number;
    }
    return n;
}

} // namespace

std::optional<quint32> matchableIssn(QStringView text)
{
    char16_t canonical[9];
    if (!canonicalIssnInto(text, canonical)) return std::nullopt;
    quint32 number = 0;
    int weight = 8;
    int sum = 0;
    for (const char16_t u : canonical) {
        if (u == u'-') continue;
        const int digit = u == u'x' ? 10 : u - u'0';
        // Only the check character may be X.
        if (digit == 10 && weight != 1) return std::nullopt;
        if (weight > 1) sum += digit * weight;
        number = number * 11 + quint32(digit);
        --weight;
    }
    const int check = (11 - sum % 11) % 11;
    if (check != int(number % 11)) return std::nullopt;
    // The placeholder lists print where a journal has no ISSN; its check digit is right.
    if (number == 0) return std::nullopt;
    return number;
}

bool sameTitle(QStringView a, QStringView b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    for (;;) {
        while (i < a.size() && isSpacing(a[i].unicode()))
            ++i;
        while (j < b.size() && isSpacing(b[j].unicode()))
            ++j;
        if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
        if (folded(a[i].unicode()) != folded(b[j].unicode())) return false;
        ++i;
        ++j;
    }
}

JournalKey journalKeyOf(const MemTable &t, qsizetype row, bool byIdentifier)
{
    JournalKey k;
    k.column = rowColumn(t, row);
    k.title = t.textValue(row, Field::Tytul);
    if (k.column == 0) {
        k.type = u'K';
        return k;
    }
    k.identifier = byIdentifier ? t.intValue(row, Field::Lp) : 0;
    k.issn = t.textValue(row, Field::ISSN);
    k.eissn = t.textValue(row, Field::eISSN);
    return k;
}

JournalIndex::JournalIndex(const MemTable &t, bool byIdentifier)
    : m_table(t), m_byIdentifier(byIdentifier)
{
    const qsizetype rows = t.rowCount();
    m_byTitle.reserve(size_t(rows));
    m_byIssn.reserve(size_t(rows) * 2);
    if (byIdentifier) m_byNumber.reserve(size_t(rows));
    for (qsizetype row = 0; row < rows; ++row) {
        const bool conference = t.typeIs(row, u'K');
        if (!conference && !t.typeIs(row, u'C')) continue;
        const int column = rowColumn(t, row);
        if (const quint64 h = titleHash(t.textValue(row, Field::Tytul)))
            m_byTitle.push_back({titleIndexKey(h, column), quint32(row)});
        if (conference) continue;
        if (byIdentifier)
            m_byNumber.push_back(
                {columnKey(quint32(t.intValue(row, Field::Lp)), column), quint32(row)});
        quint32 issns[2];
        const int n = issnsOf(t.textValue(row, Field::ISSN), t.textValue(row, Field::eISSN), issns);
        for (int k = 0; k < n; ++k)
            m_byIssn.push_back({columnKey(issns[k], column), quint32(row)});
    }
    std::sort(m_byTitle.begin(), m_byTitle.end());
    std::sort(m_byIssn.begin(), m_byIssn.end());
    std::sort(m_byNumber.begin(), m_byNumber.end());
}

void JournalIndex::rowsWith(const std::vector<Keyed> &index, quint64 key,
                            std::vector<qsizetype> &out)
{
    auto it = std::lower_bound(index.begin(), index.end(), Keyed{key, 0});
    for (; it != index.end() && it->key == key; ++it)
        out.push_back(it->row);
}

MatchResult JournalIndex::find(const JournalKey &key) const
{
    MatchResult result;
    const auto decide = [&](std::vector<qsizetype> &rows) {
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        if (rows.size() == 1) {
            result.kind = MatchResult::Found;
            result.row = rows.front();
        } else if (rows.size() > 1) {
            result.kind = MatchResult::Ambiguous;
            result.candidates = rows;
        }
    };
    std::vector<qsizetype> rows;
    const auto titled = [&](qsizetype row) {
        return sameTitle(m_table.textValue(row, Field::Tytul), key.title);
    };

    if (key.type == u'C' && m_byIdentifier && key.identifier != 0) {
        rowsWith(m_byNumber, columnKey(quint32(key.identifier), key.column), rows);
        decide(rows);
        return result;
    }
    quint32 issns[2];
    const int issnCount = key.type == u'C' ? issnsOf(key.issn, key.eissn, issns) : 0;
    for (int k = 0; k < issnCount; ++k)
        rowsWith(m_byIssn, columnKey(issns[k], key.column), rows);
    if (!rows.empty()) {
        // A row found by both of its ISSNs is one candidate; decide() drops the repeat.
        if (std::adjacent_find(rows.begin(), rows.end(), std::not_equal_to<>()) != rows.end()) {
            std::vector<qsizetype> same;
            std::copy_if(rows.begin(), rows.end(), std::back_inserter(same), titled);
            if (!same.empty()) rows = std::move(same);
        }
        decide(rows);
        return result;
    }

    const quint64 h = titleHash(key.title);
    if (h == 0) return result;
    rowsWith(m_byTitle, titleIndexKey(h, key.column), rows);
    std::erase_if(rows, [&](qsizetype row) {
        if (!titled(row)) return true;
        if (issnCount == 0) return false;
        // A journal of the same title with valid ISSNs of its own, none of them this one's,
        // is another journal: the lists hold dozens of titles that several journals share.
        quint32 theirs[2];
        const int n = issnsOf(m_table.textValue(row, Field::ISSN),
                              m_table.textValue(row, Field::eISSN), theirs);
        return n > 0;
    });
    decide(rows);
    return result;
}

} // namespace ovrika
