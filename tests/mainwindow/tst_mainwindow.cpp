// SPDX-License-Identifier: MIT
// The load and its progress, refreshes and paging, and the filter panel's animation.

#include "tst_mainwindow.h"

using namespace ovrika;
using namespace ovrika::testing;
using namespace ovrika::testing::mainwindow;

// The window is inspected between opening and loading: TimerStart is still pending, so these are
// the values every load starts from.
void TstMainWindow::initialStateBeforeTheLoad()
{
    WindowFixture f;
    f.catalogue(kDisc, journals(10), "");
    TFOvrikaMain &w = f.open();
    // The tester watches the model for as long as it lives and fails the test if any change breaks
    // the rules of Qt's item models.
    QAbstractItemModelTester tester(w.resultModel());
    QCOMPARE(ComboBoxTyp(w)->currentText(), "wszystko");
    QCOMPARE(ComboBoxSort(w)->currentText(), "nie sortuj");
    QCOMPARE(ComboBoxOvrOd(w)->currentText(), "20");
    QCOMPARE(ComboBoxOvrDo(w)->currentText(), "200");
    QVERIFY(!SwitchAndOr(w)->isChecked());
    QCOMPARE(LabelAndOr(w)->text(), "OR");
    QCOMPARE(ToolBarLabel(w)->text(), "Ovrika");
    QCOMPARE(ButtonDyscypliny(w)->text(), "Dyscypliny");
    QCOMPARE(ButtonWroc(w)->text(), "Ovrika");
    QVERIFY(ButtonSave(w)->isHidden());
    QVERIFY(ImageUpdateBig(w)->isHidden());
    // Collapsed bar in front, not taking clicks, waiting text in crimson.
    QCOMPARE(LayoutFiltersOuter(w)->height(), 50);
    QCOMPARE(LayoutFilters(w)->height(), 0);
    QVERIFY(!LayoutMini(w)->hitTest());
    QCOMPARE(LabelInfoMini(w)->text(), "Proszę czekać...");
    QVERIFY(isCrimson(LabelInfo(w)));
    QVERIFY(isCrimson(LabelInfoMini(w)));
    QVERIFY(ListViewItems(w)->inUpdate());
    QVERIFY(TimerStart(w)->isActive());
    QVERIFY(ButtonRefresh(w)->isEnabled());
    QVERIFY(ImageUpdate(w)->isVisible());
    QVERIFY(!ImageSettings(w)->isVisible());
    QCOMPARE(PieProgress(w)->endAngle(), 0.01f);
    QCOMPARE(TabControlMain(w)->currentIndex(), 0);

    // A click on the collapsed bar does nothing while it takes no clicks.
    QTest::mouseClick(LabelInfoMini(w), Qt::LeftButton);
    QCOMPARE(LayoutFiltersOuter(w)->height(), 50);
    QVERIFY(f.waitForLoad());
    // The button's caption changes only with the load; before it, the plain "Dyscypliny" was
    // shown.
    QCOMPARE(ButtonDyscypliny(w)->text(), "(*) dyscypliny");
}

// The missing conferences file brings up a message in the middle of the load. Its handler takes a
// snapshot of the window, which is checked afterwards against the waiting state and then compared
// with the finished one.
void TstMainWindow::progressAndCompletion()
{
    WindowFixture f;
    f.catalogue(kDisc, journals(4000), QByteArray()); // no conferences file
    struct Seen
    {
        // Each default differs from the value expected below, so the checks fail if the handler
        // never ran.
        QString mini, info;
        float angle = 0;
        bool refreshEnabled = true, disciplinesEnabled = true, loading = false, updating = false;
    } seen;
    // Set before the window opens, because the load may report the message at any time after that.
    // It reaches the window through the fixture, as the reference w below does not exist yet.
    f.dialogs.onMessage = [&](const QString &) {
        TFOvrikaMain &w = *f.window;
        seen = {LabelInfoMini(w)->text(),         LabelInfo(w)->text(),
                PieProgress(w)->endAngle(),       ButtonRefresh(w)->isEnabled(),
                ButtonDyscypliny(w)->isEnabled(), w.isLoading(),
                ListViewItems(w)->inUpdate()};
    };
    TFOvrikaMain &w = f.open();
    QAbstractItemModelTester disciplinesTester(w.disciplinesModel());
    QAbstractItemModelTester resultsTester(w.resultModel());
    QVERIFY(f.waitForLoad());
    QCOMPARE(f.dialogs.messages, QStringList{"Brak pliku z konferencjami!"});
    // While the message was up, the load was still in its waiting state.
    QCOMPARE(seen.mini, "Pozycji: > 4tys.");
    QCOMPARE(seen.info, "Proszę czekać...");
    QVERIFY(qAbs(seen.angle - 27.6923f) < 0.001f);
    QVERIFY(!seen.refreshEnabled);
    QVERIFY(!seen.disciplinesEnabled);
    QVERIFY(seen.loading);
    QVERIFY(seen.updating);

    QCOMPARE(LabelInfo(w)->text(), "Pozycji: 4000");
    QCOMPARE(LabelInfoMini(w)->text(), "Pozycji: 4000");
    QVERIFY(!isCrimson(LabelInfo(w)));
    QVERIFY(!isCrimson(LabelInfoMini(w)));
    QVERIFY(ButtonRefresh(w)->isEnabled());
    QVERIFY(ButtonDyscypliny(w)->isEnabled());
    QVERIFY(!ListViewItems(w)->inUpdate());
    QVERIFY(!PieProgress(w)->isVisible());
    QVERIFY(ImageSettings(w)->isVisible());
    QVERIFY(!ImageUpdate(w)->isVisible());
    // The label counts all 4000 results, but the model receives only the first page of 50;
    // scrolling brings the rest.
    QCOMPARE(w.resultModel()->rowCount(), 50);
    QCOMPARE(firstTitle(w), "TYTUŁ 1");
    QCOMPARE(w.disciplinesModel()->rowCount(), 2);
    // The panel expands.
    QTRY_COMPARE(LayoutFiltersOuter(w)->height(), 150);
    QVERIFY(!LayoutMini(w)->hitTest());
}

