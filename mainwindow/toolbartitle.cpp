// SPDX-License-Identifier: MIT
#include "toolbartitle.h"

#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace ovrika {

ToolBarTitle::ToolBarTitle(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    // The bar's buttons give it its minimum width, not the title.
    setMinimumWidth(0);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QRect ToolBarTitle::textArea() const
{
    const QRect all = contentsRect();
    int left = all.left();
    int right = all.right() + 1;
    if (const QWidget *bar = parentWidget()) {
        const QPoint offset = pos();
        for (const QWidget *w : bar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (w == this || !w->isVisibleTo(bar)) continue;
            const QRect g = w->geometry().translated(-offset);
            if (g.center().x() < all.center().x())
                left = std::max(left, g.right() + 1);
            else
                right = std::min(right, g.left());
        }
    }
    const int side = std::max(left - all.left(), all.right() + 1 - right);
    const QRect centred = all.adjusted(side, 0, -side, 0);
    if (centred.width() > 0 && fontMetrics().horizontalAdvance(text()) <= centred.width())
        return centred;
    return QRect(left, all.top(), std::max(0, right - left), all.height());
}

QString ToolBarTitle::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, textArea().width());
}

void ToolBarTitle::paintEvent(QPaintEvent *)
{
    // As QLabel paints plain text, with the frame (and a style sheet's background and border)
    // across the whole bar and the text in its own room.
    QPainter p(this);
    drawFrame(&p);
    style()->drawItemText(&p, textArea(), int(alignment()), palette(), isEnabled(), shownText(),
                          foregroundRole());
}

} // namespace ovrika
