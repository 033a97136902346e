// SPDX-License-Identifier: MIT
#include "importcontroller.h"

#include "catalogue/editionchanges.h"
#include "import/comparededition.h"
#include "import/editionsstate.h"
#include "mainwindow/cataloguehost.h"
#include "mainwindow/editionsdialog.h"
#include "mainwindow/importdialog.h"
#include "mainwindow/importsummary.h"
#include "mainwindow/windowenvironment.h"

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTableWidget>
#include <QThread>

namespace ovrika {

namespace {

bool isListFile(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == u"xlsx" || suffix == u"csv";
}

// The one local list file among dropped URLs; empty when there is none or more than one.
QString droppedFile(const QMimeData *mime)
{
    if (!mime || !mime->hasUrls()) return {};
    const QList<QUrl> urls = mime->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile()) return {};
    const QString path = urls.first().toLocalFile();
    return isListFile(path) ? path : QString();
}

} // namespace

QString favouritesSummary(const SwitchOutcome &s)
{
    if (!s.favouritesFile) return {};
    QStringList lines;
    lines << QStringLiteral("Ulubione: bez zmian %1, przeniesione na nowe numery %2, nie "
                            "znalezione %3, niejednoznaczne %4.")
                 .arg(s.favouritesKept)
                 .arg(s.favouritesMoved)
                 .arg(s.favouritesNotFound.size())
                 .arg(s.favouritesAmbiguous.size());
    if (!s.favouritesNotFound.isEmpty())
        lines << QStringLiteral("Nie ma ich w tym wydaniu; zostają wśród ulubionych i wrócą z "
                                "wydaniem, które je ma: %1")
                     .arg(s.favouritesNotFound.join(u"; "));
    if (!s.favouritesAmbiguous.isEmpty())
        lines << QStringLiteral("Pasują do kilku pozycji tego wydania, więc żadnej nie "
                                "oznaczono; zostają wśród ulubionych: %1")
                     .arg(s.favouritesAmbiguous.join(u"; "));
    if (!s.favouritesAside.isEmpty() && QFileInfo::exists(s.favouritesAside))
        lines << QStringLiteral("Plik ulubionych sprzed zmiany zachowano jako %1.")
                     .arg(QDir::toNativeSeparators(s.favouritesAside));
    if (!s.errorPl.isEmpty()) lines << s.errorPl;
    return lines.join(u'\n');
}

ImportController::ImportController(CatalogueHost *host, EditionsState *editions,
                                   const WindowEnvironment &env)
    : QObject(host->hostWidget()), m_host(host), m_window(host->hostWidget()), m_state(editions),
      m_dataDir(env.dataDir), m_programDir(env.programDir), m_documentsDir(env.documentsDir),
      m_fileDialogs(env.fileDialogs ? env.fileDialogs : &m_platformFileDialogs)
{
    m_importAction = new QAction(QStringLiteral("Wczytaj wykaz…"), this);
    m_importAction->setObjectName(QStringLiteral("ActionImport"));
    m_importAction->setShortcut(QKeySequence::Open);
    m_importAction->setShortcutContext(Qt::WindowShortcut);
    m_importAction->setToolTip(
        QStringLiteral("Wczytaj wykaz ministerstwa z pliku XLSX lub CSV (Ctrl+O)"));
    m_editionsAction = new QAction(QStringLiteral("Wydania wykazu…"), this);
    m_editionsAction->setObjectName(QStringLiteral("ActionEditions"));
    m_editionsAction->setToolTip(
        QStringLiteral("Wczytane wydania wykazu: wybór bieżącego lub powrót do przykładowego"));
    // Without a data folder there is nowhere to keep an edition.
    const bool usable = !m_dataDir.isEmpty();
    m_importAction->setEnabled(usable);
    m_editionsAction->setEnabled(usable);
    connect(m_importAction, &QAction::triggered, this, &ImportController::chooseFile);
    connect(m_editionsAction, &QAction::triggered, this, &ImportController::showEditions);
    // The shortcut works wherever the focus is in the window, menu open or not.
    m_window->addAction(m_importAction);
    if (usable) {
        m_window->setAcceptDrops(true);
        m_window->installEventFilter(this);
    }
}

ImportController::~ImportController()
{
    if (m_thread) {
        m_cancel->store(true);
        m_thread->wait();
        delete m_thread;
    }
}

