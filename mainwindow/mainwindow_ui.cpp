// SPDX-License-Identifier: MIT
// Construction of the window: its controls, their names, looks and connections. What the
// controls do is in mainwindow.cpp.

#include "mainwindow.h"

#include "catalogue/textutil.h"
#include "mainwindow/animator.h"
#include "mainwindow/calloutpanel.h"
#include "mainwindow/clickablelabel.h"
#include "mainwindow/coveredtoolbar.h"
#include "mainwindow/disciplineslistview.h"
#include "mainwindow/disciplinesmodel.h"
#include "mainwindow/listtouchfilter.h"
#include "mainwindow/panelwidget.h"
#include "mainwindow/pieshape.h"
#include "mainwindow/resultlistmodel.h"
#include "mainwindow/resultlistview.h"
#include "mainwindow/searchbox.h"
#include "mainwindow/slidingpages.h"
#include "mainwindow/switchbutton.h"
#include "mainwindow/toolbartitle.h"

#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStackedLayout>
#include <QSvgRenderer>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <type_traits>
#include <utility>

namespace ovrika {

namespace {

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

// The icon shapes are drawn in one colour, the button's text colour, so that every book, the
// window's own plain one included, shows them in a colour that suits its background.
QIcon tintedIcon(const QString &resource, const QColor &colour, qreal ratio)
{
    // Larger than any size a book gives the icons; Qt scales it down smoothly.
    const QSize size(48, 48);
    QPixmap pixmap = renderSvg(resource, size, ratio);
    QPainter p(&pixmap);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(QRect(QPoint(0, 0), size), colour);
    p.end();
    return QIcon(pixmap);
}

template <typename W>
W *named(W *widget, const char *objectName, const QString &accessibleName = {})
{
    widget->setObjectName(QString::fromLatin1(objectName));
    if constexpr (std::is_base_of_v<QWidget, W>) {
        // Screen readers and UI automation find every control by its object name.
        widget->setAccessibleDescription(QString::fromLatin1(objectName));
        if (!accessibleName.isEmpty()) widget->setAccessibleName(accessibleName);
    }
    return widget;
}

// A focused tool button is pressed by Return as well as by Space, as push buttons are.
class ReturnPresses : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            auto *button = qobject_cast<QToolButton *>(watched);
            if (button && button->isEnabled() && key->modifiers() == Qt::NoModifier &&
                (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
                if (!key->isAutoRepeat()) button->click();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// Calls back whenever a watched widget is raised over its siblings.
class RaiseHook : public QObject
{
public:
    RaiseHook(QObject *parent, std::function<void()> raised)
        : QObject(parent), m_raised(std::move(raised))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ZOrderChange) m_raised();
        return false;
    }

private:
    std::function<void()> m_raised;
};

QToolButton *toolButton(QWidget *parent, const char *objectName, const QString &text,
                        const QString &accessibleName, const char *look)
{
    auto *b = named(new QToolButton(parent), objectName, accessibleName);
    b->setText(text);
    // A button that shows only its icon still tells a mouse user what it does.
    if (!accessibleName.isEmpty()) b->setToolTip(accessibleName);
    b->setProperty("look", QString::fromLatin1(look));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::TabFocus);
    b->installEventFilter(new ReturnPresses(b));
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

QLabel *statusImage(QWidget *parent, const char *objectName, const QString &accessibleName,
                    const QString &icon)
{
    auto *image = named(new QLabel(parent), objectName, accessibleName);
    image->setPixmap(renderSvg(icon, QSize(50, 40), parent->devicePixelRatioF()));
    image->setFixedSize(50, 40);
    auto *effect = new QGraphicsOpacityEffect(image);
    effect->setOpacity(0.7);
    image->setGraphicsEffect(effect);
    return image;
}

QFont boldFont(const QWidget *widget)
{
    QFont bold = widget->font();
    bold.setBold(true);
    return bold;
}

} // namespace

void TFOvrikaMain::buildUi()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    TabControlMain = named(new SlidingPages(this), "TabControlMain");
    root->addWidget(TabControlMain);
    buildResultsPage();
    buildDisciplinesPage();
    TabControlMain->setCurrentIndex(0);
    buildCallout();
    buildTimers();
    connectResultsPage();
    connectDisciplinesPage();
}

