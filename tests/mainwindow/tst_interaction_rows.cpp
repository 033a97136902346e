// SPDX-License-Identifier: MIT
// The result list's rows: their looks, the favourite heart, copying and removing favourites.

#include "tst_interaction.h"

using namespace ovrika;
using namespace ovrika::testing;
using namespace ovrika::testing::interaction;

// ---- result list --------------------------------------------------------------------------

void TstInteraction::rowTextFollowsTheTheme_data()
{
    // Each row pairs the expected text colour with its opposite, so the test can demand the one
    // and rule out the other. An unspecified system theme expects the same colours as the light
    // one.
    QTest::addColumn<int>("theme");
    QTest::addColumn<QRgb>("text");
    QTest::addColumn<QRgb>("other");
    QTest::newRow("dark") << int(ThemeKind::Dark) << qRgb(255, 255, 255) << qRgb(0, 0, 0);
    QTest::newRow("light") << int(ThemeKind::Light) << qRgb(0, 0, 0) << qRgb(255, 255, 255);
    QTest::newRow("unspecified") << int(ThemeKind::Unspecified) << qRgb(0, 0, 0)
                                 << qRgb(255, 255, 255);
}

// Renders the list once and samples three areas of each row: the points in the left 40 px, the
// title's ink, and the details line that starts 40 px below the row's top.
void TstInteraction::rowTextFollowsTheTheme()
{
    QFETCH(int, theme);
    QFETCH(QRgb, text);
    QFETCH(QRgb, other);
    WindowFixture &f = *m_fixture;
    // With both style files there, empty or not, the window follows the system's theme.
    writeFile(f.prog("Nero_Win.style"), "");
    writeFile(f.prog("Concrete_Win.style"), "");
    f.appearance.kind = ThemeKind(theme);
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    const QImage image = listImage(w);
    const int textWidth = ListViewItems(w)->viewport()->width() - 80; // clear of the heart
    for (int row = 0; row < w.resultModel()->rowCount(); ++row) {
        const int top = rowRect(w, row).top();
        const QRect points(0, top, 40, 60);
        const QRect details(40, top + 40, textWidth, 20);
        for (const QRect &area : {points, titleInkArea(w, row), details}) {
            // Smoothed glyph edges are blends that match neither colour exactly, so a low
            // threshold is enough for the wanted colour, while a single pixel of the opposite one
            // fails the next check.
            QVERIFY2(countColour(image, area, text) > 10,
                     "a text is not drawn in the theme's colour");
            QCOMPARE(countColour(image, area, other), 0);
        }
    }
}

// 594 is the width the window opens with, so that row tests the untouched layout, and 420 tests a
// list made narrower afterwards.
void TstInteraction::titleWidthFollowsTheList_data()
{
    QTest::addColumn<int>("windowWidth");
    QTest::newRow("594") << 594;
    QTest::newRow("420") << 420;
}

void TstInteraction::titleWidthFollowsTheList()
{
    QFETCH(int, windowWidth);
    WindowFixture &f = *m_fixture;
    // Short words wrap close to the edge of the title's width.
    QByteArray title;
    // Forty four-letter groups make 160 characters, or 159 once trimmed.
    for (int i = 0; i < 40; ++i)
        title += "abc ";
    f.catalogue(kDisc, "1;" + title.trimmed() + ";1234-5679;;;;;100;x\r\n", kConferences);
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    QCOMPARE(ListViewItems(w)->width(), 594);
    w.resize(windowWidth, 480);
    // The resize reaches the list through the window's layout, so the picture must not be taken
    // before the list has its new width.
    QTRY_COMPARE(ListViewItems(w)->width(), windowWidth);
    const QImage image = listImage(w);
    const int end = 48 + windowWidth - 100; // the title starts 48 px in and is width - 100 wide
    const int right = rightmostInk(image, titleInkArea(w, 0));
    // At 594 the end is 542 and the last ink must lie from 493 to 541; at 420 the end is 368 and
    // the range is 319 to 367. The upper limit catches a title that overflows, the lower one a
    // title that wraps too early.
    QVERIFY2(
        right < end && right > end - 50,
        qPrintable(QStringLiteral("title ends at %1, its width ends at %2").arg(right).arg(end)));
}

