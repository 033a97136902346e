// SPDX-License-Identifier: MIT
#include "panelwidget.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>

namespace ovrika {

PanelWidget::PanelWidget(QWidget *parent) : QWidget(parent)
{
    m_effect = new QGraphicsOpacityEffect(this);
    m_effect->setOpacity(1.0);
    m_effect->setEnabled(false); // an effect costs a pixmap per paint; only used below 1
    setGraphicsEffect(m_effect);
}

void PanelWidget::setOpacity(qreal opacity)
{
    m_opacity = opacity;
    m_effect->setOpacity(opacity);
    m_effect->setEnabled(opacity < 1.0);
}

void PanelWidget::setPanelHeight(qreal height)
{
    m_height = height;
    setFixedHeight(qMax(0, qRound(height)));
}

void PanelWidget::setHitTest(bool on)
{
    // Only the panel's own area lets clicks through; its controls keep taking theirs.
    // Qt's WA_TransparentForMouseEvents would hide the whole subtree from the pointer.
    m_hitTest = on;
}

void PanelWidget::setContent(QWidget *content, int height)
{
    m_content = content;
    m_contentHeight = height;
    content->setGeometry(0, 0, width(), height);
}

void PanelWidget::mousePressEvent(QMouseEvent *event)
{
    if (!m_hitTest) {
        event->ignore(); // on to whatever lies under the panel
        return;
    }
    QWidget::mousePressEvent(event);
}

void PanelWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_hitTest) {
        event->ignore();
        return;
    }
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void PanelWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_content) m_content->setGeometry(0, 0, width(), m_contentHeight);
}

} // namespace ovrika
