// SPDX-License-Identifier: MIT
#include "windowfixture.h"

#include "catalogue/cachefile.h"
#include "catalogue/safefile.h"
#include "mainwindow/animator.h"
#include "mainwindow/calloutpanel.h"
#include "mainwindow/clickablelabel.h"
#include "mainwindow/disciplineitemdelegate.h"
#include "mainwindow/disciplineslistview.h"
#include "mainwindow/disciplinesmodel.h"
#include "mainwindow/panelwidget.h"
#include "mainwindow/pieshape.h"
#include "mainwindow/slidingpages.h"
#include "mainwindow/switchbutton.h"
#include "userstate/listfile.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>

using namespace ovrika;
using namespace ovrika::testing;

namespace {

// Runs whole user scenarios against the real main window and compares labels, models, timers and
// files on disk with fixed expectations. Apart from the easing check, a test first writes its
// input into a WindowFixture, then calls open(), and waitForLoad() lets the event loop run until
// the background load has ended. Loading, refreshing and animating depend on timers, so values
// that change later are polled with QTRY macros, while plain QCOMPARE pins what must hold at once.
// Dialogs are recorded in f.dialogs, and its onMessage hook lets a test look at the window in the
// middle of a load.
const QByteArray kDisc = "Matematyka;101\r\nFizyka;102\r\n";

// Looks for the colour in the text of the label's own style sheet, so it depends on how the window
// writes it: the comparison is case-sensitive and #dc143c would not count.
bool isCrimson(const QLabel *label)
{
    return label->styleSheet().contains(QStringLiteral("#DC143C"));
}

// On an empty model index(0) is invalid and its data converts to an empty string, so a comparison
// fails with a readable message instead of a crash.
QString firstTitle(TFOvrikaMain &w)
{
    return w.resultModel()->index(0).data(ResultListModel::TitleRole).toString();
}

} // namespace

// Qt Test runs the private slots in the order of their declaration. The class has no data members
// and a scenario builds its own fixture, so a slot can also be run alone by name. The
// write-failure hook is global, and the one test that sets it also clears it.
class TstMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void initialStateBeforeTheLoad();
    void progressAndCompletion();
    void threeMissingFilesThenZero();
    void cacheLoadMakesNoProgress();
    void secondLoadRequestChangesNothing();
    void refreshRequestsAreCoalesced();
    void returnFromDisciplinesWaits500ms();
    void pagingByScrollingToTheBottom();
    void scrollWhileRefreshPendingStartsAtFirstRow();
    void refreshShowsWholeResultCount();
    void panelCollapseAndInterruptedExpand();
    void easingFollowsTheFormula();
    void userFilesFirstRunAndRoundTrip();
    void versionFileReplacesHeader();
    void oldFavouritesNoticeUntilFirstClose();
    void brokenFavouritesFileLoadsNothingButSettings();
    void unwritableSettingsIsReportedAndCloseGoesOn();
    void refreshBeforeTheThreadStartsWaitsForTheLoad();
    void refreshBeforeTheStartTimerKeepsTheWaitingState();
    void windowDestroyedRightAtTheEndOfALoad();
    void failingDiskKeepsTheFilesAndTheChange();
    void closingDuringLoadOfFullCatalogue();
    void hiddenSaveWritesTheCache();
    void damagedCacheIsReportedAndTextFilesRead();
};

// The checks up to waitForLoad() rely on the start timer not having fired yet, so they compare
// directly; polling here would let the load begin and change the state being checked.
void TstMainWindow::initialStateBeforeTheLoad()
{
    WindowFixture f;
    f.catalogue(kDisc, journals(10), "");
    TFOvrikaMain &w = f.open();
    // The tester stays attached until the end of the test and checks the model's signals and
    // indexes whenever it changes, so a broken row insertion or reset during the load fails this
    // test too.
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
    // This is the angle before any progress. cacheLoadMakesNoProgress finds the same value after
    // its load, which is how it knows that the pie never moved.
    QCOMPARE(PieProgress(w)->endAngle(), 0.01f);
    QCOMPARE(TabControlMain(w)->currentIndex(), 0);

    // A click on the collapsed bar does nothing while it takes no clicks.
    QTest::mouseClick(LabelInfoMini(w), Qt::LeftButton);
    QCOMPARE(LayoutFiltersOuter(w)->height(), 50);
    QVERIFY(f.waitForLoad());
    // With nothing checked the loaded window puts a star before the word; with two checked codes
    // it shows "(2) dyscypliny", as userFilesFirstRunAndRoundTrip expects.
    QCOMPARE(ButtonDyscypliny(w)->text(), "(*) dyscypliny");
}

