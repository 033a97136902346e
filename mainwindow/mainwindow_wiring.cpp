// SPDX-License-Identifier: MIT
// The window's wiring: its timers and which handler each event of a control runs.
#include "mainwindow.h"

#include "mainwindow/clickablelabel.h"
#include "mainwindow/disciplineslistview.h"
#include "mainwindow/filterpanel.h"
#include "mainwindow/namedcontrol.h"
#include "mainwindow/panelwidget.h"
#include "mainwindow/resultlistview.h"
#include "mainwindow/searchbox.h"
#include "mainwindow/slidingpages.h"
#include "mainwindow/switchbutton.h"

#include <QComboBox>
#include <QScrollBar>
#include <QToolButton>

namespace ovrika {

// Creates the window's timers and joins the signals of its controls to the handlers that answer
// them. It needs the controls of both pages, so it runs after the page builders, and it sets the
// timers' waits without starting them. Page changes go through two actions, whose guards drop a
// request for the page already shown or one that comes during a slide.
void TFOvrikaMain::buildTimers()
{
    TimerStart = named(new QTimer(this), "TimerStart");
    TimerStart->setInterval(kStartWaitMs);
    TimerRefresh = named(new QTimer(this), "TimerRefresh");
    setRefreshWait(kRefreshWaitMs);
    // The typing pause and the tap lock-out are only ever started with these waits.
    TimerTyping = named(new QTimer(this), "TimerTyping");
    TimerTyping->setInterval(kTypingPauseMs);
    // A QTimer repeats by default, so TimerTapTimer has to stop this one at its first timeout;
    // left running it would stay active, and ListViewItemsGesture would swallow each further
    // double tap.
    TimerTap = named(new QTimer(this), "TimerTap");
    TimerTap->setInterval(kTapLockOutMs);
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
    // currentIndexChanged also fires when code changes the index, so a box filled after this
    // point, going from -1 to 0 with its first item, runs the handler too.
    for (QComboBox *box : {m_filters->ComboBoxTyp, m_filters->ComboBoxSort,
                           m_filters->ComboBoxOvrOd, m_filters->ComboBoxOvrDo})
        connect(box, &QComboBox::currentIndexChanged, this, &TFOvrikaMain::ComboBoxTypChange);
    connect(m_filters->EditSearch, &QLineEdit::textChanged, this,
            &TFOvrikaMain::EditSearchChangeTracking);
    connect(m_filters->ButtonClearEditSearch, &QToolButton::clicked, this,
            &TFOvrikaMain::ButtonClearEditSearchClick);
    connect(m_filters->LabelInfo, &ClickableLabel::clicked, this, &TFOvrikaMain::LabelInfoClick);
    connect(m_filters->LayoutMini, &PanelWidget::clicked, this, &TFOvrikaMain::LayoutMiniClick);
    // The collapsed bar's label is the bar for the keyboard, and acts only when the bar would.
    connect(m_filters->LabelInfoMini, &ClickableLabel::clicked, this, [this] {
        // The label's signal does not pass through the bar's hit test, which
        // collapseWithoutAnimation turns off and LabelInfoClick turns on, so it is checked here.
        if (m_filters->LayoutMini->hitTest()) LayoutMiniClick();
    });
    // This handler stores gidx and FToggleFav. The double click below brings no row of its own and
    // acts on them, so rowClicked has to arrive first.
    connect(ListViewItems, &ResultListView::rowClicked, this,
            &TFOvrikaMain::ListViewItemsItemClickEx);
    connect(ListViewItems, &ResultListView::doubleClickedList, this,
            &TFOvrikaMain::ListViewItemsDblClick);
    // This signal and the next carry the row themselves and bypass gidx; both handlers ignore a
    // row out of range.
    connect(ListViewItems, &ResultListView::copyRequested, this, &TFOvrikaMain::CopyItem);
    connect(ListViewItems, &ResultListView::favouriteRequested, this, &TFOvrikaMain::ToggleFavItem);
    connect(ListViewItems, &ResultListView::endReached, this,
            &TFOvrikaMain::ListViewItemsScrollViewChange);
}

void TFOvrikaMain::connectDisciplinesPage()
{
    // Unlike ButtonDyscypliny, this button is not joined straight to its action: ButtonWrocClick
    // first updates the caption and the refresh wait, then triggers the action and refreshes the
    // results. The action alone would only slide.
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

} // namespace ovrika
