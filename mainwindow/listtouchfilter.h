// SPDX-License-Identifier: MIT
#pragma once

#include "mainwindow/doubletaprecognizer.h"

#include <QObject>
#include <QPointF>

class QAbstractScrollArea;

namespace ovrika {

// Touch on a list's viewport: a finger dragged scrolls the list, and two taps where the finger
// stayed put report a double tap. Every touch event is taken, so that Qt makes no mouse events
// of it: a double tap must not also arrive as a mouse double click and act twice.
class ListTouchFilter : public QObject
{
    Q_OBJECT
public:
    // Watches the list's viewport from now on.
    explicit ListTouchFilter(QAbstractScrollArea *list);

signals:
    // A double tap at a point of the viewport.
    void doubleTapped(QPointF viewportPos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAbstractScrollArea *m_list;
    // Compared with before the list is looked at: the viewport has events while the list is
    // being destroyed.
    QObject *m_viewport;
    DoubleTapRecognizer m_doubleTap;
    QPointF m_start;
    int m_scrollStart = 0;
    bool m_moved = false;
};

} // namespace ovrika
