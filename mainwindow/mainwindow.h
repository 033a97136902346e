// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue/memtable.h"
#include "catalogue/recordfilter.h"
#include "mainwindow/cataloguehost.h"
#include "mainwindow/disciplineitemdelegate.h"
#include "mainwindow/resultitemdelegate.h"
#include "mainwindow/services.h"
#include "mainwindow/windowenvironment.h"
#include "userstate/userfiles.h"

#include <QAction>
#include <QPixmap>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

#include <memory>
#include <vector>

class QComboBox;
namespace ovrika {
class EditionChanges;
class PointsHistory;
} // namespace ovrika
class QLabel;
class QMenu;
class QToolButton;

namespace ovrika {

class CalloutPanel;
class CatalogueLoader;
class EditionsState;
class ExportCommand;
class FilterPanel;
class LoadJob;
struct LoadPlan;
struct LoadResult;
struct ShownEditionFacts;
class FileDialogService;
class ImportController;
class DisciplinesListView;
class DisciplinesModel;
class PropertyAnimator;
class ResultListModel;
class ResultListView;
class ToolBarTitle;
class SlidingPages;
class SwitchButton;

// The application's one window: the results page with its filters, and the disciplines page.
// It assembles parts that each keep their own state: the filter panel (FilterPanel), the load
// of the catalogue (LoadJob on the CatalogueLoader's thread), the export (ExportCommand), the
// import and editions commands (ImportController) and which edition is current and compared
// (EditionsState). The window keeps the long-standing names of its fields, methods and
// handlers and wires the parts; a control's object name is its field's name, so tests and UI
// automation find every control by it (tests/mainwindow/windowcontrols.h). The controls are
// built in mainwindow_ui.cpp and wired in mainwindow_wiring.cpp; the start-up, the load and the
// refresh are in mainwindow.cpp, the two lists in mainwindow_lists.cpp, the looks in
// mainwindow_looks.cpp, the comparison in mainwindow_changes.cpp. Its lists' models and
// delegates never call back into it.
class TFOvrikaMain : public QWidget, private CatalogueHost
{
    Q_OBJECT
public:
    explicit TFOvrikaMain(const WindowEnvironment &env, QWidget *parent = nullptr);
    ~TFOvrikaMain() override;

    // The window's state, read-only from outside: the controls and commands change it.
    const QStringList &checked() const { return FChecked; }
    const QStringList &favourites() const { return FFavourites; }
    // Replaces the favourites as a toggle would, without writing the user files.
    void setFavourites(const QStringList &keys);
    // The points range, as its two boxes show it: they are its only record.
    qint32 ovrOd() const;
    qint32 ovrDo() const;
    // The result row of the latest row click, and whether it fell on the heart.
    int clickedRow() const { return gidx; }
    bool clickWasOnHeart() const { return FToggleFav; }
    const QString &appVersion() const { return FAppVersion; }
    ThemeKind themeMode() const { return FThemeMode; }
    const MemTable &sourceTable() const { return FDMemTableSource; }
    // For the benchmarks, which drop the table's cached sort orders between runs.
    MemTable &sourceTable() { return FDMemTableSource; }

    ResultListModel *resultModel() const { return m_resultModel; }
    DisciplinesModel *disciplinesModel() const { return m_disciplinesModel; }
    ResultItemDelegate *resultDelegate() const { return m_resultDelegate; }
    DisciplineItemDelegate *disciplinesDelegate() const { return m_disciplinesDelegate; }
    PropertyAnimator *animator() const { return m_animator; }
    // From the load request until its completion step has run; a comparison made again counts
    // as a load, since its thread reads the table meanwhile.
    bool isLoading() const { return m_loading; }
    // The folder whose catalogue the window shows: the current edition, or the program's.
    QString catalogueDir() const { return m_catalogueDir; }
    // Reads which edition is current again, and the catalogue with it, the way the start-up
    // does (mainwindow_import.cpp).
    void ReloadCatalogue();
    ImportController *importController() const { return m_import; }
    EditionsState *editionsState() const { return m_editions; }
    // The changes of the shown edition since the compared one; null without a comparison
    // (mainwindow_changes.cpp).
    const EditionChanges *changes() const { return m_changes.get(); }
    // The style sheet in force ("StyleBook1", "StyleBookLight" or "StyleBookDark").
    QString styleBookName() const { return m_styleBookName; }
    // From the start of an export until its file is written or given up.
    bool isExporting() const;