// No missing file stops the load: each is reported in turn, and the window still ends up usable
// with an empty list.
void TstMainWindow::threeMissingFilesThenZero()
{
    WindowFixture f;
    QStringList labelsAtMessages;
    f.dialogs.onMessage = [&](const QString &) {
        labelsAtMessages << LabelInfoMini(f.window)->text();
    };
    TFOvrikaMain &w = f.open();
    QVERIFY(f.waitForLoad());
    QCOMPARE(f.dialogs.messages,
             QStringList({"Brak pliku z dyscyplinami!", "Brak pliku z czasopismami!",
                          "Brak pliku z konferencjami!"}));
    // This list holds three copies of the text, so it checks both the number of messages and that
    // none of them saw any progress.
    QCOMPARE(labelsAtMessages, QStringList(3, "Proszę czekać..."));
    QCOMPARE(LabelInfo(w)->text(), "Pozycji: 0");
    QCOMPARE(w.resultModel()->rowCount(), 0);
}

// With a saved cache only the disciplines file is reported missing; the journals and conferences
// files are not asked for. The 4000 rows equal the count at which a load from files already shows
// "> 4tys.", so an unchanged label means no progress was reported, not that there were too few
// rows.
void TstMainWindow::cacheLoadMakesNoProgress()
{
    WindowFixture f;
    MemTable t;
    for (int i = 0; i < 4000; ++i)
        t.append({i, u"C", u"Z bazy", u"", u"", 1, 20, u""});
    QVERIFY(saveCache(t, f.prog("baza.adb")).ok);
    QString miniAtMessage;
    f.dialogs.onMessage = [&](const QString &) { miniAtMessage = LabelInfoMini(f.window)->text(); };
    TFOvrikaMain &w = f.open();
    QVERIFY(f.waitForLoad());
    QCOMPARE(f.dialogs.messages, QStringList{"Brak pliku z dyscyplinami!"});
    QCOMPARE(miniAtMessage, "Proszę czekać...");
    // Still the angle the window opens with.
    QCOMPARE(PieProgress(w)->endAngle(), 0.01f);
    QCOMPARE(LabelInfo(w)->text(), "Pozycji: 4000");
}

// Asks for a load by hand while the one scheduled at opening is still to come; both requests
// together must lead to one load.
void TstMainWindow::secondLoadRequestChangesNothing()
{
    WindowFixture f;
    f.catalogue(kDisc, journals(3), "");
    TFOvrikaMain &w = f.open();
    QSignalSpy done(&w, &TFOvrikaMain::loadFinished);
    w.LoadData();
    QVERIFY(f.waitForLoad());
    // Gives a wrongly started second load time to finish and be counted by the spy.
    QTest::qWait(400);
    QCOMPARE(done.count(), 1);
    QVERIFY(!ListViewItems(w)->inUpdate());
}

