// SPDX-License-Identifier: MIT
// The table's searches and lookups: one pass through an arena of search forms or disciplines
// texts, and the two lookups that find a few rows without testing them all, each a sorted array
// of entries with a hash in the upper half and a row in the lower.
#include "memtable.h"

#include "issnsearch.h"
#include "textutil.h"

#include <algorithm>

namespace ovrika {

namespace {

void appendRowsWithHash(const std::vector<quint64> &entries, quint32 hash,
                        std::vector<quint32> &out)
{
    const quint64 low = quint64(hash) << 32;
    for (auto it = std::lower_bound(entries.begin(), entries.end(), low);
         it != entries.end() && (*it >> 32) == hash; ++it)
        out.push_back(quint32(*it));
}

} // namespace

void MemTable::findInSearchForms(QStringView needle, std::vector<quint8> &hits) const
{
    findInSpans(m_search, m_searchSpans, needle, hits);
}

void MemTable::findInDisciplines(QStringView needle, std::vector<quint8> &hits) const
{
    findInSpans(m_disciplineTexts, m_disciplines, needle, hits);
}

void MemTable::makeKeyLookup() const
{
    if (m_keyLookupMade) return;
    const size_t n = m_rows.size();
    m_byKeyHash.resize(n);
    for (size_t row = 0; row < n; ++row)
        m_byKeyHash[row] = (quint64(m_rows[row].keyHash) << 32) | row;
    sortByUpperHalf(m_byKeyHash);
    m_keyLookupMade = true;
}

void MemTable::makeRunLookup() const
{
    if (m_runLookupMade) return;
    m_byRunWindow.clear(); // what an attempt that ran out of memory left
    // A journal's ISSN and eISSN give a window each, in its detail text and as fields: room for
    // that many saves growing through every power of two on the way.
    m_byRunWindow.reserve(4 * m_rows.size());
    // Every window of kRunWindow units that lies within one run, by its hash, of both forms.
    // Most units are letters: rather than test each unit, the scan probes the last unit of the
    // next possible window, and a probe that is not a run unit rules out every window through it,
    // so that the probe jumps a whole window ahead. Only around a probe that hits are the run's
    // bounds looked for unit by unit.
    constexpr qsizetype w = kRunWindow;
    auto indexRuns = [this](QStringView text, size_t row) {
        const auto *units = unitsOf(text);
        const qsizetype n = text.size();
        qsizetype start = 0; // the unit before start is no run unit (or start is 0)
        while (start + w <= n) {
            const qsizetype probe = start + w - 1;
            if (!isRunUnit(units[probe])) {
                start = probe + 1;
                continue;
            }
            qsizetype begin = probe;
            while (begin > start && isRunUnit(units[begin - 1]))
                --begin;
            qsizetype end = probe + 1;
            while (end < n && isRunUnit(units[end]))
                ++end;
            for (qsizetype at = begin; at + w <= end; ++at)
                m_byRunWindow.push_back((quint64(hashUnits(QStringView(units + at, w))) << 32) |
                                        row);
            start = end + 1;
        }
    };
    // A list of ISSNs in the search box finds a row by its ISSN fields, which its detail text
    // may not show as a run (written without the hyphen, or not at all, as a conference's):
    // each ISSN field is indexed in its canonical form as well.
    auto indexIssn = [this](QStringView field, size_t row) {
        char16_t canonical[9];
        if (canonicalIssnInto(field, canonical))
            m_byRunWindow.push_back((quint64(hashUnits(QStringView(canonical, w))) << 32) | row);
    };
    for (size_t row = 0; row < m_rows.size(); ++row) {
        indexRuns(lowerTitle(qsizetype(row)), row);
        indexRuns(lowerDetail(qsizetype(row)), row);
        indexIssn(view(row, TIssn), row);
        indexIssn(view(row, TEissn), row);
    }
    sortByUpperHalf(m_byRunWindow);
    m_runLookupMade = true;
}

void MemTable::rowsWithKeyHash(quint32 hash, std::vector<quint32> &out) const
{
    makeKeyLookup();
    appendRowsWithHash(m_byKeyHash, hash, out);
}

bool MemTable::rowsMaybeContaining(QStringView needle, std::vector<quint32> &out) const
{
    if (needle.size() < kRunWindow) return false;
    const auto *units = unitsOf(needle);
    if (!std::all_of(units, units + needle.size(), isRunUnit)) return false;
    makeRunLookup();
    appendRowsWithHash(m_byRunWindow, hashUnits(needle.first(kRunWindow)), out);
    return true;
}

void MemTable::prepareLookups() const
{
    makeKeyLookup();
    makeRunLookup();
}

} // namespace ovrika