// The absent conferences file is used as a stopping point: its message comes after the journals
// have been read but before the completion step, so the hook can record the progress display that
// would otherwise be gone by the time waitForLoad() returns.
void TstMainWindow::progressAndCompletion()
{
    WindowFixture f;
    f.catalogue(kDisc, journals(4000), QByteArray()); // no conferences file
    // The defaults are the opposite of what is expected later, for example loading = false where
    // true is required, so a hook that never ran cannot pass the checks.
    struct Seen
    {
        QString mini, info;
        float angle = 0;
        bool refreshEnabled = true, disciplinesEnabled = true, loading = false, updating = false;
    } seen;
    // Set before open() so that no message can be missed. It reads f.window, which holds the
    // window by the time the load raises its message.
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
    // Only the label of the collapsed bar shows the running count; the label of the open panel
    // keeps the waiting text until the load is complete.
    QCOMPARE(seen.info, "Proszę czekać...");
    // The expected angle is rounded to four decimals and the real one is a float, so the
    // comparison allows a difference of 0.001.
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
    // The label counts the whole result, 4000, while the model holds only the first page of 50
    // rows; scrolling brings in the rest.
    QCOMPARE(w.resultModel()->rowCount(), 50);
    QCOMPARE(firstTitle(w), "TYTUŁ 1");
    QCOMPARE(w.disciplinesModel()->rowCount(), 2);
    // The panel expands.
    QTRY_COMPARE(LayoutFiltersOuter(w)->height(), 150);
    QVERIFY(!LayoutMini(w)->hitTest());
}

// Nothing is written to the program folder, so the load meets three absent files, reports them in
// the order disciplines, journals, conferences, and still completes with an empty result. No row
// is ever read, so the label shows the waiting text at all three messages.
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
    QCOMPARE(labelsAtMessages, QStringList(3, "Proszę czekać..."));
    QCOMPARE(LabelInfo(w)->text(), "Pozycji: 0");
    QCOMPARE(w.resultModel()->rowCount(), 0);
}

// A cache in the program folder takes the place of the journal and conference text files, which is
// why only the missing disciplines file is reported.
void TstMainWindow::cacheLoadMakesNoProgress()
{
    WindowFixture f;
    MemTable t;
    // As many rows as in progressAndCompletion, where reading text moved the pie and the count. If
    // both stay still here, the reason is the source of the rows and not their number.
    for (int i = 0; i < 4000; ++i)
        t.append({i, u"C", u"Z bazy", u"", u"", 1, 20, u""});
    QVERIFY(saveCache(t, f.prog("baza.adb")).ok);
    QString miniAtMessage;
    f.dialogs.onMessage = [&](const QString &) { miniAtMessage = LabelInfoMini(f.window)->text(); };
    TFOvrikaMain &w = f.open();
    QVERIFY(f.waitForLoad());
    QCOMPARE(f.dialogs.messages, QStringList{"Brak pliku z dyscyplinami!"});
    QCOMPARE(miniAtMessage, "Proszę czekać...");
    QCOMPARE(PieProgress(w)->endAngle(), 0.01f);
    QCOMPARE(LabelInfo(w)->text(), "Pozycji: 4000");
}

// open() has already asked for a load, so this LoadData() comes while the first one is still
// pending and must be ignored.
void TstMainWindow::secondLoadRequestChangesNothing()
{
    WindowFixture f;
    f.catalogue(kDisc, journals(3), "");
    TFOvrikaMain &w = f.open();
    QSignalSpy done(&w, &TFOvrikaMain::loadFinished);
    w.LoadData();
    QVERIFY(f.waitForLoad());
    // Longer than the 300 ms start delay, so a second load that had been scheduled would have had
    // time to start and to add to the count.
    QTest::qWait(400);
    QCOMPARE(done.count(), 1);
    // Had the second request put the list into its update state once more without a matching end,
    // the list would still be frozen here.
    QVERIFY(!ListViewItems(w)->inUpdate());
}

