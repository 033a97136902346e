// SPDX-License-Identifier: MIT
#include "recordfilter.h"

#include "issnsearch.h"
#include "textutil.h"

#include <algorithm>

namespace ovrika {

void RecordFilter::compile(const FilterInputs &in)
{
    m_type = in.type;
    m_od = in.ovrOd;
    m_do = in.ovrDo;
    m_and = in.andMode;
    m_codes.clear();
    m_codes.reserve(size_t(in.checked.size()));
    for (const QString &code : in.checked)
        m_codes.push_back(code + u',');
    m_favourites.clear();
    m_favouriteKeys.clear();
    m_favouriteKeys.reserve(size_t(in.favourites.size()));
    // Keys compare without regard to letter case and only at equal length; lower-casing one
    // for one keeps lengths, so a hash of lower-cased keys gives exactly that rule.
    for (const QString &key : in.favourites)
        m_favouriteKeys.push_back(lowerOneForOne(key));
    m_favouriteBits.fill(0);
    for (const QString &key : m_favouriteKeys) {
        m_favourites.insert(QStringView(key));
        const quint32 hash = hashUnits(key); // as the table hashes its rows' keys
        m_favouriteBits[(hash >> 6) % m_favouriteBits.size()] |= quint64(1) << (hash & 63);
    }
    m_changed = in.changed;
    m_search = lowerOneForOne(in.search);
    m_issns = issnSearchList(in.search);
    // A pasted column may hold hundreds: each row found is checked against all of them.
    m_sortedIssns.assign(m_issns.begin(), m_issns.end());
    std::sort(m_sortedIssns.begin(), m_sortedIssns.end());
}

bool RecordFilter::matchesCodes(QStringView disciplines) const
{
    const auto *text = reinterpret_cast<const char16_t *>(disciplines.utf16());
    for (const QString &code : m_codes) {
        const bool has =
            findUnits(text, disciplines.size(), 0, reinterpret_cast<const char16_t *>(code.utf16()),
                      code.size()) >= 0;
        if (m_and && !has) return false;
        if (!m_and && has) return true;
    }
    return m_and;
}

// The filter's rule for one row, the only place it is written. Both the single-row test and a
// whole pass use it; they differ only in how they answer the favourite, disciplines and search
// questions: a single row asks its own texts, a pass looks the answers up in tables it made for
// all rows at once. The type and points tests are combined without branches: which rows pass
// them follows no pattern the processor could guess, and a pass over half a million rows would
// pay a misprediction on many of them. When the disciplines and search answers are cheap
// look-ups (CheapAnswers) they join the same way; otherwise each is asked only when the tests
// before it passed. Views says whether the views of favourites and of changes may be asked for:
// a pass outside them leaves their tests out of the loop rather than testing a flag per row.
template <bool CheapAnswers, bool Views, typename IsFavourite, typename HasCodes,
          typename HasSearch>
inline bool RecordFilter::passesRule(const RuleState &rule, const MemTable &t, quint32 row,
                                     IsFavourite isFavourite, HasCodes hasCodes,
                                     HasSearch hasSearch)
{
    bool ok = true;
    if (rule.type == TypeJournals)
        ok = t.typeIs(row, u'C');
    else if (rule.type == TypeConferences)
        ok = t.typeIs(row, u'K');
    const qint32 points = t.points(row);
    ok = ok & (rule.od <= points) & (points <= rule.to);
    if constexpr (Views) {
        if (rule.changed) ok = ok && row < rule.changedCount && rule.changed[row] != 0;
        if (rule.favourites) ok = ok && isFavourite(row);
    }
    if constexpr (CheapAnswers) {
        if (rule.codes) ok = ok & hasCodes(row);
        if (rule.search) ok = ok & hasSearch(row);
    } else {
        if (rule.codes) ok = ok && hasCodes(row);
        if (rule.search) ok = ok && hasSearch(row);
    }
    return ok;
}

bool RecordFilter::isFavourite(const MemTable &t, qsizetype row) const
{
    return maybeFavourite(t.favouriteKeyHash(row)) &&
           m_favourites.count(t.lowerFavouriteKey(row)) != 0;
}

bool RecordFilter::accepts(const MemTable &t, qsizetype row) const
{
    return passesRule<false, true>(
        ruleState(), t, quint32(row), [&](quint32 r) { return isFavourite(t, r); },
        [&](quint32 r) { return matchesCodes(t.textValue(r, Field::Dyscypliny)); },
        [&](quint32 r) { return matchesSearch(t, r); });
}

bool RecordFilter::matchesSearch(const MemTable &t, qsizetype row) const
{
    return t.lowerTitle(row).contains(m_search) || t.lowerDetail(row).contains(m_search) ||
           hasListedIssn(t, row);
}

bool RecordFilter::hasListedIssn(const MemTable &t, qsizetype row) const
{
    if (m_issns.empty()) return false;
    char16_t issn[9];
    char16_t eissn[9];
    const bool hasIssn = canonicalIssnInto(t.textValue(row, Field::ISSN), issn);
    const bool hasEissn = canonicalIssnInto(t.textValue(row, Field::eISSN), eissn);
    const auto listed = [this](const char16_t(&units)[9]) {
        return std::binary_search(m_sortedIssns.begin(), m_sortedIssns.end(),
                                  QStringView(units, 9));
    };
    return (hasIssn && listed(issn)) || (hasEissn && listed(eissn));
}

// The rows that may hold the search text, from the table's lookup of digit runs. For a list of
// ISSNs that is every listed ISSN's rows, and the rows that may hold the text itself: those
// hold its longest run of ISSN units, when it has one long enough to look up.
bool RecordFilter::addSearchCandidates(const MemTable &t)
{
    if (m_issns.empty()) return t.rowsMaybeContaining(m_search, m_candidates);
    QStringView longest;
    const auto *units = reinterpret_cast<const char16_t *>(m_search.utf16());
    for (qsizetype i = 0; i < m_search.size();) {
        qsizetype end = i;
        while (end < m_search.size() && MemTable::isRunUnit(units[end]))
            ++end;
        if (end - i > longest.size()) longest = QStringView(m_search).sliced(i, end - i);
        i = end + 1;
    }
    if (!t.rowsMaybeContaining(longest, m_candidates)) return false;
    for (const QString &issn : m_issns)
        t.rowsMaybeContaining(issn, m_candidates);
    return true;
}

template <bool Ordered, bool Views>
void RecordFilter::selectRows(const MemTable &t, const std::vector<quint32> *order,
                              std::vector<quint32> &out)
{
    const RuleState rule = ruleState();
    auto test = [&](quint32 row) {
        return passesRule<true, Views>(
            rule, t, row, [&](quint32 r) { return isFavourite(t, r); },
            [&](quint32 r) { return m_codeMatches[t.disciplinesId(r)] != 0; },
            [&](quint32 r) { return m_searchHits[r] != 0; });
    };
    const auto n = quint32(t.rowCount());
    if (!Ordered) {
        // Every row is written and the end moves on only past accepted ones: whether a row is
        // accepted follows no pattern the processor could guess, and a branch on it would be
        // mispredicted for a good share of the rows.
        const size_t first = out.size();
        out.resize(first + n);
        quint32 *dst = out.data() + first;
        size_t kept = 0;
        for (quint32 row = 0; row < n; ++row) {
            dst[kept] = row;
            kept += test(row) ? 1 : 0;
        }
        out.resize(first + kept);
        return;
    }
    // In an index's order the rows come in no order of memory: test them in load order first,
    // then walk the index over a byte per row instead of over the rows themselves.
    m_accepted.resize(n);
    for (quint32 row = 0; row < n; ++row)
        m_accepted[row] = test(row);
    for (const quint32 row : *order) {
        if (m_accepted[row]) out.push_back(row);
    }
}

bool RecordFilter::selectByLookup(const MemTable &t, const std::vector<quint32> *order,
                                  std::vector<quint32> &out)
{
    m_candidates.clear();
    if (m_type == TypeFavourites || m_type == TypeChangedFavourites) {
        for (const QString &key : m_favouriteKeys)
            t.rowsWithKeyHash(hashUnits(key), m_candidates);
    } else if (m_search.isEmpty() || !addSearchCandidates(t)) {
        m_candidates.clear();
        return false;
    }
    // Beyond a few rows in a hundred the pass over all of them is as quick and reads in order.
    if (m_candidates.size() > std::max<size_t>(64, size_t(t.rowCount()) / 32)) {
        m_candidates.clear();
        return false;
    }
    std::sort(m_candidates.begin(), m_candidates.end());
    m_candidates.erase(std::unique(m_candidates.begin(), m_candidates.end()), m_candidates.end());
    const size_t first = out.size();
    for (const quint32 row : m_candidates) {
        if (accepts(t, row)) out.push_back(row);
    }
    if (order) {
        // The index's order is its key, ties in load order: sorting the few accepted rows by
        // both gives the rows' places in it.
        std::sort(out.begin() + qsizetype(first), out.end(), [&t](quint32 a, quint32 b) {
            const quint32 ka = t.indexKey(a);
            const quint32 kb = t.indexKey(b);
            return ka != kb ? ka < kb : a < b;
        });
    }
    return true;
}

void RecordFilter::select(const MemTable &t, const std::vector<quint32> *order,
                          std::vector<quint32> &out)
{
    if (selectByLookup(t, order, out)) return;
    if (!m_codes.empty()) {
        // Each code once through the distinct disciplines texts. With every code looked for,
        // "and" is all of them and "or" any of them, as accepts() decides it.
        m_codeMatches.assign(size_t(t.disciplinesCount()), m_and ? 1 : 0);
        for (const QString &code : m_codes) {
            t.findInDisciplines(code, m_codeHits);
            for (size_t i = 0; i < m_codeMatches.size(); ++i)
                m_codeMatches[i] =
                    m_and ? (m_codeMatches[i] & m_codeHits[i]) : (m_codeMatches[i] | m_codeHits[i]);
        }
    }
    if (!m_search.isEmpty()) {
        t.findInSearchForms(m_search, m_searchHits);
        // The rows of a list's ISSNs, from the lookup, which always answers a canonical ISSN.
        m_candidates.clear();
        for (const QString &issn : m_issns)
            t.rowsMaybeContaining(issn, m_candidates);
        for (const quint32 row : m_candidates) {
            if (hasListedIssn(t, row)) m_searchHits[row] = 1;
        }
        m_candidates.clear();
    }
    const RuleState rule = ruleState();
    const bool views = rule.changed || rule.favourites;
    if (order)
        views ? selectRows<true, true>(t, order, out) : selectRows<true, false>(t, order, out);
    else
        views ? selectRows<false, true>(t, order, out) : selectRows<false, false>(t, order, out);
}

SortOrder sortOrderAt(int sortPosition)
{
    switch (sortPosition) {
    case 0:
        return SortOrder::None;
    case 1:
        return SortOrder::Ascending;
    default:
        return SortOrder::Descending;
    }
}

QString sortIndexFieldNames(SortOrder order)
{
    switch (order) {
    case SortOrder::None:
        return QString();
    case SortOrder::Ascending:
        return QStringLiteral("Ovrika");
    case SortOrder::Descending:
        break;
    }
    return QStringLiteral("Ovrika:D");
}

} // namespace ovrika