void TFOvrikaMain::buildResultsPage()
{
    TabItemListaWynik = named(new QWidget(TabControlMain), "TabItemListaWynik");
    TabControlMain->addWidget(TabItemListaWynik);
    auto *page = new QVBoxLayout(TabItemListaWynik);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    buildToolBarHeader(TabItemListaWynik);
    buildFilterPanel(TabItemListaWynik);
    buildResultList(TabItemListaWynik);
    page->addWidget(ToolBarHeader);
    page->addWidget(LayoutFiltersOuter);
    page->addWidget(ListViewItems, 1);
}

void TFOvrikaMain::buildToolBarHeader(QWidget *page)
{
    ToolBarLabel = named(new ToolBarTitle(QStringLiteral("Ovrika")), "ToolBarLabel");
    ToolBarLabel->setAlignment(Qt::AlignCenter);
    ToolBarLabel->setProperty("look", QStringLiteral("toollabel"));
    ToolBarHeader = named(new CoveredToolBar(page, ToolBarLabel), "ToolBarHeader");
    ToolBarHeader->setFixedHeight(44);
    auto *bar = new QHBoxLayout(ToolBarHeader);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    ButtonRefresh = toolButton(ToolBarHeader, "ButtonRefresh", QStringLiteral("<<>>"),
                               QStringLiteral("Odśwież"), "refreshtoolbutton");
    ButtonInfo = toolButton(ToolBarHeader, "ButtonInfo", QStringLiteral("Info"),
                            QStringLiteral("Informacje"), "infotoolbutton");
    // The hidden command that writes the binary cache; shown only in builds made for that.
    ButtonSave = toolButton(ToolBarHeader, "ButtonSave", QStringLiteral("Zapisz"),
                            QStringLiteral("Zapisz bazę"), "actiontoolbuttonbordered");
    // The commands beyond browsing (the official list's import, its editions, the export of the
    // results) share one menu, so that the narrow header keeps room for its texts.
    ButtonMenu = toolButton(ToolBarHeader, "ButtonMenu", QStringLiteral("Menu"),
                            QStringLiteral("Menu"), "infotoolbutton");
    MenuMain = named(new QMenu(ButtonMenu), "MenuMain", QStringLiteral("Menu"));
    ButtonMenu->setMenu(MenuMain);
    ButtonMenu->setPopupMode(QToolButton::InstantPopup);
    for (QToolButton *b : {ButtonRefresh, ButtonInfo, ButtonMenu, ButtonSave}) {
        b->setFixedSize(44, 44);
        bar->addWidget(b);
    }
    // Their captions are for the window's definition only; the icons stand for them.
    for (QToolButton *b : {ButtonRefresh, ButtonInfo, ButtonMenu}) {
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setIconSize(QSize(22, 22));
    }
    ButtonSave->setVisible(false);
    bar->addStretch(1);
    ButtonDyscypliny = toolButton(ToolBarHeader, "ButtonDyscypliny",
                                  QStringLiteral("(*) dyscypliny"), {}, "toolbutton");
    ButtonDyscypliny->setFixedSize(130, 44);
    bar->addSpacing(5);
    bar->addWidget(ButtonDyscypliny);
    bar->addSpacing(5);
}

// The filter panel and its collapsed bar lie on top of each other in the frame around them;
// the frame's height, the panel's height and both opacities animate between the two.
void TFOvrikaMain::buildFilterPanel(QWidget *page)
{
    LayoutFiltersOuter = named(new PanelWidget(page), "LayoutFiltersOuter");
    LayoutFiltersOuter->setPanelHeight(kPanelHeight);
    LayoutFiltersOuter->setHitTest(false);

    LayoutFilters = named(new PanelWidget(LayoutFiltersOuter), "LayoutFilters");
    LayoutFilters->setPanelHeight(kPanelHeight);
    LayoutFilters->setHitTest(false);
    LayoutFilters->setContent(buildFilterRows(), kPanelHeight);

    LayoutMini =
        named(new PanelWidget(LayoutFiltersOuter), "LayoutMini", QStringLiteral("Rozwiń filtry"));
    LayoutMini->setPanelHeight(kMiniHeight);
    LayoutMini->setOpacity(0.0);
    buildMiniBar();

    // Each panel spans the frame's width from its top, at the panel's own height.
    auto *overlap = new QStackedLayout(LayoutFiltersOuter);
    overlap->addWidget(LayoutFilters);
    overlap->addWidget(LayoutMini);
    overlap->setStackingMode(QStackedLayout::StackAll);

    // Whichever of the panel and the bar lies on top is the one shown: every collapse and
    // expansion, animated or not, raises it.
    auto *hook = new RaiseHook(LayoutFiltersOuter, [this] {
        const QObjectList &order = LayoutFiltersOuter->children();
        setFiltersReachable(order.indexOf(LayoutFilters) > order.indexOf(LayoutMini));
    });
    LayoutFilters->installEventFilter(hook);
    LayoutMini->installEventFilter(hook);
}

