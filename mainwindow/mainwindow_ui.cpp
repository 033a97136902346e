// SPDX-License-Identifier: MIT
// Construction of the window: its controls, their names, first looks and connections. What the
// controls do is in mainwindow.cpp and the files beside it.

#include "mainwindow.h"

#include "mainwindow/animator.h"
#include "mainwindow/calloutpanel.h"
#include "mainwindow/clickablelabel.h"
#include "mainwindow/controlfactory.h"
#include "mainwindow/coveredtoolbar.h"
#include "mainwindow/disciplineslistview.h"
#include "mainwindow/disciplinesmodel.h"
#include "mainwindow/filterpanel.h"
#include "mainwindow/listtouchfilter.h"
#include "mainwindow/namedcontrol.h"
#include "mainwindow/panelwidget.h"
#include "mainwindow/pieshape.h"
#include "mainwindow/resultlistmodel.h"
#include "mainwindow/resultlistview.h"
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

// Builds the window's controls as two sliding pages with the callout above them, then has them
// wired up. buildUi adds the results page first and the disciplines page second, so they get the
// indexes 0 and 1 that the slide actions use. Timers and connections come last, because they reach
// into objects the page builders create, such as m_filters and PreviousTabActionOvrika. m_animator
// has to exist before this runs, as the filter panel is given it, and a style book can be applied
// only afterwards, since setStyleBook touches the callout and the tool buttons.
void TFOvrikaMain::buildUi()
{
    auto *root = new QVBoxLayout(this);
    // ListViewItemsGesture passes a tap's window x to isOnHeart without converting it to the
    // list's own x, so a left margin here or in the results page would shift the heart's tap zone
    // by its width.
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
    m_filters = new FilterPanel(TabItemListaWynik, m_animator);
    buildResultList(TabItemListaWynik);
    page->addWidget(ToolBarHeader);
    // Only the outer panel enters the layout. Collapsing animates its panelHeight down to
    // kMiniHeight, and the list below, with its stretch, takes up the height set free.
    page->addWidget(m_filters->LayoutFiltersOuter);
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
        // ButtonSave is left out: applyToolIcons gives it no icon, so without its caption it would
        // be blank.
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setIconSize(QSize(22, 22));
    }
    ButtonSave->setVisible(false);
    bar->addStretch(1);
    ButtonDyscypliny = toolButton(ToolBarHeader, "ButtonDyscypliny",
                                  QStringLiteral("(*) dyscypliny"), {}, "toolbutton");
    // The fixed width keeps a change of caption from moving the rest of the bar. With its two gaps
    // of 5 it takes 140, and the buttons on the left, ButtonSave hidden, take 3 * 44 = 132: the
    // header needs 272 pixels.
    ButtonDyscypliny->setFixedSize(130, 44);
    bar->addSpacing(5);
    bar->addWidget(ButtonDyscypliny);
    bar->addSpacing(5);
}

void TFOvrikaMain::buildResultList(QWidget *page)
{
    ListViewItems = named(new ResultListView(page), "ListViewItems", QStringLiteral("Wyniki"));
    // Without a frame the viewport starts at the list's own corner, so tap positions measured from
    // the viewport agree with rowAtWindowY, which subtracts the list's position.
    ListViewItems->setFrameShape(QFrame::NoFrame);
    m_resultModel = new ResultListModel(FDMemTableCzasKonf, m_viewSourceRows, this);
    m_resultDelegate = new ResultItemDelegate(this);
    ImageListFav[0] = renderSvg(QStringLiteral(":/icons/heart_fav.svg"), QSize(512, 512));
    ImageListFav[1] = renderSvg(QStringLiteral(":/icons/heart_not.svg"), QSize(512, 512));
    auto small = [](const QPixmap &heart) {
        return heart.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    };
    // The favourite heart comes first, as in ImageListFav. The delegate gets copies reduced from
    // 512 to 64 pixels, so painting a row does not start from the large picture.
    m_resultDelegate->setHearts(small(ImageListFav[0]), small(ImageListFav[1]));
    ListViewItems->setModel(m_resultModel);
    ListViewItems->setItemDelegate(m_resultDelegate);
    auto *touch = new ListTouchFilter(ListViewItems);
    connect(touch, &ListTouchFilter::doubleTapped, this, [this](QPointF viewportPos) {
        // The filter reports viewport coordinates but the handler expects the window's, as
        // rowAtWindowY takes the list's top off again: with the list at 200, a tap at 30 arrives
        // as 230 and is looked up as 30.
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
    // Made here and not with the connections because the back button below takes its text.
    // ButtonWrocClick triggers it to slide back.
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
    // showCallout replaces the position and the width but reads the height back, so 89 is the
    // value that lasts. In a window 400 wide it sets a width of 320 and an x of (400 - 320) / 2 =
    // 40.
    CalloutPanelInfo->setGeometry(240, 376, 353, 89);
    auto *calloutLayout = new QVBoxLayout(CalloutPanelInfo);
    // The pointer takes part of the panel's own height, so the bottom margin adds its length to
    // keep the text clear of it.
    calloutLayout->setContentsMargins(5, 5, 5, 5 + CalloutPanel::kPointerLength);
    LabelCallout = named(new QLabel(CalloutPanelInfo), "LabelCallout");
    LabelCallout->setFont(boldFont(LabelCallout));
    LabelCallout->setWordWrap(true);
    LabelCallout->setAlignment(Qt::AlignCenter);
    calloutLayout->addWidget(LabelCallout);
    // Opacity alone hides the callout: showCallout only animates this value, to 0.9 and back to 0,
    // and makes no call to show the widget.
    CalloutPanelInfo->setOpacity(0.0);
}

} // namespace ovrika
