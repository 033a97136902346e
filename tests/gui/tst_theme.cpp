// SPDX-License-Identifier: MIT
// The window's looks: which style book it takes from the system's theme and its own folder, how
// it follows changes, whether the two shipped books are complete and readable; the info box; and
// the desktop portal conversation of the system appearance service, on a private bus.

#include "fakes.h"
#include "mainwindow/appearance.h"
#include "mainwindow/calloutpanel.h"
#include "mainwindow/clickablelabel.h"
#include "mainwindow/disciplineitemdelegate.h"
#include "mainwindow/disciplineslistview.h"
#include "mainwindow/disciplinesmodel.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/panelwidget.h"
#include "mainwindow/pieshape.h"
#include "mainwindow/resultitemdelegate.h"
#include "mainwindow/resultlistmodel.h"
#include "mainwindow/resultlistview.h"
#include "mainwindow/slidingpages.h"
#include "mainwindow/switchbutton.h"
#include "windowcontrols.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QToolButton>

#ifndef Q_OS_WIN
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#endif

#include <atomic>
#include <cmath>
#include <memory>

using namespace ovrika;
using namespace ovrika::testing;

namespace {

// Opens the real window on temporary folders with fake services around it and reads back
// properties, palettes and painted pixels. A Fixture must have its style books and its theme kind
// in place before open(); later changes are made in the fake appearance and then announced to the
// window. The portal checks use no window: initTestCase() starts a private bus with FakePortal on
// its own thread, and each of them connects a new SystemAppearance to it. If that bus cannot be
// started, m_skipPortal carries the reason and only those checks are skipped.
const QString kAddress = QStringLiteral("https://example.org/ovrika/polityka");
// The callout fill of the window's own look. The checks use it as a marker: a callout with this
// colour means that no style book is in force.
const QColor kStyleBook1Fill(0xDB, 0x70, 0x93);

// Two small books told apart by their callouts.
const QByteArray kDarkBook = "ovrika--CalloutPanel[styleLookup=\"CalloutPanel1Style1\"] {"
                             " qproperty-fillColor: #102030; qproperty-outlineColor: #203040;"
                             " qproperty-cornerRadius: 3; }";
// In Qt style sheets the type selector writes the namespace separator :: as two hyphens, so this
// addresses ovrika::CalloutPanel. The qproperty- entries set Qt properties of the widget, which is
// how a colour from the sheet ends up in fillColor().
const QByteArray kLightBook = "ovrika--CalloutPanel[styleLookup=\"CalloutPanel1Style1\"] {"
                              " qproperty-fillColor: #E0F0D0; qproperty-outlineColor: #D0E0C0;"
                              " qproperty-cornerRadius: 9; }";
// These two must agree with the fill colours written in the books above: 0x10, 0x20, 0x30 is
// #102030.
const QColor kDarkBookFill(0x10, 0x20, 0x30);
const QColor kLightBookFill(0xE0, 0xF0, 0xD0);

// Leads from the test data folder two levels up to the resources, so the books checked are the
// ones in the source tree and not copies.
QString resourcesDir()
{
    return QStringLiteral(OVRIKA_TEST_DATA "/../../resources");
}

// A file that cannot be opened gives a null array, and Fixture::write() takes that to mean that no
// file is wanted.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Counts the times the window is given a new style.
class StyleChangeCounter : public QObject
{
public:
    int count = 0;
    // Returns false so that the event still reaches the window; the filter only counts and must
    // not change what happens.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::StyleChange) ++count;
        return false;
    }
};

// A real window on temporary folders with a three-line catalogue.
struct Fixture
{
    QTemporaryDir docs;
    QTemporaryDir program;
    FakeDialogs dialogs;
    FakeAppearance appearance;
    FakeClipboard clipboard;
    FakeUrlOpener opener;
    // The window and its spy are declared last, so they are destroyed first. The window holds
    // pointers to the fakes above and works in the two folders, and all of these must outlive it.
    std::unique_ptr<TFOvrikaMain> window;
    std::unique_ptr<QSignalSpy> loaded;

    // Puts a small catalogue in place so that a load completes without messages. A later write()
    // under the same name replaces the content, which screenshots() uses to bring in larger
    // samples.
    Fixture()
    {
        write("dyscypliny.dat", "Matematyka;101\r\nFizyka;102\r\n");
        write("czasopisma.dat", "1;TYTUŁ PIERWSZY;;;;;;20\r\n2;TYTUŁ DRUGI;;;;;;200\r\n");
        write("konferencje.dat", "1;Konferencja;70;;\r\n");
    }
    // A null array writes nothing.
    void write(const char *name, const QByteArray &bytes)
    {
        if (bytes.isNull()) return;
        QFile f(QDir(program.path()).filePath(QString::fromLatin1(name)));
        // Ends the whole program, since QVERIFY would only leave this helper and let the test go
        // on with incomplete files.
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", name);
    }
    // Ties each argument to the file name under which the window looks for that book: the first is
    // the dark one, the second the light one. Passing a null array for one of them leaves that
    // book out.
    void books(const QByteArray &dark, const QByteArray &light)
    {
        write("Nero_Win.style", dark);
        write("Concrete_Win.style", light);
    }
    // Everything the window reads at its start, namely the files and the values in the fakes, must
    // be set before this call.
    TFOvrikaMain &open(QSize size = {594, 480})
    {
        WindowEnvironment env;
        env.documentsDir = docs.path();
        env.programDir = program.path();
        env.dialogs = &dialogs;
        env.clipboard = &clipboard;
        env.appearance = &appearance;
        env.urlOpener = &opener;
        env.privacyPolicyAddress = kAddress;
        env.cacheTarget = QDir(docs.path()).filePath(QStringLiteral("baza.adb"));
        window = std::make_unique<TFOvrikaMain>(env);
        // The load starts on a timer, so the spy sees its end whatever happens below.
        loaded = std::make_unique<QSignalSpy>(window.get(), &TFOvrikaMain::loadFinished);
        window->resize(size);
        // Off the screen's corner, where the pointer starts and would show a hover look.
        window->move(40, 40);
        window->show();
        // Only a warning, because grab() paints a widget into a picture of its own and does not
        // need the window to be exposed on the screen.
        if (!QTest::qWaitForWindowExposed(window.get())) qWarning("the window was not exposed");
        return *window;
    }
};

