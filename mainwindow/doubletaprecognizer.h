// SPDX-License-Identifier: MIT
#pragma once

#include <QPointF>
#include <QtGlobal>

namespace ovrika {

// Recognises a double tap from single taps: the second within the double-click interval and
// near the first. A recognised pair is consumed, so a third tap starts afresh.
class DoubleTapRecognizer
{
public:
    static constexpr qreal kSlop = 16.0;     // a finger that moved further was dragging
    static constexpr qreal kDistance = 40.0; // the two taps of a double tap are this close

    explicit DoubleTapRecognizer(int intervalMs = 400) : m_interval(intervalMs) {}

    // Reports a tap; true when it completes a double tap.
    bool tap(QPointF position, quint64 timestampMs)
    {
        const bool paired = m_hasFirst && timestampMs - m_firstTime <= quint64(m_interval) &&
                            qAbs(position.x() - m_first.x()) <= kDistance &&
                            qAbs(position.y() - m_first.y()) <= kDistance;
        if (paired) {
            m_hasFirst = false;
            return true;
        }
        m_hasFirst = true;
        m_first = position;
        m_firstTime = timestampMs;
        return false;
    }

private:
    int m_interval;
    bool m_hasFirst = false;
    QPointF m_first;
    quint64 m_firstTime = 0;
};

} // namespace ovrika
