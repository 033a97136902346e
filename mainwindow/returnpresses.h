// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

namespace ovrika {

// Installed on a tool button: a focused tool button is pressed by Return as well as by Space, as
// push buttons are.
class ReturnPresses : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace ovrika
