// SPDX-License-Identifier: MIT
#include "returnpresses.h"

#include <QKeyEvent>
#include <QToolButton>

namespace ovrika {

// Turns Return without modifiers on an enabled tool button into a click; other events go on to
// QObject's filter.
bool ReturnPresses::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        auto *button = qobject_cast<QToolButton *>(watched);
        if (button && button->isEnabled() && key->modifiers() == Qt::NoModifier &&
            (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            // Repeats are swallowed without a click, so a held key clicks once.
            if (!key->isAutoRepeat()) button->click();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ovrika