QColor disciplinesTextColour(const TFOvrikaMain &w)
{
    // The colour the rows give their names.
    return w.disciplinesDelegate()->textColor();
}

// The WCAG contrast ratio of two colours (1 to 21).
double contrast(const QColor &a, const QColor &b)
{
    // The channels are turned from their stored, curved scale into linear light before they are
    // weighted. White then gives 1 and black 0, so the pair has the ratio 1.05 / 0.05 = 21.
    auto luminance = [](const QColor &c) {
        auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top whichever argument it is, so callers may pass the text and
    // the background in either order.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The strongest contrast between the background and any pixel of the area: the core of the
// glyphs, when text is drawn there.
double textContrast(const QImage &image, const QRect &area, const QColor &background)
{
    // Starts at the lowest possible ratio. An area outside the picture therefore returns 1 and
    // fails a check for readable text instead of passing unnoticed.
    double best = 1.0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            best = std::max(best, contrast(image.pixelColor(x, y), background));
    return best;
}

// Any pixel that is not fully transparent is enough. A null icon gives a picture without pixels
// and so counts as painting nothing.
bool paintsSomething(const QIcon &icon)
{
    const QImage image = icon.pixmap(QSize(24, 24)).toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() > 0) return true;
    return false;
}

// The colour of the icon's most opaque pixel, without its alpha.
QColor iconColour(const QIcon &icon)
{
    const QImage image = icon.pixmap(QSize(24, 24)).toImage();
    // Edge pixels are blended and nearly transparent ones lose precision, so the most opaque pixel
    // gives the truest colour. The strict comparison keeps the first of several equal ones.
    QColor best(Qt::transparent);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() > best.alpha()) best = image.pixelColor(x, y);
    // Palette colours are opaque, and QColor compares the alpha too. For an icon that paints
    // nothing the result is opaque black, so paintsSomething() has to be asked first.
    best.setAlpha(255);
    return best;
}

// Reads the colour from the book's text without Qt's style sheet parser, so that comparing it with
// the widget shows that the rule was both understood and applied. The pattern stays inside one
// rule by stopping at the closing brace, and a book without a six-digit fill colour gives an
// invalid QColor.
QColor declaredCalloutFill(const QByteArray &book)
{
    static const QRegularExpression rule(QStringLiteral(
        "CalloutPanel1Style1\"\\]\\s*\\{[^}]*qproperty-fillColor:\\s*(#[0-9A-Fa-f]{6})"));
    const QRegularExpressionMatch m = rule.match(QString::fromUtf8(book));
    return m.hasMatch() ? QColor(m.captured(1)) : QColor();
}

// ---- a desktop portal that answers from another thread ------------------------------------

#ifndef Q_OS_WIN
const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortalSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");
#endif

} // namespace

#ifndef Q_OS_WIN

// Plays the settings interface of the desktop portal. The class info gives the exported slots the
// interface name that clients call, and QDBusContext lets a slot answer with an error in place of
// its return value.
class FakePortal : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // Atomic because the test sets these two on its own thread while the slots read them on the
    // portal's thread.
    std::atomic<uint> scheme{0};
    std::atomic<bool> hasReadOne{true};

public slots:
    QDBusVariant ReadOne(const QString &ns, const QString &key)
    {
        // With the flag off, the call fails just as on a portal that does not know the method, so
        // the client has to fall back to Read().
        if (!hasReadOne) {
            sendErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method ReadOne"));
            return {};
        }
        // A setting other than the colour scheme is answered with an error, so a client that asked
        // for the wrong name would not get a plausible number by accident.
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

// The bus and the portal are started once and serve the whole run; the checks that use them set
// the portal's answers themselves and so do not depend on each other's order.
class TstTheme : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void startupLook_data();
    void startupLook();
    void followsChanges_data();
    void followsChanges();
    void shippedBook_data();
    void shippedBook();
    void plainLookIcons();
    void infoBox_data();
    void infoBox();

#ifndef Q_OS_WIN
    void appearanceWithoutBus();
    void portalAnswer_data();
    void portalAnswer();
    void portalChanges_data();
    void portalChanges();
#endif

    void screenshots();

#ifndef Q_OS_WIN
private:
    // Returns false on failure and fills m_skipPortal only when it knows a special reason;
    // initTestCase() supplies a general one otherwise.
    bool startPortal();
    void emitSettingChanged(const QString &ns, const QString &key, uint value);

    // Holds the bus configuration and the socket, so it has to exist for as long as the daemon
    // runs.
    QTemporaryDir m_busDir;
    QProcess m_busDaemon;
    QString m_busAddress;
    QThread m_portalThread;
    // Owned by this class and deleted by hand in cleanupTestCase(), once its thread has stopped.
    // It has no parent, since an object with a parent cannot be moved to another thread.
    FakePortal *m_portal = nullptr;
    // Empty while the portal can be used, otherwise the text with which the portal checks are
    // skipped.
    QString m_skipPortal;
#endif
};

