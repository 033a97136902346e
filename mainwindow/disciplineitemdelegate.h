// SPDX-License-Identifier: MIT
#pragma once

#include <QStyledItemDelegate>

namespace ovrika {

// Paints a discipline row: its name, its code below in a smaller line, and a check mark at the
// right end while the model says the row is checked. The name's colour follows the theme, which
// the window sets; the mark and the separator take the list's palette.
class DisciplineItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 48;
    static constexpr int kTextSize = 15;
    static constexpr int kDetailSize = 15;
    static constexpr QRgb kDetailColor = 0xFF808080u; // grey in every theme

    using QStyledItemDelegate::QStyledItemDelegate;
    // The name's colour: white in the dark theme, black otherwise.
    void setTextColor(const QColor &color) { m_textColor = color; }
    QColor textColor() const { return m_textColor; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QColor m_textColor = Qt::black;
};

} // namespace ovrika
