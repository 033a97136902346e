// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QWidget>

#include <type_traits>

namespace ovrika {

// Gives a control of the window its object name, the name of its field. Screen readers and UI
// automation find every control by it; accessibleName is what a screen reader announces.
template <typename W>
W *named(W *widget, const char *objectName, const QString &accessibleName = {})
{
    widget->setObjectName(QString::fromLatin1(objectName));
    if constexpr (std::is_base_of_v<QWidget, W>) {
        widget->setAccessibleDescription(QString::fromLatin1(objectName));
        if (!accessibleName.isEmpty()) widget->setAccessibleName(accessibleName);
    }
    return widget;
}

} // namespace ovrika