QWidget *TFOvrikaMain::buildFilterRows()
{
    auto *content = new QWidget(LayoutFilters);
    auto *filters = new QVBoxLayout(content);
    filters->setContentsMargins(0, 0, 0, 0);
    filters->setSpacing(0);

    Layout2 = named(new QWidget(content), "Layout2");
    Layout2->setFixedHeight(50);
    auto *row2 = new QHBoxLayout(Layout2);
    row2->setContentsMargins(5, 5, 5, 5);
    ComboBoxTyp = comboBox(Layout2, "ComboBoxTyp", QStringLiteral("Typ pozycji"),
                           {QStringLiteral("czasopisma"), QStringLiteral("konferencje"),
                            QStringLiteral("wszystko"), QStringLiteral("ulubione")},
                           2, QSize(100, 30));
    ImageUpdateBig = statusImage(Layout2, "ImageUpdateBig", QStringLiteral("Odświeżanie"),
                                 QStringLiteral(":/icons/update.svg"));
    ImageUpdateBig->setVisible(false);
    ComboBoxSort = comboBox(Layout2, "ComboBoxSort", QStringLiteral("Sortowanie"),
                            {QStringLiteral("nie sortuj"), QStringLiteral("ovrika rosnąco"),
                             QStringLiteral("ovrika malejąco")},
                            0, QSize(100, 30));
    ComboBoxSort->view()->setMinimumWidth(120);
    // On Linux a combo box is announced by its current item; its name reaches a screen reader
    // only from a label it is the buddy of. The labels stay hidden: the row has no room.
    for (QComboBox *box : {ComboBoxTyp, ComboBoxSort}) {
        auto *label = new QLabel(box->accessibleName(), Layout2);
        label->setBuddy(box);
        label->setVisible(false);
    }
    row2->addWidget(ComboBoxTyp);
    row2->addStretch(1);
    row2->addWidget(ImageUpdateBig);
    row2->addStretch(1);
    row2->addWidget(ComboBoxSort);
    filters->addWidget(Layout2);

    Layout3 = named(new QWidget(content), "Layout3");
    Layout3->setFixedHeight(50);
    auto *row3 = new QHBoxLayout(Layout3);
    row3->setContentsMargins(5, 0, 5, 0);
    row3->setSpacing(0);
    const QStringList points{QStringLiteral("20"),  QStringLiteral("40"),  QStringLiteral("70"),
                             QStringLiteral("100"), QStringLiteral("140"), QStringLiteral("200")};
    Label1 = named(new QLabel(QStringLiteral("od:"), Layout3), "Label1");
    ComboBoxOvrOd =
        comboBox(Layout3, "ComboBoxOvrOd", QStringLiteral("Punkty od"), points, 0, QSize(64, 30));
    LabelInfo = named(new ClickableLabel(Layout3), "LabelInfo");
    LabelInfo->setAlignment(Qt::AlignCenter);
    LabelInfo->setFont(boldFont(LabelInfo));
    LabelInfo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    Label4 = named(new QLabel(QStringLiteral("do:"), Layout3), "Label4");
    ComboBoxOvrDo =
        comboBox(Layout3, "ComboBoxOvrDo", QStringLiteral("Punkty do"), points, 5, QSize(64, 30));
    Label1->setBuddy(ComboBoxOvrOd);
    Label4->setBuddy(ComboBoxOvrDo);
    row3->addWidget(Label1);
    row3->addWidget(ComboBoxOvrOd);
    row3->addWidget(LabelInfo, 1);
    row3->addSpacing(5);
    row3->addWidget(Label4);
    row3->addWidget(ComboBoxOvrDo);
    filters->addWidget(Layout3);

    auto *searchRow = new QWidget(content);
    auto *searchLayout = new QHBoxLayout(searchRow);
    searchLayout->setContentsMargins(5, 5, 5, 10);
    ButtonSearch = toolButton(nullptr, "ButtonSearch", QStringLiteral("⌕"), QStringLiteral("Lupa"),
                              "searcheditbutton");
    ButtonSearch->setFixedSize(22, 26);
    auto *faded = new QGraphicsOpacityEffect(ButtonSearch);
    faded->setOpacity(0.7);
    ButtonSearch->setGraphicsEffect(faded);
    ButtonClearEditSearch = toolButton(nullptr, "ButtonClearEditSearch", QStringLiteral("✕"),
                                       QStringLiteral("Wyczyść wyszukiwanie"), "cleareditbutton");
    ButtonClearEditSearch->setFixedSize(22, 27);
    for (QToolButton *b : {ButtonSearch, ButtonClearEditSearch}) {
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setIconSize(QSize(16, 16));
    }
    EditSearch = named(new SearchBox(searchRow, ButtonSearch, ButtonClearEditSearch), "EditSearch",
                       QStringLiteral("Szukaj"));
    EditSearch->setFixedHeight(30);
    EditSearch->setTextMargins(24, 0, 24, 0);
    searchLayout->addWidget(EditSearch);
    filters->addWidget(searchRow);
    filters->addStretch(1);
    return content;
}

