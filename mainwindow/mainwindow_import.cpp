// SPDX-License-Identifier: MIT
// The window's side of the user's own lists: which folder it reads, the import and editions
// commands in the header's menu, and the reload once another edition is current.
#include "mainwindow.h"

#include "import/editions.h"
#include "mainwindow/catalogueloader.h"
#include "mainwindow/disciplinesmodel.h"
#include "mainwindow/importcontroller.h"
#include "mainwindow/resultexporter.h"
#include "mainwindow/toolbartitle.h"

#include <QFileInfo>
#include <QLabel>
#include <QLockFile>
#include <QMenu>

namespace ovrika {

void TFOvrikaMain::buildImportCommands()
{
    m_startHeader = ToolBarLabel->text();
    m_import = new ImportController(this, m_env);
    MenuMain->addAction(m_import->importAction());
    MenuMain->addAction(m_import->editionsAction());
}

void TFOvrikaMain::resolveCatalogueFolder()
{
    m_catalogueDir = catalogueFolder(m_env.dataDir, m_env.programDir);
    m_userStore.setCatalogueDir(m_catalogueDir);
    // The header's text comes from the version file of the folder read; a folder without one
    // (the sample of a build) shows the program's name, never an earlier edition's label.
    ToolBarLabel->setTitle(m_startHeader);
    // What an import killed part-way left behind goes now, unless an import is running.
    if (!m_env.dataDir.isEmpty()) {
        const EditionStore store(m_env.dataDir);
        QLockFile lock(store.lockPath());
        lock.setStaleLockTime(0);
        if (QFileInfo(store.editionsDir()).isDir() && lock.tryLock(0)) {
            store.removeLeftovers();
            lock.unlock();
            // Favourites left behind by a switch cut short follow the current edition now.
            settleFavourites(store, {m_env.documentsDir, m_env.programDir});
        }
    }
}

void TFOvrikaMain::ReloadCatalogue()
{
    if (m_loading || TimerStart->isActive()) {
        // The running load finishes first; the new edition is read right after it.
        connect(this, &TFOvrikaMain::loadFinished, this, &TFOvrikaMain::ReloadCatalogue,
                static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
        return;
    }
    if (isExporting()) {
        // The export's thread reads the table's rows until it ends: the user's file is finished
        // first, and the new edition read right after it.
        connect(m_exporter.get(), &ResultExporter::finished, this, &TFOvrikaMain::ReloadCatalogue,
                static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
        return;
    }
    FDMemTableSource.clear();
    m_disciplinesModel->clear();
    FormCreate();
}

void TFOvrikaMain::prepareFavouriteSet()
{
    m_setEdition.clear();
    m_favouritesAtLoad = FFavourites;
    if (m_env.dataDir.isEmpty()) return;
    const EditionStore store(m_env.dataDir);
    const QString current = store.currentFolder();
    if (!current.isEmpty() &&
        QFileInfo(current).canonicalFilePath() == QFileInfo(m_catalogueDir).canonicalFilePath()) {
        m_setEdition = store.currentName();
        m_setById = numberedByIdentifier(current);
    } else if (QFileInfo(m_catalogueDir).canonicalFilePath() ==
               QFileInfo(m_env.programDir).canonicalFilePath()) {
        m_setEdition = QString(kSampleEdition);
        m_setById = false;
    }
}

void TFOvrikaMain::keepFavouriteSet(const QStringList &keys)
{
    if (m_setEdition.isEmpty() || FDMemTableSource.rowCount() == 0) return;
    // A set that cannot be written now is brought up to date by the next save, start or
    // switch: the favourites file, written and checked already, holds what the user chose.
    takeFavouritesIntoSet(EditionStore(m_env.dataDir), m_setEdition, FDMemTableSource, m_setById,
                          keys);
}

void TFOvrikaMain::showImportMessage(const QString &text)
{
    if (m_env.dialogs) m_env.dialogs->showMessage(this, text);
}

bool TFOvrikaMain::confirmImportAction(const QString &text)
{
    return m_env.dialogs && m_env.dialogs->confirm(this, text);
}

} // namespace ovrika
