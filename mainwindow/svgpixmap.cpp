// SPDX-License-Identifier: MIT
#include "svgpixmap.h"

#include <QPainter>
#include <QSvgRenderer>

namespace ovrika {

QPixmap renderSvg(const QString &resource, QSize size, qreal ratio)
{
    QSvgRenderer renderer(resource);
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
    return pixmap;
}

QIcon tintedIcon(const QString &resource, const QColor &colour, qreal ratio)
{
    // Larger than any size a book gives the icons; Qt scales it down smoothly.
    const QSize size(48, 48);
    QPixmap pixmap = renderSvg(resource, size, ratio);
    QPainter p(&pixmap);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(QRect(QPoint(0, 0), size), colour);
    p.end();
    return QIcon(pixmap);
}

} // namespace ovrika