void TFOvrikaMain::buildMiniBar()
{
    LabelInfoMini = named(new ClickableLabel(LayoutMini), "LabelInfoMini");
    LabelInfoMini->setAlignment(Qt::AlignCenter);
    LabelInfoMini->setFont(boldFont(LabelInfo));
    LabelInfoMini->setAttribute(Qt::WA_TransparentForMouseEvents);
    LabelInfoMini->setVisible(false);
    LayoutMini->setContent(LabelInfoMini, kMiniHeight);
    ImageUpdate = statusImage(LayoutMini, "ImageUpdate", QStringLiteral("Odświeżanie"),
                              QStringLiteral(":/icons/update.svg"));
    ImageSettings = statusImage(LayoutMini, "ImageSettings", QStringLiteral("Filtry"),
                                QStringLiteral(":/icons/settings.svg"));
    ImageSettings->setVisible(false);
    PieProgress =
        named(new PieShape(LayoutMini), "PieProgress", QStringLiteral("Postęp wczytywania"));
    PieProgress->setFixedSize(41, 40);
    PieProgress->setRotationAngle(-90.0f);
    PieProgress->setStartAngle(0.0f);
    PieProgress->setEndAngle(0.01f);
    // The bar's label takes the clicks of the whole bar; its images let them through.
    for (QLabel *image : {ImageUpdate, ImageSettings})
        image->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The update and settings images share the left end (one shows at a time), the progress
    // pie stands at the right end.
    auto *row = new QHBoxLayout(LayoutMini);
    row->setContentsMargins(0, 5, 5, 0);
    row->setSpacing(0);
    row->addWidget(ImageUpdate, 0, Qt::AlignTop);
    row->addWidget(ImageSettings, 0, Qt::AlignTop);
    row->addStretch(1);
    row->addWidget(PieProgress, 0, Qt::AlignTop);
}

// Tab reaches only what can be seen: the filters while the panel is expanded, the collapsed
// bar's label while it is collapsed. The focus leaves a part as it is hidden, so that arrow
// keys never change a filter nobody sees.
void TFOvrikaMain::setFiltersReachable(bool expanded)
{
    const char *kept = "ovrikaFocusPolicy";
    for (QWidget *w : LayoutFilters->findChildren<QWidget *>()) {
        const QVariant policy = w->property(kept);
        if (expanded && policy.isValid()) {
            w->setFocusPolicy(Qt::FocusPolicy(policy.toInt()));
            w->setProperty(kept, QVariant());
        } else if (!expanded && w->focusPolicy() != Qt::NoFocus) {
            w->setProperty(kept, int(w->focusPolicy()));
            w->setFocusPolicy(Qt::NoFocus);
        }
    }
    LabelInfoMini->setFocusPolicy(expanded ? Qt::NoFocus : Qt::TabFocus);
    QWidget *focus = focusWidget();
    if (!expanded && focus && LayoutFilters->isAncestorOf(focus))
        LabelInfoMini->setFocus(Qt::TabFocusReason);
    else if (expanded && focus == LabelInfoMini)
        LabelInfo->setFocus(Qt::TabFocusReason);
}