// A missing bus is no failure here: a failed initTestCase() would stop the style book checks too,
// and they do not need it.
void TstTheme::initTestCase()
{
#ifndef Q_OS_WIN
    if (!startPortal() && m_skipPortal.isEmpty())
        m_skipPortal = QStringLiteral("the private bus did not start");
#endif
}

void TstTheme::cleanupTestCase()
{
#ifndef Q_OS_WIN
    // The order matters: no new calls may come in, then the thread must have ended, and only then
    // can the object that lived on it be deleted from this thread. quit() only asks the event loop
    // to stop, so wait() has to follow.
    if (m_portal) {
        QDBusConnection(QStringLiteral("fake-portal")).unregisterObject(kPortalPath);
        m_portalThread.quit();
        m_portalThread.wait();
        delete m_portal;
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal"));
    }
    // Checked apart from the portal, because the daemon may be running even when the connection to
    // it failed and no portal was created.
    if (m_busDaemon.state() != QProcess::NotRunning) {
        m_busDaemon.terminate();
        m_busDaemon.waitForFinished();
    }
#endif
}

// ---- style books --------------------------------------------------------------------------

void TstTheme::startupLook_data()
{
    QTest::addColumn<QByteArray>("dark");
    QTest::addColumn<QByteArray>("light");
    // The kind is what the system reports and the mode further down is what the window makes of
    // it; they differ when a book is missing.
    QTest::addColumn<ThemeKind>("kind");
    QTest::addColumn<QString>("book");
    QTest::addColumn<ThemeKind>("mode");
    QTest::addColumn<QByteArray>("sheet"); // null: the window's own
    QTest::addColumn<QColor>("fill");      // invalid: not checked
    QTest::addColumn<QColor>("rowText");

    const QColor white(Qt::white);
    const QColor black(Qt::black);
    const QByteArray none;
    QTest::newRow("both books, dark")
        << kDarkBook << kLightBook << ThemeKind::Dark << "StyleBookDark" << ThemeKind::Dark
        << kDarkBook << kDarkBookFill << white;
    QTest::newRow("both books, light")
        << kDarkBook << kLightBook << ThemeKind::Light << "StyleBookLight" << ThemeKind::Light
        << kLightBook << kLightBookFill << black;
    // Unspecified is the mode the window starts in, so it is no change.
    QTest::newRow("both books, unspecified")
        << kDarkBook << kLightBook << ThemeKind::Unspecified << "StyleBook1"
        << ThemeKind::Unspecified << none << kStyleBook1Fill << black;
    // A single book is not used even when it would fit. With either of the two absent, the window
    // keeps its own look and stays at Unspecified, whatever the system reports.
    QTest::newRow("no dark book") << none << kLightBook << ThemeKind::Dark << "StyleBook1"
                                  << ThemeKind::Unspecified << none << kStyleBook1Fill << black;
    QTest::newRow("no light book") << kDarkBook << none << ThemeKind::Dark << "StyleBook1"
                                   << ThemeKind::Unspecified << none << kStyleBook1Fill << black;
    QTest::newRow("no books, light") << none << none << ThemeKind::Light << "StyleBook1"
                                     << ThemeKind::Unspecified << none << kStyleBook1Fill << black;
    // An empty file is there all the same; its book has no callout rule.
    QTest::newRow("empty dark book")
        << QByteArray("") << kLightBook << ThemeKind::Dark << "StyleBookDark" << ThemeKind::Dark
        << QByteArray("") << QColor() << white;
}

void TstTheme::startupLook()
{
    QFETCH(QByteArray, dark);
    QFETCH(QByteArray, light);
    QFETCH(ThemeKind, kind);
    QFETCH(QString, book);
    QFETCH(ThemeKind, mode);
    QFETCH(QByteArray, sheet);
    QFETCH(QColor, fill);
    QFETCH(QColor, rowText);

    Fixture fx;
    fx.books(dark, light);
    fx.appearance.kind = kind;
    TFOvrikaMain &w = fx.open();
    // The load goes through the window's own start timer, so waiting for its end means that the
    // look is checked on a window that has come to rest.
    QTRY_COMPARE(fx.loaded->count(), 1);

    QCOMPARE(w.styleBookName(), book);
    QCOMPARE(w.themeMode(), mode);
    if (!sheet.isNull()) QCOMPARE(w.styleSheet(), QString::fromUtf8(sheet));
    // An invalid colour stands for a book without a callout rule. It has no fill to compare with,
    // but the window's own fill must be gone.
    if (fill.isValid())
        QCOMPARE(CalloutPanelInfo(w)->fillColor(), fill);
    else
        QVERIFY(CalloutPanelInfo(w)->fillColor() != kStyleBook1Fill);
    QCOMPARE(disciplinesTextColour(w), rowText);
}

