// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue/memtable.h"
#include "catalogue/recordfilter.h"
#include "export/resultexport.h"
#include "mainwindow/disciplineitemdelegate.h"
#include "mainwindow/resultitemdelegate.h"
#include "mainwindow/services.h"
#include "userstate/userfiles.h"

#include <QAction>
#include <QPixmap>
#include <QStringList>
#include <QTimer>
#include <QWidget>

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
class FileDialogService;
class ImportController;
class ClickableLabel;
class DisciplinesListView;
class DisciplinesModel;
class PanelWidget;
class PieShape;
class PropertyAnimator;
class ResultExporter;
class ResultListModel;
class ResultListView;
class SearchBox;
class ToolBarTitle;
class SlidingPages;
class SwitchButton;

// What the window needs from the world outside it. Tests pass temporary folders and fakes.
struct WindowEnvironment
{
    QString documentsDir;
    QString programDir;
    DialogService *dialogs = nullptr;
    ClipboardService *clipboard = nullptr;   // null: the platform has no clipboard
    AppearanceService *appearance = nullptr; // null: the platform reports no theme
    UrlOpener *urlOpener = nullptr;
    SaveFileDialogService *saveDialog = nullptr; // null: the export is not offered
    QString privacyPolicyAddress;
    QString cacheTarget; // where the hidden command writes the binary cache
    // The user's editions of the catalogue (imported lists); empty: the program's folder only.
    QString dataDir;
    FileDialogService *fileDialogs = nullptr; // null: the platform's own file dialog
};