void TFOvrikaMain::buildResultList(QWidget *page)
{
    ListViewItems = named(new ResultListView(page), "ListViewItems", QStringLiteral("Wyniki"));
    ListViewItems->setFrameShape(QFrame::NoFrame);
    m_resultModel = new ResultListModel(FDMemTableCzasKonf, this);
    m_resultModel->setFavouriteTest(
        [this](QStringView key) { return findIgnoringCase(FFavourites, key) >= 0; });
    m_resultDelegate = new ResultItemDelegate(this);
    m_resultDelegate->setStyler([this](const QModelIndex &index, int listWidth) {
        return ListViewItemsUpdateObjects(index, listWidth);
    });
    ImageListFav[0] = renderSvg(QStringLiteral(":/icons/heart_fav.svg"), QSize(512, 512));
    ImageListFav[1] = renderSvg(QStringLiteral(":/icons/heart_not.svg"), QSize(512, 512));
    auto small = [](const QPixmap &heart) {
        return heart.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    };
    m_resultDelegate->setHearts(small(ImageListFav[0]), small(ImageListFav[1]));
    ListViewItems->setModel(m_resultModel);
    ListViewItems->setItemDelegate(m_resultDelegate);
    auto *touch = new ListTouchFilter(ListViewItems);
    connect(touch, &ListTouchFilter::doubleTapped, this, [this](QPointF viewportPos) {
        ListViewItemsGesture(ListViewItems->viewport()->mapTo(this, viewportPos));
    });
}

void TFOvrikaMain::buildDisciplinesPage()
{
    TabItemDyscypliny = named(new QWidget(TabControlMain), "TabItemDyscypliny");
    TabControlMain->addWidget(TabItemDyscypliny);
    auto *page = new QVBoxLayout(TabItemDyscypliny);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    Label3 = named(new ToolBarTitle(QStringLiteral("Dyscypliny")), "Label3");
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setProperty("look", QStringLiteral("toollabel"));
    ToolBar1 = named(new CoveredToolBar(TabItemDyscypliny, Label3), "ToolBar1");
    ToolBar1->setFixedHeight(44);
    auto *bar = new QHBoxLayout(ToolBar1);
    bar->setContentsMargins(5, 0, 0, 0);
    bar->setSpacing(0);
    PreviousTabActionOvrika =
        named(new QAction(QStringLiteral("Ovrika"), this), "PreviousTabActionOvrika");
    ButtonWroc = toolButton(ToolBar1, "ButtonWroc", PreviousTabActionOvrika->text(),
                            QStringLiteral("Wróć"), "backtoolbutton");
    ButtonWroc->setFixedSize(80, 44);
    // The back arrow with the previous page's name beside it, as in both style files.
    ButtonWroc->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ButtonWroc->setIconSize(QSize(18, 18));
    bar->addWidget(ButtonWroc);
    bar->addStretch(1);
    ButtonClearAll = toolButton(ToolBar1, "ButtonClearAll", QStringLiteral("Wyczyść"),
                                QStringLiteral("Odznacz wszystkie"), "trashtoolbutton");
    ButtonClearAll->setFixedSize(44, 44);
    ButtonClearAll->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ButtonClearAll->setIconSize(QSize(22, 22));
    bar->addWidget(ButtonClearAll);
    LabelAndOr = named(new QLabel(QStringLiteral("OR"), ToolBar1), "LabelAndOr");
    LabelAndOr->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bar->addWidget(LabelAndOr);
    bar->addSpacing(10);
    SwitchAndOr = named(new SwitchButton(ToolBar1), "SwitchAndOr",
                        QStringLiteral("Wszystkie dyscypliny naraz (AND)"));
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
    m_disciplinesDelegate->setStyler(
        [this](const QModelIndex &index) { return ListViewDyscyplinyUpdateObjects(index); });
    ListViewDyscypliny->setModel(m_disciplinesModel);
    ListViewDyscypliny->setItemDelegate(m_disciplinesDelegate);
    page->addWidget(ListViewDyscypliny, 1);
}