// Two requests arrive within one 100 ms wait, and a single refresh must serve both, using the
// state found when the timer fires and not the state at the first click.
void TstMainWindow::refreshRequestsAreCoalesced()
{
    WindowFixture f;
    f.catalogue(kDisc, journals(300), "");
    TFOvrikaMain &w = f.open();
    QVERIFY(f.waitForLoad());
    // Attached after the load so that resets made while loading are not counted.
    QSignalSpy resets(w.resultModel(), &QAbstractItemModel::modelReset);
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(ButtonRefresh(w), Qt::LeftButton);
    QCOMPARE(LabelInfo(w)->text(), "Proszę czekać...");
    QVERIFY(isCrimson(LabelInfoMini(w)));
    QVERIFY(ImageUpdate(w)->isVisible());
    QVERIFY(ImageUpdateBig(w)->isVisible());
    QVERIFY(!ImageSettings(w)->isVisible());
    // Half of the refresh interval: the first request is still waiting when the second one comes.
    QTest::qWait(50);
    // The second request changes the state that the pending refresh will read.
    ComboBoxOvrOd(w)->setCurrentIndex(5); // "200"
    // One journal in six has 200 points, so a lower limit of 200 leaves 300 / 6 = 50 of them.
    QTRY_COMPARE(LabelInfo(w)->text(), "Pozycji: 50");
    // The interval is 100 ms; the 5 ms less is an allowance for a timer that fires slightly early.
    QVERIFY(clock.elapsed() >= 95);
    QCOMPARE(resets.count(), 1);
    QCOMPARE(w.ovrOd(), 200);
    QVERIFY(!ImageUpdateBig(w)->isVisible());
    QVERIFY(ImageSettings(w)->isVisible());
    QCOMPARE(TimerRefresh(w)->interval(), 100);
}

// The back button makes its refresh wait 500 ms instead of 100. The longer interval applies to
// that one refresh: once it has fired, the timer is back at 100 ms for ordinary requests.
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
    // Past the ordinary 100 ms but short of 500, so the waiting text below shows that the long
    // delay is really in use.
    QTest::qWait(300);
    QCOMPARE(LabelInfo(w)->text(), "Proszę czekać...");
    QTRY_COMPARE(LabelInfo(w)->text(), "Pozycji: 10");
    QVERIFY(clock.elapsed() >= 495);
    QCOMPARE(TimerRefresh(w)->interval(), 100);
    QTRY_COMPARE(TabControlMain(w)->currentIndex(), 0);
}

// The model grows by pages of 50 as the list reaches its bottom: 50, then 100, then the remaining
// 20 to make 120. The label gives the full count from the start.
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
    // The new rows have moved the bottom further down, so reaching it again takes another key
    // press.
    QTest::keyClick(ListViewItems(w), Qt::Key_End);
    QTRY_COMPARE(w.resultModel()->rowCount(), 120);
    QCOMPARE(LabelInfo(w)->text(), "Pozycji: 120");
    // At the very end nothing is copied and the list steps one unit back from its bottom.
    QTest::keyClick(ListViewItems(w), Qt::Key_End);
    QTRY_COMPARE(bar->value(), bar->maximum() - 1);
    QCOMPARE(w.resultModel()->rowCount(), 120);
    QCOMPARE(w.resultModel()->index(119).data(ResultListModel::TitleRole).toString(), "TYTUŁ 120");
}

// The scroll adds a page in the old order while a new sort order is waiting. The refresh must drop
// all those rows and start over with one page from the top, not continue after the rows already
// copied.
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
    QCOMPARE(w.resultModel()->rowCount(), 50);
    // The sort is by points, highest first, and this journal has the top value of 200. Finding it
    // in row 0 shows that no row of the old order was left in front.
    QCOMPARE(firstTitle(w), "TYTUŁ 6");
    QCOMPARE(ListViewItems(w)->verticalScrollBar()->value(), 0);
}

// The label must give the size of the whole filtered result even though the model holds no more
// than its first page: 600 rows less the sixth with 20 points leaves 500, of which 50 are in the
// model.
void TstMainWindow::refreshShowsWholeResultCount()
{
    WindowFixture f;
    f.catalogue(kDisc, journals(600), "");
    TFOvrikaMain &w = f.open();
    QVERIFY(f.waitForLoad());
    ComboBoxOvrOd(w)->setCurrentIndex(1); // 40..200: five of every six rows
    QTRY_COMPARE(LabelInfo(w)->text(), "Pozycji: 500");
    QCOMPARE(w.resultModel()->rowCount(), 50);
    // Both boxes change before the event loop runs again, so the refresh sees 140 to 70. The
    // limits are used as they stand and not swapped, and no row can meet both.
    ComboBoxOvrOd(w)->setCurrentIndex(4); // "140" above ...
    ComboBoxOvrDo(w)->setCurrentIndex(2); // ... "70": nothing
    QTRY_COMPARE(LabelInfo(w)->text(), "Pozycji: 0");
    QCOMPARE(w.resultModel()->rowCount(), 0);
}