// Two requests about 50 ms apart must end in a single refresh, which reads the filters when it
// runs and not when it was first asked for.
void TstMainWindow::refreshRequestsAreCoalesced()
{
    WindowFixture f;
    f.catalogue(kDisc, journals(300), "");
    TFOvrikaMain &w = f.open();
    QVERIFY(f.waitForLoad());
    QSignalSpy resets(w.resultModel(), &QAbstractItemModel::modelReset);
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(ButtonRefresh(w), Qt::LeftButton);
    QCOMPARE(LabelInfo(w)->text(), "Proszę czekać...");
    QVERIFY(isCrimson(LabelInfoMini(w)));
    QVERIFY(ImageUpdate(w)->isVisible());
    QVERIFY(ImageUpdateBig(w)->isVisible());
    QVERIFY(!ImageSettings(w)->isVisible());
    QTest::qWait(50);
    // The second request changes the state that the pending refresh will read.
    ComboBoxOvrOd(w)->setCurrentIndex(5); // "200"
    // Points repeat over six values, so 200 to 200 keeps one journal in six: 300 / 6 = 50. A
    // refresh using the filters from the time of the click would show 300.
    QTRY_COMPARE(LabelInfo(w)->text(), "Pozycji: 50");
    // Allows the 100 ms timer to fire up to 5 ms early.
    QVERIFY(clock.elapsed() >= 95);
    QCOMPARE(resets.count(), 1);
    QCOMPARE(w.ovrOd(), 200);
    QVERIFY(!ImageUpdateBig(w)->isVisible());
    QVERIFY(ImageSettings(w)->isVisible());
    QCOMPARE(TimerRefresh(w)->interval(), 100);
}

// Going back to the list uses a longer delay than other refreshes, for that one refresh only: the
// interval must be 100 ms again afterwards.
void TstMainWindow::returnFromDisciplinesWaits500ms()
{
    WindowFixture f;
    f.catalogue(kDisc, journals(10), "");
    TFOvrikaMain &w = f.open();
    QVERIFY(f.waitForLoad());
    QTest::mouseClick(ButtonDyscypliny(w), Qt::LeftButton);
    QTRY_COMPARE(TabControlMain(w)->currentIndex(), 1);
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(ButtonWroc(w), Qt::LeftButton);
    QCOMPARE(TimerRefresh(w)->interval(), 500);
    QVERIFY(TimerRefresh(w)->isActive());
    QTest::qWait(300);
    // After 300 ms a refresh with the usual 100 ms delay would already have replaced this text.
    QCOMPARE(LabelInfo(w)->text(), "Proszę czekać...");
    QTRY_COMPARE(LabelInfo(w)->text(), "Pozycji: 10");
    QVERIFY(clock.elapsed() >= 495);
    QCOMPARE(TimerRefresh(w)->interval(), 100);
    QTRY_COMPARE(TabControlMain(w)->currentIndex(), 0);
}

// Each arrival at the bottom adds the next page of up to 50 rows: 50, then 100, then the remaining
// 20 to make 120.
void TstMainWindow::pagingByScrollingToTheBottom()
{
    WindowFixture f;
    f.catalogue(kDisc, journals(120), "");
    TFOvrikaMain &w = f.open();
    QAbstractItemModelTester tester(w.resultModel());
    QVERIFY(f.waitForLoad());
    QCOMPARE(w.resultModel()->rowCount(), 50);
    QScrollBar *bar = ListViewItems(w)->verticalScrollBar();
    ListViewItems(w)->setFocus();
    QTest::keyClick(ListViewItems(w), Qt::Key_End);
    QTRY_COMPARE(w.resultModel()->rowCount(), 100);
    QTest::keyClick(ListViewItems(w), Qt::Key_End);
    QTRY_COMPARE(w.resultModel()->rowCount(), 120);
    QCOMPARE(LabelInfo(w)->text(), "Pozycji: 120");
    // At the very end nothing is copied and the list steps one unit back from its bottom.
    QTest::keyClick(ListViewItems(w), Qt::Key_End);
    QTRY_COMPARE(bar->value(), bar->maximum() - 1);
    QCOMPARE(w.resultModel()->rowCount(), 120);
    // The last row carries the last title, so the short final page was appended in the catalogue's
    // order.
    QCOMPARE(w.resultModel()->index(119).data(ResultListModel::TitleRole).toString(), "TYTUŁ 120");
}

// Changing the sort order leaves a refresh waiting, and the End key then asks for another page of
// the old result. The refresh must start again from the first row, or the sorted list would open
// part of the way down.
void TstMainWindow::scrollWhileRefreshPendingStartsAtFirstRow()
{
    WindowFixture f;
    f.catalogue(kDisc, journals(200), "");
    TFOvrikaMain &w = f.open();
    QVERIFY(f.waitForLoad());
    ComboBoxSort(w)->setCurrentIndex(2); // descending: the first row will be a 200-point one
    ListViewItems(w)->setFocus();
    QTest::keyClick(ListViewItems(w), Qt::Key_End); // a scroll transfer while the refresh waits
    QTRY_COMPARE(LabelInfo(w)->text(), "Pozycji: 200");
    // A page left over from the old result would make this 100.
    QCOMPARE(w.resultModel()->rowCount(), 50);
    // The sixth journal is the first one with 200 points, and rows with equal points keep their
    // catalogue order.
    QCOMPARE(firstTitle(w), "TYTUŁ 6");
    QCOMPARE(ListViewItems(w)->verticalScrollBar()->value(), 0);
}

