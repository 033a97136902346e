// SPDX-License-Identifier: MIT
#pragma once

// The window's looks: which style book it takes from the system's theme and its own folder, how
// it follows changes, whether the two shipped books are complete and readable; the info box; and
// the desktop portal conversation of the system appearance service, on a private bus. The test
// class and the helpers its files share; the tests themselves are in tst_theme*.cpp by theme.

#include "../common/testfiles.h"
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

#include <atomic>
#include <cmath>
#include <memory>

namespace ovrika::testing::theme {

inline const QString kAddress = QStringLiteral("https://example.org/ovrika/polityka");
inline const QColor kStyleBook1Fill(0xDB, 0x70, 0x93);

// Two small books told apart by their callouts.
inline const QByteArray kDarkBook =
    "ovrika--CalloutPanel[styleLookup=\"CalloutPanel1Style1\"] {"
    " qproperty-fillColor: #102030; qproperty-outlineColor: #203040;"
    " qproperty-cornerRadius: 3; }";
inline const QByteArray kLightBook =
    "ovrika--CalloutPanel[styleLookup=\"CalloutPanel1Style1\"] {"
    " qproperty-fillColor: #E0F0D0; qproperty-outlineColor: #D0E0C0;"
    " qproperty-cornerRadius: 9; }";
inline const QColor kDarkBookFill(0x10, 0x20, 0x30);
inline const QColor kLightBookFill(0xE0, 0xF0, 0xD0);

inline QString resourcesDir()
{
    return QStringLiteral(OVRIKA_TEST_DATA "/../../resources");
}

// Counts the times the window is given a new style.
class StyleChangeCounter : public QObject
{
public:
    int count = 0;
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
    std::unique_ptr<TFOvrikaMain> window;
    std::unique_ptr<QSignalSpy> loaded;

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
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", name);
    }
    void books(const QByteArray &dark, const QByteArray &light)
    {
        write("Nero_Win.style", dark);
        write("Concrete_Win.style", light);
    }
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
        if (!QTest::qWaitForWindowExposed(window.get())) qWarning("the window was not exposed");
        return *window;
    }
};

inline QColor disciplinesTextColour(const TFOvrikaMain &w)
{
    // The colour the rows give their names.
    return w.disciplinesDelegate()->textColor();
}

// The WCAG contrast ratio of two colours (1 to 21).
inline double contrast(const QColor &a, const QColor &b)
{
    auto luminance = [](const QColor &c) {
        auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The strongest contrast between the background and any pixel of the area: the core of the
// glyphs, when text is drawn there.
inline double textContrast(const QImage &image, const QRect &area, const QColor &background)
{
    double best = 1.0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            best = std::max(best, contrast(image.pixelColor(x, y), background));
    return best;
}

inline bool paintsSomething(const QIcon &icon)
{
    const QImage image = icon.pixmap(QSize(24, 24)).toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() > 0) return true;
    return false;
}

// The colour of the icon's most opaque pixel, without its alpha.
inline QColor iconColour(const QIcon &icon)
{
    const QImage image = icon.pixmap(QSize(24, 24)).toImage();
    QColor best(Qt::transparent);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() > best.alpha()) best = image.pixelColor(x, y);
    best.setAlpha(255);
    return best;
}

inline QColor declaredCalloutFill(const QByteArray &book)
{
    static const QRegularExpression rule(QStringLiteral(
        "CalloutPanel1Style1\"\\]\\s*\\{[^}]*qproperty-fillColor:\\s*(#[0-9A-Fa-f]{6})"));
    const QRegularExpressionMatch m = rule.match(QString::fromUtf8(book));
    return m.hasMatch() ? QColor(m.captured(1)) : QColor();
}

} // namespace ovrika::testing::theme

#ifndef Q_OS_WIN
// Answers the window's questions on the private bus; made and moved to its thread by
// tst_theme_portal.cpp.
class FakePortal;
#endif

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
    bool startPortal();
    void emitSettingChanged(const QString &ns, const QString &key, uint value);

    QTemporaryDir m_busDir;
    QProcess m_busDaemon;
    QString m_busAddress;
    QThread m_portalThread;
    FakePortal *m_portal = nullptr;
    QString m_skipPortal;
#endif
};
