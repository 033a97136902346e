// SPDX-License-Identifier: MIT
#include "raisehook.h"

#include <QEvent>

namespace ovrika {

RaiseHook::RaiseHook(QObject *parent, std::function<void()> raised)
    : QObject(parent), m_raised(std::move(raised))
{
}

bool RaiseHook::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::ZOrderChange) m_raised();
    // False lets the event go on to the widget; the hook only observes the change in stacking
    // order.
    return false;
}

} // namespace ovrika
