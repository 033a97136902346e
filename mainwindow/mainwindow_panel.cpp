// SPDX-License-Identifier: MIT
// The filter panel's two states: expanded with its filters, or collapsed to the bar that shows
// the status text; and which of its controls the keyboard reaches in each.
#include "mainwindow.h"

#include "mainwindow/animator.h"
#include "mainwindow/clickablelabel.h"
#include "mainwindow/panelwidget.h"

namespace ovrika {

// The window opens with the filters collapsed to the bar that shows the load's progress.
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

} // namespace ovrika
