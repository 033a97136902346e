// SPDX-License-Identifier: MIT
#include "mainwindow.h"

#include "catalogue/disciplinenames.h"
#include "catalogue/editionchanges.h"
#include "catalogue/paging.h"
#include "catalogue/reader.h"
#include "import/editionsstate.h"
#include "import/pointshistory.h"
#include "mainwindow/animator.h"
#include "mainwindow/catalogueloader.h"
#include "mainwindow/disciplineslistview.h"
#include "mainwindow/disciplinesmodel.h"
#include "mainwindow/exportcommand.h"
#include "mainwindow/filterpanel.h"
#include "mainwindow/importsummary.h"
#include "mainwindow/loadjob.h"
#include "mainwindow/resultlistmodel.h"
#include "mainwindow/resultlistview.h"
#include "mainwindow/searchbox.h"
#include "mainwindow/slidingpages.h"
#include "mainwindow/switchbutton.h"
#include "mainwindow/toolbartitle.h"
#include "userstate/settingsfile.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>

namespace ovrika {

namespace {

const QString kOldFavouritesNotice =
    QStringLiteral("Z powodu zmiany kodowania czasopism ulubione trzeba dodać od nowa!");

// What an empty list says after a load that found no rows at all: where the catalogue was looked
// for and how to get the official list. The failure messages of the load stay as they are.
QString emptyCatalogueHint(const QString &folder)
{
    return QStringLiteral("Brak danych do pokazania: w folderze %1 nie znaleziono katalogu.\n\n"
                          "Oficjalny wykaz czasopism i konferencji wczytasz poleceniem "
                          "„Wczytaj wykaz…” z menu w nagłówku okna.")
        .arg(QDir::toNativeSeparators(QDir::cleanPath(folder)));
}

// What an empty result says over the list: which choices leave nothing, so that a blank list
// never looks like a fault. typeText is the type box's text.
QString emptyResultHint(const FilterInputs &in, const QString &typeText)
{
    if (in.ovrOd > in.ovrDo)
        return QStringLiteral("Zakres punktów jest pusty: „od” (%1) jest większe niż „do” (%2).\n\n"
                              "Zmień jedną z tych wartości.")
            .arg(in.ovrOd)
            .arg(in.ovrDo);
    if (in.type == TypeFavourites && in.favourites.isEmpty())
        return QStringLiteral("Lista ulubionych jest pusta.\n\nPozycję dodasz do ulubionych "
                              "dwuklikiem w serce przy niej albo klawiszem Spacja.");
    QStringList choices;
    if (in.type != TypeAll) choices << QStringLiteral("typ „%1”").arg(typeText);
    if (in.ovrOd != 20 || in.ovrDo != 200)
        choices << QStringLiteral("punkty od %1 do %2").arg(in.ovrOd).arg(in.ovrDo);
    if (!in.checked.isEmpty())
        choices << QStringLiteral("zaznaczone dyscypliny (%1, %2)")
                       .arg(in.checked.size())
                       .arg(in.andMode ? QStringLiteral("wszystkie naraz")
                                       : QStringLiteral("dowolna z nich"));
    if (!in.search.trimmed().isEmpty())
        choices << QStringLiteral("wyszukiwany tekst „%1”").arg(in.search.trimmed());
    QString text = QStringLiteral("Żadna pozycja nie spełnia wybranych warunków");
    if (!choices.isEmpty()) text += QStringLiteral(": ") + choices.join(QStringLiteral(", "));
    return text + QStringLiteral(".\n\nZmień któryś z nich albo wyczyść filtry.");
}

} // namespace

TFOvrikaMain::TFOvrikaMain(const WindowEnvironment &env, QWidget *parent)
    : QWidget(parent), m_env(env), m_userStore(env.documentsDir, env.programDir)
{
    setObjectName(QStringLiteral("FOvrikaMain"));
    setWindowTitle(QStringLiteral("Ovrika"));
    resize(594, 480);
    m_animator = new PropertyAnimator(this);
    m_loader = new CatalogueLoader(this);
    m_editions = new EditionsState(env.dataDir, env.programDir, this);
    buildUi();
    buildShortcuts();
    ExportCommand::Setup exporting;
    exporting.window = this;
    exporting.dialogs = env.dialogs;
    exporting.saveDialog = env.saveDialog;
    exporting.documentsDir = env.documentsDir;
    // Until the load has ended the loading thread owns the table.
    exporting.mayStart = [this] { return !m_loading; };
    exporting.rowsNow = [this] {
        // What the list shows now: the visible rows of the last refresh, in their order.
        ExportRows job;
        job.table = &FDMemTableSource;
        job.rows = visibleRows(FDMemTableSource);
        job.names = DisciplineNames(m_disciplinesModel->items());
        job.sheetName = xlsxSheetName(FAppVersion, QDate::currentDate());
        // Read in a spreadsheet by people, not by scripts: their words for the columns.
        job.columns = ExportColumns::Reader;
        return job;
    };
    m_export = std::make_unique<ExportCommand>(std::move(exporting));
    MenuMain->addAction(m_export->action());
    // Also on the window itself, so that Ctrl+E works while the menu is closed.
    addAction(m_export->action());
    buildImportCommands();
    connectEditions();
    giveWindowKeysPriority();
    // Every text a label shows may come from a file (a title in the callout, the version text
    // in the header): none of it is ever read as markup.
    for (QLabel *label : findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    // The window compiles the filter from its inputs before each rebuild it asks of the table.
    FDMemTableSource.setFilter(&m_filter);
    FormCreate();
}

TFOvrikaMain::~TFOvrikaMain()
{
    // The loading thread writes into this window's tables: it must end before they go.
    stopLoading();
}

// ---- start-up -----------------------------------------------------------------------------

void TFOvrikaMain::FormCreate()
{
    FThemeMode = ThemeKind::Unspecified;
    showThemeInRows();
    applyStartupTheme();
    gidx = -1;
    // The points range is not reset: its boxes are its only record, so an import or a switch
    // of editions that runs this again filters by the bounds the boxes show.
    FMaxRecN = kRestartPaging;
    FChecked.clear();
    FFavourites.clear();
    showFavourites();
    showChecked();
    resolveCatalogueFolder();
    readUserFiles();
    m_filters->collapseAtOnce();
    LoadData();
}

void TFOvrikaMain::readUserFiles()
{
    const StartupUserState st = m_userStore.readStartup();
    FFavourites = st.favourites;
    showFavourites();
    if (st.showOldFavouritesNotice && m_env.dialogs)
        m_env.dialogs->showMessage(this, kOldFavouritesNotice);
    FChecked = st.checked;
    showChecked();
    FAppVersion = st.appVersion;
    if (st.hasVersion) ToolBarLabel->setTitle(FAppVersion);
    if (st.settingsFileExists) {
        // Turning the switch on runs its handler as the user's toggle would: label and files.
        SwitchAndOr->setChecked(isAndMode(st.andor));
    }
}

// ---- the load -----------------------------------------------------------------------------

void TFOvrikaMain::LoadData()
{
    if (TimerStart->isActive()) return;
    m_filters->showWaiting();
    ListViewItems->beginUpdate();
    m_loading = true;
    TimerStart->start();
}

void TFOvrikaMain::TimerStartTimer()
{
    DoLoadData();
}

void TFOvrikaMain::DoLoadData()
{
    TimerStart->stop();
    ButtonDyscypliny->setEnabled(false);
    ButtonRefresh->setEnabled(false);
    // The loading thread evaluates the filter when it ends a batch. The inputs cannot change
    // while it runs, so it works on what they are now; the controls belong to this thread.
    m_filter.compile(currentFilterInputs());
    startLoadJob(planLoad());
}

LoadPlan TFOvrikaMain::planLoad() const
{
    LoadPlan plan;
    plan.catalogueDir = m_catalogueDir;
    plan.dataDir = m_env.dataDir;
    plan.favouritesEdition = m_setEdition;
    plan.favouritesById = m_setById;
    plan.favourites = FFavourites;
    // Only imported editions make a row's history and are compared: the generated sample's
    // points next to an official list's would look like the ministry's.
    if (m_editions->showsImportedEdition() && m_editions->catalogueFolder() == m_catalogueDir) {
        plan.historyEdition = m_editions->current();
        plan.historyById = m_setById;
        plan.comparison = m_editions->comparison();
    }
    return plan;
}

// The job runs on the loading thread; everything it shows goes through the loader's blocking
// calls, and its completion step takes over what it made.
void TFOvrikaMain::startLoadJob(LoadPlan plan)
{
    if (m_loader->isRunning()) {
        // Started from a completion step (a comparison chosen during the load): the thread that
        // ran it is still waiting for that step to return, and one load runs at a time.
        connect(
            m_loader, &CatalogueLoader::ended, this,
            [this, plan = std::move(plan)]() mutable { startLoadJob(std::move(plan)); },
            static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
        return;
    }
    const bool whole = !plan.catalogueDir.isEmpty();
    m_job = std::make_shared<LoadJob>(std::move(plan), FDMemTableSource);
    m_loader->start([this, job = m_job, whole] {
        ReaderCallbacks cb;
        cb.disciplines = [this](const QList<Discipline> &items) {
            m_loader->callOnUiThread([&] {
                m_disciplinesModel->append(items);
                m_resultModel->setDisciplineNames(DisciplineNames(m_disciplinesModel->items()));
            });
        };
        cb.progress = [this](int value) {
            m_loader->callOnUiThread([&] { m_filters->showProgress(value); });
        };
        cb.failure = [this](const QString &message) {
            m_loader->callOnUiThread([&] { reportError(message); });
        };
        cb.cancelled = [this] { return m_loader->isStopping(); };
        job->run(cb);
        // The last touch of the window: the thread ends right after this call.
        m_loader->callOnUiThread([this, whole] {
            if (whole)
                FinishLoadData();
            else
                finishComparison();
        });
    });
}

void TFOvrikaMain::FinishLoadData()
{
    LoadResult result = m_job->takeResult();
    // A comparison chosen while the thread ran is made once this load has ended.
    const bool compareAgainAfter =
        m_job->plan().comparison.folder != (m_editions->catalogueFolder() == m_catalogueDir
                                                ? m_editions->comparison().folder
                                                : QString());
    m_job.reset();
    m_lastLoadFailed = result.failed;
    m_resultModel->setHistory(std::move(result.history));
    // The loading thread filtered the views of changes by the comparison of the load before.
    if (takeOverComparison(result)) {
        m_filter.compile(currentFilterInputs());
        FDMemTableSource.rebuild();
    }
    // A refresh requested before the thread started set the marker already; the first page
    // starts over in any case.
    FMaxRecN = kRestartPaging;
    TransferData();
    ListViewItems->endUpdate();
    UpdateDisciplinesCaption();
    showCount();
    showEmptyHint();
    m_filters->showLoadEnded();
    LayoutMiniClick();
    ButtonDyscypliny->setEnabled(true);
    ButtonRefresh->setEnabled(true);
    m_loading = false;
    tellAfterLoad();
    if (compareAgainAfter) {
        m_refreshAfterLoad = false; // the comparison's completion refreshes the list
        compareAgain();
    } else if (m_refreshAfterLoad) {
        m_refreshAfterLoad = false;
        RefreshData();
    }
    emit loadFinished();
}

void TFOvrikaMain::tellAfterLoad()
{
    ShownEditionFacts shown;
    shown.shown = true;
    shown.rows = FDMemTableSource.rowCount();
    shown.changes = m_changes.get();
    shown.favouritesWithNewPoints = favouritesWithNewPoints();
    auto waiting = std::move(m_afterLoad);
    m_afterLoad.clear();
    for (auto &done : waiting) {
        if (!done(m_catalogueDir, shown)) m_afterLoad.push_back(std::move(done));
    }
}

void TFOvrikaMain::afterEachLoad(
    std::function<bool(const QString &, const ShownEditionFacts &)> done)
{
    m_afterLoad.push_back(std::move(done));
}

// ---- refresh and paging -------------------------------------------------------------------

void TFOvrikaMain::RefreshData()
{
    if (TimerRefresh->isActive()) return;
    m_filters->showWaiting();
    m_filters->showRefreshing(true);
    FMaxRecN = kRestartPaging;
    TimerRefresh->start();
}

void TFOvrikaMain::TimerRefreshTimer()
{
    DoRefreshData();
}

void TFOvrikaMain::DoRefreshData()
{
    TimerRefresh->stop();
    setRefreshWait(kRefreshWaitMs);
    if (m_loading) {
        // From the load request on, the source table belongs to the load until its completion
        // step, which runs this refresh afterwards; the waiting state stays until then.
        m_refreshAfterLoad = true;
        return;
    }
    ListViewItems->beginUpdate();
    // The inputs as they are now, not as they were at the request.
    m_filter.compile(currentFilterInputs());
    FDMemTableSource.setIndexFieldNames(sortIndexFieldNames(m_filters->sortOrder()));
    FDMemTableSource.rebuild();
    // A scroll transfer while the refresh was pending may have set the marker to "continue";
    // the new result set always starts at its first row.
    FMaxRecN = kRestartPaging;
    TransferData();
    ListViewItems->scrollToTop();
    ListViewItems->endUpdate();
    showCount();
    showEmptyHint();
    m_filters->showRefreshing(false);
}

int TFOvrikaMain::TransferData()
{
    const bool restart = FMaxRecN == kRestartPaging;
    if (restart) m_resultModel->beginRestart();
    const std::optional<int> copied =
        transferPage(FDMemTableSource, FDMemTableCzasKonf, FMaxRecN, &m_viewSourceRows);
    if (restart)
        m_resultModel->endRestart();
    else
        m_resultModel->sync();
    return copied.value_or(0);
}

// The list reached its end: the next page joins it. The list keeps its place itself.
void TFOvrikaMain::ListViewItemsScrollViewChange()
{
    TransferData();
}

// A change of the wait while the timer runs starts the wait over, as a pending refresh after
// the return from the disciplines page must.
void TFOvrikaMain::setRefreshWait(int ms)
{
    TimerRefresh->setInterval(ms);
}

void TFOvrikaMain::ButtonRefreshClick()
{
    RefreshData();
}

FilterInputs TFOvrikaMain::currentFilterInputs() const
{
    FilterInputs in;
    in.type = m_filters->type();
    in.ovrOd = m_filters->pointsFrom();
    in.ovrDo = m_filters->pointsTo();
    in.checked = FChecked;
    in.andMode = SwitchAndOr->isChecked();
    in.favourites = FFavourites;
    in.search = m_filters->searchText();
    if (m_changes) in.changed = m_changes->changedRows();
    return in;
}

// The hint over an empty list: no catalogue at all, or choices that leave nothing.
void TFOvrikaMain::showEmptyHint()
{
    QString hint;
    if (FDMemTableSource.rowCount() == 0)
        hint = emptyCatalogueHint(m_env.programDir);
    else if (FDMemTableSource.visibleCount() == 0)
        hint = emptyResultHint(currentFilterInputs(), m_filters->ComboBoxTyp->currentText());
    ListViewItems->setEmptyHint(hint);
}

void TFOvrikaMain::showCount()
{
    m_filters->showCount(FDMemTableSource.visibleCount());
}

qint32 TFOvrikaMain::ovrOd() const
{
    return m_filters->pointsFrom();
}

qint32 TFOvrikaMain::ovrDo() const
{
    return m_filters->pointsTo();
}

// ---- the filter panel ---------------------------------------------------------------------

// A click on the count collapses the filters to their bar; a click on the bar expands them.
void TFOvrikaMain::LabelInfoClick()
{
    m_filters->collapse();
}

void TFOvrikaMain::LayoutMiniClick()
{
    m_filters->expand();
}

// Any of the four boxes: the filter reads them when the refresh runs.
void TFOvrikaMain::ComboBoxTypChange()
{
    RefreshData();
}

// The list follows the search text once the user has paused typing.
void TFOvrikaMain::EditSearchChangeTracking()
{
    TimerTyping->start(); // restarts a running pause
    m_filters->ButtonSearch->setVisible(m_filters->searchText().isEmpty());
}

void TFOvrikaMain::TimerTypingTimer()
{
    TimerTyping->stop();
    RefreshData();
}

void TFOvrikaMain::ButtonClearEditSearchClick()
{
    m_filters->EditSearch->clear();
    m_filters->ButtonSearch->setVisible(true);
    m_filters->EditSearch->setFocus();
}

void TFOvrikaMain::UpdateDisciplinesCaption()
{
    ButtonDyscypliny->setText(FChecked.isEmpty()
                                  ? QStringLiteral("(*) dyscypliny")
                                  : QStringLiteral("(%1) dyscypliny").arg(FChecked.size()));
}

// ---- the user files -----------------------------------------------------------------------

void TFOvrikaMain::SaveFavs()
{
    bool andMode = SwitchAndOr->isChecked();
    const SaveResult r = m_userStore.save(FFavourites, FChecked, andMode);
    takeOverMergedState(r);
    // The file holds every favourite of the edition shown once the table is whole.
    if (r.favouritesSaved && !m_loading) keepFavouriteSet(FFavourites);
    // The list files fail silently; a settings file that cannot be written is reported and the
    // caller goes on.
    if (!r.settingsSaved && !r.settingsError.isEmpty()) reportError(r.settingsError);
}

void TFOvrikaMain::takeOverMergedState(const SaveResult &saved)
{
    // Another running copy changed the files: show what they now hold.
    if (saved.favouritesMerged) showFavourites();
    if (saved.checkedMerged) showChecked();
    if (saved.andModeMerged) {
        const QSignalBlocker quiet(SwitchAndOr);
        SwitchAndOr->setChecked(!SwitchAndOr->isChecked());
        showAndOr();
    }
}

void TFOvrikaMain::setFavourites(const QStringList &keys)
{
    FFavourites = keys;
    showFavourites();
}

void TFOvrikaMain::showFavourites()
{
    m_resultModel->setFavourites(FFavourites);
}

void TFOvrikaMain::showChecked()
{
    m_disciplinesModel->setCheckedCodes(FChecked);
}

void TFOvrikaMain::reportError(const QString &text)
{
    if (m_env.dialogs) m_env.dialogs->showMessage(this, text);
}

// ---- closing ------------------------------------------------------------------------------

void TFOvrikaMain::closeEvent(QCloseEvent *event)
{
    if (!m_closed) {
        FormClose();
        m_closed = true;
    }
    event->accept();
}

void TFOvrikaMain::FormClose()
{
    // The load first: a message box shown by the save must not let a completion step run
    // into a window that is closing.
    stopLoading();
    SaveFavs();
    for (QTimer *t : {TimerStart, TimerRefresh, TimerTyping, TimerTap})
        t->stop();
}

void TFOvrikaMain::stopLoading()
{
    m_loading = false;
    m_loader->stop();
    m_job.reset();
}

// ---- events -------------------------------------------------------------------------------

void TFOvrikaMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shownOnce) return;
    m_shownOnce = true;
    // The first time only: the window opens in the middle of its screen, all of it inside.
    applyMinimumSize();
    fitIntoScreen();
}

} // namespace ovrika
