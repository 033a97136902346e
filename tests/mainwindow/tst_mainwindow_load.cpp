// SPDX-License-Identifier: MIT
// The loading thread's edges: refreshes before it starts, closing during and at its end, and
// the cache it writes and reads.

#include "tst_mainwindow.h"

using namespace ovrika;
using namespace ovrika::testing;
using namespace ovrika::testing::mainwindow;

void TstMainWindow::refreshBeforeTheThreadStartsWaitsForTheLoad()
{
    WindowFixture f;
    f.catalogue(kDisc, journals(3000), "");
    TFOvrikaMain &w = f.open();
    // In the 300 ms before the thread starts the refresh button still works.
    QTest::mouseClick(ButtonRefresh(w), Qt::LeftButton);
    TimerRefresh(w)->setInterval(350); // make it fire while the thread runs
    QVERIFY(f.waitForLoad());
    QTRY_COMPARE(LabelInfo(w)->text(), "Pozycji: 3000");
    QCOMPARE(w.resultModel()->rowCount(), 50);
    QCOMPARE(firstTitle(w), "TYTUŁ 1");
}

// An import or a switch of editions reads the catalogue again; the points range the boxes show
// must still be the one the list is filtered by.
void TstMainWindow::reloadKeepsThePointsRangeOfTheBoxes()
{
    WindowFixture f;
    f.catalogue(kDisc, journals(600), "");
    TFOvrikaMain &w = f.open();
    QVERIFY(f.waitForLoad());
    QTRY_COMPARE(LabelInfo(w)->text(), "Pozycji: 600");
    ComboBoxOvrOd(w)->setFocus();
    for (int step = 0; step < 3; ++step) // 20 -> 40 -> 70 -> 100
        QTest::keyClick(ComboBoxOvrOd(w), Qt::Key_Down);
    QCOMPARE(ComboBoxOvrOd(w)->currentText(), "100");
    QTRY_COMPARE(LabelInfo(w)->text(), "Pozycji: 300");
    w.ReloadCatalogue();
    QVERIFY(f.waitForLoad());
    QCOMPARE(ComboBoxOvrOd(w)->currentText(), "100");
    QTRY_COMPARE(LabelInfo(w)->text(), "Pozycji: 300");
    for (int row = 0; row < w.resultModel()->rowCount(); ++row)
        QVERIFY(w.resultModel()->index(row).data(ResultListModel::PointsRole).toInt() >= 100);
}

void TstMainWindow::reloadKeepsTheFilterEachControlShows_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("count"); // what the list shows before and after the reload
    QTest::newRow("type") << "ComboBoxTyp"
                          << "Pozycji: 600";
    QTest::newRow("sort") << "ComboBoxSort"
                          << "Pozycji: 601";
    QTest::newRow("od") << "ComboBoxOvrOd"
                        << "Pozycji: 501";
    QTest::newRow("do") << "ComboBoxOvrDo"
                        << "Pozycji: 501";
    // TYTUŁ 59, 159, ..., 559 and 590 to 599.
    QTest::newRow("search") << "EditSearch"
                            << "Pozycji: 16";
}

// Every control of the filter, one at a time, changed by the keyboard; then a reload, as an
// import, a switch of editions or a change of the comparison runs: the control shows the same
// value and the list the same rows in the same order.
void TstMainWindow::reloadKeepsTheFilterEachControlShows()
{
    QFETCH(QString, control);
    QFETCH(QString, count);
    WindowFixture f;
    f.catalogue(kDisc, journals(600), "1;Konferencja Delta;70;;\r\n");
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    QTRY_COMPARE(LabelInfo(w)->text(), "Pozycji: 601");
    auto *widget = w.findChild<QWidget *>(control);
    QVERIFY(widget);
    widget->setFocus();
    if (control == u"EditSearch")
        QTest::keyClicks(widget, QStringLiteral("59"));
    else if (control == u"ComboBoxOvrDo")
        QTest::keyClick(widget, Qt::Key_Up); // 200 -> 140
    else if (control == u"ComboBoxSort")
        QTest::keyClick(widget, Qt::Key_End); // by points, descending
    else
        QTest::keyClick(widget, control == u"ComboBoxTyp" ? Qt::Key_Home : Qt::Key_Down);
    QTRY_COMPARE_WITH_TIMEOUT(LabelInfo(w)->text(), count, 5000);
    const auto shown = [&w] {
        QStringList rows;
        for (int row = 0; row < w.resultModel()->rowCount(); ++row)
            rows << w.resultModel()->index(row).data(ResultListModel::TitleRole).toString();
        return rows;
    };
    const QStringList before = shown();
    const auto value = [widget] {
        if (auto *box = qobject_cast<QComboBox *>(widget)) return box->currentText();
        return qobject_cast<QLineEdit *>(widget)->text();
    };
    const QString valueBefore = value();

    w.ReloadCatalogue();
    QVERIFY(f.waitForLoad());
    QTRY_COMPARE(LabelInfo(w)->text(), count);
    QCOMPARE(value(), valueBefore);
    QCOMPARE(shown(), before);
}

void TstMainWindow::refreshBeforeTheStartTimerKeepsTheWaitingState()
{
    WindowFixture f;
    f.catalogue(kDisc, journals(3000), "");
    TFOvrikaMain &w = f.open(false);
    // The refresh button works before the loading thread starts; its 100 ms timer fires before
    // the 300 ms start timer, which was started first.
    ButtonRefresh(w)->click();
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
        WindowFixture f;
        f.catalogue(kDisc, journals(5), "");
        TFOvrikaMain &w = f.open(false);
        // What the user sees at the moment the load is complete.
        QString count;
        QStringList titles;
        bool ready = false;
        connect(&w, &TFOvrikaMain::loadFinished, &w, [&] {
            count = LabelInfoMini(w)->text();
            for (int row = 0; row < w.resultModel()->rowCount(); ++row)
                titles << w.resultModel()->index(row).data(ResultListModel::TitleRole).toString();
            ready = !w.isLoading() && ButtonRefresh(w)->isEnabled() &&
                    ButtonDyscypliny(w)->isEnabled() &&
                    ButtonDyscypliny(w)->text() == "(*) dyscypliny";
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

void TstMainWindow::closingDuringLoadOfFullCatalogue()
{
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
        QVERIFY2(clock.elapsed() < 5000, "closing waits for the whole load");
        QVERIFY(QFile::exists(f.doc("ovrika_fav20.dat")));
    }
}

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
    QCOMPARE(back.rowCount(), 121);
    QCOMPARE(back.detail(120), "Konf.(Lp.1)");
    QVERIFY(back.isNull(120, Field::Kolumna));
}

void TstMainWindow::damagedCacheIsReportedAndTextFilesRead()
{
    WindowFixture f;
    f.catalogue(kDisc, journals(7), "");
    writeFile(f.prog("baza.adb"), "not a cache at all, but long enough to have a header");
    TFOvrikaMain &w = f.open();
    QVERIFY(f.waitForLoad());
    QCOMPARE(f.dialogs.messages, QStringList{"Nie można odczytać pliku baza.adb!"});
    QCOMPARE(LabelInfo(w)->text(), "Pozycji: 7");
    QVERIFY(ButtonRefresh(w)->isEnabled());
}
