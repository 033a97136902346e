// SPDX-License-Identifier: MIT
#include "resultitemdelegate.h"

#include "mainwindow/currentrowmarker.h"
#include "mainwindow/resultlistmodel.h"

#include <QPainter>
#include <QPolygonF>
#include <QTextLayout>

namespace ovrika {

namespace {

// Wraps text at word boundaries into rect and cuts it at the last whole word that fits.
void drawWrapped(QPainter *p, const QRect &rect, const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignLeading | Qt::AlignTop);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    QList<QTextLine> lines;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(rect.width());
        if (y + line.height() > rect.height() && !lines.isEmpty()) break;
        line.setPosition(QPointF(0, y));
        y += line.height();
        lines.append(line);
    }
    layout.endLayout();
    for (const QTextLine &line : lines)
        line.draw(p, rect.topLeft());
}

} // namespace

ResultItemDelegate::ResultItemDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

void ResultItemDelegate::setHearts(const QPixmap &favourite, const QPixmap &notFavourite)
{
    m_heartFav = favourite;
    m_heartNot = notFavourite;
}

QRect ResultItemDelegate::drawableRect(Drawable d, const QRect &row, int listWidth) const
{
    switch (d) {
    case TextPoints:
        return {row.left(), row.top(), 39, kRowHeight};
    case TextTitle:
        return {row.left() + 48, row.top(), qMax(0, listWidth - 100), 41};
    case TextDetails:
        return {row.left() + 48, row.top() + 40, qMax(0, listWidth - 100), 20};
    case ImageFav:
        return {row.left() + row.width() - 40, row.top(), 40, kRowHeight};
    }
    return {};
}

void ResultItemDelegate::paint(QPainter *p, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    const int listWidth = option.widget ? option.widget->width() : option.rect.width();
    p->save();
    p->setPen(m_textColor);

    QFont points = option.font;
    points.setBold(true);
    points.setPixelSize(kPointsSize);
    const QRect pointsRect = drawableRect(TextPoints, option.rect, listWidth);
    const QString pointsText = index.data(ResultListModel::PointsRole).toString();
    // Three digits in a wide bold face overrun the 39-pixel column; shrink rather than cut.
    while (points.pixelSize() > 10 &&
           QFontMetrics(points).horizontalAdvance(pointsText) > pointsRect.width())
        points.setPixelSize(points.pixelSize() - 1);
    p->setFont(points);
    p->drawText(pointsRect, Qt::AlignRight | Qt::AlignVCenter, pointsText);
    // A change since the compared edition: a small mark under the points, which keep their
    // place and size; the tooltip and the screen reader's text say what changed.
    const QString mark = index.data(ResultListModel::ChangeRole).toString();
    if (mark == u"↑" || mark == u"↓") {
        // Drawn, not typeset: an arrow glyph at this size is a few pixels of ink, easy to miss,
        // and some fonts lack it. A solid triangle under the points' last digit reads at once.
        const qreal right = pointsRect.right() - 1;
        const qreal top = pointsRect.bottom() - 15;
        const qreal w = 12;
        const qreal h = 10;
        const QPolygonF triangle =
            mark == u"↑" ? QPolygonF{{right - w / 2, top}, {right, top + h}, {right - w, top + h}}
                         : QPolygonF{{right - w, top}, {right, top}, {right - w / 2, top + h}};
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        p->setBrush(m_textColor);
        p->drawPolygon(triangle);
        p->setRenderHint(QPainter::Antialiasing, false);
        p->setPen(m_textColor);
    } else if (!mark.isEmpty()) {
        QFont small = option.font;
        small.setBold(true);
        small.setPixelSize(11);
        p->setFont(small);
        p->drawText(QRect(pointsRect.left(), pointsRect.bottom() - 16, pointsRect.width(), 14),
                    Qt::AlignRight | Qt::AlignVCenter, mark);
    }

    QFont title = option.font;
    title.setBold(true);
    title.setPixelSize(kTitleSize);
    drawWrapped(p, drawableRect(TextTitle, option.rect, listWidth),
                index.data(ResultListModel::TitleRole).toString(), title);

    QFont details = option.font;
    details.setPixelSize(kDetailsSize);
    p->setFont(details);
    p->drawText(drawableRect(TextDetails, option.rect, listWidth),
                Qt::AlignLeading | Qt::AlignVCenter,
                index.data(ResultListModel::DetailsRole).toString());

    const bool favourite = index.data(ResultListModel::FavouriteRole).toBool();
    const QPixmap &heart = favourite ? m_heartFav : m_heartNot;
    if (!heart.isNull()) {
        const QRect fav = drawableRect(ImageFav, option.rect, listWidth);
        const int side = qMin(fav.width(), fav.height()) - 8;
        const QRect target(fav.center().x() - side / 2 + 1, fav.center().y() - side / 2 + 1, side,
                           side);
        p->setRenderHint(QPainter::SmoothPixmapTransform);
        p->drawPixmap(target, heart);
    }
    p->restore();
    drawCurrentRowMarker(p, option);
}

QSize ResultItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return {option.rect.width(), kRowHeight};
}

} // namespace ovrika
