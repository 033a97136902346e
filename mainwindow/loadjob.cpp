// SPDX-License-Identifier: MIT
#include "loadjob.h"

#include "catalogue/editionchanges.h"
#include "catalogue/memtable.h"
#include "import/editions.h"
#include "import/pointshistory.h"

#include <new>

namespace ovrika {

LoadJob::LoadJob(LoadPlan plan, MemTable &table) : m_plan(std::move(plan)), m_table(table) {}

void LoadJob::run(ReaderCallbacks callbacks)
{
    m_cancelled = callbacks.cancelled;
    if (!m_plan.catalogueDir.isEmpty()) {
        const auto tell = std::move(callbacks.failure);
        callbacks.failure = [this, tell](const QString &message) {
            m_result.failed = true;
            if (tell) tell(message);
        };
        readCatalogue(m_plan.catalogueDir, m_table, callbacks);
        makeHistory();
    }
    compare();
    if (m_plan.catalogueDir.isEmpty() || m_result.failed || stopping()) return;
    if (m_plan.favouritesEdition.isEmpty() || m_table.rowCount() == 0) return;
    // A set that cannot be written now is brought up to date by the next save, start or
    // switch: the favourites file, written and checked already, holds what the user chose.
    takeFavouritesIntoSet(EditionStore(m_plan.dataDir), m_plan.favouritesEdition, m_table,
                          m_plan.favouritesById, m_plan.favourites);
}

// After the shown edition has been read whole. Every other edition is read once for the
// history; the compared one among them is compared right then.
void LoadJob::makeHistory()
{
    if (m_plan.historyEdition.isEmpty() || m_result.failed || stopping()) return;
    try {
        PointsHistoryInput in;
        in.shownName = m_plan.historyEdition;
        in.shown = &m_table;
        in.shownByIdentifier = m_plan.historyById;
        in.cancelled = m_cancelled;
        in.eachRead = [this](const EditionInfo &info, const MemTable &table) {
            if (m_plan.comparison.isEmpty() || !sameFolder(info.folder, m_plan.comparison.folder))
                return;
            compareWith(table, QString());
            m_compared = true;
        };
        auto history =
            std::make_shared<PointsHistory>(pointsHistory(EditionStore(m_plan.dataDir), in));
        if (!history->isEmpty()) m_result.history = std::move(history);
    } catch (const std::bad_alloc &) {
        // The list works without the history; the comparison says what memory allows.
        m_result.history.reset();
    }
}

// Reads the compared edition when the history did not (no history, that edition could not be
// read there, or the comparison alone is made again).
void LoadJob::compare()
{
    if (m_plan.comparison.isEmpty() || m_compared || m_result.failed || stopping()) return;
    try {
        MemTable earlier;
        QString failure;
        ReaderCallbacks cb;
        cb.failure = [&failure](const QString &message) {
            if (failure.isEmpty()) failure = message;
        };
        cb.cancelled = m_cancelled;
        readCatalogue(m_plan.comparison.folder, earlier, cb);
        if (stopping()) return;
        compareWith(earlier, failure);
    } catch (const std::bad_alloc &) {
        m_result.compareError =
            QStringLiteral("Za mało pamięci, by porównać z wydaniem „%1”. Zmiany nie są pokazane; "
                           "zamknij inne programy i wczytaj wykaz ponownie (F5 odświeża tylko "
                           "listę).")
                .arg(m_plan.comparison.label);
    }
}

void LoadJob::compareWith(const MemTable &earlier, const QString &failure)
{
    // A part of an edition would show most of its entries as new.
    if (!failure.isEmpty()) {
        m_result.compareError =
            QStringLiteral("Nie udało się porównać z wydaniem „%1”: %2\nZmiany nie są pokazane. "
                           "Inne wydanie do porównania można wybrać w menu: Wydania wykazu….")
                .arg(m_plan.comparison.label, failure);
        return;
    }
    auto changes = std::make_shared<EditionChanges>(
        changesSince(earlier, m_table, m_plan.comparison.byIdentifier));
    changes->baseLabel = m_plan.comparison.label;
    m_result.changes = std::move(changes);
}

} // namespace ovrika
