// SPDX-License-Identifier: MIT
#include "pieshape.h"

#include <QPainter>

namespace ovrika {

namespace {
// Crimson at 0.7: the waiting colour of the count, a little lighter.
const QColor kFill(0xDC, 0x14, 0x3C);
constexpr qreal kOpacity = 0.7;
} // namespace

PieShape::PieShape(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PieShape::setStartAngle(float degrees)
{
    m_start = degrees;
    update();
}

void PieShape::setEndAngle(float degrees)
{
    m_end = degrees;
    update();
}

void PieShape::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(kOpacity);
    p.setPen(Qt::NoPen);
    p.setBrush(kFill);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    const float sweep = m_end - m_start;
    if (sweep >= 360.0f) {
        p.drawEllipse(r);
        return;
    }
    // Qt counts angles anticlockwise from three o'clock in 1/16 degree; the pie grows clockwise
    // from its rotation (-90: from the top).
    const int start = qRound(-(m_rotation + m_start) * 16.0);
    const int span = qRound(-sweep * 16.0);
    p.drawPie(r, start, span);
}

} // namespace ovrika
