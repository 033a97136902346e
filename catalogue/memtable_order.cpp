// SPDX-License-Identifier: MIT
// The table's visible rows: which rows the filter accepts, in the order of the index, and the
// cursor over them.
#include "memtable.h"

#include "textutil.h"

namespace ovrika {

void RowFilter::select(const MemTable &table, const std::vector<quint32> *order,
                       std::vector<quint32> &out)
{
    const size_t n = order ? order->size() : size_t(table.rowCount());
    for (size_t i = 0; i < n; ++i) {
        const quint32 row = order ? (*order)[i] : quint32(i);
        if (accepts(table, row)) out.push_back(row);
    }
}

void MemTable::appendVisible(qsizetype row)
{
    // Outside a batch the new row joins the visible rows at once.
    if (identityVisible()) return;
    if (m_index) {
        rebuild();
        return;
    }
    if (m_filter) m_filter->prepare();
    if (!filterActive() || m_filter->accepts(*this, row)) m_visible.push_back(quint32(row));
}

void MemTable::setFiltered(bool on)
{
    m_filtered = on;
    if (m_batchDepth == 0) rebuild();
}

bool MemTable::setIndexFieldNames(QStringView names)
{
    if (names.isEmpty()) {
        m_index.reset();
        return true;
    }
    Index index;
    QStringView name = names;
    const qsizetype colon = names.indexOf(u':');
    if (colon >= 0) {
        const QStringView option = names.sliced(colon + 1);
        if (option.compare(u"D", Qt::CaseInsensitive) != 0) return false;
        index.descending = true;
        name = names.first(colon);
    }
    const auto field = fieldByName(name);
    if (!field || isTextField(*field)) return false;
    index.field = *field;
    m_index = index;
    return true;
}

QString MemTable::indexFieldNames() const
{
    if (!m_index) return {};
    return fieldName(m_index->field) + (m_index->descending ? QStringLiteral(":D") : QString());
}

quint32 MemTable::sortKey(size_t row, const Index &index) const
{
    const Row &r = m_rows[row];
    const Field f = index.field;
    qint32 value = 0;
    if (!(r.nulls & nullBit(f)))
        value = f == Field::Lp ? r.lp : f == Field::Kolumna ? r.kolumna : r.ovrika;
    const quint32 key = quint32(value) ^ 0x80000000u;
    return index.descending ? ~key : key;
}

const std::vector<quint32> &MemTable::orderFor(const Index &index)
{
    auto it = m_orders.find(index);
    if (it != m_orders.end()) return it->second;
    // A stable sort of the load order: equal keys keep their load order in both directions, so
    // descending is not the reverse of ascending. The radix sort of the lookups is stable and
    // linear: the first sorted refresh after a load happens on the UI thread, where a
    // comparison sort of a large catalogue would take several frames. It skips the digits that
    // all keys share (the upper ones, for points).
    const size_t n = m_rows.size();
    std::vector<quint64> entries(n);
    for (size_t row = 0; row < n; ++row)
        entries[row] = (quint64(sortKey(row, index)) << 32) | row;
    sortByUpperHalf(entries);
    std::vector<quint32> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = quint32(entries[i]);
    return m_orders.emplace(index, std::move(order)).first->second;
}

void MemTable::rebuild()
{
    m_cursor = 0;
    m_visible.clear();
    if (identityVisible()) return;
    const bool filtering = filterActive();
    if (filtering) m_filter->prepare();
    // The order of each index is computed once per content and reused, so a refresh is one
    // filtered pass in the index's order and never a sort.
    const std::vector<quint32> *order = m_index ? &orderFor(*m_index) : nullptr;
    if (!filtering) {
        m_visible.assign(order->begin(), order->end());
        return;
    }
    m_visible.reserve(m_rows.size());
    m_filter->select(*this, order, m_visible);
}

quint32 MemTable::indexKey(qsizetype row) const
{
    return m_index ? sortKey(size_t(row), *m_index) : 0;
}

qsizetype MemTable::visibleCount() const
{
    return identityVisible() ? rowCount() : qsizetype(m_visible.size());
}

qsizetype MemTable::visibleRow(qsizetype position) const
{
    return identityVisible() ? position : qsizetype(m_visible[size_t(position)]);
}

qint32 MemTable::readInt(Field f) const
{
    return eof() ? 0 : intValue(currentRow(), f);
}

QString MemTable::readText(Field f) const
{
    return eof() ? QString() : text(currentRow(), f);
}

} // namespace ovrika
