// SPDX-License-Identifier: MIT
// The style books the window takes and follows, the two shipped books, and the info box.

#include "tst_theme.h"

using namespace ovrika;
using namespace ovrika::testing;
using namespace ovrika::testing::theme;

// ---- style books --------------------------------------------------------------------------

void TstTheme::startupLook_data()
{
    QTest::addColumn<QByteArray>("dark");
    QTest::addColumn<QByteArray>("light");
    QTest::addColumn<ThemeKind>("kind");
    QTest::addColumn<QString>("book");
    QTest::addColumn<ThemeKind>("mode");
    QTest::addColumn<QByteArray>("sheet"); // null: the window's own
    QTest::addColumn<QColor>("fill");      // invalid: not checked
    QTest::addColumn<QColor>("rowText");

    const QColor white(Qt::white);
    const QColor black(Qt::black);
    // Null, which means the file is absent. This differs from the empty QByteArray("") in the last
    // row, which is a file without content.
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
    // The books count only as a pair. If either is missing, the window keeps StyleBook1 and the
    // Unspecified mode, even when the book for the wanted kind is there, as in the next row.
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
    // The books and the system's kind must be in place before the window opens, as this test looks
    // at what it picks up at the start.
    fx.books(dark, light);
    fx.appearance.kind = kind;
    TFOvrikaMain &w = fx.open();
    QTRY_COMPARE(fx.loaded->count(), 1);

    QCOMPARE(w.styleBookName(), book);
    QCOMPARE(w.themeMode(), mode);
    // The test is for null, not for empty: the empty dark book gives an empty sheet that must
    // still be compared, while a null one skips the check.
    if (!sheet.isNull()) QCOMPARE(w.styleSheet(), QString::fromUtf8(sheet));
    // Without a callout rule in the book there is no exact colour to expect, only that the fill of
    // StyleBook1 is gone.
    if (fill.isValid())
        QCOMPARE(CalloutPanelInfo(w)->fillColor(), fill);
    else
        QVERIFY(CalloutPanelInfo(w)->fillColor() != kStyleBook1Fill);
    QCOMPARE(disciplinesTextColour(w), rowText);
}

// The two ways a change reaches the window: a direct call of its listener, or Qt's theme-change
// event.
enum class Trigger { Listener, ThemeChangeEvent };