bool ImportController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto *drag = static_cast<QDropEvent *>(event);
            if (!isBusy() && !droppedFile(drag->mimeData()).isEmpty()) {
                drag->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto *drop = static_cast<QDropEvent *>(event);
            const QString path = droppedFile(drop->mimeData());
            if (!isBusy() && !path.isEmpty()) {
                drop->acceptProposedAction();
                importFile(path);
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void ImportController::chooseFile()
{
    if (isBusy() || m_dialog) return;
    const QString path =
        m_fileDialogs->openCatalogueFile(m_window, importStartFolder(lastImportFolder(m_dataDir)));
    if (!path.isEmpty()) importFile(path);
}

// A file whose bytes made an edition already would only make a copy of it: the user hears
// which edition that is and may make it current instead. True when the import should go on.
bool ImportController::offerTheEditionOfTheSameFile(const QString &path)
{
    // The import refuses a source this large anyway, and will say so in its own words.
    if (QFileInfo(path).size() > ImportLimits().sourceBytes) return true;
    const QByteArray sha = fileSha256(path);
    if (sha.isEmpty()) return true;
    const EditionStore store(m_dataDir);
    const std::optional<EditionInfo> edition = editionImportedFrom(store, {sha});
    if (!edition) return true;
    const QString said =
        QStringLiteral("Plik %1 wczytano już %2 jako wydanie „%3”.")
            .arg(QFileInfo(path).fileName(),
                 edition->imported.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                 edition->label);
    if (edition->name == store.currentName()) {
        m_host->showImportMessage(said + QStringLiteral(" To wydanie jest bieżące; nie trzeba "
                                                        "wczytywać pliku drugi raz."));
        return false;
    }
    if (m_host->confirmImportAction(
            said + QStringLiteral(" Wczytanie go drugi raz dałoby tylko kopię tego wydania.\n\n"
                                  "Ustawić wydanie „%1” jako bieżące?")
                       .arg(edition->label)))
        switchTo(edition->name);
    return false;
}

void ImportController::importFile(const QString &path)
{
    if (isBusy() || m_dialog || m_dataDir.isEmpty()) return;
    if (!offerTheEditionOfTheSameFile(path)) return;
    auto *dialog = new ImportDialog(QFileInfo(path).fileName(), m_window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_dialog = dialog;
    connect(dialog, &ImportDialog::startRequested, this,
            [this, path](const QString &label, QDate validFrom) {
                startImport(path, label, validFrom);
            });
    connect(dialog, &ImportDialog::cancelRequested, this, [this] {
        if (m_cancel) m_cancel->store(true);
    });
    dialog->show();
    dialog->EditImportLabel->setFocus();
}

void ImportController::runInThread(std::function<void()> work, std::function<void()> done)
{
    m_thread = QThread::create(std::move(work));
    connect(m_thread, &QThread::finished, this, [this, done = std::move(done)] {
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
        m_importAction->setEnabled(true);
        done();
    });
    m_importAction->setEnabled(false);
    m_thread->start();
}

void ImportController::startImport(const QString &path, const QString &label, QDate validFrom)
{
    if (isBusy()) return;
    // The next dialog starts where this file was; a folder not kept only costs that convenience.
    keepImportFolder(m_dataDir, path);
    ImportOptions options;
    options.sources = {path};
    options.label = label;
    options.validFrom = validFrom;
    // The discipline columns are mapped to the lines of the catalogue shown until now.
    options.dir = m_host->shownFolder();
    // The sample's disciplines file lacks the newest disciplines: the first edition takes the
    // built-in table, whose codes are the sample's.
    options.builtinDisciplines = options.dir == m_programDir;
    const EditionStore store(m_dataDir);
    const FavouritesPlace favourites{m_documentsDir, m_programDir};
    auto outcome = std::make_shared<ImportOutcome>();
    if (m_dialog) m_dialog->showRunning();
    // The UI thread only ever sees queued reports of the row count, never the work itself.
    QPointer<ImportController> self(this);
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    runInThread(
        [options, store, favourites, outcome, self, flag = m_cancel] {
            ImportProgress progress;
            progress.cancelled = [flag] { return flag->load(); };
            progress.rows = [self](qint64 rows) {
                QMetaObject::invokeMethod(
                    self.data(),
                    [self, rows] {
                        if (self && self->m_dialog) self->m_dialog->showRows(rows);
                    },
                    Qt::QueuedConnection);
            };
            *outcome = importEdition(options, store, favourites, progress);
        },
        [this, outcome] { finishImport(*outcome); });
}

void ImportController::finishImport(const ImportOutcome &o)
{
    if (!o.ok) {
        if (m_dialog) {
            // No longer running, so closing is no cancel and the dialog goes at once.
            m_dialog->endRunning();
            m_dialog->close();
            m_dialog->deleteLater();
        }
        if (!o.cancelled) m_host->showImportMessage(o.errorPl.isEmpty() ? o.error : o.errorPl);
        emit workFinished(false);
        return;
    }
    // The import chose the edition to compare with (the one it replaced).
    ShownEditionFacts facts;
    if (!o.comparedWith.isEmpty()) {
        if (const auto before = EditionStore(m_dataDir).info(o.comparedWith))
            facts.previousConferences = before->conferences;
    }
    const QString details = importDetails(o);
    if (m_dialog) m_dialog->showSummary(importHeadline(o, facts), details);
    if (m_editions) m_editions->refresh();
    // The rows, the counts of changes and the favourites they touch come from the window once it
    // has read the new edition and compared it; until then the summary goes without them.
    QPointer<ImportController> self(this);
    m_host->afterEachLoad(
        [self, o, facts, details](const QString &folder, const ShownEditionFacts &now) {
            if (!self) return true;
            if (QFileInfo(folder).canonicalFilePath() != QFileInfo(o.folder).canonicalFilePath())
                return false; // a load that began before the import ended
            ShownEditionFacts shown = now;
            shown.previousConferences = facts.previousConferences;
            if (self->m_dialog) self->m_dialog->showSummary(importHeadline(o, shown), details);
            return true;
        });
    m_state->currentWritten();
    emit workFinished(true);
}

void ImportController::compareWith(const QString &name)
{
    if (isBusy()) return;
    const FileWriteResult w = m_state->setCompared(name);
    if (!w.ok) {
        m_host->showImportMessage(
            QStringLiteral("Nie udało się zapisać wyboru wydania do porównania: %1. Sprawdź, czy "
                           "w folderze %2 można zapisywać, i spróbuj ponownie.")
                .arg(w.error, QDir::toNativeSeparators(m_dataDir)));
        return;
    }
    if (m_editions) m_editions->refresh();
}

void ImportController::showEditions()
{
    if (m_editions) {
        m_editions->refresh();
        m_editions->raise();
        m_editions->activateWindow();
        return;
    }
    auto *dialog = new EditionsDialog(m_dataDir, m_programDir, m_window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_editions = dialog;
    connect(dialog, &EditionsDialog::useRequested, this, &ImportController::switchTo);
    connect(dialog, &EditionsDialog::removeRequested, this, &ImportController::remove);
    connect(dialog, &EditionsDialog::compareRequested, this, &ImportController::compareWith);
    // The rows' history names the editions by their dates, in the order of the dates.
    connect(dialog, &EditionsDialog::dateChanged, this, [this] {
        if (!isBusy()) m_state->datesEdited();
    });
    dialog->setBusy(isBusy());
    dialog->show();
    dialog->TableEditions->setFocus();
}

void ImportController::switchTo(const QString &name)
{
    if (isBusy()) return;
    if (m_editions) m_editions->setBusy(true);
    const EditionStore store(m_dataDir);
    const FavouritesPlace favourites{m_documentsDir, m_programDir};
    auto outcome = std::make_shared<SwitchOutcome>();
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    runInThread(
        [store, name, favourites, outcome] { *outcome = useEdition(store, name, favourites); },
        [this, outcome] {
            if (m_editions) {
                m_editions->setBusy(false);
                m_editions->refresh();
            }
            if (!outcome->ok) {
                m_host->showImportMessage(outcome->errorPl);
                emit workFinished(false);
                return;
            }
            m_state->currentWritten();
            const QString favourites = favouritesSummary(*outcome);
            if (!favourites.isEmpty()) m_host->showImportMessage(favourites);
            emit workFinished(true);
        });
}

void ImportController::remove(const QString &name)
{
    if (isBusy()) return;
    const EditionStore store(m_dataDir);
    const std::optional<EditionInfo> info = store.info(name);
    const QString label = info && !info->label.isEmpty() ? info->label : name;
    if (!m_host->confirmImportAction(
            QStringLiteral("Usunąć wydanie wykazu „%1”? Jego plików nie będzie można przywrócić.")
                .arg(label)))
        return;
    const bool wasCompared = comparedEdition(store) == name;
    if (const QString error = removeEdition(store, name); !error.isEmpty()) {
        m_host->showImportMessage(QStringLiteral("Nie udało się usunąć wydania: %1").arg(error));
    } else if (wasCompared) {
        // Its changes must not stay on the list as if it were still there. Should the pointer
        // outlive this, it names no edition, which reads as no comparison: the state reads it
        // again either way.
        if (!m_state->setCompared({}).ok) m_state->reread();
    }
    if (m_editions) m_editions->refresh();
}

} // namespace ovrika
