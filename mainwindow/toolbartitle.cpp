// SPDX-License-Identifier: MIT
#include "toolbartitle.h"

#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace ovrika {

namespace {
const QString kPartSeparator = QStringLiteral(" · ");
}

ToolBarTitle::ToolBarTitle(const QString &text, QWidget *parent) : QLabel(parent)
{
    // The bar's buttons give it its minimum width, not the title.
    setMinimumWidth(0);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setTitle(text);
}

void ToolBarTitle::setTitle(const QString &text)
{
    setText(text);
    setToolTip(text);
    setAccessibleName(text);
}

// The whole text, centred on the bar or else in the room between the buttons; then the same
// for the text without its leading part; then that part cut short in the room.
ToolBarTitle::Layout ToolBarTitle::layoutText() const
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
    const QRect room(left, all.top(), std::max(0, right - left), all.height());
    const QFontMetrics fm = fontMetrics();
    const QString whole = text();
    const qsizetype cut = whole.indexOf(kPartSeparator);
    const QString rest = cut < 0 ? whole : whole.mid(cut + kPartSeparator.size());
    for (const QString &candidate : {whole, rest}) {
        const int width = fm.horizontalAdvance(candidate);
        if (centred.width() > 0 && width <= centred.width()) return {centred, candidate};
        if (width <= room.width()) return {room, candidate};
    }
    return {room, fm.elidedText(rest, Qt::ElideRight, room.width())};
}

QRect ToolBarTitle::textArea() const
{
    return layoutText().area;
}

QString ToolBarTitle::shownText() const
{
    return layoutText().shown;
}

void ToolBarTitle::paintEvent(QPaintEvent *)
{
    // As QLabel paints plain text, with the frame (and a style sheet's background and border)
    // across the whole bar and the text in its own room.
    QPainter p(this);
    drawFrame(&p);
    const Layout layout = layoutText();
    style()->drawItemText(&p, layout.area, int(alignment()), palette(), isEnabled(), layout.shown,
                          foregroundRole());
}

} // namespace ovrika
