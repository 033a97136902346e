// SPDX-License-Identifier: MIT
#pragma once

#include <QStyledItemDelegate>

#include <functional>

namespace ovrika {

// Paints a discipline row: its name, its code below in a smaller line, and a check mark at the
// right end while the model says the row is checked. The text colours and sizes come from the
// row styling the window provides; the mark and the separator from the list's palette.
class DisciplineItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    struct RowStyle
    {
        QColor textColor = Qt::black;
        QColor detailColor = QColor(0xFF808080u);
        int textSize = 15;
        int detailSize = 15;
    };
    using Styler = std::function<RowStyle(const QModelIndex &)>;

    static constexpr int kRowHeight = 48;

    using QStyledItemDelegate::QStyledItemDelegate;
    void setStyler(Styler styler) { m_styler = std::move(styler); }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    Styler m_styler;
};

} // namespace ovrika
