// SPDX-License-Identifier: MIT
#include "calloutpanel.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>

namespace ovrika {

// Draws a rounded body and its pointer as one outlined shape, faded through a graphics effect that
// setOpacity() keeps in step with m_opacity. The colour and radius setters only store a value and
// request a repaint, which paintEvent() then uses.
CalloutPanel::CalloutPanel(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_effect = new QGraphicsOpacityEffect(this);
    m_effect->setOpacity(0.0);
    setGraphicsEffect(m_effect);
}

void CalloutPanel::setOpacity(qreal opacity)
{
    m_opacity = opacity;
    m_effect->setOpacity(opacity);
    // At zero the panel is hidden outright, not just drawn transparent.
    setVisible(opacity > 0.0);
}

void CalloutPanel::setFillColor(const QColor &c)
{
    m_fill = c;
    update();
}

void CalloutPanel::setOutlineColor(const QColor &c)
{
    m_outline = c;
    update();
}

void CalloutPanel::setCornerRadius(qreal r)
{
    m_radius = r;
    update();
}

void CalloutPanel::resetLook()
{
    m_fill = palette().color(QPalette::ToolTipBase);
    m_outline = palette().color(QPalette::Mid);
    m_radius = 6.0;
    update();
}

void CalloutPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the 1-pixel outline inside the widget: at 100 by 60 the body ends
    // at y 47.5 and the pointer's tip at 59.5.
    const QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5 - kPointerLength);
    QPainterPath path;
    path.addRoundedRect(body, m_radius, m_radius);
    QPainterPath pointer;
    const qreal x = body.left() + kPointerOffset;
    pointer.moveTo(x, body.bottom() - 1);
    pointer.lineTo(x + kPointerWidth, body.bottom() - 1);
    pointer.lineTo(x + kPointerWidth / 2.0, body.bottom() + kPointerLength);
    pointer.closeSubpath();
    // Uniting the overlapping shapes removes the body's edge across the pointer's base.
    path = path.united(pointer);
    p.setPen(QPen(m_outline, 1));
    p.setBrush(m_fill);
    p.drawPath(path);
}

} // namespace ovrika
