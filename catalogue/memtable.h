// SPDX-License-Identifier: MIT
#pragma once

#include "record.h"
#include "textarena.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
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
    // One pass, after prepare(): appends to out the rows that accepts() would accept, taken in
    // the order of order (all rows in load order when it is null). This default asks accepts()
    // row by row; a filter that can answer for all rows at once (one search through the whole
    // table's text rather than one per row) overrides it.
    virtual void select(const MemTable &table, const std::vector<quint32> *order,
                        std::vector<quint32> &out);
};

// An in-memory table of catalogue records: the source table that holds the whole catalogue
// and the small view table that the result list shows are both of this class.
//
// Rows are kept in load order ("row" below always means that storage index). The visible rows
// are those the filter accepts, in the order of the index: none (load order), or one integer
// field ascending or descending, ties always kept in load order. A cursor walks the visible rows.
//
// Texts live in chunked arenas of UTF-16 units with 32-bit offsets, so a row costs a few dozen
// bytes beyond its text and appending never moves what is already stored. A row's own texts
// lie end to end, so one offset finds them all.
//
// The search forms (lower-cased title and detail text) are made once, at append, because every
// refresh would otherwise lower-case every row again. They have an arena of their own, each
// row's two forms end to end and the rows in order, so that a search is one pass through
// contiguous text rather than a call per row. Rows with the same disciplines text share one
// copy, in an arena of the distinct texts, so that a code is looked for once per distinct text
// and in one pass too. What a filter tests of every row (type, points, disciplines, favourite
// key) is read from the row itself, without touching any text.
//
// memtable.cpp holds the rows (append and reads), memtable_order.cpp the visible rows and their
// order, memtable_lookups.cpp the searches and lookups; textarena.h the text storage.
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
    // Room for about this many more rows, asked for once by a reader that can count them
    // beforehand: the per-row arrays then never grow by copying, which would hold the old and
    // the new copy at once. Pages of room never used are never touched. Without the memory for
    // it nothing changes, and the arrays grow as they go.
    void reserveRows(qsizetype more);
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

    // Reads for filters, which test every row on every refresh.
    // True when the Typ text is exactly the one unit u.
    bool typeIs(qsizetype row, char16_t u) const
    {
        return m_typUnits[size_t(row)] == u && (u != 0 || m_rows[size_t(row)].length[TTyp] == 1);
    }
    // intValue(row, Field::Ovrika).
    qint32 points(qsizetype row) const { return m_points[size_t(row)]; }
    // The distinct Dyscypliny texts, numbered from 0 in order of first appearance (a null text
    // counts as empty), and the number of a row's text.
    qsizetype disciplinesCount() const { return qsizetype(m_disciplines.size()); }
    QStringView disciplinesText(quint32 id) const;
    quint32 disciplinesId(qsizetype row) const { return m_rows[size_t(row)].disciplinesId; }
    // hashUnits(lowerFavouriteKey(row)), made at append.
    quint32 favouriteKeyHash(qsizetype row) const { return m_rows[size_t(row)].keyHash; }
    // Sets hits[row] to 1 for every row whose lower-cased title or lower-cased detail text
    // contains needle, else to 0; units are compared exactly, as QStringView::contains() does.
    void findInSearchForms(QStringView needle, std::vector<quint8> &hits) const;
    // Sets hits[id] to 1 for every distinct disciplines text that contains needle, else to 0.
    void findInDisciplines(QStringView needle, std::vector<quint8> &hits) const;

    // Lookups for a filter that would otherwise test every row to find a few. Each is made on
    // its first use and kept until the rows change; both give candidates, which the filter
    // still tests, never a verdict.
    // Appends the rows whose favouriteKeyHash() is hash.
    void rowsWithKeyHash(quint32 hash, std::vector<quint32> &out) const;
    // Appends every row whose lower-cased title or detail text might contain needle (a
    // lower-cased search text), and returns true; or returns false, appending nothing, when
    // needle is not one the lookup answers: it must have at least kRunWindow units, all digits,
    // "x" or "-", as an ISSN has. Wherever such a needle occurs, it lies within a run of those
    // units, and every window of kRunWindow units within the runs of both forms is indexed;
    // runs that long are rare outside the ISSNs. A row whose ISSN or eISSN field is ISSN-like
    // is also offered for that ISSN's canonical form (issnsearch.h).
    static constexpr qsizetype kRunWindow = 9;
    bool rowsMaybeContaining(QStringView needle, std::vector<quint32> &out) const;
    // The units of the runs that lookup indexes: digits, "x" and "-".
    static bool isRunUnit(char16_t u) { return (u >= u'0' && u <= u'9') || u == u'x' || u == u'-'; }
    // Makes both lookups now rather than on their first question, which would otherwise pay
    // for them on the window's thread: the load calls it on its own thread at its end.
    void prepareLookups() const;
    // The key by which the current index orders a row (ties go by row): for placing a few rows
    // in that order without walking the whole of it. 0 without an index.
    quint32 indexKey(qsizetype row) const;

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
        if (m_cursor < visibleCount()) ++m_cursor;
    }
    bool eof() const { return m_cursor >= visibleCount(); }
    qsizetype cursorPosition() const { return m_cursor; }
    qsizetype currentRow() const { return eof() ? -1 : visibleRow(m_cursor); }
    qint32 readInt(Field f) const;
    QString readText(Field f) const;

