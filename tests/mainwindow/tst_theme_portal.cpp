// SPDX-License-Identifier: MIT
// The system appearance service against a desktop portal on a private bus, and that bus's start
// and end around the tests.

#include "tst_theme.h"

#ifndef Q_OS_WIN
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#endif

using namespace ovrika;
using namespace ovrika::testing;
using namespace ovrika::testing::theme;

// ---- a desktop portal that answers from another thread ------------------------------------

namespace {

#ifndef Q_OS_WIN
// Shared by the fake's checks, its registration and the signals the tests send, so both sides of
// the conversation use the same names. The interface name is repeated as a literal in the class
// info below, because that macro takes no variable; the two must stay equal.
const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortalSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");
#endif

} // namespace

#ifndef Q_OS_WIN

// Stands in for the portal's settings object. Its public slots are exported as bus methods and run
// in m_portalThread, while the tests choose its answers from their own thread by setting the two
// fields.
class FakePortal : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // Atomic because the test thread writes these while the portal thread reads them. One object
    // serves every row, so a value stays until a test sets it again.
    std::atomic<uint> scheme{0};
    std::atomic<bool> hasReadOne{true};

public slots:
    QDBusVariant ReadOne(const QString &ns, const QString &key)
    {
        // Plays a portal that has only Read: with the flag off, ReadOne fails as a method that
        // does not exist.
        if (!hasReadOne) {
            sendErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method ReadOne"));
            // Once an error reply has been sent, Qt sends no normal reply, so this empty value
            // never reaches the caller.
            return {};
        }
        if (ns != kAppearanceNamespace || key != kColorScheme) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                           QStringLiteral("not found"));
            return {};
        }
        return QDBusVariant(scheme.load());
    }
    // The first version's method wraps the value in a second variant.
    QDBusVariant Read(const QString &ns, const QString &key)
    {
        if (ns != kAppearanceNamespace || key != kColorScheme) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                           QStringLiteral("not found"));
            return {};
        }
        return QDBusVariant(QVariant::fromValue(QDBusVariant(scheme.load())));
    }
};
#endif

void TstTheme::initTestCase()
{
#ifndef Q_OS_WIN
    // A missing daemon has already left its own reason in m_skipPortal, which is kept; other
    // failures get the general one. A non-empty reason makes the portal tests skip instead of
    // fail.
    if (!startPortal() && m_skipPortal.isEmpty())
        m_skipPortal = QStringLiteral("the private bus did not start");
#endif
}

void TstTheme::cleanupTestCase()
{
#ifndef Q_OS_WIN
    // The order matters: the object leaves the bus first so that no new call reaches it, then its
    // thread ends, and only then can this thread delete it. The pointer is also set when
    // registration failed, so a half-finished start is cleared up too.
    if (m_portal) {
        QDBusConnection(QStringLiteral("fake-portal")).unregisterObject(kPortalPath);
        m_portalThread.quit();
        m_portalThread.wait();
        delete m_portal;
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal"));
    }
    // Comes after the connection is closed, and outside the check above, since the daemon may be
    // running although no portal was made.
    if (m_busDaemon.state() != QProcess::NotRunning) {
        m_busDaemon.terminate();
        m_busDaemon.waitForFinished();
    }
#endif
}
// ---- the system appearance service --------------------------------------------------------

#ifndef Q_OS_WIN

void TstTheme::appearanceWithoutBus()
{
    // No socket exists at this path, so the connection fails and the kind must stay unspecified
    // rather than become light or dark.
    SystemAppearance appearance(QStringLiteral("unix:path=/nonexistent/ovrika/bus"));
    QCOMPARE(appearance.themeKind(), ThemeKind::Unspecified);
}

// Starts the daemon, learns its address, then puts the fake portal on it. Any failed step returns
// false and leaves what was already started to cleanupTestCase.
bool TstTheme::startPortal()
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) {
        m_skipPortal = QStringLiteral("dbus-daemon is not installed");
        return false;
    }
    if (!m_busDir.isValid()) return false;
    // A bus of our own that starts no services: the portal on it is ours alone.
    const QString config = m_busDir.filePath(QStringLiteral("bus.conf"));
    QFile conf(config);
    if (!conf.open(QIODevice::WriteOnly)) return false;
    conf.write(
        QStringLiteral(
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig><type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>\n"
            "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
            "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
            .arg(m_busDir.path())
            .toUtf8());
    // Closing flushes the text to disk before the daemon reads it.
    conf.close();
    // Without forking, the daemon stays the child process that m_busDaemon can terminate. It picks
    // the socket's name inside the folder itself, so the address is known only from what it
    // prints.
    m_busDaemon.start(daemon,
                      {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                       QStringLiteral("--nopidfile"), QStringLiteral("--print-address")});
    if (!m_busDaemon.waitForStarted() || !m_busDaemon.waitForReadyRead(30000)) return false;
    m_busAddress = QString::fromUtf8(m_busDaemon.readLine()).trimmed();

    QDBusConnection bus =
        QDBusConnection::connectToBus(m_busAddress, QStringLiteral("fake-portal"));
    if (!bus.isConnected()) return false;
    // The service answers from its own thread: the service under test waits for it on this one.
    m_portal = new FakePortal;
    // Must happen before the object is registered and can be called, so that its slots run in the
    // other thread. The object has no parent, which moving requires.
    m_portal->moveToThread(&m_portalThread);
    m_portalThread.start();
    return bus.registerService(kPortalService) &&
           bus.registerObject(kPortalPath, m_portal, QDBusConnection::ExportAllSlots);
}

