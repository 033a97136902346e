#pragma once

#include "record.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace ovrika {

class MemTable;

// Decides which rows of a table are visible. The table calls prepare() once before every pass
// over its rows, so an implementation can take a snapshot of its inputs there and keep
// accepts() free of allocations.
class RowFilter
{
public:
    virtual ~RowFilter() = default;
    virtual void prepare() {}
    virtual bool accepts(const MemTable &table, qsizetype row) const = 0;
};

// An in-memory table of catalogue records: the source table that holds the whole catalogue
// and the small view table that the result list shows are both of this class.
//
// Rows are kept in load order ("row" below always means that storage index). The visible rows
// are those the filter accepts, in the order of the index: none (load order), or one integer
// field ascending or descending, ties always kept in load order. A cursor walks the visible rows.
//
// Texts live in one chunked arena of UTF-16 units with 32-bit offsets per row, so a row costs a
// few dozen bytes beyond its text and appending never moves what is already stored. The search
// forms (lower-cased title and detail text) are made once, at append, because every refresh
// would otherwise lower-case every row again.
class MemTable
{
public:
    MemTable();
    ~MemTable();
    MemTable(const MemTable &) = delete;
    MemTable &operator=(const MemTable &) = delete;

    // Appends a record; unset values stay null, texts are cut to their field's limit. Returns
    // false when the table cannot take another row (its row limit), leaving it unchanged.
    bool append(const RecordValues &values);
    void beginBatch();
    void endBatch();
    bool inBatch() const { return m_batchDepth > 0; }
    void clear();
    // Replaces all rows by those of other (which gets ours); filter, index and batch state stay.
    void swapRows(MemTable &other);

    qsizetype rowCount() const { return qsizetype(m_rows.size()); }
    // A guard against unbounded growth; also lets tests make an append fail.
    void setRowLimit(qsizetype limit) { m_rowLimit = limit; }

    // Reads by row. A null integer reads 0 and a null text reads empty.
    bool isNull(qsizetype row, Field f) const;
    qint32 intValue(qsizetype row, Field f) const;
    QStringView textValue(qsizetype row, Field f) const; // not for Field::Detail
    QString detail(qsizetype row) const;
    QString text(qsizetype row, Field f) const; // any text field, Detail included
    QStringView lowerTitle(qsizetype row) const;
    QStringView lowerDetail(qsizetype row) const;
    QStringView lowerFavouriteKey(qsizetype row) const;

    // Visible rows.
    void setFilter(RowFilter *filter) { m_filter = filter; } // not owned
    void setFiltered(bool on);
    bool isFiltered() const { return m_filtered; }
    // "" for load order, "<IntegerField>" ascending, "<IntegerField>:D" descending.
    bool setIndexFieldNames(QStringView names);
    QString indexFieldNames() const;
    // Evaluates the filter for every row and orders the accepted ones; the cursor goes to the
    // first visible row.
    void rebuild();
    qsizetype visibleCount() const;
    qsizetype visibleRow(qsizetype position) const;

    // The cursor over the visible rows.
    void first() { m_cursor = 0; }
    void next()
    {
        if (m_cursor < visibleCount())
            ++m_cursor;
    }
    bool eof() const { return m_cursor >= visibleCount(); }
    qsizetype cursorPosition() const { return m_cursor; }
    qsizetype currentRow() const { return eof() ? -1 : visibleRow(m_cursor); }
    qint32 readInt(Field f) const;
    QString readText(Field f) const;

private:
    enum Text : int { TTyp, TTytul, TIssn, TEissn, TDysc, TLowTytul, TLowDetail, TextCount };
    struct Row
    {
        qint32 lp = 0;
        qint32 kolumna = 0;
        qint32 ovrika = 0;
        quint32 offset[TextCount] = {};
        quint16 length[TextCount] = {};
        quint16 keyLength = 0; // of the lower-cased favourite key, a prefix of the detail text
        quint8 nulls = 0;      // bit per Field
    };
    struct Index
    {
        Field field = Field::Ovrika;
        bool descending = false;
        bool operator<(const Index &o) const
        {
            return std::pair(int(field), descending) < std::pair(int(o.field), o.descending);
        }
    };

    bool store(QStringView text, quint32 &offset);
    QStringView view(const Row &r, Text t) const;
    const std::vector<quint32> &orderFor(const Index &index);
    bool filterActive() const { return m_filtered && m_filter; }
    bool identityVisible() const { return !filterActive() && !m_index; }
    void invalidateOrders() { m_orders.clear(); }
    void appendVisible(qsizetype row);

    static constexpr quint32 kChunkBits = 20;
    static constexpr quint32 kChunkUnits = 1u << kChunkBits;
    std::vector<std::unique_ptr<char16_t[]>> m_chunks;
    quint32 m_chunkUsed = kChunkUnits; // forces the first chunk on the first store
    std::vector<Row> m_rows;
    std::vector<quint32> m_visible;
    std::map<Index, std::vector<quint32>> m_orders;
    std::optional<Index> m_index;
    RowFilter *m_filter = nullptr;
    bool m_filtered = true;
    int m_batchDepth = 0;
    qsizetype m_cursor = 0;
    qsizetype m_rowLimit = 0x7fffffff;
    QString m_scratch;
    QString m_scratchLower;
};

} // namespace ovrika