void TstMainWindow::panelCollapseAndInterruptedExpand()
{
    WindowFixture f;
    f.catalogue(kDisc, journals(10), "");
    TFOvrikaMain &w = f.open();
    QVERIFY(f.waitForLoad());
    QTRY_COMPARE(LayoutFiltersOuter(w)->height(), 150);
    // The height may reach 150 before the animation is taken off the running list. Without this
    // wait the next click could count as an interruption of the expansion instead of the start of
    // a collapse.
    QTRY_VERIFY(!w.animator()->isRunning(LayoutFiltersOuter(w), "panelHeight"));
    // The panel's last height reaches the list through a posted layout request: on a busy
    // machine it may still wait in the queue here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const int listHeight = ListViewItems(w)->height();

    QTest::mouseClick(LabelInfo(w), Qt::LeftButton);
    QVERIFY(LayoutMini(w)->hitTest()); // at once, before the animation ends
    QCOMPARE(LabelInfoMini(w)->text(), LabelInfo(w)->text());
    // Long enough for the animation to be under way and short enough for it not to have ended; the
    // check below confirms this before the second click.
    QTest::qWait(100);
    QVERIFY(w.animator()->isRunning(LayoutFiltersOuter(w), "panelHeight"));
    // Interrupting: the collapse completes at once, then the expansion animates from there.
    QTest::mouseClick(LayoutMini(w), Qt::LeftButton);
    QVERIFY(!LayoutMini(w)->hitTest());
    QCOMPARE(LayoutFiltersOuter(w)->height(), 50);
    QCOMPARE(LayoutFilters(w)->opacity(), 0.0);
    QTRY_COMPARE(LayoutFiltersOuter(w)->height(), 150);
    QTRY_COMPARE(LayoutFilters(w)->opacity(), 1.0);
    QCOMPARE(LayoutMini(w)->opacity(), 0.0);
    QTRY_COMPARE(ListViewItems(w)->height(), listHeight);

    QTest::mouseClick(LabelInfo(w), Qt::LeftButton);
    QTRY_COMPARE(LayoutFiltersOuter(w)->height(), 50);
    // The panel shrinks from 150 to 50, and the 100 pixels it gives up must go to the list.
    QTRY_COMPARE(ListViewItems(w)->height(), listHeight + 100);
}

// The curve is 2 to the power 10(t - 1): at 0.5 that is 2^-5 = 1/32, at 0.9 it is 2^-1 = 0.5. At 0
// the power would give 1/1024, so the exact 0 shows that the start is handled apart; otherwise an
// animation would begin with a small jump.
void TstMainWindow::easingFollowsTheFormula()
{
    QCOMPARE(exponentialEaseInValue(0.0), 0.0);
    QCOMPARE(exponentialEaseInValue(0.5), 1.0 / 32.0);
    QCOMPARE(exponentialEaseInValue(1.0), 1.0);
    QCOMPARE(exponentialEaseIn().valueForProgress(0.9), qreal(0.5));
}

