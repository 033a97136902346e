#pragma once

#include "memtable.h"

#include <QHashFunctions>
#include <QString>
#include <QStringList>

#include <functional>
#include <unordered_set>
#include <vector>

namespace ovrika {

// Positions of the type box.
enum TypeFilter : int { TypeJournals = 0, TypeConferences = 1, TypeAll = 2, TypeFavourites = 3 };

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
};

// The record filter. compile() turns the inputs into what the per-row test needs (lower-cased
// search text, codes with their comma, a hashed set of lower-cased favourite keys), so that
// accepts() allocates nothing and does no case mapping per row.
class RecordFilter : public RowFilter
{
public:
    RecordFilter() = default;
    explicit RecordFilter(const FilterInputs &inputs) { compile(inputs); }

    void compile(const FilterInputs &inputs);
    // When set, prepare() reads fresh inputs from it before every pass over the rows: the window
    // passes a function that reads its controls.
    void setSource(std::function<FilterInputs()> source) { m_source = std::move(source); }

    void prepare() override;
    bool accepts(const MemTable &table, qsizetype row) const override;

private:
    int m_type = TypeAll;
    qint32 m_od = 20;
    qint32 m_do = 200;
    bool m_and = false;
    std::vector<QString> m_codes; // each code followed by ","
    struct ViewHash
    {
        size_t operator()(QStringView v) const noexcept { return qHash(v, 0); }
    };
    std::vector<QString> m_favouriteKeys;                     // owns the texts the set views
    std::unordered_set<QStringView, ViewHash> m_favourites; // looked up with no allocation
    QString m_search;
    std::function<FilterInputs()> m_source;
};

// The index field names for a position of the sort box.
QString sortIndexFieldNames(int sortPosition);

} // namespace ovrika
