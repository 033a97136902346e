// SPDX-License-Identifier: MIT
#include "windowplacement.h"

namespace ovrika {

QRect fittedGeometry(const QRect &available, QSize size, QSize minimum, const QMargins &frame)
{
    const QSize room = available.size().shrunkBy(frame);
    const QSize client = size.boundedTo(room).expandedTo(minimum);
    QRect outer(QPoint(0, 0), client.grownBy(frame));
    outer.moveCenter(available.center());
    // Right and bottom first, then left and top: a frame larger than the area keeps its
    // top-left corner inside.
    if (outer.right() > available.right()) outer.moveRight(available.right());
    if (outer.bottom() > available.bottom()) outer.moveBottom(available.bottom());
    if (outer.left() < available.left()) outer.moveLeft(available.left());
    if (outer.top() < available.top()) outer.moveTop(available.top());
    return outer.marginsRemoved(frame);
}

} // namespace ovrika