// The callout lies over both pages, outside every layout: a copy places it on the copied row.
void TFOvrikaMain::buildCallout()
{
    CalloutPanelInfo = named(new CalloutPanel(this), "CalloutPanelInfo");
    CalloutPanelInfo->setStyleLookup(QStringLiteral("CalloutPanel1Style1"));
    CalloutPanelInfo->setGeometry(240, 376, 353, 89);
    auto *calloutLayout = new QVBoxLayout(CalloutPanelInfo);
    calloutLayout->setContentsMargins(5, 5, 5, 5 + CalloutPanel::kPointerLength);
    LabelCallout = named(new QLabel(CalloutPanelInfo), "LabelCallout");
    LabelCallout->setFont(boldFont(LabelCallout));
    LabelCallout->setWordWrap(true);
    LabelCallout->setAlignment(Qt::AlignCenter);
    calloutLayout->addWidget(LabelCallout);
    CalloutPanelInfo->setOpacity(0.0);
}

void TFOvrikaMain::buildTimers()
{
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
}

void TFOvrikaMain::connectResultsPage()
{
    connect(ButtonRefresh, &QToolButton::clicked, this, &TFOvrikaMain::ButtonRefreshClick);
    connect(ButtonInfo, &QToolButton::clicked, this, &TFOvrikaMain::ButtonInfoClick);
    connect(ButtonSave, &QToolButton::clicked, this, &TFOvrikaMain::ButtonSaveClick);
    NextTabActionDyscypliny =
        named(new QAction(QStringLiteral("Dyscypliny"), this), "NextTabActionDyscypliny");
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
    connect(ButtonClearEditSearch, &QToolButton::clicked, this,
            &TFOvrikaMain::ButtonClearEditSearchClick);
    connect(LabelInfo, &ClickableLabel::clicked, this, &TFOvrikaMain::LabelInfoClick);
    connect(LayoutMini, &PanelWidget::clicked, this, &TFOvrikaMain::LayoutMiniClick);
    // The collapsed bar's label is the bar for the keyboard, and acts only when the bar would.
    connect(LabelInfoMini, &ClickableLabel::clicked, this, [this] {
        if (LayoutMini->hitTest()) LayoutMiniClick();
    });
    connect(ListViewItems, &ResultListView::rowClicked, this,
            &TFOvrikaMain::ListViewItemsItemClickEx);
    connect(ListViewItems, &ResultListView::doubleClickedList, this,
            &TFOvrikaMain::ListViewItemsDblClick);
    connect(ListViewItems, &ResultListView::copyRequested, this, &TFOvrikaMain::CopyItem);
    connect(ListViewItems, &ResultListView::favouriteRequested, this, &TFOvrikaMain::ToggleFavItem);
    connect(ListViewItems->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &TFOvrikaMain::ListViewItemsScrollViewChange);
}

void TFOvrikaMain::connectDisciplinesPage()
{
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

// Called whenever a book comes into force: the book sets the buttons' text colours, and the
// icons follow them.
void TFOvrikaMain::applyToolIcons()
{
    const std::pair<QToolButton *, const char *> icons[] = {
        {ButtonRefresh, "refresh"},      {ButtonInfo, "info"}, {ButtonMenu, "menu"},
        {ButtonClearAll, "trash"},       {ButtonWroc, "back"}, {ButtonSearch, "search"},
        {ButtonClearEditSearch, "clear"}};
    for (const auto &[button, shape] : icons) {
        button->ensurePolished();
        const QColor colour = button->palette().color(QPalette::ButtonText);
        const QString resource =
            QStringLiteral(":/icons/concrete/%1.svg").arg(QLatin1StringView(shape));
        button->setIcon(tintedIcon(resource, colour, devicePixelRatioF()));
    }
}

} // namespace ovrika