void TstTheme::emitSettingChanged(const QString &ns, const QString &key, uint value)
{
    QDBusMessage signal =
        QDBusMessage::createSignal(kPortalPath, kPortalSettings, QStringLiteral("SettingChanged"));
    // The value travels inside a variant, as the portal's signal declares it.
    signal << ns << key << QVariant::fromValue(QDBusVariant(value));
    QVERIFY(QDBusConnection(QStringLiteral("fake-portal")).send(signal));
}

void TstTheme::portalAnswer_data()
{
    QTest::addColumn<bool>("hasReadOne");
    QTest::addColumn<uint>("scheme");
    QTest::addColumn<ThemeKind>("kind");
    // The numbers carry the u suffix because the column holds uint, and QTest checks the type of
    // each value.
    QTest::newRow("dark") << true << 1u << ThemeKind::Dark;
    QTest::newRow("light") << true << 2u << ThemeKind::Light;
    // The desktop's default: applications look light unless dark is asked for.
    QTest::newRow("no preference") << true << 0u << ThemeKind::Light;
    QTest::newRow("unknown value") << true << 7u << ThemeKind::Light;
    // ReadOne fails here, so the right kind can come only from Read and its doubly wrapped value.
    QTest::newRow("first portal version, dark") << false << 1u << ThemeKind::Dark;
    QTest::newRow("first portal version, light") << false << 2u << ThemeKind::Light;
}

void TstTheme::portalAnswer()
{
    if (!m_skipPortal.isEmpty()) QSKIP(qPrintable(m_skipPortal));
    QFETCH(bool, hasReadOne);
    QFETCH(uint, scheme);
    QFETCH(ThemeKind, kind);
    // Set before the service is made, so that its first question already meets this row's answer.
    m_portal->hasReadOne = hasReadOne;
    m_portal->scheme = scheme;
    SystemAppearance appearance(m_busAddress);
    QCOMPARE(appearance.themeKind(), kind);
}

void TstTheme::portalChanges_data()
{
    QTest::addColumn<QString>("ns");
    QTest::addColumn<QString>("key");
    QTest::addColumn<uint>("value");
    QTest::addColumn<QList<ThemeKind>>("announced");

    using Kinds = QList<ThemeKind>;
    QTest::newRow("to dark") << kAppearanceNamespace << kColorScheme << 1u
                             << Kinds{ThemeKind::Dark};
    QTest::newRow("to no preference: still light")
        << kAppearanceNamespace << kColorScheme << 0u << Kinds{};
    QTest::newRow("light again") << kAppearanceNamespace << kColorScheme << 2u << Kinds{};
    // The value 1 would mean dark under the right key, so an empty list shows that the key is
    // checked; the next row does the same for the namespace.
    QTest::newRow("another key") << kAppearanceNamespace << QStringLiteral("accent-color") << 1u
                                 << Kinds{};
    QTest::newRow("another namespace")
        << QStringLiteral("org.gnome.desktop.interface") << kColorScheme << 1u << Kinds{};
}

void TstTheme::portalChanges()
{
    if (!m_skipPortal.isEmpty()) QSKIP(qPrintable(m_skipPortal));
    QFETCH(QString, ns);
    QFETCH(QString, key);
    QFETCH(uint, value);
    QFETCH(QList<ThemeKind>, announced);

    // The last row of portalAnswer leaves ReadOne switched off. The scheme stays 2 throughout, so
    // a change to dark can be learnt only from the signal's own value.
    m_portal->hasReadOne = true;
    m_portal->scheme = 2;
    SystemAppearance appearance(m_busAddress);
    QCOMPARE(appearance.themeKind(), ThemeKind::Light);
    QList<ThemeKind> kinds;
    connect(&appearance, &SystemAppearance::changed, &appearance,
            [&] { kinds << appearance.themeKind(); });

    emitSettingChanged(ns, key, value);
    // Signals from one sender arrive in order: once a later change has been announced, the one
    // under test has been handled too. The later one differs from the kind in force after the
    // one under test, so it is announced whatever became of that one.
    const bool darkNow = !announced.isEmpty() && announced.last() == ThemeKind::Dark;
    // For "to dark" the marker is 2: the kinds become dark, light, and dropping the last leaves
    // dark. For "light again" it is 1: the only kind is dark, and dropping it leaves the expected
    // empty list.
    const uint marker = darkNow ? 2u : 1u;
    emitSettingChanged(kAppearanceNamespace, kColorScheme, marker);
    QTRY_COMPARE(kinds.size(), announced.size() + 1);
    kinds.removeLast();
    QCOMPARE(kinds, announced);
}
#endif

#include "tst_theme_portal.moc"
