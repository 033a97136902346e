// SPDX-License-Identifier: MIT
#include "listtouchfilter.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTouchEvent>

namespace ovrika {

// The list becomes the parent, so it deletes this filter along with itself.
ListTouchFilter::ListTouchFilter(QAbstractScrollArea *list)
    : QObject(list), m_list(list), m_viewport(list->viewport())
{
    // Without this attribute Qt sends the viewport no touch events, and the filter would have
    // nothing to handle.
    list->viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    list->viewport()->installEventFilter(this);
}

bool ListTouchFilter::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched != m_viewport || (type != QEvent::TouchBegin && type != QEvent::TouchUpdate &&
                                  type != QEvent::TouchEnd && type != QEvent::TouchCancel))
        return QObject::eventFilter(watched, event);
    auto *touch = static_cast<QTouchEvent *>(event);
    if (touch->points().size() != 1) return false;
    const QEventPoint &point = touch->points().first();
    QScrollBar *bar = m_list->verticalScrollBar();
    switch (type) {
    case QEvent::TouchBegin:
        m_start = point.position();
        m_scrollStart = bar->value();
        m_moved = false;
        break;
    case QEvent::TouchUpdate: {
        // Dragging scrolls; taps are recognised only when the finger stayed put.
        const QPointF delta = point.position() - m_start;
        // Once past the slop the touch stays a drag, even if the finger comes back to its start.
        if (qAbs(delta.y()) > DoubleTapRecognizer::kSlop || m_moved) {
            m_moved = true;
            // Counted from the value at touch begin, so rounding does not add up: from 300, a
            // finger 40 up gives 340. The bar clamps values outside its range.
            bar->setValue(m_scrollStart - qRound(delta.y()));
        }
        break;
    }
    case QEvent::TouchEnd:
        // A drag's end never reaches the recognizer.
        if (!m_moved && m_doubleTap.tap(point.position(), touch->timestamp()))
            emit doubleTapped(point.position());
        break;
    default:
        break;
    }
    event->accept();
    return true;
}

} // namespace ovrika
