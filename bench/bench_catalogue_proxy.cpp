// SPDX-License-Identifier: MIT
// The proxy-model peer: Qt's QStandardItemModel behind a QSortFilterProxyModel, and its refresh.

#include "bench_catalogue.h"

#include "catalogue/paging.h"
#include "catalogue/textutil.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace ovrika::catalogue_bench {

// ---- Qt's proxy model ----------------------------------------------------------------------
// One item per row: the title as its text, everything else as roles, the search forms made
// beforehand as they are for SQLite.
std::unique_ptr<QStandardItemModel> proxySourceOf(const MemTable &t)
{
    auto model = std::make_unique<QStandardItemModel>();
    QList<QStandardItem *> items;
    items.reserve(t.rowCount());
    for (qsizetype r = 0; r < t.rowCount(); ++r) {
        auto *item = new QStandardItem(t.textValue(r, Field::Tytul).toString());
        // The row's number in the table, which stays with the item when the proxy reorders rows.
        // It settles ties in lessThan() and identifies the rows of the first page.
        item->setData(int(r), RnRole);
        item->setData(t.textValue(r, Field::Typ).toString(), TypRole);
        item->setData(t.intValue(r, Field::Ovrika), OvrikaRole);
        item->setData(t.textValue(r, Field::Dyscypliny).toString(), DisciplinesRole);
        item->setData(t.lowerTitle(r).toString(), LowTitleRole);
        item->setData(t.lowerDetail(r).toString(), LowDetailRole);
        item->setData(t.lowerFavouriteKey(r).toString(), FavouriteKeyRole);
        item->setData(t.detail(r), DetailRole);
        item->setData(t.textValue(r, Field::ISSN).toString(), IssnRole);
        items.append(item);
    }
    // The items go in as one column in a single insertion, and the model owns them from here on.
    model->insertColumn(0, items);
    return model;
}

// The tests run in turn, type, points, codes and then search, and the first that fails rejects the
// row. The parent index is ignored because the source model is a flat list.
bool ProxyPeer::filterAcceptsRow(int row, const QModelIndex &) const
{
    const QStandardItem *item = m_source->item(row);
    switch (m_in.type) {
    case TypeJournals:
        if (item->data(TypRole).toString() != u"C") return false;
        break;
    case TypeConferences:
        if (item->data(TypRole).toString() != u"K") return false;
        break;
    case TypeFavourites:
        if (!m_favourites.contains(item->data(FavouriteKeyRole).toString())) return false;
        break;
    default:
        break;
    }
    const int points = item->data(OvrikaRole).toInt();
    if (points < m_in.ovrOd || points > m_in.ovrDo) return false;
    if (!m_codes.isEmpty()) {
        const QString disciplines = item->data(DisciplinesRole).toString();
        // match starts as the answer for when no code decides: true for "and", false for "or". The
        // loop stops at the first code that settles it. For a row with 302 and 304 and the checked
        // codes 302 and 303, "and" passes 302 and fails at 303, while "or" accepts at 302.
        bool match = m_in.andMode;
        for (const QString &code : m_codes) {
            if (disciplines.contains(code) != m_in.andMode) {
                match = !m_in.andMode;
                break;
            }
        }
        if (!match) return false;
    }
    // The roles hold lower-cased text, so m_search must be in the same form. Title and detail are
    // searched separately, so a match cannot run from one into the other.
    if (!m_search.isEmpty()) {
        return item->data(LowTitleRole).toString().contains(m_search) ||
               item->data(LowDetailRole).toString().contains(m_search);
    }
    return true;
}

bool ProxyPeer::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const QStandardItem *l = m_source->itemFromIndex(left);
    const QStandardItem *r = m_source->itemFromIndex(right);
    const int lp = l->data(OvrikaRole).toInt();
    const int rp = r->data(OvrikaRole).toInt();
    if (lp != rp) return lp < rp;
    const int ln = l->data(RnRole).toInt();
    const int rn = r->data(RnRole).toInt();
    // For a descending sort the proxy calls this with the two rows swapped, which would also
    // reverse ties. Turning the comparison round keeps equal points in ascending row order both
    // ways: with rows 3 and 8 at 100 points, row 3 comes first.
    return sortOrder() == Qt::AscendingOrder ? ln < rn : ln > rn;
}

// The proxy's refresh: the new inputs, the sort when it changes, the filter pass (which sorts
// the accepted rows again), the count, and the first page's values.
qint64 runProxy(ProxyPeer &p, const RefreshState &s, std::vector<sqlite3_int64> *firstPage)
{
    p.setInputs(s.inputs);
    // Column -1 puts the proxy back into the source model's order, which is the table's row order.
    const int column = s.index.isEmpty() ? -1 : 0;
    const Qt::SortOrder order =
        s.index.endsWith(QStringLiteral(":D")) ? Qt::DescendingOrder : Qt::AscendingOrder;
    // Sorting is skipped when column and direction are unchanged, so a refresh that only changes
    // the filter does not pay for an extra sort.
    if (p.sortColumn() != column || p.sortOrder() != order) p.sort(column, order);
    p.refilter();
    const int count = p.rowCount();
    qsizetype units = 0;
    for (int i = 0; i < std::min(count, kPageSize); ++i) {
        const QModelIndex at = p.index(i, 0);
        if (firstPage) firstPage->push_back(at.data(RnRole).toInt());
        // Adds up the sizes and points so that every value of the page is really read; the sum
        // itself has no meaning.
        units += at.data(Qt::DisplayRole).toString().size() +
                 at.data(DetailRole).toString().size() +
                 at.data(DisciplinesRole).toString().size() + at.data(OvrikaRole).toInt();
    }
    benchmark::DoNotOptimize(units);
    return count;
}

} // namespace ovrika::catalogue_bench
