// SPDX-License-Identifier: MIT
#pragma once

#include "mainwindow/services.h"

#include <QObject>
#include <QString>

class QDBusMessage;

namespace ovrika {

// Whether the desktop asks applications for a light or a dark look, and when it changes its
// mind. Qt 6.5 and later know this themselves; before that (and where Qt cannot tell), Windows
// keeps it in the registry and the Linux desktops publish it through the XDG desktop portal.
// Nothing answering means Unspecified, never a failure.
class SystemAppearance : public QObject, public AppearanceService
{
    Q_OBJECT
public:
    // Asks the portal on the user's session bus.
    explicit SystemAppearance(QObject *parent = nullptr);
    // Asks the portal on the bus at busAddress instead (ignored on Windows). Lets a caller
    // bring its own bus, e.g. one started just for checking the portal conversation.
    explicit SystemAppearance(const QString &busAddress, QObject *parent = nullptr);
    ~SystemAppearance() override;

    ThemeKind themeKind() const override { return m_kind; }

    // The longest the portal may take to answer at start-up; the window waits for it so that it
    // opens in the right look instead of switching a moment later.
    static constexpr int kPortalTimeoutMs = 500;

signals:
    // The kind has changed; themeKind() already tells the new one.
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    // The portal's SettingChanged(namespace, key, value); takes the whole message so that one
    // slot serves whatever the portal sends.
    void portalSettingChanged(const QDBusMessage &message);

private:
    void start();
    ThemeKind platformKind() const;
    // Reads the kind again and announces it when it differs.
    void refresh();
    void scheduleRefresh();

    ThemeKind m_kind = ThemeKind::Unspecified;
    ThemeKind m_portalKind = ThemeKind::Unspecified;
    QString m_busName; // the connection of our own, when a bus address was given
    bool m_refreshPending = false;
};

} // namespace ovrika
