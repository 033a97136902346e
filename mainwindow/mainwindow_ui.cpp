// SPDX-License-Identifier: MIT
// Construction of the window: its controls, their names, first looks and connections. What the
// controls do is in mainwindow.cpp and the files beside it.

#include "mainwindow.h"

#include "mainwindow/animator.h"
#include "mainwindow/calloutpanel.h"
#include "mainwindow/clickablelabel.h"
#include "mainwindow/coveredtoolbar.h"
#include "mainwindow/disciplineslistview.h"
#include "mainwindow/disciplinesmodel.h"
#include "mainwindow/listtouchfilter.h"
#include "mainwindow/namedcontrol.h"
#include "mainwindow/panelwidget.h"
#include "mainwindow/pieshape.h"
#include "mainwindow/raisehook.h"
#include "mainwindow/resultlistmodel.h"
#include "mainwindow/resultlistview.h"
#include "mainwindow/returnpresses.h"
#include "mainwindow/searchbox.h"
#include "mainwindow/slidingpages.h"
#include "mainwindow/svgpixmap.h"
#include "mainwindow/switchbutton.h"
#include "mainwindow/toolbartitle.h"

#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace ovrika {

namespace {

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

void TFOvrikaMain::buildResultList(QWidget *page)
{
    ListViewItems = named(new ResultListView(page), "ListViewItems", QStringLiteral("Wyniki"));
    ListViewItems->setFrameShape(QFrame::NoFrame);
    m_resultModel = new ResultListModel(FDMemTableCzasKonf, m_viewSourceRows, this);
    m_resultDelegate = new ResultItemDelegate(this);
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
    m_disciplinesDelegate = new DisciplineItemDelegate(this);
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

} // namespace ovrika
