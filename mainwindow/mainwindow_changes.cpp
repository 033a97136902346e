// SPDX-License-Identifier: MIT
// The window's comparison of the shown edition with an earlier one: made again alone when the
// user picks another edition to compare with, and what the list and the type box show of it.
#include "mainwindow.h"

#include "catalogue/editionchanges.h"
#include "import/editionsstate.h"
#include "mainwindow/filterpanel.h"
#include "mainwindow/loadjob.h"
#include "mainwindow/resultlistmodel.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHash>
#include <QSignalBlocker>
#include <QToolButton>

namespace ovrika {

namespace {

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

// The compared edition changed while the shown one stays: only the comparison is made again,
// on the loading thread, from the table the window holds. A table that a failed load left
// partial, or one of another edition than the current, is read again whole instead.
void TFOvrikaMain::compareAgain()
{
    // A load to come plans the new comparison itself; a running one is followed by this again.
    if (m_loading || TimerStart->isActive() || m_closed) return;
    if (m_lastLoadFailed || m_editions->catalogueFolder() != m_catalogueDir) {
        reloadShown();
        return;
    }
    LoadPlan plan;
    plan.dataDir = m_env.dataDir;
    if (m_editions->showsImportedEdition()) plan.comparison = m_editions->comparison();
    m_loading = true;
    ButtonRefresh->setEnabled(false);
    m_filters->showWaiting();
    if (plan.comparison.isEmpty()) {
        // Nothing to read: no comparison at all.
        m_job = std::make_shared<LoadJob>(std::move(plan), FDMemTableSource);
        finishComparison();
        return;
    }
    startLoadJob(std::move(plan));
}

void TFOvrikaMain::finishComparison()
{
    LoadResult result = m_job->takeResult();
    const bool stale = m_job->plan().comparison.folder != m_editions->comparison().folder;
    m_job.reset();
    takeOverComparison(result);
    ButtonRefresh->setEnabled(true);
    m_loading = false;
    m_refreshAfterLoad = false;
    // The list as a refresh makes it: the views of changes and the marks follow the comparison.
    DoRefreshData();
    tellAfterLoad();
    if (stale) compareAgain();
    emit loadFinished();
}

// In the load's completion step: the list marks the changed rows, and the type box offers the
// views of changed entries for as long as there is a comparison.
bool TFOvrikaMain::takeOverComparison(LoadResult &result)
{
    QComboBox *ComboBoxTyp = m_filters->ComboBoxTyp;
    const int type = ComboBoxTyp->currentIndex();
    m_changes = std::move(result.changes);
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
    if (!result.compareError.isEmpty()) {
        QMetaObject::invokeMethod(
            this, [this, text = result.compareError] { reportError(text); }, Qt::QueuedConnection);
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
