// SPDX-License-Identifier: MIT
// The window's side of the user's own lists: which folder it reads, the import and editions
// commands in the header's menu, and what it does when the editions state changes.
#include "mainwindow.h"

#include "import/editions.h"
#include "import/editionsstate.h"
#include "mainwindow/catalogueloader.h"
#include "mainwindow/disciplinesmodel.h"
#include "mainwindow/exportcommand.h"
#include "mainwindow/importcontroller.h"
#include "mainwindow/toolbartitle.h"

#include <QFileInfo>
#include <QLabel>
#include <QLockFile>
#include <QMenu>
#include <QSignalBlocker>

namespace ovrika {

void TFOvrikaMain::buildImportCommands()
{
    m_startHeader = ToolBarLabel->text();
    m_import = new ImportController(this, m_editions, m_env);
    MenuMain->addAction(m_import->importAction());
    MenuMain->addAction(m_import->editionsAction());
}

void TFOvrikaMain::resolveCatalogueFolder()
{
    m_catalogueDir = m_editions->catalogueFolder();
    m_userStore.setCatalogueDir(m_catalogueDir);
    // The edition whose keys the favourites file holds while it is shown.
    m_setEdition.clear();
    m_setById = false;
    if (!m_env.dataDir.isEmpty()) {
        if (m_editions->showsImportedEdition()) {
            m_setEdition = m_editions->current();
            m_setById = numberedByIdentifier(m_catalogueDir);
        } else if (QFileInfo(m_catalogueDir).canonicalFilePath() ==
                   QFileInfo(m_env.programDir).canonicalFilePath()) {
            m_setEdition = QString(kSampleEdition);
        }
    }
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

void TFOvrikaMain::connectEditions()
{
    connect(m_editions, &EditionsState::currentChanged, this, &TFOvrikaMain::reloadShown);
    connect(m_editions, &EditionsState::comparedChanged, this, &TFOvrikaMain::compareAgain);
    // The rows' history names the editions by their dates, in the order of the dates.
    connect(m_editions, &EditionsState::datesChanged, this, [this] {
        if (m_editions->showsImportedEdition()) reloadShown();
    });
}

void TFOvrikaMain::ReloadCatalogue()
{
    {
        // Whatever the pointers now say is read below in any case.
        const QSignalBlocker quiet(m_editions);
        m_editions->reread();
    }
    reloadShown();
}

void TFOvrikaMain::reloadShown()
{
    if (m_loading || TimerStart->isActive()) {
        // The running load finishes first; the new edition is read right after it.
        connect(this, &TFOvrikaMain::loadFinished, this, &TFOvrikaMain::reloadShown,
                static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
        return;
    }
    if (isExporting()) {
        // The export's thread reads the table's rows until it ends: the user's file is finished
        // first, and the new edition read right after it.
        connect(m_export.get(), &ExportCommand::finished, this, &TFOvrikaMain::reloadShown,
                static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
        return;
    }
    FDMemTableSource.clear();
    m_disciplinesModel->clear();
    FormCreate();
}

bool TFOvrikaMain::isExporting() const
{
    return m_export && m_export->isRunning();
}

void TFOvrikaMain::ActionEksportujExecute()
{
    m_export->execute();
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