    // Methods that tests and benchmarks drive as the controls do.
    void LoadData();
    int TransferData();
    void RefreshData();
    void DoRefreshData();
    void CopyItem(int item);
    void ToggleFavItem(int item);

    // Handlers that tests run as their timer or control would.
    void TimerRefreshTimer();
    void TimerTypingTimer();
    void ButtonClearAllClick();
    void ListViewDyscyplinyItemClick(int row);
    void SystemAppearanceChangedListener();

    // The row of the result list at a vertical position: (Y - T + S - H/2) / H, halves to even.
    int rowAtWindowY(qreal y) const;

signals:
    // Emitted when the completion step of the load has run.
    void loadFinished();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Methods.
    void DoLoadData();
    void FinishLoadData();
    void SaveFavs();
    void UpdateDisciplinesCaption();
    void AdjustTheme();

    // Handlers.
    void FormCreate();
    void FormClose();
    void TimerStartTimer();
    void TimerTapTimer();
    void ButtonRefreshClick();
    void ButtonInfoClick();
    void ButtonSaveClick();
    void ButtonWrocClick();
    void ButtonClearEditSearchClick();
    void ComboBoxTypChange();
    void EditSearchChangeTracking();
    void LabelInfoClick();
    void LayoutMiniClick();
    void SwitchAndOrSwitch();
    void ListViewItemsItemClickEx(int row, QPointF positionInRow);
    void ListViewItemsDblClick();
    // A double tap at a point in window coordinates.
    bool ListViewItemsGesture(QPointF windowPos);
    // The list reached its end: the next page is brought.
    void ListViewItemsScrollViewChange();
    // Saves the current result set to a CSV or XLSX file the user picks (ExportCommand).
    void ActionEksportujExecute();

    // What the import and editions commands see of the window.
    QWidget *hostWidget() override { return this; }
    QString shownFolder() const override { return m_catalogueDir; }
    void showImportMessage(const QString &text) override;
    bool confirmImportAction(const QString &text) override;
    void
    afterEachLoad(std::function<bool(const QString &, const ShownEditionFacts &)> done) override;

    // Controls, named as their object names: tests and UI automation find them by those. The
    // filter panel's are its own (FilterPanel).
    SlidingPages *TabControlMain = nullptr;
    QWidget *TabItemListaWynik = nullptr;
    QWidget *TabItemDyscypliny = nullptr;
    QWidget *ToolBarHeader = nullptr;
    ToolBarTitle *ToolBarLabel = nullptr;
    QToolButton *ButtonRefresh = nullptr;
    QToolButton *ButtonInfo = nullptr;
    QToolButton *ButtonSave = nullptr;
    QToolButton *ButtonMenu = nullptr;
    QMenu *MenuMain = nullptr; // the import, editions and export commands
    QToolButton *ButtonDyscypliny = nullptr;
    ResultListView *ListViewItems = nullptr;
    QWidget *ToolBar1 = nullptr;
    QLabel *Label3 = nullptr;
    QToolButton *ButtonWroc = nullptr;
    SwitchButton *SwitchAndOr = nullptr;
    QLabel *LabelAndOr = nullptr;
    QToolButton *ButtonClearAll = nullptr;
    DisciplinesListView *ListViewDyscypliny = nullptr;
    CalloutPanel *CalloutPanelInfo = nullptr;
    QLabel *LabelCallout = nullptr;

    QTimer *TimerStart = nullptr;
    QTimer *TimerRefresh = nullptr;
    QTimer *TimerTyping = nullptr;
    QTimer *TimerTap = nullptr;
    QAction *NextTabActionDyscypliny = nullptr;
    QAction *PreviousTabActionOvrika = nullptr;
    QPixmap ImageListFav[2]; // 0: favourite, 1: not

    // Fields.
    QStringList FChecked;
    QStringList FFavourites;
    qint32 gidx = -1;
    bool FToggleFav = false;
    qint32 FMaxRecN = -1;
    QString FAppVersion;
    ThemeKind FThemeMode = ThemeKind::Unspecified;

    // Tables.
    MemTable FDMemTableSource;
    MemTable FDMemTableCzasKonf;
    // The source row of every row of FDMemTableCzasKonf, kept by the page transfer.
    std::vector<quint32> m_viewSourceRows;

    static constexpr int kCalloutFadeMs = 500;
    // The timers' waits, each set once when the timer is made, except the refresh's, which
    // the return from the disciplines page lengthens for one refresh.
    static constexpr int kStartWaitMs = 300;
    static constexpr int kRefreshWaitMs = 100;
    static constexpr int kReturnRefreshWaitMs = 500;
    static constexpr int kTypingPauseMs = 1200;
    static constexpr int kTapLockOutMs = 500;