// Three windows are opened one after another on the same documents folder: the first writes the
// default files, the second reads files edited by hand and changes one entry, the third checks how
// strictly the setting is read.
void TstMainWindow::userFilesFirstRunAndRoundTrip()
{
    WindowFixture f;
    // Every journal in both disciplines: with both checked and AND, the list still shows them.
    f.catalogue(kDisc, journals(3).replace(";x\r\n", ";x;x\r\n"), "");
    {
        f.open();
        QVERIFY(f.waitForLoad());
        QVERIFY(f.dialogs.messages.isEmpty());
        f.close();
    }
    // An empty list is still saved as a file that holds nothing but the UTF-8 byte order mark.
    QCOMPARE(readFile(f.doc("ovrika_fav20.dat")), QByteArray("\xEF\xBB\xBF"));
    QCOMPARE(readFile(f.doc("ovrika_checked20.dat")), QByteArray("\xEF\xBB\xBF"));
    QVERIFY(readFile(f.doc("ovrika.ini")).contains("andor=OR"));

    // Written without a byte order mark, with a bare line feed and no final line end. All of that
    // must be accepted; the save at close then brings the file to a byte order mark and CR LF line
    // ends.
    writeFile(f.doc("ovrika_fav20.dat"), "Czas.(Id.2, Kol.1)\nKonf.(Lp.1)");
    // The literal is split because a hexadecimal escape takes in every hex digit that follows:
    // joined up, the digits 102 would become part of \xBF.
    writeFile(f.doc("ovrika_checked20.dat"), "\xEF\xBB\xBF"
                                             "102\r\n101\r\n");
    // The foreign section and key stand for settings the program does not know; they must still be
    // there after its own save.
    writeFile(f.doc("ovrika.ini"), "[Other]\r\nx=1\r\n[General]\r\nandor=AND\r\n");
    {
        TFOvrikaMain &w = f.open();
        QCOMPARE(w.favourites(), QStringList({"Czas.(Id.2, Kol.1)", "Konf.(Lp.1)"}));
        QCOMPARE(w.checked(), QStringList({"102", "101"}));
        QVERIFY(SwitchAndOr(w)->isChecked());
        QCOMPARE(LabelAndOr(w)->text(), "AND");
        QVERIFY(f.waitForLoad());
        QCOMPARE(ButtonDyscypliny(w)->text(), "(2) dyscypliny");
        // Space on entry 2 takes it out of the favourites.
        const QModelIndexList second =
            w.resultModel()->match(w.resultModel()->index(0), ResultListModel::TitleRole,
                                   QStringLiteral("TYTUŁ 2"), 1, Qt::MatchExactly);
        // Guards the calls of first() below, which need a list that is not empty.
        QCOMPARE(second.size(), 1);
        QVERIFY(second.first().data(ResultListModel::FavouriteRole).toBool());
        ListViewItems(w)->setFocus();
        ListViewItems(w)->setCurrentIndex(second.first());
        QTest::keyClick(ListViewItems(w), Qt::Key_Space);
        f.close();
    }
    QCOMPARE(readFile(f.doc("ovrika_fav20.dat")), QByteArray("\xEF\xBB\xBF"
                                                             "Konf.(Lp.1)\r\n"));
    QCOMPARE(readFile(f.doc("ovrika_checked20.dat")), QByteArray("\xEF\xBB\xBF"
                                                                 "102\r\n101\r\n"));
    const QByteArray ini = readFile(f.doc("ovrika.ini"));
    QVERIFY(ini.contains("[Other]"));
    QVERIFY(ini.contains("x=1"));
    QVERIFY(ini.contains("andor=AND"));

    // Only the exact text AND switches the button on; the same word in small letters is read as
    // OR.
    writeFile(f.doc("ovrika.ini"), "[General]\r\nandor=and\r\n");
    TFOvrikaMain &w = f.open(false);
    QVERIFY(!SwitchAndOr(w)->isChecked());
    QCOMPARE(LabelAndOr(w)->text(), "OR");
}

// The byte order mark is removed but the line break is kept, both in the stored version and in the
// header text.
void TstMainWindow::versionFileReplacesHeader()
{
    WindowFixture f;
    writeFile(f.prog("ovrika_app_ver.dat"), "\xEF\xBB\xBF"
                                            "Wersja 2.0\r\n");
    TFOvrikaMain &w = f.open(false);
    QCOMPARE(w.appVersion(), "Wersja 2.0\r\n");
    QCOMPARE(ToolBarLabel(w)->text(), "Wersja 2.0\r\n");
}

// The notice appears while the window opens, before the load can add messages of its own, so the
// list can be compared as a whole at that point. The old file is still there at the second
// opening, so it is the close in between that ends the notice.
void TstMainWindow::oldFavouritesNoticeUntilFirstClose()
{
    WindowFixture f;
    writeFile(f.doc("ovrika_fav.dat"), "old");
    f.open(false);
    QCOMPARE(f.dialogs.messages,
             QStringList{"Z powodu zmiany kodowania czasopism ulubione trzeba dodać od nowa!"});
    QVERIFY(f.waitForLoad());
    f.close();
    f.dialogs.messages.clear();
    f.open(false);
    // Looks for this one text only, because opening without a catalogue may add messages about
    // absent files.
    QVERIFY(!f.dialogs.messages.contains(
        "Z powodu zmiany kodowania czasopism ulubione trzeba dodać od nowa!"));
    QCOMPARE(readFile(f.doc("ovrika_fav.dat")), QByteArray("old"));
}