// The two ways in which a change reaches the window: a direct call of its listener, or the
// theme-change event that Qt sends to widgets.
enum class Trigger { Listener, ThemeChangeEvent };

void TstTheme::followsChanges_data()
{
    QTest::addColumn<QByteArray>("dark");
    QTest::addColumn<QByteArray>("light");
    QTest::addColumn<ThemeKind>("before");
    QTest::addColumn<ThemeKind>("after");
    QTest::addColumn<Trigger>("trigger");
    QTest::addColumn<QString>("book");
    QTest::addColumn<ThemeKind>("mode");
    QTest::addColumn<QColor>("fill");
    // Whether the window may be given a new style at all. A repeated announcement of the same kind
    // must not cost a restyling.
    QTest::addColumn<bool>("restyled");

    const QByteArray none;
    const auto listener = Trigger::Listener;
    QTest::newRow("light to dark")
        << kDarkBook << kLightBook << ThemeKind::Light << ThemeKind::Dark << listener
        << "StyleBookDark" << ThemeKind::Dark << kDarkBookFill << true;
    QTest::newRow("light to dark, by the theme-change event")
        << kDarkBook << kLightBook << ThemeKind::Light << ThemeKind::Dark
        << Trigger::ThemeChangeEvent << "StyleBookDark" << ThemeKind::Dark << kDarkBookFill << true;
    QTest::newRow("dark to light")
        << kDarkBook << kLightBook << ThemeKind::Dark << ThemeKind::Light << listener
        << "StyleBookLight" << ThemeKind::Light << kLightBookFill << true;
    // A change to Unspecified brings in the light book, while the mode stays Unspecified. This
    // differs from the start, where Unspecified keeps StyleBook1 because it counts as no change.
    QTest::newRow("dark to unspecified")
        << kDarkBook << kLightBook << ThemeKind::Dark << ThemeKind::Unspecified << listener
        << "StyleBookLight" << ThemeKind::Unspecified << kLightBookFill << true;
    QTest::newRow("unspecified to dark")
        << kDarkBook << kLightBook << ThemeKind::Unspecified << ThemeKind::Dark << listener
        << "StyleBookDark" << ThemeKind::Dark << kDarkBookFill << true;
    QTest::newRow("dark unchanged")
        << kDarkBook << kLightBook << ThemeKind::Dark << ThemeKind::Dark << listener
        << "StyleBookDark" << ThemeKind::Dark << kDarkBookFill << false;
    QTest::newRow("light unchanged")
        << kDarkBook << kLightBook << ThemeKind::Light << ThemeKind::Light << listener
        << "StyleBookLight" << ThemeKind::Light << kLightBookFill << false;
    // The rule that both books are needed also holds for changes: the announcement is dropped and
    // neither the mode nor the style moves.
    QTest::newRow("no light book: dark ignored")
        << kDarkBook << none << ThemeKind::Unspecified << ThemeKind::Dark << listener
        << "StyleBook1" << ThemeKind::Unspecified << kStyleBook1Fill << false;
    QTest::newRow("no dark book: light ignored")
        << none << kLightBook << ThemeKind::Dark << ThemeKind::Light << listener << "StyleBook1"
        << ThemeKind::Unspecified << kStyleBook1Fill << false;
}

void TstTheme::followsChanges()
{
    QFETCH(QByteArray, dark);
    QFETCH(QByteArray, light);
    QFETCH(ThemeKind, before);
    QFETCH(ThemeKind, after);
    QFETCH(Trigger, trigger);
    QFETCH(QString, book);
    QFETCH(ThemeKind, mode);
    QFETCH(QColor, fill);
    QFETCH(bool, restyled);

    Fixture fx;
    fx.books(dark, light);
    fx.appearance.kind = before;
    TFOvrikaMain &w = fx.open();
    QTRY_COMPARE(fx.loaded->count(), 1);
    const QString sheetBefore = w.styleSheet();
    StyleChangeCounter styleChanges;
    // Installed after the load, so that the styling done at the start is not counted.
    w.installEventFilter(&styleChanges);

    fx.appearance.kind = after;
    if (trigger == Trigger::Listener) {
        w.SystemAppearanceChangedListener();
    } else {
        // sendEvent() delivers at once and does not take ownership, so the event may live on the
        // stack and its effect is complete when the call returns.
        QEvent themeChange(QEvent::ThemeChange);
        QCoreApplication::sendEvent(&w, &themeChange);
    }

    // At once, without waiting for anything.
    QCOMPARE(w.styleBookName(), book);
    QCOMPARE(w.themeMode(), mode);
    QCOMPARE(CalloutPanelInfo(w)->fillColor(), fill);
    QCOMPARE(disciplinesTextColour(w),
             mode == ThemeKind::Dark ? QColor(Qt::white) : QColor(Qt::black));
    QCOMPARE(styleChanges.count > 0, restyled);
    // Besides the absence of a style event, the text of the sheet must also be exactly what it
    // was.
    if (!restyled) QCOMPARE(w.styleSheet(), sheetBefore);
}

// The two books that ship with the program: they parse, reach every control, carry their own
// callout and keep text readable on its background.
void TstTheme::shippedBook_data()
{
    QTest::addColumn<ThemeKind>("kind");
    QTest::addColumn<QString>("file");
    QTest::newRow("Nero (dark)") << ThemeKind::Dark << "Nero_Win.style";
    QTest::newRow("Concrete (light)") << ThemeKind::Light << "Concrete_Win.style";
}