void TstMainWindow::refreshShowsWholeResultCount()
{
    WindowFixture f;
    f.catalogue(kDisc, journals(600), "");
    TFOvrikaMain &w = f.open();
    QVERIFY(f.waitForLoad());
    // 600 journals less the sixth of them that have 20 points leave 500.
    ComboBoxOvrOd(w)->setCurrentIndex(1); // 40..200: five of every six rows
    QTRY_COMPARE(LabelInfo(w)->text(), "Pozycji: 500");
    QCOMPARE(w.resultModel()->rowCount(), 50);
    // A lower limit above the upper one is a valid choice that matches nothing; the limits are not
    // swapped.
    ComboBoxOvrOd(w)->setCurrentIndex(4); // "140" above ...
    ComboBoxOvrDo(w)->setCurrentIndex(2); // ... "70": nothing
    QTRY_COMPARE(LabelInfo(w)->text(), "Pozycji: 0");
    QCOMPARE(w.resultModel()->rowCount(), 0);
}

// Collapses the panel, interrupts that with an expansion, then collapses it undisturbed, checking
// the heights of both the panel and the list that takes up the freed space.
void TstMainWindow::panelCollapseAndInterruptedExpand()
{
    WindowFixture f;
    f.catalogue(kDisc, journals(10), "");
    TFOvrikaMain &w = f.open();
    QVERIFY(f.waitForLoad());
    QTRY_COMPARE(LayoutFiltersOuter(w)->height(), 150);
    // The height can reach 150 just before the animation is over, and a click in that moment would
    // interrupt the expansion instead of starting a plain collapse.
    QTRY_VERIFY(!w.animator()->isRunning(LayoutFiltersOuter(w), "panelHeight"));
    // The panel's last height reaches the list through a posted layout request: on a busy
    // machine it may still wait in the queue here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const int listHeight = ListViewItems(w)->height();

    QTest::mouseClick(LabelInfo(w), Qt::LeftButton);
    QVERIFY(LayoutMini(w)->hitTest()); // at once, before the animation ends
    QCOMPARE(LabelInfoMini(w)->text(), LabelInfo(w)->text());
    QTest::qWait(100);
    // Makes sure that the next click really lands in the middle of the collapse.
    QVERIFY(w.animator()->isRunning(LayoutFiltersOuter(w), "panelHeight"));
    // Interrupting: the collapse completes at once, then the expansion animates from there.
    QTest::mouseClick(LayoutMini(w), Qt::LeftButton);
    QVERIFY(!LayoutMini(w)->hitTest());
    // Checked without waiting: an expansion that started from the height reached so far would show
    // more than 50 here.
    QCOMPARE(LayoutFiltersOuter(w)->height(), 50);
    QCOMPARE(LayoutFilters(w)->opacity(), 0.0);
    QTRY_COMPARE(LayoutFiltersOuter(w)->height(), 150);
    QTRY_COMPARE(LayoutFilters(w)->opacity(), 1.0);
    QCOMPARE(LayoutMini(w)->opacity(), 0.0);
    QTRY_COMPARE(ListViewItems(w)->height(), listHeight);

    QTest::mouseClick(LabelInfo(w), Qt::LeftButton);
    QTRY_COMPARE(LayoutFiltersOuter(w)->height(), 50);
    // The panel gives up 150 - 50 = 100 px, and the list gains all of them.
    QTRY_COMPARE(ListViewItems(w)->height(), listHeight + 100);
}

// Between the ends the values fit 2^(10(t - 1)): 0.5 gives 2^-5 = 1/32 and 0.9 gives 2^-1 = 0.5.
// At 0 that formula would give 1/1024, so the exact zero expected here needs its own case.
void TstMainWindow::easingFollowsTheFormula()
{
    QCOMPARE(exponentialEaseInValue(0.0), 0.0);
    QCOMPARE(exponentialEaseInValue(0.5), 1.0 / 32.0);
    QCOMPARE(exponentialEaseInValue(1.0), 1.0);
    // Goes through the easing curve object that animations use, to show that it is tied to the
    // same function.
    QCOMPARE(exponentialEaseIn().valueForProgress(0.9), qreal(0.5));
}

// Supplies main(), which creates the application object and runs the test slots of the class, so
// it may appear only once in the program.
QTEST_MAIN(TstMainWindow)
