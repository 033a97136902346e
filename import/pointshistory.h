// SPDX-License-Identifier: MIT
#pragma once

#include "import/editions.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

namespace ovrika {

class MemTable;

// Editions oldest first: by the day each applies from, an edition without one by the day it was
// imported (stable, so two of the same day keep the store's order).
QList<EditionInfo> editionsOldestFirst(QList<EditionInfo> editions);

// Every row of the shown edition's table with its points in every imported edition, oldest
// first, paired by the rule that pairs journals everywhere (journalmatch.h). Made once per load,
// on the loading thread: a row's line is then a few lookups in one array, however many rows and
// editions there are. The other editions' tables are read one at a time and let go, so the load
// holds two tables at most, and what stays is two bytes per row and edition.
class PointsHistory
{
public:
    struct Edition
    {
        QString name;
        QString label; // the name the user knows it by
        QDate validFrom;
        bool shown = false; // the edition the rows are from
    };
    // What a row has in an edition where it has no points of its own.
    static constexpr qint16 kAbsent = -1;
    static constexpr qint16 kAmbiguous = -2;

    bool isEmpty() const { return m_editions.size() < 2 || m_rows == 0; }
    const QList<Edition> &editions() const { return m_editions; }
    qsizetype rowCount() const { return m_rows; }
    // The row's points in edition e (an index into editions()), or kAbsent or kAmbiguous.
    qint16 value(qsizetype row, qsizetype e) const
    {
        return m_values[size_t(row) * size_t(m_editions.size()) + size_t(e)];
    }
    // "2019-07-31: 70 · 2021-02-09: 100 · 2024-01-05: brak": an edition without a date by its
    // label in quotes; "?" where the row could be one of several entries. Empty when the row is
    // out of range or there is nothing to compare (fewer than two editions).
    QString line(qsizetype row) const;
    // The bytes the history holds, for the benchmark.
    qsizetype bytes() const { return qsizetype(m_values.capacity() * sizeof(qint16)); }

private:
    friend struct PointsHistoryBuilder;
    QList<Edition> m_editions;
    qsizetype m_rows = 0;
    std::vector<qint16> m_values; // row-major: a row's editions side by side
};

struct PointsHistoryInput
{
    // The shown edition's name in the store, its table (read whole) and whether it numbers its
    // journals by their identifiers.
    QString shownName;
    const MemTable *shown = nullptr;
    bool shownByIdentifier = false;
    // Asked between editions and between rows: true ends the work early (the history is then
    // empty).
    std::function<bool()> cancelled;
    // Called with every other edition read whole, before it is let go: the comparison of the
    // load reuses it instead of reading it again.
    std::function<void(const EditionInfo &, const MemTable &)> eachRead;
};

// The history of the shown rows through the editions of store. An edition that cannot be read
// whole takes no part (its name is appended to unreadable when given): a part of one would show
// most journals as absent.
PointsHistory pointsHistory(const EditionStore &store, const PointsHistoryInput &input,
                            QStringList *unreadable = nullptr);

} // namespace ovrika