// Takes one picture of each heart state as a reference, then toggles row 0 off and on again and
// compares its heart with those references.
void TstInteraction::heartFollowsFavourites()
{
    WindowFixture &f = *m_fixture;
    // Keys match without regard to letter case.
    writeFile(f.doc("ovrika_fav20.dat"), kBom + kAlfaKey.toLower().toUtf8() + "\r\n");
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    const QImage favourite = heartOf(w, 0);
    const QImage notFavourite = heartOf(w, 1);
    // Without this difference the later comparisons would also pass for a heart that never
    // changes.
    QVERIFY(favourite != notFavourite);
    QVERIFY(countColour(favourite, favourite.rect(), qRgb(0x7C, 0x00, 0x1D)) > 50); // dark red
    QCOMPARE(countColour(notFavourite, notFavourite.rect(), qRgb(0x7C, 0x00, 0x1D)), 0);
    QCOMPARE(heartOf(w, 2), notFavourite);

    // The heart follows each toggle at once; the list learns of it from its model.
    QSignalSpy hearts(w.resultModel(), &QAbstractItemModel::dataChanged);
    // 20 px from the right edge is inside the zone where a double click toggles instead of
    // copying.
    doubleClickRow(w, 0, ListViewItems(w)->width() - 20);
    QVERIFY(w.favourites().isEmpty());
    QVERIFY(!hearts.isEmpty());
    // Argument 2 of dataChanged is the list of changed roles. An empty list means "everything" in
    // Qt, but would fail here: the role has to be named.
    QVERIFY(hearts.last().at(2).value<QList<int>>().contains(ResultListModel::FavouriteRole));
    QCOMPARE(heartOf(w, 0), notFavourite);
    doubleClickRow(w, 0, ListViewItems(w)->width() - 20);
    // This comparison is case-sensitive, so the entry added back must be spelled as kAlfaKey, not
    // as the lower-cased line read from the file.
    QCOMPARE(w.favourites(), QStringList{kAlfaKey});
    QCOMPARE(heartOf(w, 0), favourite);
    QCOMPARE(heartOf(w, 1), notFavourite);
}

// Distances count from the right edge: 594 - 70 = 524 and 594 - 69 = 525, the two neighbouring
// columns on either side of the border.
void TstInteraction::doubleClickZone_data()
{
    QTest::addColumn<int>("fromRight");
    QTest::addColumn<bool>("toggles");
    // On the 594-px list the last copying column is 524.
    QTest::newRow("x=524 copies") << 70 << false;
    QTest::newRow("x=525 toggles") << 69 << true;
}

void TstInteraction::doubleClickZone()
{
    QFETCH(int, fromRight);
    QFETCH(bool, toggles);
    WindowFixture &f = *m_fixture;
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    // The columns given in the row names hold only for this width.
    QCOMPARE(ListViewItems(w)->width(), 594);
    doubleClickRow(w, 1, ListViewItems(w)->width() - fromRight);
    QCOMPARE(w.clickedRow(), 1);
    QCOMPARE(w.clickWasOnHeart(), toggles);
    if (toggles) {
        QVERIFY(f.clipboard.texts.isEmpty());
        QCOMPARE(w.favourites(), QStringList{kBetaKey});
        // The file is compared byte for byte with no wait, so the toggle has to save it before the
        // double click returns: a BOM, then one key per line ending in CRLF.
        QCOMPARE(readFile(f.doc("ovrika_fav20.dat")), kBom + kBetaKey.toUtf8() + "\r\n");
    } else {
        QCOMPARE(f.clipboard.texts, QStringList{kBetaCopy});
        QVERIFY(w.favourites().isEmpty());
    }
}

void TstInteraction::copyTexts_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("copied");
    QTest::newRow("journal") << 0 << kAlfaCopy;
    QTest::newRow("journal without ISSNs") << 1 << kBetaCopy;
    QTest::newRow("journal without eISSN") << 2 << kGammaCopy;
    QTest::newRow("conference") << 3 << kDeltaCopy;
}

// Checks the copied text first, then the callout's wording and geometry, which must be set by the
// time the double click returns; only its visibility is waited for.
void TstInteraction::copyTexts()
{
    QFETCH(int, row);
    QFETCH(QString, copied);
    WindowFixture &f = *m_fixture;
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    doubleClickRow(w, row);
    QCOMPARE(f.clipboard.texts, QStringList{copied});
    QCOMPARE(LabelCallout(w)->text(), "skopiowane do schowka: " + copied);
    // The callout spans 0.8 of the window's outer width, centred, and stands on the row's title.
    const int windowWidth = w.frameGeometry().width();
    QCOMPARE(CalloutPanelInfo(w)->width(), qRound(0.8 * windowWidth));
    // With a window 594 px wide the callout is 475 px wide and its exact left edge would be 59.5,
    // so half a pixel of rounding is allowed either way.
    QVERIFY(qAbs(CalloutPanelInfo(w)->x() - (windowWidth - CalloutPanelInfo(w)->width()) / 2.0) <=
            0.5);
    const QRect title = w.resultDelegate()->drawableRect(
        ResultItemDelegate::TextTitle, rowRect(w, row), ListViewItems(w)->width());
    const int listTop = ListViewItems(w)->mapTo(&w, QPoint(0, 0)).y();
    // The title's rectangle is relative to the list and the callout's position to the window,
    // hence the added listTop.
    QCOMPARE(CalloutPanelInfo(w)->y() + CalloutPanelInfo(w)->height(), listTop + title.top());
    QTRY_VERIFY(CalloutPanelInfo(w)->isVisible());
}

