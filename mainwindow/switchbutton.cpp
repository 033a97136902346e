// SPDX-License-Identifier: MIT
#include "switchbutton.h"

#include <QPainter>

namespace ovrika {

// Draws a two-state switch from the checked state, focus and palette, leaving clicks and keys to
// QAbstractButton.
SwitchButton::SwitchButton(QWidget *parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
}

void SwitchButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(2, height() * 0.2, -2, -height() * 0.2);
    const qreal radius = track.height() / 2;
    const QPalette &pal = palette();
    p.setPen(Qt::NoPen);
    p.setBrush(isChecked() ? pal.color(QPalette::Highlight) : pal.color(QPalette::Mid));
    p.drawRoundedRect(track, radius, radius);
    // The thumb is 4 pixels taller than the track and overhangs it by 2. At 55 by 35 the track is
    // 21 high and the thumb 25 wide, at x = 0 when off and 30 when on.
    const qreal d = track.height() + 4;
    const qreal x = isChecked() ? track.right() - d + 2 : track.left() - 2;
    p.setBrush(pal.color(QPalette::Button).lighter(130));
    p.setPen(QPen(pal.color(QPalette::Dark), 1));
    p.drawEllipse(QRectF(x, track.center().y() - d / 2, d, d));
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(pal.color(QPalette::Highlight), 1, Qt::DotLine));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
}

} // namespace ovrika