void TstTheme::shippedBook()
{
    QFETCH(ThemeKind, kind);
    QFETCH(QString, file);

    const QByteArray dark = readFile(resourcesDir() + QStringLiteral("/Nero_Win.style"));
    const QByteArray light = readFile(resourcesDir() + QStringLiteral("/Concrete_Win.style"));
    const QByteArray book = readFile(resourcesDir() + u'/' + file);
    QVERIFY(!dark.isEmpty());
    QVERIFY(!light.isEmpty());
    // A byte order mark would stand in front of the first selector of the sheet.
    QVERIFY(!book.startsWith("\xEF\xBB\xBF"));

    // Qt reports a sheet it cannot read and then ignores all of it.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Could not parse")));
    Fixture fx;
    fx.books(dark, light);
    fx.appearance.kind = kind;
    TFOvrikaMain &w = fx.open();
    QTRY_COMPARE(fx.loaded->count(), 1);
    QCOMPARE(w.styleBookName(), kind == ThemeKind::Dark ? QStringLiteral("StyleBookDark")
                                                        : QStringLiteral("StyleBookLight"));
    QVERIFY(w.resultModel()->rowCount() > 0);

    // Every button that stands for its icon has one, and it draws.
    const QStringList iconLooks{
        QStringLiteral("refreshtoolbutton"), QStringLiteral("infotoolbutton"),
        QStringLiteral("backtoolbutton"),    QStringLiteral("trashtoolbutton"),
        QStringLiteral("searcheditbutton"),  QStringLiteral("cleareditbutton")};
    QStringList seen;
    for (QToolButton *button : w.findChildren<QToolButton *>()) {
        const QString look = button->property("look").toString();
        // Buttons with another look show a caption and need no icon from the book.
        if (!iconLooks.contains(look)) continue;
        seen << look;
        QVERIFY2(paintsSomething(button->icon()), qPrintable(look));
        // Drawn in the colour the book gives the button's text, not in the plain look's.
        QCOMPARE(iconColour(button->icon()), button->palette().color(QPalette::ButtonText));
    }
    // The menu button shares the information button's look.
    QCOMPARE(seen.count(QStringLiteral("infotoolbutton")), 2);
    seen.removeDuplicates();
    seen.sort();
    QStringList expectedLooks = iconLooks;
    expectedLooks.sort();
    QCOMPARE(seen, expectedLooks);

    // The book's callout, not the window's own.
    const QColor declared = declaredCalloutFill(book);
    // Without this check a book that lacks the rule would be compared through an invalid colour.
    // The next line makes sure that the book's colour can be told apart from the window's own.
    QVERIFY(declared.isValid());
    QVERIFY(declared != kStyleBook1Fill);
    QCOMPARE(CalloutPanelInfo(w)->fillColor(), declared);

    // Readable text: WCAG's 4.5:1 for body text.
    auto readable = [](const QColor &text, const QColor &background) {
        return contrast(text, background) >= 4.5;
    };
    const QColor windowBg = w.palette().color(QPalette::Window);
    QVERIFY(readable(LabelInfo(w)->palette().color(QPalette::WindowText), windowBg));
    QVERIFY(readable(Label1(w)->palette().color(QPalette::WindowText), windowBg));
    QVERIFY(readable(ToolBarLabel(w)->palette().color(QPalette::WindowText),
                     ToolBarLabel(w)->palette().color(QPalette::Window)));
    // The callout paints its own fill behind this label, so the text is measured against that and
    // not against the window.
    QVERIFY(readable(LabelCallout(w)->palette().color(QPalette::WindowText),
                     CalloutPanelInfo(w)->fillColor()));
    for (QComboBox *box : w.findChildren<QComboBox *>())
        QVERIFY2(
            readable(box->palette().color(QPalette::Text), box->palette().color(QPalette::Base)),
            qPrintable(box->objectName()));
    // The waiting colour stands out on the window too, if less: large bold text asks 3:1.
    QVERIFY(contrast(QColor(0xDC, 0x14, 0x3C), windowBg) >= 3.0);

    // The lists as painted: the title of the first result and the name of the first discipline.
    {
        // The delegates paint the rows themselves, so palettes say little about them. The picture
        // is taken from the viewport because visualRect() uses the viewport's coordinates.
        const QImage list = ListViewItems(w)->viewport()->grab().toImage();
        const QRect row = ListViewItems(w)->visualRect(w.resultModel()->index(0));
        // The background is taken from the painted row itself, close to its top edge, so that a
        // row colour from the delegate is respected.
        const QColor background = list.pixelColor(row.left() + 43, row.top() + 2);
        const QRect title = w.resultDelegate()->drawableRect(ResultItemDelegate::TextTitle, row,
                                                             ListViewItems(w)->width());
        QVERIFY(textContrast(list, title, background) >= 4.5);
    }
    // Brings the second page to the front, so that the disciplines list is laid out and can be
    // grabbed.
    TabControlMain(w)->setCurrentIndex(1);
    {
        const QImage list = ListViewDyscypliny(w)->viewport()->grab().toImage();
        const QRect row = ListViewDyscypliny(w)->visualRect(w.disciplinesModel()->index(0));
        const QColor background = list.pixelColor(row.left() + 4, row.top() + 4);
        // The upper half of the row, from 12 pixels after its left edge to 44 before its right
        // one. A row of 300 by 40 pixels gives an area 244 wide and 18 high.
        const QRect name(row.left() + 12, row.top() + 2, row.width() - 56, row.height() / 2 - 2);
        QVERIFY(textContrast(list, name, background) >= 4.5);
    }

    // The other book's colours reach the icons as soon as it comes into force.
    const QColor refreshBefore = iconColour(ButtonRefresh(w)->icon());
    fx.appearance.kind = kind == ThemeKind::Dark ? ThemeKind::Light : ThemeKind::Dark;
    w.SystemAppearanceChangedListener();
    // Compared directly, without polling: the icons must be redrawn within the listener call
    // itself.
    QCOMPARE(iconColour(ButtonRefresh(w)->icon()),
             ButtonRefresh(w)->palette().color(QPalette::ButtonText));
    QVERIFY(iconColour(ButtonRefresh(w)->icon()) != refreshBefore);
}