// A double click without a clipboard still records its row, but must not announce a copy that did
// not happen.
void TstInteraction::noClipboardNoCallout()
{
    WindowFixture &f = *m_fixture;
    f.withClipboard = false;
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    doubleClickRow(w, 0);
    QCOMPARE(w.clickedRow(), 0);
    QCOMPARE(LabelCallout(w)->text(), QString());
    QCOMPARE(calloutOpacity(w), 0.0);
    // A callout that has only begun to fade in could still have zero opacity, so the animation
    // itself is checked too.
    QVERIFY(!w.animator()->isRunning(CalloutPanelInfo(w), "opacity"));
    QVERIFY(!CalloutPanelInfo(w)->isVisible());
}

// All times count from the first double click. The second copy, about 1 s later, has to give the
// callout a full new showing instead of letting the first one's fade-out run on.
void TstInteraction::secondCopyKeepsTheCalloutUp()
{
    WindowFixture &f = *m_fixture;
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    QElapsedTimer clock;
    clock.start();
    doubleClickRow(w, 0);
    QTRY_VERIFY(qAbs(calloutOpacity(w) - 0.9) < 1e-9);
    QVERIFY(CalloutPanelInfo(w)->isVisible());

    // The wait is only what remains of the second: if the fade-in took 300 ms, this waits 700.
    // qMax keeps a slow machine from asking for a negative wait.
    QTest::qWait(int(qMax<qint64>(0, 1000 - clock.elapsed()))); // the user copies again after 1 s
    const qint64 second = clock.elapsed();
    doubleClickRow(w, 1);
    QCOMPARE(f.clipboard.texts, QStringList({kAlfaCopy, kBetaCopy}));
    QCOMPARE(LabelCallout(w)->text(), "skopiowane do schowka: " + kBetaCopy);

    QTest::qWait(int(qMax<qint64>(0, 2200 - clock.elapsed())));
    QVERIFY(calloutOpacity(w) > 0);
    // Past the point where the first copy's callout would have faded out.
    QTest::qWait(int(qMax<qint64>(0, 2800 - clock.elapsed())));
    QVERIFY(calloutOpacity(w) > 0);
    QVERIFY(CalloutPanelInfo(w)->isVisible());

    QTRY_COMPARE_WITH_TIMEOUT(calloutOpacity(w), 0.0, 4000);
    // Measured from the second copy, so a fade-out still timed from the first, about 1 s too
    // early, would fail.
    QVERIFY2(clock.elapsed() - second >= 2450,
             qPrintable(QString::number(clock.elapsed() - second)));
    QVERIFY(!CalloutPanelInfo(w)->isVisible());
}

// The type is an index in ComboBoxTyp. The window starts on 2, so only the row with 3 has to
// change the selection.
void TstInteraction::removingAFavourite_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("refreshes");
    QTest::newRow("ulubione") << 3 << true;
    QTest::newRow("wszystko") << 2 << false;
}

// Removing a favourite must take its row away when only favourites are listed, but merely repaint
// the heart when everything is listed.
void TstInteraction::removingAFavourite()
{
    QFETCH(int, type);
    QFETCH(bool, refreshes);
    WindowFixture &f = *m_fixture;
    writeFile(f.doc("ovrika_fav20.dat"),
              kBom + kAlfaKey.toUtf8() + "\r\n" + kDeltaKey.toUtf8() + "\r\n");
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    if (type != ComboBoxTyp(w)->currentIndex()) {
        ComboBoxTyp(w)->setFocus();
        QTest::keyClick(ComboBoxTyp(w), Qt::Key_Down); // "wszystko" -> "ulubione"
        QCOMPARE(ComboBoxTyp(w)->currentText(), "ulubione");
        // This refresh has to be over before the spy below is created, or its model reset would be
        // counted as the removal's.
        QTRY_COMPARE(LabelInfo(w)->text(), "Pozycji: 2");
    }
    const int rows = w.resultModel()->rowCount();
    QCOMPARE(titleAt(w, 0), "Alfa Journal");
    const QImage heartBefore = heartOf(w, 0);
    QSignalSpy resets(w.resultModel(), &QAbstractItemModel::modelReset);

    doubleClickRow(w, 0, ListViewItems(w)->width() - 20);
    QCOMPARE(w.favourites(), QStringList{kDeltaKey});
    QCOMPARE(readFile(f.doc("ovrika_fav20.dat")), kBom + kDeltaKey.toUtf8() + "\r\n");
    QVERIFY(f.clipboard.texts.isEmpty());
    if (refreshes) {
        QTRY_COMPARE(LabelInfo(w)->text(), "Pozycji: 1");
        QCOMPARE(resets.count(), 1);
        QCOMPARE(w.resultModel()->rowCount(), 1);
        QCOMPARE(titleAt(w, 0), "Konferencja Delta");
    } else {
        // An idle timer shows that no refresh is waiting, so the zero resets below are not just a
        // matter of checking too soon.
        QVERIFY(!TimerRefresh(w)->isActive());
        QCOMPARE(resets.count(), 0);
        QCOMPARE(w.resultModel()->rowCount(), rows);
        QCOMPARE(titleAt(w, 0), "Alfa Journal");
        const QImage heartAfter = heartOf(w, 0);
        QVERIFY(heartAfter != heartBefore);
        QCOMPARE(heartAfter, heartOf(w, 1)); // now like Beta's, which was never a favourite
    }
}
