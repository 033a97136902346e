// SPDX-License-Identifier: MIT
#pragma once

#include <QPixmap>
#include <QStyledItemDelegate>

namespace ovrika {

// Paints a result row from its four drawables and tells where each one lies. The texts and the
// favourite state come from the model, the text colour (the theme's) from the window.
class ResultItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    enum Drawable { TextPoints, TextTitle, TextDetails, ImageFav };
    static constexpr int kRowHeight = 60;
    static constexpr int kPointsSize = 20;
    static constexpr int kTitleSize = 13;
    static constexpr int kDetailsSize = 13;

    explicit ResultItemDelegate(QObject *parent = nullptr);
    // The texts' colour: white in the dark theme, black otherwise.
    void setTextColor(const QColor &color) { m_textColor = color; }
    QColor textColor() const { return m_textColor; }
    void setHearts(const QPixmap &favourite, const QPixmap &notFavourite);

    // The drawable's rectangle for a row whose rectangle (in list coordinates) is rowRect. The
    // title wraps within the list's width, short of the points and the heart.
    QRect drawableRect(Drawable drawable, const QRect &rowRect, int listWidth) const;
    // Whether a point x pixels from the row's left edge is on the heart. The zone is the
    // heart's column (ImageFav, 40 pixels) and 30 more to its left, so that a finger that
    // misses the small picture by a little still reaches it.
    static constexpr int kHeartZone = 70;
    static bool isOnHeart(qreal xInRow, int listWidth) { return xInRow > listWidth - kHeartZone; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QColor m_textColor = Qt::black;
    QPixmap m_heartFav;
    QPixmap m_heartNot;
};

} // namespace ovrika