    // Construction (mainwindow_ui.cpp).
    void buildUi();
    void buildResultsPage();
    void buildToolBarHeader(QWidget *page);
    void buildResultList(QWidget *page);
    void buildDisciplinesPage();
    void buildCallout();
    // Timers and event wiring (mainwindow_wiring.cpp).
    void buildTimers();
    void connectResultsPage();
    void connectDisciplinesPage();
    void connectEditions();
    // The tool buttons' icons in the colours of the style book in force (mainwindow_looks.cpp).
    void applyToolIcons();
    // Keyboard shortcuts (mainwindow_keys.cpp).
    void buildShortcuts();
    void giveWindowKeysPriority();
    void focusSearchBox();
    // Size limits and first placement (mainwindow_fit.cpp).
    void applyMinimumSize();
    void fitIntoScreen();

    // The import and editions commands in the header's menu (mainwindow_import.cpp).
    void buildImportCommands();
    void resolveCatalogueFolder();

    // The filter inputs as the controls and fields hold them now.
    FilterInputs currentFilterInputs() const;
    // The refresh timer's wait: the usual one, or the longer one after the disciplines page.
    void setRefreshWait(int ms);
    // Hands the state the lists show to their models and delegates.
    void showFavourites();
    void showChecked();
    void showThemeInRows();
    // The load (mainwindow.cpp) and the comparison (mainwindow_changes.cpp): what the job is
    // to make, and what the window does with what it made.
    LoadPlan planLoad() const;
    void startLoadJob(LoadPlan plan);
    // The other editions' signals: another current edition is read whole, another compared one
    // is compared again without reading the shown one, new dates reorder the rows' history.
    void reloadShown();
    void compareAgain();
    void finishComparison();
    // What a load's completion tells those waiting for it (the import's summary).
    void tellAfterLoad();
    // True when the type box shows a view that depends on the comparison.
    bool takeOverComparison(LoadResult &result);
    // The favourites among the changed entries whose points changed, each as
    // "Title: 100 → 140", in the list's order.
    QStringList favouritesWithNewPoints() const;
    void keepFavouriteSet(const QStringList &keys);

    void applyStartupTheme();
    void readUserFiles();
    void showCount();
    void showEmptyHint();
    void setStyleBook(const QString &name, const QString &styleSheet);
    QString favouriteKeyOfRow(int item) const;
    void stopLoading();
    void takeOverMergedState(const SaveResult &saved);
    void showAndOr();
    void reportError(const QString &text);
    void showCallout(int item, const QString &copied);

    WindowEnvironment m_env;
    RecordFilter m_filter;
    FilterPanel *m_filters = nullptr;
    ResultListModel *m_resultModel = nullptr;
    ResultItemDelegate *m_resultDelegate = nullptr;
    DisciplinesModel *m_disciplinesModel = nullptr;
    DisciplineItemDelegate *m_disciplinesDelegate = nullptr;
    PropertyAnimator *m_animator = nullptr;
    CatalogueLoader *m_loader = nullptr;
    EditionsState *m_editions = nullptr;
    ImportController *m_import = nullptr;
    // The folder whose catalogue the table holds or is being read into; the editions state may
    // already name the next one.
    QString m_catalogueDir;
    QString m_startHeader; // the header's text when no version file gives one
    UserStateStore m_userStore;
    bool m_loading = false;
    bool m_closed = false;
    bool m_shownOnce = false;
    bool m_refreshAfterLoad = false;
    bool m_lastLoadFailed = false;
    bool m_themeFollowing = false;
    QString m_styleBookName = QStringLiteral("StyleBook1");
    QString m_darkStyle;
    QString m_lightStyle;
    // The running load, from its start until its completion step takes its result.
    std::shared_ptr<LoadJob> m_job;
    // The comparison shown; null without one.
    std::shared_ptr<const EditionChanges> m_changes;
    // The edition whose keys the favourites file holds while it is shown, and whether it
    // numbers its journals by identifier; empty without a data folder.
    QString m_setEdition;
    bool m_setById = false;
    std::vector<std::function<bool(const QString &, const ShownEditionFacts &)>> m_afterLoad;
    // Last, so that it goes first: its thread reads FDMemTableSource until it has stopped.
    std::unique_ptr<ExportCommand> m_export;
};

} // namespace ovrika
