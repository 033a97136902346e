#pragma once

#include "catalogue/memtable.h"
#include "catalogue/reader.h"
#include "catalogue/recordfilter.h"
#include "mainwindow/animator.h"
#include "mainwindow/services.h"
#include "mainwindow/doubletap.h"
#include "userstate/userfiles.h"

#include <QAction>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QThread;
class QMenu;

namespace ovrika {

class CalloutPanel;
class ClickableLabel;
class DisciplineItemDelegate;
class DisciplinesListView;
class DisciplinesModel;
class PanelLayout;
class PieShape;
class ResultItemDelegate;
class ResultListModel;
class ResultListView;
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
    QString privacyPolicyAddress;
    QString cacheTarget; // where the hidden command writes the binary cache
};

// The application's one window. Its fields and handlers keep the names the rest of the team
// uses for them; controls carry the same names as their object names.
class TFOvrikaMain : public QWidget
{
    Q_OBJECT
public:
    explicit TFOvrikaMain(const WindowEnvironment &env, QWidget *parent = nullptr);
    ~TFOvrikaMain() override;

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

    // Controls, named as their object names.
    SlidingPages *TabControlMain = nullptr;
    QWidget *TabItemListaWynik = nullptr;
    QWidget *TabItemDyscypliny = nullptr;
    QWidget *ToolBarHeader = nullptr;
    QLabel *ToolBarLabel = nullptr;
    QToolButton *ButtonRefresh = nullptr;
    QToolButton *ButtonInfo = nullptr;
    QToolButton *ButtonSave = nullptr;
    QToolButton *ButtonDyscypliny = nullptr;
    PanelLayout *LayoutFiltersOuter = nullptr;
    PanelLayout *LayoutFilters = nullptr;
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
    QLineEdit *EditSearch = nullptr;
    QToolButton *ButtonSearch = nullptr;
    QToolButton *ButtonClearEditSearch = nullptr;
    PanelLayout *LayoutMini = nullptr;
    QLabel *LabelInfoMini = nullptr;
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
    QPixmap ImageListFav[2]; // 0: favourite, 1: not

    ResultListModel *resultModel() const { return m_resultModel; }
    DisciplinesModel *disciplinesModel() const { return m_disciplinesModel; }
    ResultItemDelegate *resultDelegate() const { return m_resultDelegate; }
    PropertyAnimator *animator() const { return m_animator; }
    // From the load request until its completion step has run.
    bool isLoading() const { return m_loading; }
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
    void EditSearchEnter() {}
    void EditSearchExit() {}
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

    // The search box's context menu, for the caller to show and delete.
    QMenu *createSearchContextMenu();

    // The filter inputs as the controls hold them now.
    FilterInputs currentFilterInputs() const;
    // The row of the result list at a vertical position: (Y - T + S - H/2) / H, halves to even.
    int rowAtWindowY(qreal y) const;

signals:
    // Emitted when the completion step of the load has run.
    void loadFinished();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildUi();
    void buildResultsPage();
    void buildDisciplinesPage();
    void applyStartupTheme();
    void readUserFiles();
    void collapseWithoutAnimation();
    void setWaitingColour(QLabel *label, bool waiting);
    void setStyleBook(const QString &name, const QString &styleSheet);
    QString favouriteKeyOfRow(int item) const;
    void stopLoading();
    void takeOverMergedState(const SaveResult &saved);
    void blockingCall(const std::function<void()> &work);
    void reportError(const QString &text);
    void layoutPanelChildren();
    void layoutMiniChildren();

    WindowEnvironment m_env;
    RecordFilter m_filter;
    ResultListModel *m_resultModel = nullptr;
    ResultItemDelegate *m_resultDelegate = nullptr;
    DisciplinesModel *m_disciplinesModel = nullptr;
    DisciplineItemDelegate *m_disciplinesDelegate = nullptr;
    PropertyAnimator *m_animator = nullptr;
    QWidget *m_filtersContent = nullptr;
    UserStateStore m_userStore;
    // Kept until the thread has ended, not just until its last call into the window: the
    // window's destructor waits for it.
    QThread *m_loadThread = nullptr;
    bool m_loading = false;
    std::atomic<bool> m_closing{false};
    bool m_closed = false;
    bool m_shownOnce = false;
    bool m_refreshAfterLoad = false;
    bool m_themeFollowing = false;
    QString m_styleBookName = QStringLiteral("StyleBook1");
    QString m_darkStyle;
    QString m_lightStyle;
    bool handleListTouch(QEvent *event);
    DoubleTapRecognizer m_doubleTap;
    QPointF m_touchStart;
    int m_touchScrollStart = 0;
    bool m_touchMoved = false;
};

} // namespace ovrika
