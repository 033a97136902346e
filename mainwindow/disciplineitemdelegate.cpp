// SPDX-License-Identifier: MIT
#include "disciplineitemdelegate.h"

#include "mainwindow/currentrowmarker.h"
#include "mainwindow/disciplinesmodel.h"

#include <QPainter>

namespace ovrika {

// Draws the whole row itself and never calls the base paint(), so no selection background appears.
// The pen, font and render hint changed here are undone by restore(), and the focus frame comes
// after that, on top of the finished row.
void DisciplineItemDelegate::paint(QPainter *p, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    p->save();
    // Leaves 44 px free on the right for the check mark, whose centre stands 22 px from the edge.
    // A 48 px row gives a text area 44 px high, so each line gets 22 px; an odd height gives its
    // spare pixel to the code line.
    const QRect r = option.rect.adjusted(12, 2, -44, -2);
    QFont text = option.font;
    text.setPixelSize(kTextSize);
    QFont detail = option.font;
    detail.setPixelSize(kDetailSize);
    const int half = r.height() / 2;
    p->setFont(text);
    p->setPen(m_textColor);
    p->drawText(QRect(r.left(), r.top(), r.width(), half), Qt::AlignLeading | Qt::AlignVCenter,
                QFontMetrics(text).elidedText(index.data().toString(), Qt::ElideRight, r.width()));
    p->setFont(detail);
    p->setPen(QColor(kDetailColor));
    p->drawText(QRect(r.left(), r.top() + half, r.width(), r.height() - half),
                Qt::AlignLeading | Qt::AlignVCenter,
                index.data(DisciplinesModel::CodeRole).toString());
    if (index.data(DisciplinesModel::CheckedRole).toBool()) {
        // The check-mark accessory at the right end of the row.
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(QPen(option.palette.color(QPalette::Highlight), 3, Qt::SolidLine, Qt::RoundCap,
                       Qt::RoundJoin));
        const QPointF c(option.rect.right() - 22, option.rect.center().y());
        const QPointF pts[3] = {c + QPointF(-8, 0), c + QPointF(-2, 6), c + QPointF(9, -7)};
        p->drawPolyline(pts, 3);
    }
    p->setPen(option.palette.color(QPalette::Mid));
    p->drawLine(option.rect.bottomLeft() + QPoint(12, 0), option.rect.bottomRight());
    p->restore();
    drawCurrentRowMarker(p, option);
}

QSize DisciplineItemDelegate::sizeHint(const QStyleOptionViewItem &option,
                                       const QModelIndex &) const
{
    // The height ignores the font, as paint() sets its own pixel sizes.
    return {option.rect.width(), kRowHeight};
}

} // namespace ovrika