private:
    using Arena = TextArena;
    using Span = TextSpan;
    // The bit of a field in Row::nulls.
    static constexpr quint8 nullBit(Field f) { return quint8(1u << int(f)); }
    // A row's own texts, end to end in m_text in this order (the title only when it has
    // capitals; else it is its own search form).
    enum Text : int { TTyp, TIssn, TEissn, TTytul, TextCount };
    enum RowFlag : quint8 {
        TitleInSearchForms = 1,
    };
    struct Row
    {
        qint32 lp = 0;
        qint32 kolumna = 0;
        qint32 ovrika = 0;
        quint32 textOffset = 0; // in m_text
        quint16 length[TextCount] = {};
        quint16 keyLength = 0; // of the lower-cased favourite key, a prefix of the detail text
        quint8 nulls = 0;      // bit per Field
        quint8 flags = 0;      // RowFlag
        char16_t typUnit = 0;  // the Typ text's unit when it has exactly one
        quint32 disciplinesId = 0;
        quint32 keyHash = 0; // favouriteKeyHash()
    };
    struct ViewHash
    {
        size_t operator()(QStringView v) const noexcept;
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

    QStringView view(size_t row, Text t) const;
    const std::vector<quint32> &orderFor(const Index &index);
    bool filterActive() const { return m_filtered && m_filter; }
    bool identityVisible() const { return !filterActive() && !m_index; }
    void invalidateOrders()
    {
        m_orders.clear();
        m_keyLookupMade = false;
        m_runLookupMade = false;
        m_byKeyHash.clear();
        m_byRunWindow.clear();
    }
    void makeKeyLookup() const;
    void makeRunLookup() const;
    void appendVisible(qsizetype row);
    // The key by which index orders row: its value made unsigned with the order kept, inverted
    // for a descending index; a null value sorts as 0.
    quint32 sortKey(size_t row, const Index &index) const;

    Arena m_text;
    Arena m_search;                  // each row's search forms, in row order
    std::vector<Span> m_searchSpans; // by row
    Arena m_disciplineTexts;         // the distinct disciplines texts, in id order
    std::vector<Span> m_disciplines; // by disciplines id
    std::unordered_map<QStringView, quint32, ViewHash>
        m_disciplineIds; // views into m_disciplineTexts
    std::vector<Row> m_rows;
    // What every filter pass reads of every row, apart from the rows so that a pass reads six
    // bytes a row rather than a whole row's forty: the points (0 when null) and the Typ unit
    // (0 unless the Typ text is one unit).
    std::vector<qint32> m_points;
    std::vector<char16_t> m_typUnits;
    std::vector<quint32> m_visible;
    std::map<Index, std::vector<quint32>> m_orders;
    // The lookups, each entry a hash in the upper half and a row in the lower, sorted. Made by
    // makeKeyLookup() and makeRunLookup() on demand, each for its kind of question.
    mutable bool m_keyLookupMade = false;
    mutable bool m_runLookupMade = false;
    mutable std::vector<quint64> m_byKeyHash;
    mutable std::vector<quint64> m_byRunWindow;
    std::optional<Index> m_index;
    RowFilter *m_filter = nullptr;
    bool m_filtered = true;
    int m_batchDepth = 0;
    qsizetype m_cursor = 0;
    qsizetype m_rowLimit = kMaxCatalogueRows;
    std::vector<char16_t> m_scratch; // the texts of the row being appended, made up here first
};

} // namespace ovrika