// One unreadable favourites file stops the reading of the checked list and the version as well,
// although those two are in order; only the settings are still taken. As the lists in memory then
// do not reflect the disk, saving them would destroy what the user had.
void TstMainWindow::brokenFavouritesFileLoadsNothingButSettings()
{
    WindowFixture f;
    // Not valid UTF-8: 0xA3 cannot begin a character. The letter d is written as \x64 because a
    // plain d after \xF3 would be read as another digit of the escape.
    writeFile(f.doc("ovrika_fav20.dat"), "\xA3\xF3\x64\x9F\r\n");
    writeFile(f.doc("ovrika_checked20.dat"), "101\r\n");
    writeFile(f.prog("ovrika_app_ver.dat"), "Wersja 2.0");
    writeFile(f.doc("ovrika.ini"), "[General]\r\nandor=AND\r\n");
    TFOvrikaMain &w = f.open(false);
    QVERIFY(w.favourites().isEmpty());
    QVERIFY(w.checked().isEmpty());
    QCOMPARE(w.appVersion(), QString());
    QCOMPARE(ToolBarLabel(w)->text(), "Ovrika");
    QVERIFY(SwitchAndOr(w)->isChecked());
    // The failure is silent: no message names one of these files. Messages about the absent
    // catalogue do not contain the word and are left out of the check.
    QVERIFY(f.dialogs.messages.filter("ovrika").isEmpty());
    // Neither the AND restore nor the close writes the unread lists over the user's files.
    QVERIFY(f.waitForLoad());
    f.close();
    QCOMPARE(readFile(f.doc("ovrika_fav20.dat")), QByteArray("\xA3\xF3\x64\x9F\r\n"));
    QCOMPARE(readFile(f.doc("ovrika_checked20.dat")), QByteArray("101\r\n"));
}

// A settings file that cannot be written must not hold up anything else: the lists are saved, the
// failure is reported at each attempt, and the window still closes.
void TstMainWindow::unwritableSettingsIsReportedAndCloseGoesOn()
{
    WindowFixture f;
    f.catalogue(kDisc, journals(3), "");
    QVERIFY(QDir(f.docs.path()).mkdir("ovrika.ini")); // a folder where the file should be
    writeFile(f.doc("ovrika_fav20.dat"), "\xEF\xBB\xBF"
                                         "Konf.(Lp.9)\r\n");
    TFOvrikaMain &w = f.open();
    QVERIFY(f.waitForLoad());
    // Space on the current row adds it to the favourites, and saves.
    ListViewItems(w)->setFocus();
    ListViewItems(w)->setCurrentIndex(w.resultModel()->index(0));
    QTest::keyClick(ListViewItems(w), Qt::Key_Space);
    QCOMPARE(w.favourites().size(), 2);
    // Taken from the window instead of being spelled out, so the file check at the end compares
    // with exactly what the window added.
    const QByteArray added = w.favourites().last().toUtf8();
    QVERIFY(added.startsWith("Czas.("));
    QCOMPARE(f.dialogs.messages.filter("Unable to write to ").size(), 1);
    // Called on the window itself because the result matters: true means that the close was
    // accepted in spite of the failed save.
    QVERIFY(w.close());
    QCOMPARE(f.dialogs.messages.filter("Unable to write to ").size(), 2);
    QVERIFY(f.dialogs.messages.last().endsWith(QDir::toNativeSeparators(f.doc("ovrika.ini"))));
    // The list files were still written.
    QCOMPARE(readFile(f.doc("ovrika_fav20.dat")), QByteArray("\xEF\xBB\xBF"
                                                             "Konf.(Lp.9)\r\n") +
                                                      added + "\r\n");
}

