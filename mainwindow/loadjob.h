// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue/reader.h"
#include "import/editionsstate.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace ovrika {

class EditionChanges;
class MemTable;
class PointsHistory;

// What one load reads and makes, decided on the UI thread before it starts.
struct LoadPlan
{
    // The folder whose catalogue the table takes; empty: the table holds it already and only the
    // comparison is made again.
    QString catalogueDir;
    QString dataDir; // the user's editions; empty: none
    EditionComparison comparison;
    // The shown edition, when it is an imported one: the rows' history through the editions is
    // made for it. Empty for the sample.
    QString historyEdition;
    bool historyById = false;
    // The edition whose keys the favourites file holds while it is shown, and those keys as
    // the load began; empty without a data folder.
    QString favouritesEdition;
    bool favouritesById = false;
    QStringList favourites;
};

// What it made, taken over by the UI thread once the thread has ended.
struct LoadResult
{
    bool failed = false; // a file of the shown catalogue could not be read whole
    std::shared_ptr<EditionChanges> changes;
    QString compareError; // why the comparison is not shown, for the user
    std::shared_ptr<const PointsHistory> history;
};

// One load of the window's catalogue, run on the loading thread: the shown edition into the
// table, then the rows' history through the other editions, the comparison with the compared
// one (read once for both) and the favourites' set of the edition. It touches nothing of the
// window: what the user must see as it goes leaves through the reader's callbacks.
class LoadJob
{
public:
    LoadJob(LoadPlan plan, MemTable &table);

    // On the loading thread. callbacks.failure is wrapped: the job notes the failure as well.
    void run(ReaderCallbacks callbacks);
    LoadResult takeResult() { return std::move(m_result); }
    const LoadPlan &plan() const { return m_plan; }

private:
    bool stopping() const { return m_cancelled && m_cancelled(); }
    void makeHistory();
    void compare();
    void compareWith(const MemTable &earlier, const QString &failure);

    LoadPlan m_plan;
    MemTable &m_table;
    std::function<bool()> m_cancelled;
    bool m_compared = false;
    LoadResult m_result;
};

} // namespace ovrika
