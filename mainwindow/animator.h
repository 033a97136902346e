// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QEasingCurve>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <vector>

class QAbstractAnimation;

namespace ovrika {

// Exponential ease-in exactly as start + (end - start) * 2^(10 * (t/d - 1)) for t > 0, and the
// start value at t = 0. Qt's InExpo subtracts a small offset so that it reaches the end, which
// changes every intermediate value.
QEasingCurve exponentialEaseIn();
double exponentialEaseInValue(double progress);

// Starts property animations so that a new one of the same property of the same object first
// ends the running ones: each jumps to its end value and is discarded.
class PropertyAnimator : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Animates target's property from its current value to end over durationMs, optionally
    // after delayMs; a delayed animation starts from the value the property has when the delay
    // ends. With endRunning false the running animations are left alone.
    void start(QObject *target, const QByteArray &property, const QVariant &end, int durationMs,
               int delayMs = 0, bool endRunning = true);
    // Ends every running animation of the property at its end value, latest started first.
    void finish(QObject *target, const QByteArray &property);
    bool isRunning(QObject *target, const QByteArray &property) const;

private:
    struct Entry
    {
        QPointer<QObject> target;
        QByteArray property;
        QVariant end;
        QPointer<QAbstractAnimation> animation;
    };
    std::vector<Entry> m_entries;
};

} // namespace ovrika
