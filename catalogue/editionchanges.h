// SPDX-License-Identifier: MIT
#pragma once

#include "disciplinenames.h"
#include "memtable.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace ovrika {

// What became of the shown edition's rows since an earlier edition, by the rows' favourite keys,
// for marking rows in the result list and for the views of changed entries. Made once per load
// from compareEditions(); the list then looks up each row it shows.

enum RowChangeBit : quint8 {
    RowAdded = 1,       // the entry is new in the shown edition
    RowPoints = 2,      // its points changed
    RowDisciplines = 4, // its disciplines changed
    RowTitle = 8,       // its title changed
    RowAmbiguous = 16,  // it could be one of several entries of the earlier edition
};

struct RowChange
{
    quint8 bits = 0;
    qint32 pointsBefore = 0;
    QString titleBefore; // RowTitle: the same title column's earlier title
    QStringList codesAdded;
    QStringList codesRemoved;
};

class EditionChanges
{
public:
    // The change of the row with this favourite key, or null when the row did not change.
    const RowChange *find(QStringView key) const;
    // Per row of the shown edition's table, nonzero when the row changed: for the filter.
    std::shared_ptr<const std::vector<quint8>> changedRows() const { return m_changedRows; }
    bool isEmpty() const { return m_rows.isEmpty() && removed == 0; }

    // The name the user knows the earlier edition by.
    QString baseLabel;
    // Counted by entry (a journal line with two title columns counts once).
    int added = 0;
    int removed = 0;
    int points = 0;
    int disciplines = 0;
    int titles = 0;
    int ambiguous = 0;
    // Entries changed in any way, the added ones included.
    int changedEntries = 0;

private:
    friend EditionChanges changesSince(const MemTable &, const MemTable &, bool);
    QHash<QString, RowChange> m_rows;
    std::shared_ptr<std::vector<quint8>> m_changedRows = std::make_shared<std::vector<quint8>>();
};

// The changes of `shown` since `earlier`; byIdentifier as for compareEditions().
EditionChanges changesSince(const MemTable &earlier, const MemTable &shown, bool byIdentifier);

// The short mark the list draws under a changed row's points: "↑" or "↓" when the points rose
// or fell, "nowa" for a new entry, "?" for an uncertain pairing, "zm." for any other change.
QString changeMark(const RowChange &change, qint32 pointsNow);
// The change in words, one line per kind, for the tooltip and the screen reader.
QStringList changeLines(const RowChange &change, qint32 pointsNow, const DisciplineNames &names);

} // namespace ovrika
