// SPDX-License-Identifier: MIT
#pragma once

#include <QPixmap>
#include <QStyledItemDelegate>

#include <functional>

namespace ovrika {

// Paints a result row from its four drawables and tells where each one lies. The texts and the
// favourite state come from the model; the colour, fonts and title width from the row styling
// the window provides.
class ResultItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    enum Drawable { TextPoints, TextTitle, TextDetails, ImageFav };
    struct RowStyle
    {
        QColor textColor = Qt::black;
        int pointsSize = 20;
        int titleSize = 13;
        int detailsSize = 13;
        int titleWidth = 0;
    };
    using Styler = std::function<RowStyle(const QModelIndex &, int listWidth)>;

    static constexpr int kRowHeight = 60;

    explicit ResultItemDelegate(QObject *parent = nullptr);
    void setStyler(Styler styler) { m_styler = std::move(styler); }
    void setHearts(const QPixmap &favourite, const QPixmap &notFavourite);

    // The drawable's rectangle for a row whose rectangle (in list coordinates) is rowRect.
    QRect drawableRect(Drawable drawable, const QRect &rowRect, int listWidth) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    Styler m_styler;
    QPixmap m_heartFav;
    QPixmap m_heartNot;
};

} // namespace ovrika
