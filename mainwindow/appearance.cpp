// SPDX-License-Identifier: MIT
#include "appearance.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QVariant>

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
#include <QStyleHints>
#endif

#ifdef Q_OS_WIN
#include <QSettings>
#else
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#endif

namespace ovrika {

namespace {

#ifndef Q_OS_WIN

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortalSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kColorSchemeKey = QStringLiteral("color-scheme");

QDBusConnection portalBus(const QString &connectionName)
{
    return connectionName.isEmpty() ? QDBusConnection::sessionBus()
                                    : QDBusConnection(connectionName);
}

// The portal's colour scheme: 1 prefers dark, 2 prefers light, 0 has no preference. A desktop
// that states no preference (GNOME's default) shows applications light, and so do we: only an
// explicit 1 is dark. Every answer of a running portal is one of the two; only no portal at all
// (or no answer) leaves the kind unspecified.
ThemeKind kindOfColorScheme(QVariant value)
{
    // Read wraps the value in one variant more than ReadOne and SettingChanged do.
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    if (!ok) return ThemeKind::Unspecified;
    return scheme == 1 ? ThemeKind::Dark : ThemeKind::Light;
}

ThemeKind readPortalKind(const QDBusConnection &bus)
{
    auto request = [&bus](const QString &method) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(kPortalService, kPortalPath, kPortalSettings, method);
        call << kAppearanceNamespace << kColorSchemeKey;
        return bus.call(call, QDBus::Block, SystemAppearance::kPortalTimeoutMs);
    };
    QDBusMessage reply = request(QStringLiteral("ReadOne"));
    // Portals older than version 2 only know the Read method. A portal that did not answer in
    // time is not asked twice: the start-up would wait twice as long for nothing.
    if (reply.type() == QDBusMessage::ErrorMessage &&
        reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod"))
        reply = request(QStringLiteral("Read"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return ThemeKind::Unspecified;
    return kindOfColorScheme(reply.arguments().constFirst());
}

#else

ThemeKind readRegistryKind()
{
    const QSettings personalize(
        QStringLiteral(
            "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
        QSettings::NativeFormat);
    const QVariant lightApps = personalize.value(QStringLiteral("AppsUseLightTheme"));
    if (!lightApps.isValid())
        return ThemeKind::Unspecified; // Windows before the dark mode, or a policy removed it
    return lightApps.toInt() == 0 ? ThemeKind::Dark : ThemeKind::Light;
}

#endif

} // namespace

SystemAppearance::SystemAppearance(QObject *parent) : QObject(parent)
{
    start();
}

SystemAppearance::SystemAppearance(const QString &busAddress, QObject *parent) : QObject(parent)
{
#ifndef Q_OS_WIN
    m_busName = QStringLiteral("ovrika-appearance-%1").arg(quintptr(this), 0, 16);
    QDBusConnection::connectToBus(busAddress, m_busName);
#else
    Q_UNUSED(busAddress)
#endif
    start();
}

SystemAppearance::~SystemAppearance()
{
#ifndef Q_OS_WIN
    if (!m_busName.isEmpty()) QDBusConnection::disconnectFromBus(m_busName);
#endif
}

void SystemAppearance::start()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    if (qGuiApp)
        connect(QGuiApplication::styleHints(), &QStyleHints::colorSchemeChanged, this,
                &SystemAppearance::refresh);
#endif
#ifdef Q_OS_WIN
    // Windows says nothing but "the theme changed" to every window; the registry then has the
    // new value. The application sees those events for all of its windows.
    if (QCoreApplication *app = QCoreApplication::instance()) app->installEventFilter(this);
#else
    // Without a session bus (a bare X server, a container, a service) the portal cannot answer;
    // isConnected() is then false and nothing waits.
    QDBusConnection bus = portalBus(m_busName);
    if (bus.isConnected()) {
        m_portalKind = readPortalKind(bus);
        bus.connect(kPortalService, kPortalPath, kPortalSettings, QStringLiteral("SettingChanged"),
                    this, SLOT(portalSettingChanged(QDBusMessage)));
    }
#endif
    m_kind = platformKind();
}

ThemeKind SystemAppearance::platformKind() const
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    if (qGuiApp) {
        switch (QGuiApplication::styleHints()->colorScheme()) {
        case Qt::ColorScheme::Dark:
            return ThemeKind::Dark;
        case Qt::ColorScheme::Light:
            return ThemeKind::Light;
        // Qt cannot tell: the portal's own answer decides below, which is light for anything
        // but an explicit dark, and unspecified only where no portal answers at all.
        default:
            break;
        }
    }
#endif
#ifdef Q_OS_WIN
    return readRegistryKind();
#else
    return m_portalKind;
#endif
}

void SystemAppearance::refresh()
{
    m_refreshPending = false;
    const ThemeKind kind = platformKind();
    if (kind == m_kind) return;
    m_kind = kind;
    emit changed();
}

void SystemAppearance::scheduleRefresh()
{
    // One theme change reaches every widget; the registry is read once for all of them.
    if (m_refreshPending) return;
    m_refreshPending = true;
    QTimer::singleShot(0, this, &SystemAppearance::refresh);
}

bool SystemAppearance::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ThemeChange || event->type() == QEvent::ApplicationPaletteChange)
        scheduleRefresh();
    return QObject::eventFilter(watched, event);
}

void SystemAppearance::portalSettingChanged(const QDBusMessage &message)
{
#ifndef Q_OS_WIN
    const QList<QVariant> args = message.arguments();
    if (args.size() < 3 || args.at(0).toString() != kAppearanceNamespace ||
        args.at(1).toString() != kColorSchemeKey)
        return;
    m_portalKind = kindOfColorScheme(args.at(2));
    refresh();
#else
    Q_UNUSED(message)
#endif
}

} // namespace ovrika