// The application's one window: the results page with its filters, and the disciplines page.
// Fields, methods, handlers and controls keep their long-standing names, and a control's object
// name is its field's name. The controls and fields are the window's own: tests and UI
// automation find a control by its object name (tests/mainwindow/windowcontrols.h) and read the
// state through the accessors below. The controls are built in mainwindow_ui.cpp and wired in
// mainwindow_wiring.cpp; the start-up, the load, the refresh and the filter boxes are in
// mainwindow.cpp, the filter panel's states in mainwindow_panel.cpp, the two lists in
// mainwindow_lists.cpp, the looks in mainwindow_looks.cpp. The window hands what its lists show to
// their models and delegates; they never call back into it.
class TFOvrikaMain : public QWidget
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
    qint32 ovrOd() const { return FOvrOd; }
    qint32 ovrDo() const { return FOvrDo; }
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
    // From the load request until its completion step has run.
    bool isLoading() const { return m_loading; }
    // The folder whose catalogue the window shows: the current edition, or the program's.
    QString catalogueDir() const { return m_catalogueDir; }
    // Reads the catalogue again the way the start-up does, after another edition became
    // current (mainwindow_import.cpp).
    void ReloadCatalogue();
    ImportController *importController() const { return m_import; }
    // Through the window's dialog service, so that tests answer them.
    void showImportMessage(const QString &text);
    bool confirmImportAction(const QString &text);
    // The changes of the shown edition since the compared one; null without a comparison
    // (mainwindow_changes.cpp).
    const EditionChanges *changes() const { return m_changes.get(); }
    // The favourites among the changed entries whose points changed, each as
    // "Title: 100 → 140", in the list's order.
    QStringList favouritesWithNewPoints() const;
    // The style sheet in force ("StyleBook1", "StyleBookLight" or "StyleBookDark").
    QString styleBookName() const { return m_styleBookName; }

    // Methods.
    void LoadData();
    void DoLoadData();
    void FinishLoadData();
    int TransferData();
    void RefreshData();
    void DoRefreshData();
    void SaveFavs();
    void UpdateDisciplinesCaption();
    void CopyItem(int item);
    void ToggleFavItem(int item);
    void AdjustTheme();

    // Handlers.
    void FormCreate();
    void FormClose();
    void TimerStartTimer();
    void TimerRefreshTimer();
    void TimerTypingTimer();
    void TimerTapTimer();
    void ButtonRefreshClick();
    void ButtonInfoClick();
    void ButtonSaveClick();
    void ButtonWrocClick();
    void ButtonClearAllClick();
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
    void ListViewItemsScrollViewChange();
    void ListViewDyscyplinyItemClick(int row);
    void SystemAppearanceChangedListener();
    // Saves the current result set, every row the list would show in its order, to a CSV or
    // XLSX file the user picks (mainwindow_export.cpp).
    void ActionEksportujExecute();
    // From the start of an export until its file is written or given up.
    bool isExporting() const;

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
    // Controls, named as their object names: tests and UI automation find them by those.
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
    PanelWidget *LayoutFiltersOuter = nullptr;
    PanelWidget *LayoutFilters = nullptr;
    QWidget *Layout2 = nullptr;
    QWidget *Layout3 = nullptr;
    QComboBox *ComboBoxTyp = nullptr;
    QComboBox *ComboBoxSort = nullptr;
    QLabel *ImageUpdateBig = nullptr;
    QLabel *Label1 = nullptr;
    QComboBox *ComboBoxOvrOd = nullptr;
    ClickableLabel *LabelInfo = nullptr;
    QLabel *Label4 = nullptr;
    QComboBox *ComboBoxOvrDo = nullptr;
    SearchBox *EditSearch = nullptr;
    QToolButton *ButtonSearch = nullptr;
    QToolButton *ButtonClearEditSearch = nullptr;
    PanelWidget *LayoutMini = nullptr;
    ClickableLabel *LabelInfoMini = nullptr;
    QLabel *ImageUpdate = nullptr;
    QLabel *ImageSettings = nullptr;
    PieShape *PieProgress = nullptr;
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
    QAction *ActionEksportuj = nullptr; // "Eksportuj…" in MenuMain, Ctrl+E
    QPixmap ImageListFav[2];            // 0: favourite, 1: not

    // Fields.
    QStringList FChecked;
    QStringList FFavourites;
    qint32 FOvrOd = 20;
    qint32 FOvrDo = 200;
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

    static constexpr int kMiniHeight = 50;   // the collapsed filter bar
    static constexpr int kPanelHeight = 150; // the expanded filter panel
    static constexpr int kAnimationMs = 500;
    // A double click or tap this far from the list's right edge, or nearer, is on the heart.
    static constexpr int kHeartZone = 70;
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
    void buildFilterPanel(QWidget *page);
    QWidget *buildFilterRows();
    void buildMiniBar();
    void buildResultList(QWidget *page);
    void buildDisciplinesPage();
    void buildCallout();
    // Timers and event wiring (mainwindow_wiring.cpp).
    void buildTimers();
    void connectResultsPage();
    void connectDisciplinesPage();
    // The tool buttons' icons in the colours of the style book in force (mainwindow_looks.cpp).
    void applyToolIcons();
    // Keyboard shortcuts (mainwindow_keys.cpp).
    void buildShortcuts();
    void giveWindowKeysPriority();
    void focusSearchBox();
    // Size limits and first placement (mainwindow_fit.cpp).
    void applyMinimumSize();
    void fitIntoScreen();
    // The export of the result set (mainwindow_export.cpp).
    void buildExportAction();
    void exportFinished(const ExportResult &result, const QString &path, qsizetype rows);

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
    // The comparison with an earlier edition (mainwindow_changes.cpp): which edition, read and
    // compared on the loading thread after the shown one, then shown by the list and the type
    // box.
    void prepareComparison();
    void compareOnLoadingThread();
    void compareWith(const MemTable &earlier, const QString &failure);
    void historyOnLoadingThread();
    // The user's set of favourite journals follows what the favourites file holds: after a
    // load (on the loading thread) and after every save of the file.
    void prepareFavouriteSet();
    void keepFavouriteSet(const QStringList &keys);
    // True when the type box shows a view that depends on the comparison.
    bool showComparison();

    void applyStartupTheme();
    void readUserFiles();
    // The filter panel's states (mainwindow_panel.cpp).
    void collapseWithoutAnimation();
    void setFiltersReachable(bool expanded);
    void setWaitingColour(QLabel *label, bool waiting);
    void showWaiting();
    void showCount();
    void showEmptyHint();
    void setStyleBook(const QString &name, const QString &styleSheet);
    QString favouriteKeyOfRow(int item) const;
    void stopLoading();
    void readCatalogueOnLoadingThread();
    void takeOverMergedState(const SaveResult &saved);
    void showAndOr();
    void reportError(const QString &text);
    void showCallout(int item, const QString &copied);

    WindowEnvironment m_env;
    RecordFilter m_filter;
    ResultListModel *m_resultModel = nullptr;
    ResultItemDelegate *m_resultDelegate = nullptr;
    DisciplinesModel *m_disciplinesModel = nullptr;
    DisciplineItemDelegate *m_disciplinesDelegate = nullptr;
    PropertyAnimator *m_animator = nullptr;
    CatalogueLoader *m_loader = nullptr;
    ImportController *m_import = nullptr;
    QString m_catalogueDir;
    QString m_startHeader; // the header's text when no version file gives one
    UserStateStore m_userStore;
    bool m_loading = false;
    bool m_closed = false;
    bool m_shownOnce = false;
    bool m_refreshAfterLoad = false;
    bool m_themeFollowing = false;
    QString m_styleBookName = QStringLiteral("StyleBook1");
    QString m_darkStyle;
    QString m_lightStyle;
    // The comparison: set up on this thread before a load, filled in by the loading thread,
    // taken over when the load completes.
    QString m_compareFolder;
    QString m_compareLabel;
    bool m_compareById = false;
    bool m_loadFailed = false;
    std::shared_ptr<EditionChanges> m_pendingChanges;
    QString m_compareError;
    std::shared_ptr<const EditionChanges> m_changes;
    // The shown rows' points through the imported editions: named on this thread before a load
    // (empty when the sample is shown), made by the loading thread, taken over at completion.
    QString m_historyEdition;
    bool m_historyById = false;
    std::shared_ptr<const PointsHistory> m_pendingHistory;
    // The edition the loading thread compared while making the history, which it reads anyway.
    bool m_comparedWithHistory = false;
    // The edition whose keys the favourites file holds while it is shown; empty without a data
    // folder. Set on this thread before a load.
    QString m_setEdition;
    bool m_setById = false;
    QStringList m_favouritesAtLoad;
    // Last, so that it goes first: its thread reads FDMemTableSource until it has stopped.
    // Shared only for its deleter, which lives where the class is complete.
    std::shared_ptr<ResultExporter> m_exporter;
};

} // namespace ovrika