// Each row starts the window with one kind and switches to another. The last columns give the look
// afterwards and whether the window had to be restyled to get there.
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
    QTest::addColumn<bool>("restyled");

    const QByteArray none;
    const auto listener = Trigger::Listener;
    QTest::newRow("light to dark")
        << kDarkBook << kLightBook << ThemeKind::Light << ThemeKind::Dark << listener
        << "StyleBookDark" << ThemeKind::Dark << kDarkBookFill << true;
    // The same change as in the row above must end in the same state by the other route.
    QTest::newRow("light to dark, by the theme-change event")
        << kDarkBook << kLightBook << ThemeKind::Light << ThemeKind::Dark
        << Trigger::ThemeChangeEvent << "StyleBookDark" << ThemeKind::Dark << kDarkBookFill << true;
    QTest::newRow("dark to light")
        << kDarkBook << kLightBook << ThemeKind::Dark << ThemeKind::Light << listener
        << "StyleBookLight" << ThemeKind::Light << kLightBookFill << true;
    // A change to Unspecified takes the light book but records Unspecified as the mode. At startup
    // the same kind leaves StyleBook1 in place, because there it is no change.
    QTest::newRow("dark to unspecified")
        << kDarkBook << kLightBook << ThemeKind::Dark << ThemeKind::Unspecified << listener
        << "StyleBookLight" << ThemeKind::Unspecified << kLightBookFill << true;
    QTest::newRow("unspecified to dark")
        << kDarkBook << kLightBook << ThemeKind::Unspecified << ThemeKind::Dark << listener
        << "StyleBookDark" << ThemeKind::Dark << kDarkBookFill << true;
    // The kind is already in force, so the listener must not set the same sheet again.
    QTest::newRow("dark unchanged")
        << kDarkBook << kLightBook << ThemeKind::Dark << ThemeKind::Dark << listener
        << "StyleBookDark" << ThemeKind::Dark << kDarkBookFill << false;
    QTest::newRow("light unchanged")
        << kDarkBook << kLightBook << ThemeKind::Light << ThemeKind::Light << listener
        << "StyleBookLight" << ThemeKind::Light << kLightBookFill << false;
    // With half of the pair missing, changes are ignored just as at startup: book, mode and fill
    // stay as they were.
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
    // Declared after the fixture, so it is destroyed before the window it watches; Qt drops a
    // destroyed event filter by itself.
    StyleChangeCounter styleChanges;
    // Installed only after the load, so that the styling done on opening is not counted.
    w.installEventFilter(&styleChanges);

    // The new kind has to be set before the trigger, since the window asks for it while handling
    // the change.
    fx.appearance.kind = after;
    if (trigger == Trigger::Listener) {
        w.SystemAppearanceChangedListener();
    } else {
        QEvent themeChange(QEvent::ThemeChange);
        // sendEvent delivers the event before it returns, unlike postEvent, so the checks below
        // can follow at once on either route.
        QCoreApplication::sendEvent(&w, &themeChange);
    }

    // At once, without waiting for anything.
    QCOMPARE(w.styleBookName(), book);
    QCOMPARE(w.themeMode(), mode);
    QCOMPARE(CalloutPanelInfo(w)->fillColor(), fill);
    // Only the Dark mode has white row text; Light and Unspecified both have black.
    QCOMPARE(disciplinesTextColour(w),
             mode == ThemeKind::Dark ? QColor(Qt::white) : QColor(Qt::black));
    // Only whether a style change happened matters, not how many events it caused.
    QCOMPARE(styleChanges.count > 0, restyled);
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

    // Both books are needed whichever one is tested, because the window ignores an incomplete
    // pair.
    const QByteArray dark = readFile(resourcesDir() + QStringLiteral("/Nero_Win.style"));
    const QByteArray light = readFile(resourcesDir() + QStringLiteral("/Concrete_Win.style"));
    // The tested book is read once more by its own name, for the check of its first bytes and for
    // the callout colour it declares.
    const QByteArray book = readFile(resourcesDir() + u'/' + file);
    QVERIFY(!dark.isEmpty());
    QVERIFY(!light.isEmpty());
    QVERIFY(!book.startsWith("\xEF\xBB\xBF"));

    // Qt reports a sheet it cannot read and then ignores all of it.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Could not parse")));
    // The window opens only after the warning check is armed, so a parse error on opening fails
    // the test.
    Fixture fx;
    fx.books(dark, light);
    fx.appearance.kind = kind;
    TFOvrikaMain &w = fx.open();
    QTRY_COMPARE(fx.loaded->count(), 1);
    QCOMPARE(w.styleBookName(), kind == ThemeKind::Dark ? QStringLiteral("StyleBookDark")
                                                        : QStringLiteral("StyleBookLight"));
    // The painted lists are measured at their first row further down, so there must be one.
    QVERIFY(w.resultModel()->rowCount() > 0);

    // Every button that stands for its icon has one, and it draws.
    const QStringList iconLooks{
        QStringLiteral("refreshtoolbutton"), QStringLiteral("infotoolbutton"),
        QStringLiteral("backtoolbutton"),    QStringLiteral("trashtoolbutton"),
        QStringLiteral("searcheditbutton"),  QStringLiteral("cleareditbutton")};
    QStringList seen;
    for (QToolButton *button : w.findChildren<QToolButton *>()) {
        const QString look = button->property("look").toString();
        // Buttons with another look, or with none, are not expected to carry an icon.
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
    // The loop above cannot notice a look that no button has. With duplicates removed and both
    // lists sorted, they are equal only if each look turned up at least once.
    QCOMPARE(seen, expectedLooks);

    // The book's callout, not the window's own.
    const QColor declared = declaredCalloutFill(book);
    QVERIFY(declared.isValid());
    // If the book declared the same colour as StyleBook1, the next check could not tell which of
    // them was in force.
    QVERIFY(declared != kStyleBook1Fill);
    QCOMPARE(CalloutPanelInfo(w)->fillColor(), declared);

    // Readable text: WCAG's 4.5:1 for body text.
    auto readable = [](const QColor &text, const QColor &background) {
        // The ratio runs from 1:1 for equal colours to 21:1 for black on white. Grey #767676 on
        // white gives about 4.54 and passes; #777777 gives about 4.48 and fails.
        return contrast(text, background) >= 4.5;
    };
    const QColor windowBg = w.palette().color(QPalette::Window);
    QVERIFY(readable(LabelInfo(w)->palette().color(QPalette::WindowText), windowBg));
    QVERIFY(readable(Label1(w)->palette().color(QPalette::WindowText), windowBg));
    // The header label is measured against its own background, which may differ from the window's.
    QVERIFY(readable(ToolBarLabel(w)->palette().color(QPalette::WindowText),
                     ToolBarLabel(w)->palette().color(QPalette::Window)));
    // The callout's text lies on the panel's fill, so that is the colour to measure against.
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
        // The rows are drawn by a delegate, so the palette alone does not prove what is on screen;
        // the pixels of the viewport do.
        const QImage list = ListViewItems(w)->viewport()->grab().toImage();
        const QRect row = ListViewItems(w)->visualRect(w.resultModel()->index(0));
        // This point has to be bare row background. If text or a mark were drawn there, the
        // contrast would be measured against the wrong colour.
        const QColor background = list.pixelColor(row.left() + 43, row.top() + 2);
        // The delegate itself says where it draws the title, so the measured area follows its
        // layout.
        const QRect title = w.resultDelegate()->drawableRect(ResultItemDelegate::TextTitle, row,
                                                             ListViewItems(w)->width());
        QVERIFY(textContrast(list, title, background) >= 4.5);
    }
    // The discipline list is on the other page, which is brought forward so that the list is
    // measured as the user sees it.
    TabControlMain(w)->setCurrentIndex(1);
    {
        const QImage list = ListViewDyscypliny(w)->viewport()->grab().toImage();
        const QRect row = ListViewDyscypliny(w)->visualRect(w.disciplinesModel()->index(0));
        const QColor background = list.pixelColor(row.left() + 4, row.top() + 4);
        // The upper half of the row, without the right edge. In a row 300 wide and 40 high the
        // area starts at 12, 2 and measures 244 by 18: it ends at the middle of the row and leaves
        // 44 pixels free on the right.
        const QRect name(row.left() + 12, row.top() + 2, row.width() - 56, row.height() / 2 - 2);
        QVERIFY(textContrast(list, name, background) >= 4.5);
    }

    // The other book's colours reach the icons as soon as it comes into force.
    const QColor refreshBefore = iconColour(ButtonRefresh(w)->icon());
    // Both books are present, so the opposite kind is sure to bring in the other one.
    fx.appearance.kind = kind == ThemeKind::Dark ? ThemeKind::Light : ThemeKind::Dark;
    w.SystemAppearanceChangedListener();
    // Read straight after the listener returns, with no event loop in between: the icons must be
    // redrawn within that call.
    QCOMPARE(iconColour(ButtonRefresh(w)->icon()),
             ButtonRefresh(w)->palette().color(QPalette::ButtonText));
    // The check above would also pass if neither the palette nor the icon had changed, so the
    // colour must differ from the one noted before.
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
    // The box adds a line break after the version, so a file without one still gets a line of its
    // own.
    QTest::newRow("version, No") << QByteArray("Wersja 2.0.0") << QStringLiteral("Wersja 2.0.0\r\n")
                                 << false;
    QTest::newRow("version, Yes") << QByteArray("Wersja 2.0.0")
                                  << QStringLiteral("Wersja 2.0.0\r\n") << true;
    // The file's own line break stays part of the version.
    QTest::newRow("version ending in a line break")
        << QByteArray("Wersja 2.0.0\r\n") << QStringLiteral("Wersja 2.0.0\r\n\r\n") << false;
}