void TstMainWindow::refreshBeforeTheThreadStartsWaitsForTheLoad()
{
    WindowFixture f;
    f.catalogue(kDisc, journals(3000), "");
    TFOvrikaMain &w = f.open();
    // In the 300 ms before the thread starts the refresh button still works.
    QTest::mouseClick(ButtonRefresh(w), Qt::LeftButton);
    // Changing the interval of a running timer starts it afresh, so it fires 350 ms from here,
    // after the 300 ms start timer.
    TimerRefresh(w)->setInterval(350); // make it fire while the thread runs
    QVERIFY(f.waitForLoad());
    QTRY_COMPARE(LabelInfo(w)->text(), "Pozycji: 3000");
    QCOMPARE(w.resultModel()->rowCount(), 50);
    QCOMPARE(firstTitle(w), "TYTUŁ 1");
}

// The refresh falls due when there is nothing loaded to show. It must then leave the labels, the
// colours and the frozen list as they are, and not present an empty result as if the load were
// over.
void TstMainWindow::refreshBeforeTheStartTimerKeepsTheWaitingState()
{
    WindowFixture f;
    f.catalogue(kDisc, journals(3000), "");
    TFOvrikaMain &w = f.open(false);
    // The refresh button works before the loading thread starts; its 100 ms timer fires before
    // the 300 ms start timer, which was started first.
    ButtonRefresh(w)->click();
    // The timer was started by the click, so its being inactive means that the 100 ms have passed
    // and the refresh has had its turn.
    QTRY_VERIFY(!TimerRefresh(w)->isActive());
    QVERIFY(w.isLoading());
    QCOMPARE(LabelInfo(w)->text(), "Proszę czekać...");
    QVERIFY(isCrimson(LabelInfo(w)) && isCrimson(LabelInfoMini(w)));
    QVERIFY(ListViewItems(w)->inUpdate());
    QVERIFY(f.waitForLoad());
    QTRY_COMPARE(LabelInfo(w)->text(), "Pozycji: 3000");
    QCOMPARE(w.resultModel()->rowCount(), 50);
    QVERIFY(!isCrimson(LabelInfo(w)));
}

