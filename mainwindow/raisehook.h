// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

#include <functional>

namespace ovrika {

// Installed on widgets: calls back whenever one of them is raised over its siblings.
class RaiseHook : public QObject
{
    Q_OBJECT
public:
    RaiseHook(QObject *parent, std::function<void()> raised);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> m_raised;
};

} // namespace ovrika
