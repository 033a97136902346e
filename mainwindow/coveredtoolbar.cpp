// SPDX-License-Identifier: MIT
#include "coveredtoolbar.h"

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