void TstMainWindow::windowDestroyedRightAtTheEndOfALoad()
{
    // The completion step returns to the loading thread, which then ends; the window goes away
    // at the first chance the event loop gives, while that thread may still be winding down.
    for (int round = 0; round < 30; ++round) {
        // The overlap with the ending thread depends on timing, so one pass proves little; the
        // rounds repeat it with fresh folders and a fresh window.
        WindowFixture f;
        f.catalogue(kDisc, journals(5), "");
        TFOvrikaMain &w = f.open(false);
        // What the user sees at the moment the load is complete.
        QString count;
        QStringList titles;
        bool ready = false;
        // What is seen is copied into locals, because the window no longer exists when the
        // comparisons are made.
        connect(&w, &TFOvrikaMain::loadFinished, &w, [&] {
            count = LabelInfoMini(w)->text();
            for (int row = 0; row < w.resultModel()->rowCount(); ++row)
                titles << w.resultModel()->index(row).data(ResultListModel::TitleRole).toString();
            ready = !w.isLoading() && ButtonRefresh(w)->isEnabled() &&
                    ButtonDyscypliny(w)->isEnabled() &&
                    ButtonDyscypliny(w)->text() == "(*) dyscypliny";
            // Queued on the application object because the window is still sending its signal
            // here; deleting it directly would destroy the sender in the middle of its own call.
            QMetaObject::invokeMethod(
                qApp, [&] { f.window.reset(); }, Qt::QueuedConnection);
        });
        QTRY_VERIFY(!f.window);
        QCOMPARE(count, "Pozycji: 5");
        QCOMPARE(titles, QStringList({"TYTUŁ 1", "TYTUŁ 2", "TYTUŁ 3", "TYTUŁ 4", "TYTUŁ 5"}));
        QVERIFY(ready);
        // A window that was never closed wrote nothing: the user changed nothing.
        QCOMPARE(QDir(f.documents()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
    }
}

// Changes made while no write succeeds must stay in memory and leave the files as they were, so
// that a later save can still bring them to disk.
void TstMainWindow::failingDiskKeepsTheFilesAndTheChange()
{
    WindowFixture f;
    f.catalogue(kDisc, journals(10), "");
    const QByteArray favourites = "\xEF\xBB\xBF"
                                  "Czas.(Id.9, Kol.1)\r\n";
    writeFile(f.doc("ovrika_fav20.dat"), favourites);
    writeFile(f.doc("ovrika.ini"), "[General]\r\nandor=OR\r\n");
    TFOvrikaMain &w = f.open();
    QVERIFY(f.waitForLoad());
    setWriteFailureHookForTesting([](const QString &) { return false; });
    w.ToggleFavItem(0);
    SwitchAndOr(w)->toggle();
    // Cleared before the first comparison: a failed QCOMPARE leaves the function at once, and the
    // hook would then make writes fail in the tests that follow.
    setWriteFailureHookForTesting(nullptr);
    // The failed settings write is reported (the favourite's save found "OR" already there and
    // had nothing to write); nothing on disk changed; memory kept both changes.
    QCOMPARE(f.dialogs.messages.filter("Unable to write to ").size(), 1);
    QCOMPARE(readFile(f.doc("ovrika_fav20.dat")), favourites);
    QCOMPARE(readFile(f.doc("ovrika.ini")), QByteArray("[General]\r\nandor=OR\r\n"));
    // Just the two original files, so a failed write leaves no temporary file behind.
    QCOMPARE(QDir(f.documents()).entryList(QDir::Files).size(), 2);
    QCOMPARE(w.favourites().size(), 2);
    // The disk recovers: the next save writes what the user did.
    QVERIFY(w.close());
    // The entry read from disk keeps its place and the new one follows it.
    QCOMPARE(readListFile(f.doc("ovrika_fav20.dat")).entries,
             (QStringList{"Czas.(Id.9, Kol.1)", "Czas.(Id.1, Kol.1)"}));
    QVERIFY(readFile(f.doc("ovrika.ini")).contains("andor=AND"));
}

void TstMainWindow::closingDuringLoadOfFullCatalogue()
{
    // The delay of 0 closes the window before the 300 ms start timer has fired; the others close
    // it at different points after that.
    for (int delayMs : {0, 320, 450, 700}) {
        WindowFixture f;
        for (const char *name : {"dyscypliny.dat", "czasopisma.dat", "konferencje.dat"})
            QVERIFY(QFile::copy(QStringLiteral(OVRIKA_SAMPLE_DIR "/") + name, f.prog(name)));
        f.open();
        QTest::qWait(delayMs);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(f.window->close());
        f.window.reset();
        // The time covers both the close and the destruction of the window, so a wait for the
        // loading thread in either of them counts.
        QVERIFY2(clock.elapsed() < 5000, "closing waits for the whole load");
        QVERIFY(QFile::exists(f.doc("ovrika_fav20.dat")));
    }
}

// The save button is hidden, so it is pressed through click(), which needs no visible widget, and
// not by a mouse event.
void TstMainWindow::hiddenSaveWritesTheCache()
{
    WindowFixture f;
    f.catalogue(kDisc, journals(120), "1;Konf;70;x;\r\n");
    TFOvrikaMain &w = f.open();
    QVERIFY(f.waitForLoad());
    ComboBoxOvrOd(w)->setCurrentIndex(5); // the cache holds every row, not only the visible ones
    QTRY_COMPARE(LabelInfo(w)->text(), "Pozycji: 20");
    ButtonSave(w)->click();
    MemTable back;
    QVERIFY(loadCache(f.doc("baza.adb"), back).ok);
    // 120 journals and one conference, although the filter shows only 20 of them.
    QCOMPARE(back.rowCount(), 121);
    // The journals take rows 0 to 119, so the conference is row 120. Its name has no column part
    // like the Kol.1 of a journal, and the column field must come back as null and not as zero.
    QCOMPARE(back.detail(120), "Konf.(Lp.1)");
    QVERIFY(back.isNull(120, Field::Kolumna));
}

// A cache that cannot be read costs one message and no data: the load goes on with the text files
// and ends in the normal state.
void TstMainWindow::damagedCacheIsReportedAndTextFilesRead()
{
    WindowFixture f;
    f.catalogue(kDisc, journals(7), "");
    // Longer than a header, so the refusal has to come from the content and not merely from a
    // short read.
    writeFile(f.prog("baza.adb"), "not a cache at all, but long enough to have a header");
    TFOvrikaMain &w = f.open();
    QVERIFY(f.waitForLoad());
    QCOMPARE(f.dialogs.messages, QStringList{"Nie można odczytać pliku baza.adb!"});
    QCOMPARE(LabelInfo(w)->text(), "Pozycji: 7");
    QVERIFY(ButtonRefresh(w)->isEnabled());
}

// QTEST_MAIN creates the application object that widgets need. The include after it must stay,
// because the Q_OBJECT class is declared in this source and its meta-object code can only be
// compiled here.
QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
