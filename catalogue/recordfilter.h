// SPDX-License-Identifier: MIT
#pragma once

#include "memtable.h"

#include <QHashFunctions>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <unordered_set>
#include <vector>

namespace ovrika {

// Positions of the type box. The last two are there only while the shown edition is compared
// with an earlier one: the entries that changed since, and those of them that are favourites.
enum TypeFilter : int {
    TypeJournals = 0,
    TypeConferences = 1,
    TypeAll = 2,
    TypeFavourites = 3,
    TypeChanged = 4,
    TypeChangedFavourites = 5
};

constexpr bool isChangedType(int type)
{
    return type == TypeChanged || type == TypeChangedFavourites;
}

// Everything the record filter reads, as it stands when a rebuild begins.
struct FilterInputs
{
    int type = TypeAll;
    qint32 ovrOd = 20;
    qint32 ovrDo = 200;
    QStringList checked; // discipline codes, in the order they were checked
    bool andMode = false;
    QStringList favourites; // favourite keys
    QString search;
    // Per row of the filtered table, nonzero when the row changed since the compared edition:
    // made by the comparison for the very table it filters, and null without one.
    std::shared_ptr<const std::vector<quint8>> changed = nullptr;
};

// The record filter. compile() turns the inputs into what the per-row test needs (lower-cased
// search text, codes with their comma, a hashed set of lower-cased favourite keys), so that
// accepts() allocates nothing and does no case mapping per row.
//
// A whole pass (select()) does better than a test per row: it looks for the search text once
// through all rows' search forms, tests the codes once per distinct disciplines text, and
// rules out nearly every non-favourite by the key hash the table made at append. When the
// table's lookups can name the few rows that may pass (the favourites by their key hashes, a
// search for an ISSN by its digits), only those rows are tested.
class RecordFilter : public RowFilter
{
public:
    RecordFilter() = default;
    explicit RecordFilter(const FilterInputs &inputs) { compile(inputs); }

    // Whoever owns the inputs compiles them before the table rebuilds its visible rows.
    void compile(const FilterInputs &inputs);

    bool accepts(const MemTable &table, qsizetype row) const override;
    void select(const MemTable &table, const std::vector<quint32> *order,
                std::vector<quint32> &out) override;

private:
    // What the rule reads of the state besides the lists, copied out for a pass so that the row
    // loop keeps it in registers rather than reloading members after every write to its output.
    struct RuleState
    {
        int type;
        // In the views of changes the changed rows (non-null even when there are none), else
        // null: the per-row test is then one well-predicted test of a register, as the others.
        const quint8 *changed;
        size_t changedCount;
        qint32 od;
        qint32 to;
        bool favourites; // only favourites pass
        bool codes;
        bool search;
    };
    RuleState ruleState() const
    {
        static constexpr quint8 kNone = 0;
        const bool changedView = isChangedType(m_type);
        const bool rows = changedView && m_changed;
        return {m_type,
                rows          ? m_changed->data()
                : changedView ? &kNone
                              : nullptr,
                rows ? m_changed->size() : 0,
                m_od,
                m_do,
                m_type == TypeFavourites || m_type == TypeChangedFavourites,
                !m_codes.empty(),
                !m_search.isEmpty()};
    }
    template <bool CheapAnswers, bool Views, typename IsFavourite, typename HasCodes,
              typename HasSearch>
    static bool passesRule(const RuleState &rule, const MemTable &table, quint32 row,
                           IsFavourite isFavourite, HasCodes hasCodes, HasSearch hasSearch);
    bool matchesCodes(QStringView disciplines) const;
    bool matchesSearch(const MemTable &table, qsizetype row) const;
    bool hasListedIssn(const MemTable &table, qsizetype row) const;
    bool addSearchCandidates(const MemTable &table);
    bool isFavourite(const MemTable &table, qsizetype row) const;
    bool maybeFavourite(quint32 keyHash) const
    {
        return (m_favouriteBits[(keyHash >> 6) % m_favouriteBits.size()] >> (keyHash & 63)) & 1;
    }
    template <bool Ordered, bool Views>
    void selectRows(const MemTable &table, const std::vector<quint32> *order,
                    std::vector<quint32> &out);
    bool selectByLookup(const MemTable &table, const std::vector<quint32> *order,
                        std::vector<quint32> &out);

    int m_type = TypeAll;
    qint32 m_od = 20;
    qint32 m_do = 200;
    bool m_and = false;
    std::vector<QString> m_codes; // each code followed by ","
    struct ViewHash
    {
        size_t operator()(QStringView v) const noexcept { return qHash(v, 0); }
    };
    std::vector<QString> m_favouriteKeys;                   // owns the texts the set views
    std::unordered_set<QStringView, ViewHash> m_favourites; // looked up with no allocation
    // A bit per key hash of the favourites (a Bloom filter with one hash): a clear bit rules
    // a row out without reading its key.
    std::array<quint64, 1024> m_favouriteBits{};
    QString m_search;
    // When the search text is a list of ISSNs, each of them in canonical form: a row is then
    // found by its text as always, and also when its ISSN or eISSN is one of them.
    std::vector<QString> m_issns;
    std::vector<QString> m_sortedIssns;
    // Per pass: whether each distinct disciplines text has the codes (and where one code is
    // found), whether each row's search forms hold the search text, and in an index's order
    // whether each row is accepted.
    std::vector<quint8> m_codeMatches;
    std::vector<quint8> m_codeHits;
    std::vector<quint8> m_searchHits;
    std::vector<quint8> m_accepted;
    std::vector<quint32> m_candidates; // rows a lookup of the table offered
    std::shared_ptr<const std::vector<quint8>> m_changed;
};

// The orders the list can be sorted in, as the sort box offers them, in its order.
enum class SortOrder : int {
    None = 0,       // the catalogue's own order
    Ascending = 1,  // by points, lowest first
    Descending = 2, // by points, highest first
};

// The order at a position of the sort box (or a number given on the command line): any other
// number sorts by points, highest first, as the box's last item does.
SortOrder sortOrderAt(int sortPosition);
// The table's index field names for an order.
QString sortIndexFieldNames(SortOrder order);

} // namespace ovrika
