#include "mainwindow.h"

#include "catalogue/cachefile.h"
#include "catalogue/paging.h"
#include "catalogue/safefile.h"
#include "catalogue/textutil.h"
#include "mainwindow/disciplineslist.h"
#include "mainwindow/resultlist.h"
#include "mainwindow/widgets.h"
#include "userstate/settingsfile.h"
#include "userstate/userfiles.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSvgRenderer>
#include <QPainter>
#include <QThread>
#include <QTouchEvent>
#include <QThreadPool>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

// The icons live in this static library; its resources must be registered by hand.
static void initOvrikaResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace ovrika {

namespace {

const QColor kCrimson(0xDC, 0x14, 0x3C);
const QString kWaitText = QStringLiteral("Proszę czekać...");
const QString kCountText = QStringLiteral("Pozycji: ");
const QString kOldFavouritesNotice =
    QStringLiteral("Z powodu zmiany kodowania czasopism ulubione trzeba dodać od nowa!");
// Our style files are some 20 kB; a megabyte leaves room for any hand-made one.
constexpr qint64 kMaxStyleFileBytes = qint64(1) << 20;
const QString kDarkStyleFile = QStringLiteral("Nero_Win.style");
const QString kLightStyleFile = QStringLiteral("Concrete_Win.style");

// The window's own style book: only the callout's pale violet red look.
const QString kStyleBook1 = QStringLiteral(
    "ovrika--CalloutPanel { qproperty-fillColor: #DB7093; qproperty-outlineColor: #DB7093;"
    " qproperty-cornerRadius: 15; }");

constexpr int kMiniHeight = 50;
constexpr int kPanelHeight = 150;
constexpr int kAnimationMs = 500;

QPixmap renderSvg(const QString &resource, QSize size, qreal ratio = 1.0)
{
    QSvgRenderer renderer(resource);
    // Drawn at the screen's density, so that the images stay sharp when Qt scales the window.
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
    return pixmap;
}

template<typename W>
W *named(W *widget, const char *objectName, const QString &accessibleName = {})
{
    widget->setObjectName(QString::fromLatin1(objectName));
    if constexpr (std::is_base_of_v<QWidget, W>) {
        // Screen readers and UI automation find every control by its object name.
        widget->setAccessibleDescription(QString::fromLatin1(objectName));
        if (!accessibleName.isEmpty())
            widget->setAccessibleName(accessibleName);
    }
    return widget;
}

QToolButton *toolButton(QWidget *parent, const char *objectName, const QString &text,
                        const QString &accessibleName, const char *look)
{
    auto *b = named(new QToolButton(parent), objectName, accessibleName);
    b->setText(text);
    b->setProperty("look", QString::fromLatin1(look));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

QComboBox *comboBox(QWidget *parent, const char *objectName, const QString &accessibleName,
                    const QStringList &items, int selected, QSize size)
{
    auto *c = named(new QComboBox(parent), objectName, accessibleName);
    c->addItems(items);
    c->setCurrentIndex(selected);
    c->setFixedSize(size);
    return c;
}

// A toolbar whose label covers it entirely, under its buttons.
class CoveredToolBar : public QWidget
{
public:
    CoveredToolBar(QWidget *parent, QLabel *label) : QWidget(parent), m_label(label) {}

protected:
    void resizeEvent(QResizeEvent *) override
    {
        m_label->setGeometry(rect());
        m_label->lower();
    }

private:
    QLabel *m_label;
};

} // namespace

TFOvrikaMain::TFOvrikaMain(const WindowEnvironment &env, QWidget *parent)
    : QWidget(parent), m_env(env), m_userStore(env.documentsDir, env.programDir)
{
    initOvrikaResources();
    setObjectName(QStringLiteral("FOvrikaMain"));
    setWindowTitle(QStringLiteral("Ovrika"));
    resize(594, 480);
    m_animator = new PropertyAnimator(this);
    buildUi();
    // Every text a label shows may come from a file (a title in the callout, the version text
    // in the header): none of it is ever read as markup.
    for (QLabel *label : findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    FDMemTableSource.setFilter(&m_filter);
    m_filter.setSource([this] { return currentFilterInputs(); });
    FormCreate();
}

TFOvrikaMain::~TFOvrikaMain()
{
    stopLoading();
}

void TFOvrikaMain::buildUi()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    TabControlMain = named(new SlidingPages(this), "TabControlMain");
    root->addWidget(TabControlMain);
    buildResultsPage();
    buildDisciplinesPage();
    TabControlMain->setCurrentIndex(0);

    CalloutPanelInfo = named(new CalloutPanel(this), "CalloutPanelInfo");
    CalloutPanelInfo->setStyleLookup(QStringLiteral("CalloutPanel1Style1"));
    CalloutPanelInfo->setGeometry(240, 376, 353, 89);
    auto *calloutLayout = new QVBoxLayout(CalloutPanelInfo);
    calloutLayout->setContentsMargins(5, 5, 5, 5 + 12);
    LabelCallout = named(new QLabel(CalloutPanelInfo), "LabelCallout");
    QFont calloutFont = LabelCallout->font();
    calloutFont.setBold(true);
    LabelCallout->setFont(calloutFont);
    LabelCallout->setWordWrap(true);
    LabelCallout->setAlignment(Qt::AlignCenter);
    calloutLayout->addWidget(LabelCallout);
    CalloutPanelInfo->setOpacity(0.0);

    TimerStart = named(new QTimer(this), "TimerStart");
    TimerStart->setInterval(300);
    TimerRefresh = named(new QTimer(this), "TimerRefresh");
    TimerRefresh->setInterval(100);
    TimerTyping = named(new QTimer(this), "TimerTyping");
    TimerTyping->setInterval(200);
    TimerTap = named(new QTimer(this), "TimerTap");
    for (QTimer *t : {TimerStart, TimerRefresh, TimerTyping, TimerTap})
        t->setTimerType(Qt::PreciseTimer);
    connect(TimerStart, &QTimer::timeout, this, &TFOvrikaMain::TimerStartTimer);
    connect(TimerRefresh, &QTimer::timeout, this, &TFOvrikaMain::TimerRefreshTimer);
    connect(TimerTyping, &QTimer::timeout, this, &TFOvrikaMain::TimerTypingTimer);
    connect(TimerTap, &QTimer::timeout, this, &TFOvrikaMain::TimerTapTimer);

    ImageListFav[0] = renderSvg(QStringLiteral(":/icons/heart_fav.svg"), QSize(512, 512));
    ImageListFav[1] = renderSvg(QStringLiteral(":/icons/heart_not.svg"), QSize(512, 512));
    m_resultDelegate->setHearts(ImageListFav[0].scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation),
                                ImageListFav[1].scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TFOvrikaMain::buildResultsPage()
{
    TabItemListaWynik = named(new QWidget(TabControlMain), "TabItemListaWynik");
    TabControlMain->addWidget(TabItemListaWynik);
    auto *page = new QVBoxLayout(TabItemListaWynik);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    // Toolbar.
    ToolBarLabel = named(new QLabel(QStringLiteral("Ovrika")), "ToolBarLabel", QStringLiteral("Nagłówek"));
    ToolBarLabel->setAlignment(Qt::AlignCenter);
    ToolBarLabel->setProperty("look", QStringLiteral("toollabel"));
    ToolBarHeader = named(new CoveredToolBar(TabItemListaWynik, ToolBarLabel), "ToolBarHeader");
    ToolBarLabel->setParent(ToolBarHeader);
    ToolBarHeader->setFixedHeight(44);
    auto *bar = new QHBoxLayout(ToolBarHeader);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    ButtonRefresh = toolButton(ToolBarHeader, "ButtonRefresh", QStringLiteral("<<>>"),
                               QStringLiteral("Odśwież"), "refreshtoolbutton");
    ButtonInfo = toolButton(ToolBarHeader, "ButtonInfo", QStringLiteral("Info"),
                            QStringLiteral("Informacje"), "infotoolbutton");
    ButtonSave = toolButton(ToolBarHeader, "ButtonSave", QStringLiteral("Zapisz"),
                            QStringLiteral("Zapisz bazę"), "actiontoolbuttonbordered");
    for (QToolButton *b : {ButtonRefresh, ButtonInfo, ButtonSave}) {
        b->setFixedSize(44, 44);
        bar->addWidget(b);
    }
    ButtonSave->setVisible(false);
    bar->addStretch(1);
    ButtonDyscypliny = toolButton(ToolBarHeader, "ButtonDyscypliny", QStringLiteral("(*) dyscypliny"),
                                  QStringLiteral("Dyscypliny"), "toolbutton");
    ButtonDyscypliny->setFixedSize(130, 44);
    bar->addSpacing(5);
    bar->addWidget(ButtonDyscypliny);
    bar->addSpacing(5);
    page->addWidget(ToolBarHeader);

    // Filter panel: the full panel and the collapsed bar overlap at its top.
    LayoutFiltersOuter = named(new PanelLayout(TabItemListaWynik), "LayoutFiltersOuter");
    LayoutFiltersOuter->setPanelHeight(kPanelHeight);
    LayoutFiltersOuter->setHitTest(false);
    LayoutFiltersOuter->installEventFilter(this);
    page->addWidget(LayoutFiltersOuter);

    LayoutFilters = named(new PanelLayout(LayoutFiltersOuter), "LayoutFilters");
    LayoutFilters->setPanelHeight(kPanelHeight);
    LayoutFilters->setHitTest(false);
    LayoutFilters->installEventFilter(this);
    m_filtersContent = new QWidget(LayoutFilters);
    m_filtersContent->setFixedHeight(kPanelHeight);
    auto *filters = new QVBoxLayout(m_filtersContent);
    filters->setContentsMargins(0, 0, 0, 0);
    filters->setSpacing(0);

    Layout2 = named(new QWidget(m_filtersContent), "Layout2");
    Layout2->setFixedHeight(50);
    auto *row2 = new QHBoxLayout(Layout2);
    row2->setContentsMargins(5, 5, 5, 5);
    ComboBoxTyp = comboBox(Layout2, "ComboBoxTyp", QStringLiteral("Typ pozycji"),
                           {QStringLiteral("czasopisma"), QStringLiteral("konferencje"),
                            QStringLiteral("wszystko"), QStringLiteral("ulubione")},
                           2, QSize(100, 30));
    ImageUpdateBig = named(new QLabel(Layout2), "ImageUpdateBig", QStringLiteral("Odświeżanie"));
    ImageUpdateBig->setPixmap(renderSvg(QStringLiteral(":/icons/update.svg"), QSize(50, 40), devicePixelRatioF()));
    ImageUpdateBig->setFixedSize(50, 40);
    ImageUpdateBig->setVisible(false);
    {
        auto *effect = new QGraphicsOpacityEffect(ImageUpdateBig);
        effect->setOpacity(0.7);
        ImageUpdateBig->setGraphicsEffect(effect);
    }
    ComboBoxSort = comboBox(Layout2, "ComboBoxSort", QStringLiteral("Sortowanie"),
                            {QStringLiteral("nie sortuj"), QStringLiteral("ovrika rosnąco"),
                             QStringLiteral("ovrika malejąco")},
                            0, QSize(100, 30));
    ComboBoxSort->view()->setMinimumWidth(120);
    row2->addWidget(ComboBoxTyp);
    row2->addStretch(1);
    row2->addWidget(ImageUpdateBig);
    row2->addStretch(1);
    row2->addWidget(ComboBoxSort);
    filters->addWidget(Layout2);

    Layout3 = named(new QWidget(m_filtersContent), "Layout3");
    Layout3->setFixedHeight(50);
    auto *row3 = new QHBoxLayout(Layout3);
    row3->setContentsMargins(5, 0, 5, 0);
    row3->setSpacing(0);
    const QStringList points{QStringLiteral("20"), QStringLiteral("40"), QStringLiteral("70"),
                             QStringLiteral("100"), QStringLiteral("140"), QStringLiteral("200")};
    Label1 = named(new QLabel(QStringLiteral("od:"), Layout3), "Label1");
    ComboBoxOvrOd = comboBox(Layout3, "ComboBoxOvrOd", QStringLiteral("Punkty od"), points, 0, QSize(64, 30));
    LabelInfo = named(new ClickableLabel(Layout3), "LabelInfo", QStringLiteral("Stan"));
    LabelInfo->setAlignment(Qt::AlignCenter);
    QFont bold = LabelInfo->font();
    bold.setBold(true);
    LabelInfo->setFont(bold);
    LabelInfo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    Label4 = named(new QLabel(QStringLiteral("do:"), Layout3), "Label4");
    ComboBoxOvrDo = comboBox(Layout3, "ComboBoxOvrDo", QStringLiteral("Punkty do"), points, 5, QSize(64, 30));
    Label1->setBuddy(ComboBoxOvrOd);
    Label4->setBuddy(ComboBoxOvrDo);
    row3->addWidget(Label1);
    row3->addWidget(ComboBoxOvrOd);
    row3->addWidget(LabelInfo, 1);
    row3->addSpacing(5);
    row3->addWidget(Label4);
    row3->addWidget(ComboBoxOvrDo);
    filters->addWidget(Layout3);

    auto *searchRow = new QWidget(m_filtersContent);
    auto *searchLayout = new QHBoxLayout(searchRow);
    searchLayout->setContentsMargins(5, 5, 5, 10);
    EditSearch = named(new QLineEdit(searchRow), "EditSearch", QStringLiteral("Szukaj"));
    EditSearch->setFixedHeight(30);
    EditSearch->setTextMargins(24, 0, 24, 0);
    ButtonSearch = toolButton(EditSearch, "ButtonSearch", QStringLiteral("⌕"), QStringLiteral("Lupa"),
                              "searcheditbutton");
    ButtonSearch->setFixedSize(22, 26);
    ButtonSearch->setAttribute(Qt::WA_TransparentForMouseEvents);
    ButtonSearch->setFocusPolicy(Qt::NoFocus);
    ButtonClearEditSearch = toolButton(EditSearch, "ButtonClearEditSearch", QStringLiteral("✕"),
                                       QStringLiteral("Wyczyść wyszukiwanie"), "cleareditbutton");
    ButtonClearEditSearch->setFixedSize(22, 27);
    ButtonClearEditSearch->setFocusPolicy(Qt::NoFocus);
    ButtonClearEditSearch->setCursor(Qt::ArrowCursor);
    EditSearch->installEventFilter(this);
    EditSearch->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(EditSearch, &QLineEdit::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu *menu = createSearchContextMenu();
        menu->exec(EditSearch->mapToGlobal(pos));
        delete menu;
    });
    searchLayout->addWidget(EditSearch);
    filters->addWidget(searchRow);
    filters->addStretch(1);

    LayoutMini = named(new PanelLayout(LayoutFiltersOuter), "LayoutMini", QStringLiteral("Rozwiń filtry"));
    LayoutMini->setPanelHeight(kMiniHeight);
    LayoutMini->setOpacity(0.0);
    LayoutMini->installEventFilter(this);
    LabelInfoMini = named(new QLabel(LayoutMini), "LabelInfoMini", QStringLiteral("Stan"));
    LabelInfoMini->setAlignment(Qt::AlignCenter);
    LabelInfoMini->setFont(bold);
    LabelInfoMini->setAttribute(Qt::WA_TransparentForMouseEvents);
    LabelInfoMini->setVisible(false);
    ImageUpdate = named(new QLabel(LayoutMini), "ImageUpdate", QStringLiteral("Odświeżanie"));
    ImageUpdate->setPixmap(renderSvg(QStringLiteral(":/icons/update.svg"), QSize(50, 40), devicePixelRatioF()));
    ImageSettings = named(new QLabel(LayoutMini), "ImageSettings", QStringLiteral("Filtry"));
    ImageSettings->setPixmap(renderSvg(QStringLiteral(":/icons/settings.svg"), QSize(50, 40), devicePixelRatioF()));
    ImageSettings->setVisible(false);
    for (QLabel *image : {ImageUpdate, ImageSettings}) {
        image->setFixedSize(50, 40);
        image->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *effect = new QGraphicsOpacityEffect(image);
        effect->setOpacity(0.7);
        image->setGraphicsEffect(effect);
    }
    PieProgress = named(new PieShape(LayoutMini), "PieProgress", QStringLiteral("Postęp wczytywania"));
    PieProgress->setFixedSize(41, 40);
    PieProgress->setRotationAngle(-90.0f);
    PieProgress->setStartAngle(0.0f);
    PieProgress->setEndAngle(0.01f);

    // Result list.
    ListViewItems = named(new ResultListView(TabItemListaWynik), "ListViewItems", QStringLiteral("Wyniki"));
    ListViewItems->setFrameShape(QFrame::NoFrame);
    m_resultModel = new ResultListModel(FDMemTableCzasKonf, this);
    m_resultDelegate = new ResultItemDelegate(this);
    ListViewItems->setModel(m_resultModel);
    ListViewItems->setItemDelegate(m_resultDelegate);
    m_resultDelegate->setStyler([this](const QModelIndex &index, int listWidth) {
        ResultItemDelegate::RowStyle style;
        style.textColor = FThemeMode == ThemeKind::Dark ? QColor(Qt::white) : QColor(Qt::black);
        style.titleWidth = listWidth - 100;
        const QString detail = index.data(ResultListModel::DetailsRole).toString();
        style.favourite = findIgnoringCase(FFavourites, favouriteKey(detail)) >= 0;
        return style;
    });
    ListViewItems->viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    ListViewItems->viewport()->installEventFilter(this);
    page->addWidget(ListViewItems, 1);

    connect(ButtonRefresh, &QToolButton::clicked, this, &TFOvrikaMain::ButtonRefreshClick);
    connect(ButtonInfo, &QToolButton::clicked, this, &TFOvrikaMain::ButtonInfoClick);
    connect(ButtonSave, &QToolButton::clicked, this, &TFOvrikaMain::ButtonSaveClick);
    NextTabActionDyscypliny = named(new QAction(QStringLiteral("Dyscypliny"), this), "NextTabActionDyscypliny");
    connect(NextTabActionDyscypliny, &QAction::triggered, this, [this] {
        if (TabControlMain->currentIndex() != 1 && !TabControlMain->isSliding())
            TabControlMain->slideTo(1);
    });
    // The action's text stands on the button until the load sets the disciplines caption.
    ButtonDyscypliny->setText(NextTabActionDyscypliny->text());
    connect(ButtonDyscypliny, &QToolButton::clicked, NextTabActionDyscypliny, &QAction::trigger);
    for (QComboBox *box : {ComboBoxTyp, ComboBoxSort, ComboBoxOvrOd, ComboBoxOvrDo})
        connect(box, &QComboBox::currentIndexChanged, this, &TFOvrikaMain::ComboBoxTypChange);
    connect(EditSearch, &QLineEdit::textChanged, this, &TFOvrikaMain::EditSearchChangeTracking);
    connect(ButtonClearEditSearch, &QToolButton::clicked, this, &TFOvrikaMain::ButtonClearEditSearchClick);
    connect(LabelInfo, &ClickableLabel::clicked, this, &TFOvrikaMain::LabelInfoClick);
    connect(LayoutMini, &PanelLayout::clicked, this, &TFOvrikaMain::LayoutMiniClick);
    connect(ListViewItems, &ResultListView::rowClicked, this, &TFOvrikaMain::ListViewItemsItemClickEx);
    connect(ListViewItems, &ResultListView::doubleClickedList, this, &TFOvrikaMain::ListViewItemsDblClick);
    connect(ListViewItems->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &TFOvrikaMain::ListViewItemsScrollViewChange);
}

void TFOvrikaMain::buildDisciplinesPage()
{
    TabItemDyscypliny = named(new QWidget(TabControlMain), "TabItemDyscypliny");
    TabControlMain->addWidget(TabItemDyscypliny);
    auto *page = new QVBoxLayout(TabItemDyscypliny);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    Label3 = named(new QLabel(QStringLiteral("Dyscypliny")), "Label3");
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setProperty("look", QStringLiteral("toollabel"));
    ToolBar1 = named(new CoveredToolBar(TabItemDyscypliny, Label3), "ToolBar1");
    Label3->setParent(ToolBar1);
    ToolBar1->setFixedHeight(44);
    auto *bar = new QHBoxLayout(ToolBar1);
    bar->setContentsMargins(5, 0, 0, 0);
    bar->setSpacing(0);
    PreviousTabActionOvrika = named(new QAction(QStringLiteral("Ovrika"), this), "PreviousTabActionOvrika");
    ButtonWroc = toolButton(ToolBar1, "ButtonWroc", PreviousTabActionOvrika->text(),
                            QStringLiteral("Wróć"), "backtoolbutton");
    ButtonWroc->setFixedSize(80, 44);
    ButtonWroc->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(ButtonWroc);
    bar->addStretch(1);
    ButtonClearAll = toolButton(ToolBar1, "ButtonClearAll", QStringLiteral("Wyczyść"),
                                QStringLiteral("Odznacz wszystkie"), "trashtoolbutton");
    ButtonClearAll->setFixedSize(44, 44);
    bar->addWidget(ButtonClearAll);
    LabelAndOr = named(new QLabel(QStringLiteral("OR"), ToolBar1), "LabelAndOr", QStringLiteral("Łączenie dyscyplin"));
    LabelAndOr->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bar->addWidget(LabelAndOr);
    bar->addSpacing(10);
    SwitchAndOr = named(new SwitchButton(ToolBar1), "SwitchAndOr", QStringLiteral("Wszystkie dyscypliny naraz (AND)"));
    SwitchAndOr->setFixedSize(55, 35);
    bar->addWidget(SwitchAndOr);
    bar->addSpacing(5);
    page->addWidget(ToolBar1);

    ListViewDyscypliny = named(new DisciplinesListView(TabItemDyscypliny), "ListViewDyscypliny",
                               QStringLiteral("Dyscypliny"));
    ListViewDyscypliny->setFrameShape(QFrame::NoFrame);
    m_disciplinesModel = new DisciplinesModel(this);
    m_disciplinesModel->setCheckedTest(
        [this](const QString &code) { return findIgnoringCase(FChecked, code) >= 0; });
    m_disciplinesDelegate = new DisciplineItemDelegate(this);
    ListViewDyscypliny->setModel(m_disciplinesModel);
    ListViewDyscypliny->setItemDelegate(m_disciplinesDelegate);
    page->addWidget(ListViewDyscypliny, 1);

    connect(ButtonWroc, &QToolButton::clicked, this, &TFOvrikaMain::ButtonWrocClick);
    connect(PreviousTabActionOvrika, &QAction::triggered, this, [this] {
        if (TabControlMain->currentIndex() != 0 && !TabControlMain->isSliding())
            TabControlMain->slideTo(0);
    });
    connect(ButtonClearAll, &QToolButton::clicked, this, &TFOvrikaMain::ButtonClearAllClick);
    connect(SwitchAndOr, &SwitchButton::toggled, this, &TFOvrikaMain::SwitchAndOrSwitch);
    connect(ListViewDyscypliny, &DisciplinesListView::rowClicked, this,
            &TFOvrikaMain::ListViewDyscyplinyItemClick);
}

// ---- creation and close -------------------------------------------------------------------

void TFOvrikaMain::FormCreate()
{
    FThemeMode = ThemeKind::Unspecified;
    applyStartupTheme();
    gidx = -1;
    FOvrOd = 20;
    FOvrDo = 200;
    FMaxRecN = kRestartPaging;
    FChecked.clear();
    FFavourites.clear();
    readUserFiles();
    collapseWithoutAnimation();
    m_disciplinesDelegate->setFontSizes(15, 15);
    m_disciplinesDelegate->setDetailColor(QColor(0xFF000000u));
    LoadData();
}

void TFOvrikaMain::readUserFiles()
{
    const StartupUserState st = m_userStore.readStartup();
    FFavourites = st.favourites;
    if (st.showOldFavouritesNotice && m_env.dialogs)
        m_env.dialogs->showMessage(this, kOldFavouritesNotice);
    FChecked = st.checked;
    FAppVersion = st.appVersion;
    if (st.hasVersion)
        ToolBarLabel->setText(FAppVersion);
    if (st.settingsFileExists) {
        // Turning the switch on runs its handler as the user's toggle would: label and files.
        SwitchAndOr->setChecked(isAndMode(st.andor));
    }
}

void TFOvrikaMain::collapseWithoutAnimation()
{
    LayoutFilters->setOpacity(0.0);
    LayoutFilters->setPanelHeight(0.0);
    LayoutFiltersOuter->setPanelHeight(kMiniHeight);
    LayoutMini->setOpacity(1.0);
    LabelInfoMini->setVisible(true);
    LayoutMini->raise();
    LayoutMini->setHitTest(false);
}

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
    if (!m_loadThread)
        return;
    // The loading thread may be waiting for the UI thread in a blocking call: keep serving
    // those calls (they see m_closing and do nothing) until the thread has ended.
    m_closing = true;
    QThread *thread = std::exchange(m_loadThread, nullptr); // the finished handler leaves it be
    while (!thread->wait(10))
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    delete thread;
}

void TFOvrikaMain::blockingCall(const std::function<void()> &work)
{
    if (m_closing)
        return;
    // The blocking queued call already orders the two threads; the pair of atomics states that
    // order in a form ThreadSanitizer can see, since Qt's own semaphore is not instrumented.
    std::atomic<bool> handedOver{false};
    std::atomic<bool> done{false};
    handedOver.store(true, std::memory_order_release);
    QMetaObject::invokeMethod(
        this,
        [this, &work, &handedOver, &done] {
            (void)handedOver.load(std::memory_order_acquire);
            if (!m_closing)
                work();
            done.store(true, std::memory_order_release);
        },
        Qt::BlockingQueuedConnection);
    (void)done.load(std::memory_order_acquire);
}

void TFOvrikaMain::reportError(const QString &text)
{
    if (m_env.dialogs)
        m_env.dialogs->showMessage(this, text);
}

// ---- the start-up load --------------------------------------------------------------------

void TFOvrikaMain::setWaitingColour(QLabel *label, bool waiting)
{
    label->setStyleSheet(waiting ? QStringLiteral("color: #DC143C;") : QString());
    label->setProperty("waiting", waiting);
}

void TFOvrikaMain::LoadData()
{
    if (TimerStart->isActive())
        return;
    setWaitingColour(LabelInfo, true);
    setWaitingColour(LabelInfoMini, true);
    LabelInfo->setText(kWaitText);
    LabelInfoMini->setText(kWaitText);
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
    // while it runs, so it works on a snapshot taken here instead of reading controls that
    // belong to this thread.
    m_filter.setSource({});
    m_filter.compile(currentFilterInputs());
    m_loadThread = QThread::create([this] {
        ReaderCallbacks cb;
        cb.disciplines = [this](const QList<Discipline> &items) {
            blockingCall([&] { m_disciplinesModel->append(items); });
        };
        cb.progress = [this](int value) {
            blockingCall([&] {
                LabelInfoMini->setText(QStringLiteral("Pozycji: > %1tys.").arg(value));
                PieProgress->setEndAngle(float(double(value) / 52.0 * 360.0));
            });
        };
        cb.failure = [this](const QString &message) {
            blockingCall([&] { reportError(message); });
        };
        cb.cancelled = [this] { return m_closing.load(); };
        readCatalogue(m_env.programDir, FDMemTableSource, cb);
        // The last touch of the window: the thread ends right after this call.
        blockingCall([this] { FinishLoadData(); });
    });
    // Cleared on this thread once the loading thread has ended, unless a close has already
    // waited for it and taken it away.
    connect(m_loadThread, &QThread::finished, this, [this, thread = m_loadThread] {
        if (m_loadThread != thread)
            return;
        thread->wait();
        m_loadThread = nullptr;
        delete thread;
    });
    m_loadThread->setObjectName(QStringLiteral("catalogue-load"));
    m_loadThread->start();
}

void TFOvrikaMain::FinishLoadData()
{
    m_filter.setSource([this] { return currentFilterInputs(); });
    // A refresh requested before the thread started set the marker already; the first page
    // starts over in any case.
    FMaxRecN = kRestartPaging;
    TransferData();
    ListViewItems->endUpdate();
    setWaitingColour(LabelInfo, false);
    UpdateDisciplinesCaption();
    LabelInfo->setText(kCountText + QString::number(FDMemTableSource.visibleCount()));
    setWaitingColour(LabelInfoMini, false);
    LabelInfoMini->setText(LabelInfo->text());
    PieProgress->setVisible(false);
    ImageSettings->setVisible(true);
    ImageUpdate->setVisible(false);
    LayoutMiniClick();
    ButtonDyscypliny->setEnabled(true);
    ButtonRefresh->setEnabled(true);
    m_loading = false;
    if (m_refreshAfterLoad) {
        m_refreshAfterLoad = false;
        RefreshData();
    }
    emit loadFinished();
}

// ---- paging and refresh -------------------------------------------------------------------

int TFOvrikaMain::TransferData()
{
    const bool restart = FMaxRecN == kRestartPaging;
    if (restart)
        m_resultModel->beginRestart();
    const std::optional<int> copied = transferPage(FDMemTableSource, FDMemTableCzasKonf, FMaxRecN);
    if (restart)
        m_resultModel->endRestart();
    else
        m_resultModel->sync();
    return copied.value_or(0);
}

void TFOvrikaMain::RefreshData()
{
    if (TimerRefresh->isActive())
        return;
    setWaitingColour(LabelInfo, true);
    setWaitingColour(LabelInfoMini, true);
    LabelInfo->setText(kWaitText);
    LabelInfoMini->setText(kWaitText);
    ImageUpdate->setVisible(true);
    ImageUpdateBig->setVisible(true);
    ImageSettings->setVisible(false);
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
    TimerRefresh->setInterval(100);
    if (m_loading) {
        // From the load request on, the source table belongs to the load until its completion
        // step, which runs this refresh afterwards; the waiting state stays until then.
        m_refreshAfterLoad = true;
        return;
    }
    ListViewItems->beginUpdate();
    FDMemTableSource.setIndexFieldNames(sortIndexFieldNames(ComboBoxSort->currentIndex()));
    FDMemTableSource.rebuild();
    // A scroll transfer while the refresh was pending may have set the marker to "continue";
    // the new result set always starts at its first row.
    FMaxRecN = kRestartPaging;
    TransferData();
    ListViewItems->scrollToTop();
    ListViewItems->endUpdate();
    setWaitingColour(LabelInfo, false);
    setWaitingColour(LabelInfoMini, false);
    LabelInfo->setText(kCountText + QString::number(FDMemTableSource.visibleCount()));
    LabelInfoMini->setText(LabelInfo->text());
    ImageUpdate->setVisible(false);
    ImageUpdateBig->setVisible(false);
    ImageSettings->setVisible(true);
}

void TFOvrikaMain::ButtonRefreshClick()
{
    RefreshData();
}

void TFOvrikaMain::ListViewItemsScrollViewChange()
{
    const int n = m_resultModel->rowCount();
    if (n == 0)
        return;
    const QRect last = ListViewItems->visualRect(m_resultModel->index(n - 1));
    if (last.y() + last.height() != ListViewItems->viewport()->height())
        return;
    QScrollBar *bar = ListViewItems->verticalScrollBar();
    const int position = bar->value();
    const int copied = TransferData();
    if (copied == 0) {
        bar->setValue(position - 1);
    } else {
        ListViewItems->doItemsLayout(); // the scroll range must know the new rows first
        bar->setValue(position);
    }
}

FilterInputs TFOvrikaMain::currentFilterInputs() const
{
    FilterInputs in;
    in.type = ComboBoxTyp->currentIndex();
    in.ovrOd = FOvrOd;
    in.ovrDo = FOvrDo;
    in.checked = FChecked;
    in.andMode = SwitchAndOr->isChecked();
    in.favourites = FFavourites;
    in.search = EditSearch->text();
    return in;
}

// ---- user files ---------------------------------------------------------------------------

void TFOvrikaMain::SaveFavs()
{
    bool andMode = SwitchAndOr->isChecked();
    const SaveResult r = m_userStore.save(FFavourites, FChecked, andMode);
    takeOverMergedState(r);
    // The list files fail silently; a settings file that cannot be written is reported and the
    // caller goes on.
    if (!r.settingsSaved && !r.settingsError.isEmpty())
        reportError(r.settingsError);
}

void TFOvrikaMain::takeOverMergedState(const SaveResult &saved)
{
    // Another running copy changed the files: show what they now hold.
    if (saved.favouritesMerged)
        ListViewItems->viewport()->update();
    if (saved.checkedMerged)
        m_disciplinesModel->checksChanged();
    if (saved.andModeMerged) {
        const QSignalBlocker quiet(SwitchAndOr);
        SwitchAndOr->setChecked(!SwitchAndOr->isChecked());
        LabelAndOr->setText(SwitchAndOr->isChecked() ? QStringLiteral("AND") : QStringLiteral("OR"));
    }
}

// ---- filter panel -------------------------------------------------------------------------

void TFOvrikaMain::LabelInfoClick()
{
    LabelInfoMini->setText(LabelInfo->text());
    m_animator->start(LayoutFilters, "opacity", 0.0, kAnimationMs);
    m_animator->start(LayoutFilters, "panelHeight", 0.0, kAnimationMs);
    m_animator->start(LayoutFiltersOuter, "panelHeight", qreal(kMiniHeight), kAnimationMs);
    m_animator->start(LayoutMini, "opacity", 1.0, kAnimationMs);
    LayoutMini->raise();
    LayoutMini->setHitTest(true);
}

void TFOvrikaMain::LayoutMiniClick()
{
    m_animator->start(LayoutFilters, "opacity", 1.0, kAnimationMs);
    m_animator->start(LayoutFilters, "panelHeight", qreal(kPanelHeight), kAnimationMs);
    m_animator->start(LayoutFiltersOuter, "panelHeight", qreal(kPanelHeight), kAnimationMs);
    m_animator->start(LayoutMini, "opacity", 0.0, kAnimationMs);
    LayoutMini->setHitTest(false);
    LayoutFilters->raise();
}

void TFOvrikaMain::UpdateDisciplinesCaption()
{
    ButtonDyscypliny->setText(FChecked.isEmpty()
                                  ? QStringLiteral("(*) dyscypliny")
                                  : QStringLiteral("(%1) dyscypliny").arg(FChecked.size()));
}

void TFOvrikaMain::ComboBoxTypChange()
{
    FOvrOd = ComboBoxOvrOd->currentText().toInt();
    FOvrDo = ComboBoxOvrDo->currentText().toInt();
    RefreshData();
}

void TFOvrikaMain::EditSearchChangeTracking()
{
    TimerTyping->stop();
    TimerTyping->setInterval(1200);
    TimerTyping->start();
    ButtonSearch->setVisible(EditSearch->text().isEmpty());
}

void TFOvrikaMain::TimerTypingTimer()
{
    TimerTyping->stop();
    RefreshData();
}

void TFOvrikaMain::ButtonClearEditSearchClick()
{
    EditSearch->clear();
    ButtonSearch->setVisible(true);
    EditSearch->setFocus();
}

// ---- disciplines page ---------------------------------------------------------------------

void TFOvrikaMain::ListViewDyscyplinyItemClick(int row)
{
    if (row < 0 || row >= m_disciplinesModel->rowCount())
        return;
    const QString code = m_disciplinesModel->at(row).code;
    const qsizetype at = findIgnoringCase(FChecked, code);
    if (at >= 0)
        FChecked.removeAt(at);
    else
        FChecked.append(code);
    m_disciplinesModel->checksChanged();
    SaveFavs();
}

void TFOvrikaMain::ButtonClearAllClick()
{
    // The rows that show a mark now, whether on screen or not, each give back one code.
    QList<int> marked;
    for (int row = 0; row < m_disciplinesModel->rowCount(); ++row) {
        if (findIgnoringCase(FChecked, m_disciplinesModel->at(row).code) >= 0)
            marked.append(row);
    }
    for (int row : marked) {
        const qsizetype at = findIgnoringCase(FChecked, m_disciplinesModel->at(row).code);
        if (at >= 0)
            FChecked.removeAt(at);
    }
    m_disciplinesModel->checksChanged();
}

void TFOvrikaMain::SwitchAndOrSwitch()
{
    LabelAndOr->setText(SwitchAndOr->isChecked() ? QStringLiteral("AND") : QStringLiteral("OR"));
    SaveFavs();
}

void TFOvrikaMain::ButtonWrocClick()
{
    UpdateDisciplinesCaption();
    TimerRefresh->setInterval(500);
    PreviousTabActionOvrika->trigger();
    RefreshData();
}

// ---- result list interaction --------------------------------------------------------------

void TFOvrikaMain::ListViewItemsItemClickEx(int row, QPointF positionInRow)
{
    gidx = row;
    FToggleFav = positionInRow.x() > ListViewItems->width() - 70;
}

void TFOvrikaMain::ListViewItemsDblClick()
{
    if (FToggleFav)
        ToggleFavItem(gidx);
    else
        CopyItem(gidx);
}

int TFOvrikaMain::rowAtWindowY(qreal y) const
{
    const qreal top = ListViewItems->mapTo(this, QPoint(0, 0)).y();
    const qreal scroll = ListViewItems->verticalScrollBar()->value();
    const qreal h = ResultItemDelegate::kRowHeight;
    // nearbyint rounds half to even in the default rounding mode.
    return int(std::nearbyint((y - top + scroll - h / 2) / h));
}

bool TFOvrikaMain::ListViewItemsGesture(QPointF windowPos)
{
    if (TimerTap->isActive())
        return true;
    TimerTap->setInterval(500);
    TimerTap->start();
    const int row = rowAtWindowY(windowPos.y());
    if (windowPos.x() > ListViewItems->width() - 70)
        ToggleFavItem(row);
    else
        CopyItem(row);
    return true;
}

void TFOvrikaMain::TimerTapTimer()
{
    TimerTap->stop();
}

QString TFOvrikaMain::favouriteKeyOfRow(int item) const
{
    return favouriteKey(FDMemTableCzasKonf.detail(item)).toString();
}

void TFOvrikaMain::CopyItem(int item)
{
    if (!m_env.clipboard)
        return;
    if (item < 0 || item >= m_resultModel->rowCount())
        return;
    const QString title = FDMemTableCzasKonf.text(item, Field::Tytul);
    const QStringList pieces = FDMemTableCzasKonf.detail(item).split(u':');
    const QString suffix = pieces.size() == 2 ? QStringLiteral(" ") + pieces.at(1) : QString();
    const QString copied = title + suffix;
    m_env.clipboard->setText(copied);

    QFont font = LabelCallout->font();
    font.setPixelSize(13);
    LabelCallout->setFont(font);
    LabelCallout->setText(QStringLiteral("skopiowane do schowka: ") + copied);
    const int windowWidth = frameGeometry().width();
    const int width = qRound(0.8 * windowWidth);
    const QRect row = ListViewItems->visualRect(m_resultModel->index(item));
    const QRect titleRect = m_resultDelegate->drawableRect(ResultItemDelegate::TextTitle, row,
                                                           ListViewItems->width());
    const int listTop = ListViewItems->mapTo(this, QPoint(0, 0)).y();
    const int height = CalloutPanelInfo->height();
    CalloutPanelInfo->setGeometry((windowWidth - width) / 2, listTop + titleRect.top() - height,
                                  width, height);
    CalloutPanelInfo->raise();
    m_animator->start(CalloutPanelInfo, "opacity", 0.9, kAnimationMs);
    m_animator->start(CalloutPanelInfo, "opacity", 0.0, kAnimationMs, 2000, /*endRunning=*/false);
}

void TFOvrikaMain::ToggleFavItem(int item)
{
    if (item < 0 || item >= m_resultModel->rowCount())
        return;
    const QString key = favouriteKeyOfRow(item);
    const qsizetype at = findIgnoringCase(FFavourites, key);
    const QModelIndex index = m_resultModel->index(item);
    if (at < 0) {
        FFavourites.append(key);
        SaveFavs();
        ListViewItems->update(index);
        return;
    }
    FFavourites.removeAt(at);
    SaveFavs();
    ListViewItems->update(index);
    if (ComboBoxTyp->currentIndex() == TypeFavourites)
        RefreshData();
}

// ---- hidden command, info box, theme ------------------------------------------------------

void TFOvrikaMain::ButtonSaveClick()
{
    const CacheResult r = saveCache(FDMemTableSource, m_env.cacheTarget);
    if (!r.ok)
        reportError(QStringLiteral("Unable to write to %1: %2").arg(QDir::toNativeSeparators(m_env.cacheTarget), r.error));
}

void TFOvrikaMain::ButtonInfoClick()
{
    const QString crlf = QStringLiteral("\r\n");
    QString text = QStringLiteral("Ovrika by Zirnovo") + crlf;
    if (!FAppVersion.isEmpty())
        text += FAppVersion + crlf;
    text += QStringLiteral("Privacy policy/polityka prywatności:") + crlf + m_env.privacyPolicyAddress +
            crlf + QStringLiteral("Pokazać w przeglądarce?");
    if (!m_env.dialogs || !m_env.dialogs->confirm(this, text))
        return;
    UrlOpener *opener = m_env.urlOpener;
    const QString address = m_env.privacyPolicyAddress;
    if (opener)
        QThreadPool::globalInstance()->start([opener, address] { opener->open(address); });
}

void TFOvrikaMain::applyStartupTheme()
{
    auto loadStyle = [this](const QString &name, QString &into) {
        // A pipe or a device under the name must neither block the start nor fill memory:
        // only a regular file of a style file's size is read; anything else leaves the book
        // empty, and still counts as present, like a style that could not be read.
        const QString path = QDir(m_env.programDir).filePath(name);
        const FileReadResult read = readRegularFile(path, kMaxStyleFileBytes);
        if (read.ok)
            into = QString::fromUtf8(read.bytes);
        return QFileInfo::exists(path);
    };
    setStyleBook(QStringLiteral("StyleBook1"), kStyleBook1);
    const bool dark = loadStyle(kDarkStyleFile, m_darkStyle);
    const bool light = loadStyle(kLightStyleFile, m_lightStyle);
    if (dark && light) {
        AdjustTheme();
        m_themeFollowing = true;
    }
}

void TFOvrikaMain::setStyleBook(const QString &name, const QString &styleSheet)
{
    m_styleBookName = name;
    // A book without a callout style gives the ordinary callout look, not the previous book's.
    CalloutPanelInfo->resetLook();
    setStyleSheet(styleSheet);
}

void TFOvrikaMain::AdjustTheme()
{
    if (!m_env.appearance) {
        FThemeMode = ThemeKind::Unspecified;
        return;
    }
    const ThemeKind kind = m_env.appearance->themeKind();
    if (kind == FThemeMode)
        return;
    FThemeMode = kind;
    if (kind == ThemeKind::Dark)
        setStyleBook(QStringLiteral("StyleBookDark"), m_darkStyle);
    else
        setStyleBook(QStringLiteral("StyleBookLight"), m_lightStyle);
    m_disciplinesDelegate->setTextColor(kind == ThemeKind::Dark ? QColor(Qt::white) : QColor(Qt::black));
    ListViewItems->viewport()->update();
    ListViewDyscypliny->viewport()->update();
}

void TFOvrikaMain::SystemAppearanceChangedListener()
{
    if (m_themeFollowing)
        AdjustTheme();
}

QMenu *TFOvrikaMain::createSearchContextMenu()
{
    // Qt's own menu, with its actions and their enabled states, in Polish whatever the
    // system's language: the interface is Polish throughout.
    QMenu *menu = EditSearch->createStandardContextMenu();
    static const std::pair<const char *, const char *> texts[] = {
        {"edit-undo", "Cofnij"},   {"edit-redo", "Ponów"},         {"edit-cut", "Wytnij"},
        {"edit-copy", "Kopiuj"},   {"edit-paste", "Wklej"},        {"edit-delete", "Usuń"},
        {"select-all", "Zaznacz wszystko"},
    };
    // Qt 6.4 names none of these actions; it adds them in this same order, though, for a box
    // that is not read-only, which the search box never is.
    qsizetype position = 0;
    for (QAction *action : menu->actions()) {
        if (action->isSeparator() || action->menu())
            continue;
        const QString name = action->objectName();
        for (qsizetype i = 0; i < qsizetype(std::size(texts)); ++i) {
            if (name.isEmpty() ? i == position : name == QLatin1StringView(texts[i].first)) {
                action->setText(QString::fromUtf8(texts[i].second));
                break;
            }
        }
        ++position;
    }
    return menu;
}

// ---- events -------------------------------------------------------------------------------

void TFOvrikaMain::layoutPanelChildren()
{
    const int w = LayoutFiltersOuter->width();
    LayoutFilters->setGeometry(0, 0, w, LayoutFilters->height());
    LayoutMini->setGeometry(0, 0, w, LayoutMini->height());
    m_filtersContent->setGeometry(0, 0, w, kPanelHeight);
    layoutMiniChildren();
}

void TFOvrikaMain::layoutMiniChildren()
{
    const int w = LayoutMini->width();
    LabelInfoMini->setGeometry(0, 0, w, kMiniHeight);
    ImageUpdate->move(0, 5);
    ImageSettings->move(0, 5);
    PieProgress->move(w - PieProgress->width() - 5, 5);
}

bool TFOvrikaMain::handleListTouch(QEvent *event)
{
    auto *touch = static_cast<QTouchEvent *>(event);
    if (touch->points().size() != 1)
        return false;
    const QEventPoint &point = touch->points().first();
    switch (event->type()) {
    case QEvent::TouchBegin:
        m_touchStart = point.position();
        m_touchScrollStart = ListViewItems->verticalScrollBar()->value();
        m_touchMoved = false;
        break;
    case QEvent::TouchUpdate: {
        // Dragging scrolls; taps are recognised only when the finger stayed put.
        const QPointF delta = point.position() - m_touchStart;
        if (qAbs(delta.y()) > DoubleTapRecognizer::kSlop || m_touchMoved) {
            m_touchMoved = true;
            ListViewItems->verticalScrollBar()->setValue(m_touchScrollStart - qRound(delta.y()));
        }
        break;
    }
    case QEvent::TouchEnd:
        if (!m_touchMoved &&
            m_doubleTap.tap(point.position(), touch->timestamp()))
            ListViewItemsGesture(ListViewItems->viewport()->mapTo(this, point.position()));
        break;
    default: break;
    }
    // Accepted, so Qt makes no mouse events of it: a double tap must not also arrive as a
    // mouse double click and act twice.
    event->accept();
    return true;
}

bool TFOvrikaMain::eventFilter(QObject *watched, QEvent *event)
{
    if (ListViewItems && watched == ListViewItems->viewport() &&
        (event->type() == QEvent::TouchBegin || event->type() == QEvent::TouchUpdate ||
         event->type() == QEvent::TouchEnd || event->type() == QEvent::TouchCancel))
        return handleListTouch(event);
    if (event->type() == QEvent::Resize) {
        if (watched == LayoutFiltersOuter || watched == LayoutMini || watched == LayoutFilters)
            layoutPanelChildren();
        if (watched == EditSearch) {
            ButtonSearch->move(2, (EditSearch->height() - ButtonSearch->height()) / 2);
            ButtonClearEditSearch->move(EditSearch->width() - ButtonClearEditSearch->width() - 2,
                                        (EditSearch->height() - ButtonClearEditSearch->height()) / 2);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFOvrikaMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    if (const QScreen *screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

bool TFOvrikaMain::event(QEvent *event)
{
    if (event->type() == QEvent::ThemeChange || event->type() == QEvent::ApplicationPaletteChange)
        SystemAppearanceChangedListener();
    return QWidget::event(event);
}

} // namespace ovrika