// ---- the info box -------------------------------------------------------------------------

void TstTheme::infoBox_data()
{
    QTest::addColumn<QByteArray>("versionFile"); // null: no file
    QTest::addColumn<QString>("versionLines");
    QTest::addColumn<bool>("answer");

    QTest::newRow("no version file, No") << QByteArray() << QString() << false;
    QTest::newRow("no version file, Yes") << QByteArray() << QString() << true;
    // The box puts a line break after the version text, so a version without one still ends its
    // own line.
    QTest::newRow("version, No") << QByteArray("Wersja 2.0.0") << QStringLiteral("Wersja 2.0.0\r\n")
                                 << false;
    QTest::newRow("version, Yes") << QByteArray("Wersja 2.0.0")
                                  << QStringLiteral("Wersja 2.0.0\r\n") << true;
    // The file's own line break stays part of the version.
    QTest::newRow("version ending in a line break")
        << QByteArray("Wersja 2.0.0\r\n") << QStringLiteral("Wersja 2.0.0\r\n\r\n") << false;
}

// The expected text is put together from the same pieces in the same order as the box shows them;
// without a version file the middle piece is empty and leaves no blank line.
void TstTheme::infoBox()
{
    QFETCH(QByteArray, versionFile);
    QFETCH(QString, versionLines);
    QFETCH(bool, answer);

    Fixture fx;
    fx.write("ovrika_app_ver.dat", versionFile);
    fx.dialogs.answer = answer;
    TFOvrikaMain &w = fx.open();
    QTRY_COMPARE(fx.loaded->count(), 1);

    // The fake dialog answers by itself, so the question has been asked and answered when the
    // click returns.
    QTest::mouseClick(ButtonInfo(w), Qt::LeftButton);

    const QString expected = QStringLiteral("Ovrika by Zirnovo\r\n") + versionLines +
                             QStringLiteral("Privacy policy/polityka prywatności:\r\n") + kAddress +
                             QStringLiteral("\r\nPokazać w przeglądarce?");
    QCOMPARE(fx.dialogs.questions, QStringList{expected});
    QCOMPARE(fx.dialogs.questionOwners, QList<QWidget *>{&w});
    // The address is opened from the thread pool, not within the click, so a positive answer shows
    // its effect only after a while.
    if (answer) QTRY_COMPARE(fx.opener.addresses(), QStringList{kAddress});
    // Whatever the pool still had to do is done: the address was opened once, or never.
    QThreadPool::globalInstance()->waitForDone();
    QCOMPARE(fx.opener.addresses(), answer ? QStringList{kAddress} : QStringList{});
    QVERIFY(fx.dialogs.messages.isEmpty());
}

// ---- the system appearance service --------------------------------------------------------

#ifndef Q_OS_WIN

void TstTheme::appearanceWithoutBus()
{
    // No socket exists at this address, so the connection fails. The result is Unspecified and not
    // Light: Light is the answer of a portal that was reached and states no preference.
    SystemAppearance appearance(QStringLiteral("unix:path=/nonexistent/ovrika/bus"));
    QCOMPARE(appearance.themeKind(), ThemeKind::Unspecified);
}

// Builds the parts in the order in which they depend on each other: configuration, daemon,
// address, connection, portal object, thread, registration. It gives up at the first failure and
// leaves what was already started to cleanupTestCase().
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
    // Closing writes out the buffered text before the daemon reads it.
    conf.close();
    // The daemon picks the socket name inside the folder itself, so its printed address is the
    // only way to learn it. Without --nofork it would detach, and terminate() would no longer
    // reach it.
    m_busDaemon.start(daemon,
                      {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                       QStringLiteral("--nopidfile"), QStringLiteral("--print-address")});
    if (!m_busDaemon.waitForStarted() || !m_busDaemon.waitForReadyRead(30000)) return false;
    m_busAddress = QString::fromUtf8(m_busDaemon.readLine()).trimmed();

    // The connection is opened under a name, and emitSettingChanged() and cleanupTestCase() later
    // find the same connection by that name.
    QDBusConnection bus =
        QDBusConnection::connectToBus(m_busAddress, QStringLiteral("fake-portal"));
    if (!bus.isConnected()) return false;
    // The service answers from its own thread: the service under test waits for it on this one.
    m_portal = new FakePortal;
    m_portal->moveToThread(&m_portalThread);
    m_portalThread.start();
    // The object is registered after its move, and calls are carried out on the thread it belongs
    // to. If one of the registrations fails, m_portal is already set and the cleanup still stops
    // the thread.
    return bus.registerService(kPortalService) &&
           bus.registerObject(kPortalPath, m_portal, QDBusConnection::ExportAllSlots);
}

