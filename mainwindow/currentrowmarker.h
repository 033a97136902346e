// SPDX-License-Identifier: MIT
#pragma once

#include <QPainter>
#include <QStyleOptionViewItem>

namespace ovrika {

// Neither list selects anything, so a keyboard user sees where the arrows have taken them
// only by this frame around the current row of the list that has the focus.
inline void drawCurrentRowMarker(QPainter *p, const QStyleOptionViewItem &option)
{
    if (!(option.state & QStyle::State_HasFocus)) return;
    p->save();
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setPen(QPen(option.palette.color(QPalette::Highlight), 2));
    p->setBrush(Qt::NoBrush);
    p->drawRect(option.rect.adjusted(1, 1, -1, -1));
    p->restore();
}

} // namespace ovrika