// Presses the information button and compares the whole question, then checks that the address is
// opened only after a Yes.
void TstTheme::infoBox()
{
    QFETCH(QByteArray, versionFile);
    QFETCH(QString, versionLines);
    QFETCH(bool, answer);

    Fixture fx;
    fx.write("ovrika_app_ver.dat", versionFile);
    // The answer is set before the click because the box is answered while the click is being
    // handled.
    fx.dialogs.answer = answer;
    TFOvrikaMain &w = fx.open();
    QTRY_COMPARE(fx.loaded->count(), 1);

    QTest::mouseClick(ButtonInfo(w), Qt::LeftButton);

    const QString expected = QStringLiteral("Ovrika by Zirnovo\r\n") + versionLines +
                             QStringLiteral("Privacy policy/polityka prywatności:\r\n") + kAddress +
                             QStringLiteral("\r\nPokazać w przeglądarce?");
    // Comparing the whole list also proves that the question was asked exactly once.
    QCOMPARE(fx.dialogs.questions, QStringList{expected});
    QCOMPARE(fx.dialogs.questionOwners, QList<QWidget *>{&w});
    // After a Yes the address may be opened a little later, outside the click, so the test waits
    // for it. After a No there is nothing to wait for.
    if (answer) QTRY_COMPARE(fx.opener.addresses(), QStringList{kAddress});
    // Whatever the pool still had to do is done: the address was opened once, or never.
    QThreadPool::globalInstance()->waitForDone();
    QCOMPARE(fx.opener.addresses(), answer ? QStringList{kAddress} : QStringList{});
    QVERIFY(fx.dialogs.messages.isEmpty());
}

QTEST_MAIN(TstTheme)