// Sends the signal in the form the portal interface prescribes: two strings and a value wrapped in
// a variant. It leaves through the connection that owns the service name, so a client that listens
// to this sender receives it.
void TstTheme::emitSettingChanged(const QString &ns, const QString &key, uint value)
{
    QDBusMessage signal =
        QDBusMessage::createSignal(kPortalPath, kPortalSettings, QStringLiteral("SettingChanged"));
    signal << ns << key << QVariant::fromValue(QDBusVariant(value));
    QVERIFY(QDBusConnection(QStringLiteral("fake-portal")).send(signal));
}

void TstTheme::portalAnswer_data()
{
    QTest::addColumn<bool>("hasReadOne");
    QTest::addColumn<uint>("scheme");
    QTest::addColumn<ThemeKind>("kind");
    // The suffix u is needed because the column was declared as uint, and Qt Test refuses data of
    // another type.
    QTest::newRow("dark") << true << 1u << ThemeKind::Dark;
    QTest::newRow("light") << true << 2u << ThemeKind::Light;
    // The desktop's default: applications look light unless dark is asked for.
    QTest::newRow("no preference") << true << 0u << ThemeKind::Light;
    QTest::newRow("unknown value") << true << 7u << ThemeKind::Light;
    // These two rows switch ReadOne() off, so the value arrives through Read() in its double
    // wrapping, and both layers must be removed.
    QTest::newRow("first portal version, dark") << false << 1u << ThemeKind::Dark;
    QTest::newRow("first portal version, light") << false << 2u << ThemeKind::Light;
}

void TstTheme::portalAnswer()
{
    if (!m_skipPortal.isEmpty()) QSKIP(qPrintable(m_skipPortal));
    QFETCH(bool, hasReadOne);
    QFETCH(uint, scheme);
    QFETCH(ThemeKind, kind);
    // The answers are set before the service is created, so they already hold if it asks during
    // its construction.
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
    // The check starts from Light, and no preference also counts as Light, so the number changes
    // but the kind does not, and nothing may be announced.
    QTest::newRow("to no preference: still light")
        << kAppearanceNamespace << kColorScheme << 0u << Kinds{};
    QTest::newRow("light again") << kAppearanceNamespace << kColorScheme << 2u << Kinds{};
    // The value 1 would mean dark for the right key, so reacting to it here would show up as an
    // announcement.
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

    m_portal->hasReadOne = true;
    m_portal->scheme = 2;
    SystemAppearance appearance(m_busAddress);
    // Also settles the kind in force from which later changes are judged, before the signal is
    // connected.
    QCOMPARE(appearance.themeKind(), ThemeKind::Light);
    QList<ThemeKind> kinds;
    connect(&appearance, &SystemAppearance::changed, &appearance,
            [&] { kinds << appearance.themeKind(); });

    emitSettingChanged(ns, key, value);
    // Signals from one sender arrive in order: once a later change has been announced, the one
    // under test has been handled too. The later one differs from the kind in force after the
    // one under test, so it is announced whatever became of that one.
    const bool darkNow = !announced.isEmpty() && announced.last() == ThemeKind::Dark;
    // For "to dark" the marker is 2 and the list becomes Dark, Light; for the other rows the
    // marker is 1 and the list becomes just Dark. Taking off the last entry leaves what the signal
    // under test caused.
    const uint marker = darkNow ? 2u : 1u;
    emitSettingChanged(kAppearanceNamespace, kColorScheme, marker);
    // If the signal under test had been announced wrongly, the list would have one entry too many
    // and the comparison would fail.
    QTRY_COMPARE(kinds.size(), announced.size() + 1);
    kinds.removeLast();
    QCOMPARE(kinds, announced);
}
#endif

// ---- pictures for the documentation -------------------------------------------------------

