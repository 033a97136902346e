// SPDX-License-Identifier: MIT
#include "animator.h"

#include <QPauseAnimation>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>

#include <cmath>

namespace ovrika {

// Eases and runs property animations, with m_entries recording each one started. start() normally
// calls finish() first, so the new animation sets out from the old one's end value. An animation
// deletes itself once stopped, which clears the QPointer in its entry; such stale entries stay
// until the next finish() sweeps them out, and isRunning() skips them.
double exponentialEaseInValue(double progress)
{
    // The formula alone would give 2^-10, about 0.001, at zero progress.
    if (progress <= 0.0) return 0.0;
    return std::pow(2.0, 10.0 * (progress - 1.0));
}

QEasingCurve exponentialEaseIn()
{
    QEasingCurve curve;
    curve.setCustomType([](qreal p) { return qreal(exponentialEaseInValue(p)); });
    return curve;
}

void PropertyAnimator::start(QObject *target, const QByteArray &property, const QVariant &end,
                             int durationMs, int delayMs, bool endRunning)
{
    if (endRunning) finish(target, property);
    // Owned by the animator, so that none outlives the window and its controls.
    auto *move = new QPropertyAnimation(target, property, this);
    move->setEndValue(end);
    move->setDuration(durationMs);
    move->setEasingCurve(exponentialEaseIn());
    QAbstractAnimation *animation = move;
    if (delayMs > 0) {
        auto *group = new QSequentialAnimationGroup(this);
        group->addPause(delayMs);
        group->addAnimation(move);
        // The group now owns the move, so the group is what must be recorded and stopped.
        animation = group;
    }
    m_entries.push_back({target, property, end, animation});
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void PropertyAnimator::finish(QObject *target, const QByteArray &property)
{
    // Latest started first, so the value left is that of the oldest one still attached.
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (it->target != target || it->property != property || !it->animation) continue;
        QPointer<QAbstractAnimation> animation = it->animation;
        // Cleared by hand because Qt defers the deletion to the event loop; until then the entry
        // would still pass for running.
        it->animation = nullptr;
        animation->stop(); // deletes it
        // Stopping leaves the property at its intermediate value, so the end value is written
        // here.
        if (target) target->setProperty(property.constData(), it->end);
    }
    std::erase_if(m_entries, [](const Entry &e) { return !e.animation || !e.target; });
}

bool PropertyAnimator::isRunning(QObject *target, const QByteArray &property) const
{
    for (const Entry &e : m_entries) {
        if (e.target == target && e.property == property && e.animation) return true;
    }
    return false;
}

} // namespace ovrika
