// SPDX-License-Identifier: MIT
#include "coveredtoolbar.h"

#include <QEvent>
#include <QLabel>

namespace ovrika {

CoveredToolBar::CoveredToolBar(QWidget *parent, QLabel *label) : QWidget(parent), m_label(label)
{
    label->setParent(this);
}

void CoveredToolBar::resizeEvent(QResizeEvent *)
{
    m_label->setGeometry(rect());
    m_label->lower();
}

} // namespace ovrika

namespace ovrika {

bool CoveredToolBar::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // A button shown, hidden or resized changes the room that the title has.
    if (event->type() == QEvent::LayoutRequest) m_label->update();
    return handled;
}

} // namespace ovrika
