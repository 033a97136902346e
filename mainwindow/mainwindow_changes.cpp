// SPDX-License-Identifier: MIT
// The window's comparison of the shown edition with an earlier one: which edition it is, its
// reading and the comparison on the loading thread right after the shown edition's, and what
// the list and the type box then show.
#include "mainwindow.h"

#include "catalogue/editionchanges.h"
#include "catalogue/reader.h"
#include "import/comparededition.h"
#include "import/editions.h"
#include "import/pointshistory.h"
#include "mainwindow/catalogueloader.h"
#include "mainwindow/resultlistmodel.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFileInfo>
#include <QHash>
#include <QSignalBlocker>

#include <new>

namespace ovrika {

namespace {

bool sameFolder(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

QString comparisonSummary(const EditionChanges &c)
{
    return QStringLiteral("Zmiany od wydania „%1”: zmienionych pozycji %2 (nowych %3, ze zmianą "
                          "punktów %4, dyscyplin %5, tytułu %6, niejednoznacznych %7), usuniętych "
                          "%8.")
        .arg(c.baseLabel)
        .arg(c.changedEntries)
        .arg(c.added)
        .arg(c.points)
        .arg(c.disciplines)
        .arg(c.titles)
        .arg(c.ambiguous)
        .arg(c.removed);
}

} // namespace

void TFOvrikaMain::prepareComparison()
{
    m_compareFolder.clear();
    m_compareLabel.clear();
    m_compareById = false;
    m_loadFailed = false;
    m_pendingChanges.reset();
    m_compareError.clear();
    m_historyEdition.clear();
    m_historyById = false;
    m_pendingHistory.reset();
    m_comparedWithHistory = false;
    if (m_env.dataDir.isEmpty()) return;
    const EditionStore store(m_env.dataDir);
    // Only an imported edition is compared, and only imported editions make a row's history:
    // the generated sample's points next to an official list's would look like the ministry's.
    const QString shown = store.currentFolder();
    if (shown.isEmpty() || !sameFolder(shown, m_catalogueDir)) return;
    m_historyEdition = store.currentName();
    m_historyById = numberedByIdentifier(shown);
    const QString name = comparedEdition(store);
    const QString folder = store.folderOf(name);
    if (folder.isEmpty() || sameFolder(folder, shown)) return;
    m_compareFolder = folder;
    const std::optional<EditionInfo> info = store.info(name);
    m_compareLabel = info && !info->label.isEmpty() ? info->label : name;
    m_compareById = numberedByIdentifier(folder) && numberedByIdentifier(shown);
}

// On the loading thread, after the shown edition has been read whole. Every other edition is
// read once for the history; the compared one among them is compared right then.
void TFOvrikaMain::historyOnLoadingThread()
{
    if (m_historyEdition.isEmpty() || m_loadFailed || m_loader->isStopping()) return;
    try {
        PointsHistoryInput in;
        in.shownName = m_historyEdition;
        in.shown = &FDMemTableSource;
        in.shownByIdentifier = m_historyById;
        in.cancelled = [this] { return m_loader->isStopping(); };
        in.eachRead = [this](const EditionInfo &info, const MemTable &table) {
            if (m_compareFolder.isEmpty() || !sameFolder(info.folder, m_compareFolder)) return;
            compareWith(table, QString());
            m_comparedWithHistory = true;
        };
        auto history =
            std::make_shared<PointsHistory>(pointsHistory(EditionStore(m_env.dataDir), in));
        if (!history->isEmpty()) m_pendingHistory = std::move(history);
    } catch (const std::bad_alloc &) {
        // The list works without the history; the comparison below says what memory allows.
        m_pendingHistory.reset();
    }
}

// On the loading thread, after the history: reads the compared edition when the history did
// not (no history, or that edition could not be read there).
void TFOvrikaMain::compareOnLoadingThread()
{
    if (m_compareFolder.isEmpty() || m_comparedWithHistory || m_loadFailed ||
        m_loader->isStopping())
        return;
    try {
        MemTable earlier;
        QString failure;
        ReaderCallbacks cb;
        cb.failure = [&failure](const QString &message) {
            if (failure.isEmpty()) failure = message;
        };
        cb.cancelled = [this] { return m_loader->isStopping(); };
        readCatalogue(m_compareFolder, earlier, cb);
        if (m_loader->isStopping()) return;
        compareWith(earlier, failure);
    } catch (const std::bad_alloc &) {
        m_compareError = QStringLiteral("Za mało pamięci, by porównać z wydaniem „%1”. Zmiany nie "
                                        "są pokazane; zamknij inne programy i wczytaj wykaz "
                                        "ponownie (F5 odświeża tylko listę).")
                             .arg(m_compareLabel);
    }
}

void TFOvrikaMain::compareWith(const MemTable &earlier, const QString &failure)
{
    // A part of an edition would show most of its entries as new.
    if (!failure.isEmpty()) {
        m_compareError = QStringLiteral("Nie udało się porównać z wydaniem „%1”: %2\nZmiany nie "
                                        "są pokazane. Inne wydanie do porównania można "
                                        "wybrać w menu: Wydania wykazu….")
                             .arg(m_compareLabel, failure);
        return;
    }
    auto changes =
        std::make_shared<EditionChanges>(changesSince(earlier, FDMemTableSource, m_compareById));
    changes->baseLabel = m_compareLabel;
    m_pendingChanges = std::move(changes);
}

// In the load's completion step: the list marks the changed rows, and the type box offers the
// views of changed entries for as long as there is a comparison.
bool TFOvrikaMain::showComparison()
{
    const int type = ComboBoxTyp->currentIndex();
    m_changes = std::move(m_pendingChanges);
    m_resultModel->setChanges(m_changes);
    {
        // The box's items follow the comparison; that is no choice of the user's, so no handler.
        const QSignalBlocker quiet(ComboBoxTyp);
        while (ComboBoxTyp->count() > TypeChanged)
            ComboBoxTyp->removeItem(ComboBoxTyp->count() - 1);
        if (m_changes) {
            ComboBoxTyp->addItem(QStringLiteral("zmienione"));
            ComboBoxTyp->addItem(QStringLiteral("zmienione ulubione"));
            ComboBoxTyp->setItemData(
                TypeChanged,
                QStringLiteral("Pozycje zmienione od wydania „%1”").arg(m_changes->baseLabel),
                Qt::ToolTipRole);
            ComboBoxTyp->setItemData(
                TypeChangedFavourites,
                QStringLiteral("Ulubione zmienione od wydania „%1”").arg(m_changes->baseLabel),
                Qt::ToolTipRole);
            ComboBoxTyp->view()->setMinimumWidth(
                ComboBoxTyp->fontMetrics().horizontalAdvance(QStringLiteral("zmienione ulubione")) +
                30);
        }
        ComboBoxTyp->setCurrentIndex(type < ComboBoxTyp->count() ? type : int(TypeAll));
    }
    const QString summary = m_changes ? comparisonSummary(*m_changes) : QString();
    ComboBoxTyp->setToolTip(summary);
    ComboBoxTyp->setAccessibleDescription(summary);
    if (!m_compareError.isEmpty()) {
        QMetaObject::invokeMethod(
            this, [this, text = m_compareError] { reportError(text); }, Qt::QueuedConnection);
    }
    return isChangedType(type);
}

QStringList TFOvrikaMain::favouritesWithNewPoints() const
{
    QStringList out;
    if (!m_changes || FFavourites.isEmpty()) return out;
    // By the keys as the table compares them: without regard to letter case.
    QHash<QString, const RowChange *> changed;
    for (const QString &key : FFavourites) {
        const RowChange *change = m_changes->find(key);
        if (change && (change->bits & RowPoints)) changed.insert(key.toLower(), change);
    }
    for (qsizetype row = 0; row < FDMemTableSource.rowCount() && !changed.isEmpty(); ++row) {
        const RowChange *change = changed.take(FDMemTableSource.lowerFavouriteKey(row).toString());
        if (!change) continue;
        out << QStringLiteral("%1: %2 → %3")
                   .arg(FDMemTableSource.text(row, Field::Tytul))
                   .arg(change->pointsBefore)
                   .arg(FDMemTableSource.points(row));
    }
    return out;
}

} // namespace ovrika
