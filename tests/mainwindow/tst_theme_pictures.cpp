// SPDX-License-Identifier: MIT
// The window's plain look without style files, and the pictures for the documentation.

#include "tst_theme.h"

using namespace ovrika;
using namespace ovrika::testing;
using namespace ovrika::testing::theme;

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

    const QColor text = w.palette().color(QPalette::ButtonText);
    for (QToolButton *button : {ButtonRefresh(w), ButtonInfo(w), ButtonClearAll(w), ButtonWroc(w),
                                ButtonSearch(w), ButtonClearEditSearch(w)}) {
        const QString name = button->objectName();
        QVERIFY2(paintsSomething(button->icon()), qPrintable(name));
        QCOMPARE(iconColour(button->icon()), text);
        QVERIFY2(!button->accessibleName().isEmpty(), qPrintable(name));
        QCOMPARE(button->toolTip(), button->accessibleName());
        if (button == ButtonWroc(w)) continue;
        QVERIFY2(button->toolButtonStyle() == Qt::ToolButtonIconOnly, qPrintable(name));
    }
    // The back button names the page it goes back to beside its arrow.
    QCOMPARE(ButtonWroc(w)->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    QCOMPARE(ButtonWroc(w)->text(), QStringLiteral("Ovrika"));

    auto *faded = qobject_cast<QGraphicsOpacityEffect *>(ButtonSearch(w)->graphicsEffect());
    QVERIFY(faded);
    QCOMPARE(faded->opacity(), 0.7);
}

void TstTheme::screenshots()
{
    const QString target = qEnvironmentVariable("OVRIKA_SCREENSHOTS");
    if (target.isEmpty()) QSKIP("OVRIKA_SCREENSHOTS is not set");
    QVERIFY(QDir().mkpath(target));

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
        QTRY_COMPARE_WITH_TIMEOUT(fx.loaded->count(), 1, 60000);
        QTRY_COMPARE(LayoutFilters(w)->opacity(), 1.0);

        // A copied title, as the callout shows it.
        w.CopyItem(1);
        QTRY_VERIFY(CalloutPanelInfo(w)->opacity() >= 0.9);
        const QPixmap results = w.grab();

        for (int row : {1, 4, 5})
            w.ListViewDyscyplinyItemClick(row);
        SwitchAndOr(w)->setChecked(true);
        CalloutPanelInfo(w)->setOpacity(0.0);
        TabControlMain(w)->setCurrentIndex(1);
        const QPixmap disciplines = w.grab();

        // In device pixels, so that a scaled screen (QT_SCALE_FACTOR=2) gives a sharp picture.
        const qreal ratio = results.devicePixelRatio();
        const int gap = qRound(16 * ratio);
        QPixmap both(results.width() + gap + disciplines.width(), results.height());
        both.fill(kind == ThemeKind::Dark ? QColor(0x10, 0x10, 0x12) : QColor(0xC8, 0xCC, 0xD2));
        QImage left = results.toImage();
        QImage right = disciplines.toImage();
        left.setDevicePixelRatio(1.0);
        right.setDevicePixelRatio(1.0);
        QPainter p(&both);
        p.drawImage(0, 0, left);
        p.drawImage(left.width() + gap, 0, right);
        p.end();
        QVERIFY(both.save(QDir(target).filePath(QString::fromLatin1(shot.file))));
        w.close();
    }
}