// Runs only when OVRIKA_SCREENSHOTS names a folder: grabs both pages of the real window on the
// sample catalogue, in each shipped book and in the window's own plain look, into
// screenshot-light.png, screenshot-dark.png and screenshot-plain.png.
// Without the style files the buttons keep their icons and show none of their captions, which
// stay for screen readers.
void TstTheme::plainLookIcons()
{
    Fixture fx;
    TFOvrikaMain &w = fx.open();
    QTRY_COMPARE(fx.loaded->count(), 1);
    QCOMPARE(w.styleBookName(), QStringLiteral("StyleBook1"));

    // Without a book the icons take the button text colour of the window's palette, so they follow
    // the desktop's own colours.
    const QColor text = w.palette().color(QPalette::ButtonText);
    for (QToolButton *button : {ButtonRefresh(w), ButtonInfo(w), ButtonClearAll(w), ButtonWroc(w),
                                ButtonSearch(w), ButtonClearEditSearch(w)}) {
        const QString name = button->objectName();
        QVERIFY2(paintsSomething(button->icon()), qPrintable(name));
        QCOMPARE(iconColour(button->icon()), text);
        QVERIFY2(!button->accessibleName().isEmpty(), qPrintable(name));
        // With the caption hidden, the tooltip is what tells a sighted user what the button does,
        // so it must carry the same words as the accessible name.
        QCOMPARE(button->toolTip(), button->accessibleName());
        if (button == ButtonWroc(w)) continue;
        QVERIFY2(button->toolButtonStyle() == Qt::ToolButtonIconOnly, qPrintable(name));
    }
    // The back button names the page it goes back to beside its arrow.
    QCOMPARE(ButtonWroc(w)->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    QCOMPARE(ButtonWroc(w)->text(), QStringLiteral("Ovrika"));

    // The fading comes from a graphics effect on the button and not from the icon, which is why
    // the icon colour measured above is still the full text colour.
    auto *faded = qobject_cast<QGraphicsOpacityEffect *>(ButtonSearch(w)->graphicsEffect());
    QVERIFY(faded);
    QCOMPARE(faded->opacity(), 0.7);
}

void TstTheme::screenshots()
{
    const QString target = qEnvironmentVariable("OVRIKA_SCREENSHOTS");
    if (target.isEmpty()) QSKIP("OVRIKA_SCREENSHOTS is not set");
    QVERIFY(QDir().mkpath(target));

    // One picture to take: its file name, the theme the fake system reports, and whether the style
    // files are put in place.
    struct Shot
    {
        const char *file;
        ThemeKind kind;
        bool books;
    };
    // The plain look is what a desktop without the appearance service, or without the style
    // files, gets.
    for (const Shot shot : {Shot{"screenshot-light.png", ThemeKind::Light, true},
                            Shot{"screenshot-dark.png", ThemeKind::Dark, true},
                            Shot{"screenshot-plain.png", ThemeKind::Unspecified, false}}) {
        const ThemeKind kind = shot.kind;
        Fixture fx;
        const QDir built(QCoreApplication::applicationDirPath());
        for (const char *name : {"dyscypliny.dat", "czasopisma.dat", "konferencje.dat"}) {
            const QByteArray sample = readFile(built.filePath(QString::fromLatin1(name)));
            // If a sample is not found beside the test program, the fixture's own short file stays
            // and a picture is still produced.
            if (!sample.isEmpty()) fx.write(name, sample);
        }
        // The version text the build writes beside the sample: pictures of sample data say so.
        const QByteArray version = readFile(built.filePath(QStringLiteral("ovrika_app_ver.dat")));
        fx.write("ovrika_app_ver.dat", version.isEmpty() ? QByteArray("Wersja 2.0.0") : version);
        if (shot.books)
            fx.books(readFile(resourcesDir() + QStringLiteral("/Nero_Win.style")),
                     readFile(resourcesDir() + QStringLiteral("/Concrete_Win.style")));
        fx.appearance.kind = kind;
        TFOvrikaMain &w = fx.open(QSize(594, 640)); // the window's own default width
        // The sample can be much larger than the fixture's three lines, so the load gets up to a
        // minute.
        QTRY_COMPARE_WITH_TIMEOUT(fx.loaded->count(), 1, 60000);
        // Waits until the filter panel has faded in completely, so that the picture does not show
        // it halfway.
        QTRY_COMPARE(LayoutFilters(w)->opacity(), 1.0);

        // A copied title, as the callout shows it.
        w.CopyItem(1);
        // The callout fades in after the copy; it is caught once it is almost opaque, since it may
        // not stay up for long.
        QTRY_VERIFY(CalloutPanelInfo(w)->opacity() >= 0.9);
        const QPixmap results = w.grab();

        // Marks a few disciplines and switches to AND, so that the second page is shown in use.
        for (int row : {1, 4, 5})
            w.ListViewDyscyplinyItemClick(row);
        SwitchAndOr(w)->setChecked(true);
        // The callout may still be visible from the copy and would otherwise appear over the
        // second page.
        CalloutPanelInfo(w)->setOpacity(0.0);
        TabControlMain(w)->setCurrentIndex(1);
        const QPixmap disciplines = w.grab();

        // In device pixels, so that a scaled screen (QT_SCALE_FACTOR=2) gives a sharp picture.
        const qreal ratio = results.devicePixelRatio();
        // The gap is 16 logical pixels: at a ratio of 2 it becomes 32 device pixels, in proportion
        // to the two pictures.
        const int gap = qRound(16 * ratio);
        QPixmap both(results.width() + gap + disciplines.width(), results.height());
        both.fill(kind == ThemeKind::Dark ? QColor(0x10, 0x10, 0x12) : QColor(0xC8, 0xCC, 0xD2));
        QImage left = results.toImage();
        QImage right = disciplines.toImage();
        // With the ratio set to 1 the painter copies pixel for pixel. At their own ratio of 2 the
        // pictures would be drawn at half size and leave part of the canvas empty.
        left.setDevicePixelRatio(1.0);
        right.setDevicePixelRatio(1.0);
        QPainter p(&both);
        p.drawImage(0, 0, left);
        p.drawImage(left.width() + gap, 0, right);
        // The painter has to finish before the pixmap it draws on is saved.
        p.end();
        QVERIFY(both.save(QDir(target).filePath(QString::fromLatin1(shot.file))));
        w.close();
    }
}

QTEST_MAIN(TstTheme)
#include "tst_theme.moc"
