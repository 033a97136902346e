// SPDX-License-Identifier: MIT
// The interaction tests' fixture, the filter panel and the disciplines page.

#include "tst_interaction.h"

using namespace ovrika;
using namespace ovrika::testing;
using namespace ovrika::testing::interaction;

// Drives the main window's filter panel and disciplines page with real key and mouse events, then
// reads the labels, timers, models and files the user's action should have changed. Each test gets
// a fresh WindowFixture here, adds any file it needs, and calls openReady before touching a
// widget. Result refreshes are counted through modelReset spies, set up once the window is ready
// so that loading does not count. Tests with a _data function run once per row of its table.
void TstInteraction::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    m_fixture->catalogue(kDisc, kJournals, kConferences);
}

// Qt Test runs this after a failed check too, so a test that returns early still has its window
// closed. The close comes before the reset, while the fixture still exists.
void TstInteraction::cleanup()
{
    m_fixture->close();
    m_fixture.reset();
}

// ---- filter panel -------------------------------------------------------------------------

void TstInteraction::searchTypingRefreshesOnceAfterThePause()
{
    WindowFixture &f = *m_fixture;
    // openReady's result must be checked before f.window is dereferenced, since QVERIFY leaves the
    // test on failure.
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    QVERIFY(!ButtonSearch(w)->isHidden());
    QSignalSpy resets(w.resultModel(), &QAbstractItemModel::modelReset);
    EditSearch(w)->setFocus();
    QElapsedTimer sinceLastLetter;
    bool first = true;
    for (char letter : {'g', 'a', 'm'}) {
        if (!first)
            QTest::qWait(500); // the user pauses between letters, shorter than the typing delay
        first = false;
        // Started before the key event, so the time measured covers the whole of the delay that
        // this letter sets off.
        sinceLastLetter.start();
        QTest::keyClick(EditSearch(w), letter);
        QVERIFY(TimerTyping(w)->isActive());
        QCOMPARE(TimerTyping(w)->interval(), 1200);
        QVERIFY(ButtonSearch(w)->isHidden());
        // The third letter comes about 1000 ms after the first, still inside the first letter's
        // 1200 ms. If a letter did not restart the timer, the refresh would come some 200 ms after
        // the last letter and miss the 1250 ms bound below.
        QCOMPARE(resets.count(), 0);
    }
    QCOMPARE(EditSearch(w)->text(), "gam");
    // Exactly one reset for three letters: the pauses must not let a search for "g" or "ga"
    // through.
    QTRY_COMPARE_WITH_TIMEOUT(resets.count(), 1, 5000);
    // The typing delay counts from the last letter, then the refresh timer runs.
    QVERIFY2(sinceLastLetter.elapsed() >= 1250,
             qPrintable(QString::number(sinceLastLetter.elapsed())));
    QVERIFY(!TimerTyping(w)->isActive());
    QVERIFY(!TimerRefresh(w)->isActive()); // nothing else is on its way
    QCOMPARE(LabelInfo(w)->text(), "Pozycji: 1");
    QCOMPARE(w.resultModel()->rowCount(), 1);
    QCOMPARE(titleAt(w, 0), "Gamma Letters");

    // The magnifier comes back exactly when the box is empty again.
    QTest::keyClick(EditSearch(w), Qt::Key_Backspace);
    // Two of three letters are gone and "g" is left, so the magnifier has to stay hidden until the
    // next Backspace.
    QTest::keyClick(EditSearch(w), Qt::Key_Backspace);
    QVERIFY(ButtonSearch(w)->isHidden());
    QTest::keyClick(EditSearch(w), Qt::Key_Backspace);
    QVERIFY(!ButtonSearch(w)->isHidden());
}

void TstInteraction::clearSearchButton_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("non-empty") << "alf";
    QTest::newRow("empty") << "";
}

// Clearing a filled box puts the focus back and searches again after a full delay; clearing an
// empty one puts the focus back and starts nothing.
void TstInteraction::clearSearchButton()
{
    QFETCH(QString, typed);
    WindowFixture &f = *m_fixture;
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    if (!typed.isEmpty()) {
        // By the click about 600 of the 1200 ms have passed. A delay that merely ran on would end
        // some 600 ms after the click, well short of the 1250 ms checked at the end.
        QTest::keyClicks(EditSearch(w), typed);
        // The clear comes while the typing delay still runs: it must start the delay afresh.
        QTest::qWait(600);
    }
    // Takes the focus away from the search box, so that finding it there later proves the click
    // brought it back.
    ListViewItems(w)->setFocus();
    QSignalSpy resets(w.resultModel(), &QAbstractItemModel::modelReset);
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(ButtonClearEditSearch(w), Qt::LeftButton);
    QCOMPARE(EditSearch(w)->text(), QString());
    QVERIFY(!ButtonSearch(w)->isHidden());
    QVERIFY(EditSearch(w)->hasFocus());
    if (typed.isEmpty()) {
        // No refresh is on its way: neither delay runs.
        QVERIFY(!TimerTyping(w)->isActive());
        QVERIFY(!TimerRefresh(w)->isActive());
        QCOMPARE(resets.count(), 0);
        QCOMPARE(LabelInfo(w)->text(), "Pozycji: 4");
        // Waiting for a reset below would time out here, as an empty box has nothing to refresh.
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(resets.count(), 1, 5000);
    QVERIFY2(clock.elapsed() >= 1250, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!TimerTyping(w)->isActive());
    QCOMPARE(LabelInfo(w)->text(), "Pozycji: 4");
}

// A column copied from a spreadsheet: line breaks between the ISSNs, one without its hyphen and
// with a small x, an eISSN among them; each finds its journal, in the usual order.
void TstInteraction::pastedColumnOfIssnsFindsEachJournal()
{
    WindowFixture &f = *m_fixture;
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    // The first code is Gamma's ISSN without its hyphen, the second Alfa's eISSN. The third adds
    // no row, hence a count of 2, and it must not empty the result either.
    QGuiApplication::clipboard()->setText(QStringLiteral("11112222\r\n2345678x\r\n9999-9999\r\n"));
    EditSearch(w)->setFocus();
    QTest::keyClick(EditSearch(w), Qt::Key_V, Qt::ControlModifier);
    // The box keeps the line breaks as pasted, so the search has to cope with the raw column, the
    // break at its end included.
    QCOMPARE(EditSearch(w)->text(), QStringLiteral("11112222\r\n2345678x\r\n9999-9999\r\n"));
    QTRY_COMPARE_WITH_TIMEOUT(LabelInfo(w)->text(), QStringLiteral("Pozycji: 2"), 5000);
    // Alfa comes first although Gamma's code was pasted first: the order is the list's own, not
    // that of the search text.
    QCOMPARE(titleAt(w, 0), "Alfa Journal");
    QCOMPARE(titleAt(w, 1), "Gamma Letters");
}

// Makes the range impossible on purpose, from 200 to 20. Both bounds must be kept as chosen,
// neither swapped nor adjusted, and the refresh must then give no rows.
void TstInteraction::rangeBoxesStoreTheirBoundsAndRefresh()
{
    WindowFixture &f = *m_fixture;
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    ComboBoxOvrOd(w)->setFocus();
    // End jumps to the last entry and Home, below, to the first, so the keys reach both extremes
    // without counting steps.
    QTest::keyClick(ComboBoxOvrOd(w), Qt::Key_End);
    QCOMPARE(ComboBoxOvrOd(w)->currentText(), "200");
    QCOMPARE(w.ovrOd(), 200);
    ComboBoxOvrDo(w)->setFocus();
    QTest::keyClick(ComboBoxOvrDo(w), Qt::Key_Home);
    QCOMPARE(ComboBoxOvrDo(w)->currentText(), "20");
    QCOMPARE(w.ovrDo(), 20);
    QTRY_COMPARE(LabelInfo(w)->text(), "Pozycji: 0");
    QCOMPARE(w.resultModel()->rowCount(), 0);
}

void TstInteraction::emptyResultSaysWhy_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("hint");
    // The choice column names the branch the test takes; the hint is the expected start of the
    // label's text, not all of it.
    QTest::newRow("no hit") << "search"
                            << "Żadna pozycja nie spełnia wybranych warunków: wyszukiwany tekst "
                               "„zzz”.";
    QTest::newRow("od above do") << "range"
                                 << "Zakres punktów jest pusty: „od” (200) jest "
                                    "większe niż „do” (20).";
    QTest::newRow("no favourites") << "favourites"
                                   << "Lista ulubionych jest pusta.";
}

// A blank list says why over the list, and the hint goes with the first row that shows again;
// the count stays as it is.
void TstInteraction::emptyResultSaysWhy()
{
    QFETCH(QString, choice);
    QFETCH(QString, hint);
    WindowFixture &f = *m_fixture;
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    // The hint label may not exist before it is first needed, so a null pointer counts as hidden
    // here.
    QVERIFY(!ListViewItems(w)->emptyHint() || ListViewItems(w)->emptyHint()->isHidden());
    // The box to put back afterwards: the lower bound for the range row, the type box for
    // favourites. The search row leaves it alone.
    QComboBox *box = choice == u"range" ? ComboBoxOvrOd(w) : ComboBoxTyp(w);
    const int before = box->currentIndex();
    if (choice == u"search") {
        EditSearch(w)->setFocus();
        QTest::keyClicks(EditSearch(w), QStringLiteral("zzz"));
    } else if (choice == u"range") {
        ComboBoxOvrOd(w)->setFocus();
        QTest::keyClick(ComboBoxOvrOd(w), Qt::Key_End);
        ComboBoxOvrDo(w)->setFocus();
        QTest::keyClick(ComboBoxOvrDo(w), Qt::Key_Home);
    } else {
        // One step down from the starting type selects the favourites, which are empty in this
        // fixture.
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Down);
    }
    QTRY_COMPARE_WITH_TIMEOUT(LabelInfo(w)->text(), QStringLiteral("Pozycji: 0"), 5000);
    // Fetched after the wait, because the label may have been null before the list went blank.
    QLabel *label = ListViewItems(w)->emptyHint();
    QVERIFY(label && label->isVisible());
    QVERIFY2(label->text().startsWith(hint), qPrintable(label->text()));
    QCOMPARE(w.resultModel()->rowCount(), 0);

    if (choice == u"search") {
        // Each way back has to restore all four rows: Escape drops the search text, while the
        // other rows put their boxes back.
        QTest::keyClick(EditSearch(w), Qt::Key_Escape);
    } else {
        box->setCurrentIndex(before);
        // The range row moved both boxes, so the upper bound needs restoring too; with it left at
        // 20 the conference alone could match.
        if (choice == u"range") ComboBoxOvrDo(w)->setCurrentText(QStringLiteral("200"));
    }
    QTRY_COMPARE_WITH_TIMEOUT(LabelInfo(w)->text(), QStringLiteral("Pozycji: 4"), 5000);
    // The same label object is checked again: it is hidden when rows return, not deleted.
    QVERIFY(label->isHidden());
}

void TstInteraction::typeAndSortBoxesReReadTheRange_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("firstTitle");
    // With 20..200 still in force the conference (20 points) would show, and all four rows.
    QTest::newRow("type") << "ComboBoxTyp" << int(Qt::Key_Up) << "konferencje"
                          << "Pozycji: 0"
                          << "";
    // The 40 to 100 range drops the 20-point conference and leaves three journals. Unsorted, Alfa
    // would lead, so Beta in first place shows that the new order was applied.
    QTest::newRow("sort") << "ComboBoxSort" << int(Qt::Key_Down) << "ovrika rosnąco"
                          << "Pozycji: 3"
                          << "Beta Review";
}

void TstInteraction::typeAndSortBoxesReReadTheRange()
{
    QFETCH(QString, box);
    QFETCH(int, key);
    QFETCH(QString, chosen);
    QFETCH(QString, count);
    QFETCH(QString, firstTitle);
    WindowFixture &f = *m_fixture;
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    {
        // With signals blocked, setting the range starts no refresh of its own. The result checked
        // later must therefore come from the type or sort box. The blockers end with this scope,
        // before the key event.
        const QSignalBlocker od(ComboBoxOvrOd(w));
        const QSignalBlocker to(ComboBoxOvrDo(w));
        ComboBoxOvrOd(w)->setCurrentIndex(1); // 40
        ComboBoxOvrDo(w)->setCurrentIndex(3); // 100
    }
    // The boxes are the range's only record: the window reads what they show, and the refresh
    // the type or sort box starts filters by it.
    QCOMPARE(w.ovrOd(), 40);
    QCOMPARE(w.ovrDo(), 100);
    // The table holds object names, since the widgets do not exist yet when its rows are built.
    auto *combo = w.findChild<QComboBox *>(box);
    QVERIFY(combo);
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key(key));
    QCOMPARE(combo->currentText(), chosen);
    // Choosing a type or an order must leave the bounds as they were.
    QCOMPARE(w.ovrOd(), 40);
    QCOMPARE(w.ovrDo(), 100);
    QTRY_COMPARE(LabelInfo(w)->text(), count);
    if (!firstTitle.isEmpty()) QCOMPARE(titleAt(w, 0), firstTitle);
}

// ---- disciplines page ---------------------------------------------------------------------

void TstInteraction::disciplineRowClickTogglesAndSavesAtOnce_data()
{
    QTest::addColumn<QByteArray>("checkedFile");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("checkedAfter");
    QTest::addColumn<bool>("markAfter");
    // A null array means that no file is written at all, so the window starts without saved marks.
    // Row 2 stands for code 103, as row 0 does for 101.
    QTest::newRow("check") << QByteArray() << 2 << QStringList{"103"} << true;
    QTest::newRow("uncheck") << QByteArray("101\r\n102\r\n") << 0 << QStringList{"102"} << false;
    // A code listed twice loses only its first entry, so the row stays checked.
    QTest::newRow("first occurrence")
        << QByteArray("102\r\n101\r\n102\r\n") << 1 << QStringList{"101", "102"} << true;
}

void TstInteraction::disciplineRowClickTogglesAndSavesAtOnce()
{
    QFETCH(QByteArray, checkedFile);
    QFETCH(int, row);
    QFETCH(QStringList, checkedAfter);
    QFETCH(bool, markAfter);
    WindowFixture &f = *m_fixture;
    // The file has to be in place before the window opens. isNull, unlike isEmpty, would still let
    // a table row ask for a file with nothing but the byte order mark.
    if (!checkedFile.isNull()) writeFile(f.doc("ovrika_checked20.dat"), kBom + checkedFile);
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    QVERIFY(openDisciplinesPage(w));
    // Caption and count are kept to show that a click leaves both alone; they change on the return
    // from the page.
    const QString caption = ButtonDyscypliny(w)->text();
    const QString count = LabelInfo(w)->text();
    QSignalSpy resets(w.resultModel(), &QAbstractItemModel::modelReset);
    QSignalSpy marks(w.disciplinesModel(), &QAbstractItemModel::dataChanged);

    clickDiscipline(w, row);
    // Order matters: taking the first 102 out of 102, 101, 102 leaves 101, 102, and the file must
    // list the codes in that same order.
    QCOMPARE(w.checked(), checkedAfter);
    QCOMPARE(isChecked(w, row), markAfter);
    // The list learns of the mark from its model.
    QVERIFY(!marks.isEmpty());
    // Argument 2 of dataChanged is the list of changed roles, and CheckedRole must be named in it.
    QVERIFY(marks.last().at(2).value<QList<int>>().contains(DisciplinesModel::CheckedRole));
    // The saved form is the byte order mark, then each code followed by CR LF, the last one
    // included.
    QByteArray expected = kBom;
    for (const QString &code : checkedAfter)
        expected += code.toUtf8() + "\r\n";
    QCOMPARE(readFile(f.doc("ovrika_checked20.dat")), expected);
    QCOMPARE(ButtonDyscypliny(w)->text(), caption);
    // No refresh may be pending either: the results wait until the user leaves the page.
    QVERIFY(!TimerRefresh(w)->isActive());
    QCOMPARE(resets.count(), 0);
    QCOMPARE(LabelInfo(w)->text(), count);
}

void TstInteraction::andOrSwitchSavesAtOnceWithoutRefresh()
{
    WindowFixture &f = *m_fixture;
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    QVERIFY(openDisciplinesPage(w));
    QSignalSpy resets(w.resultModel(), &QAbstractItemModel::modelReset);
    // The switch starts at OR, so the first click gives AND and the second returns to OR.
    for (const char *mode : {"AND", "OR"}) {
        QTest::mouseClick(SwitchAndOr(w), Qt::LeftButton);
        QCOMPARE(LabelAndOr(w)->text(), mode);
        // Read again after each click, so both changes must have reached the disk by themselves,
        // not just the last.
        const QByteArray ini = readFile(f.doc("ovrika.ini"));
        QVERIFY2(ini.contains(QByteArray("andor=") + mode), ini.constData());
        QVERIFY(!TimerRefresh(w)->isActive());
        QCOMPARE(resets.count(), 0);
    }
}

void TstInteraction::clearAllWritesNothingUntilTheReturn_data()
{
    QTest::addColumn<QByteArray>("checkedFile");
    QTest::addColumn<QStringList>("checkedAfter");
    QTest::addColumn<QString>("captionBefore");
    QTest::addColumn<QString>("captionAfter");
    QTest::addColumn<QString>("count");
    // The caption shows how many codes are checked, and an asterisk when there are none.
    QTest::newRow("every code has a row")
        << QByteArray("101\r\n102\r\n") << QStringList{} << "(2) dyscypliny"
        << "(*) dyscypliny"
        << "Pozycji: 4";
    // No row carries 999: it stays, counts in the caption and still filters (nothing has it).
    QTest::newRow("code without a row")
        << QByteArray("101\r\n999\r\n102\r\n") << QStringList{"999"} << "(3) dyscypliny"
        << "(1) dyscypliny"
        << "Pozycji: 0";
}

// Unlike a click on a single row, clearing all changes the marks in memory and leaves the file,
// caption and results as they were. The button that goes back then brings the caption and results
// up to date.
void TstInteraction::clearAllWritesNothingUntilTheReturn()
{
    QFETCH(QByteArray, checkedFile);
    QFETCH(QStringList, checkedAfter);
    QFETCH(QString, captionBefore);
    QFETCH(QString, captionAfter);
    QFETCH(QString, count);
    WindowFixture &f = *m_fixture;
    const QByteArray checked = kBom + checkedFile;
    writeFile(f.doc("ovrika_checked20.dat"), checked);
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    QCOMPARE(ButtonDyscypliny(w)->text(), captionBefore);
    QVERIFY(openDisciplinesPage(w));
    const QString countBefore = LabelInfo(w)->text();
    QSignalSpy resets(w.resultModel(), &QAbstractItemModel::modelReset);

    QTest::mouseClick(ButtonClearAll(w), Qt::LeftButton);
    QCOMPARE(w.checked(), checkedAfter);
    for (int row = 0; row < w.disciplinesModel()->rowCount(); ++row)
        QVERIFY(!isChecked(w, row));
    // Compared byte for byte with what the test wrote, so even a rewrite with the remaining codes
    // would fail.
    QCOMPARE(readFile(f.doc("ovrika_checked20.dat")), checked);
    QCOMPARE(ButtonDyscypliny(w)->text(), captionBefore);
    QVERIFY(!TimerRefresh(w)->isActive());
    QCOMPARE(resets.count(), 0);
    QCOMPARE(LabelInfo(w)->text(), countBefore);

    QTest::mouseClick(ButtonWroc(w), Qt::LeftButton);
    QCOMPARE(ButtonDyscypliny(w)->text(), captionAfter);
    QTRY_COMPARE(LabelInfo(w)->text(), count);
    // The clear and the return together cost one refresh.
    QCOMPARE(resets.count(), 1);
}

void TstInteraction::returnUpdatesCaptionAndResults_data()
{
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<bool>("andMode");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("count");
    // Nothing is checked or switched here, yet the return is still expected to refresh once.
    QTest::newRow("none") << QList<int>{} << false << "(*) dyscypliny"
                          << "Pozycji: 4";
    // Alfa has both disciplines, Beta only 101, Gamma only 102, the conference neither.
    QTest::newRow("or") << QList<int>{0, 1} << false << "(2) dyscypliny"
                        << "Pozycji: 3";
    QTest::newRow("and") << QList<int>{0, 1} << true << "(2) dyscypliny"
                         << "Pozycji: 1";
}

void TstInteraction::returnUpdatesCaptionAndResults()
{
    QFETCH(QList<int>, rows);
    QFETCH(bool, andMode);
    QFETCH(QString, caption);
    QFETCH(QString, count);
    WindowFixture &f = *m_fixture;
    QVERIFY(openReady(f));
    TFOvrikaMain &w = *f.window;
    QVERIFY(openDisciplinesPage(w));
    // No file of checked codes was written, so every row starts clear and one click checks it.
    for (int row : rows)
        clickDiscipline(w, row);
    if (andMode) QTest::mouseClick(SwitchAndOr(w), Qt::LeftButton);
    // Until the return the list still shows the old result.
    QCOMPARE(LabelInfo(w)->text(), "Pozycji: 4");
    QCOMPARE(w.resultModel()->rowCount(), 4);

    // Created just before the return, so the count covers the return alone.
    QSignalSpy resets(w.resultModel(), &QAbstractItemModel::modelReset);
    QTest::mouseClick(ButtonWroc(w), Qt::LeftButton);
    QCOMPARE(ButtonDyscypliny(w)->text(), caption);
    QTRY_COMPARE(LabelInfo(w)->text(), count);
    QCOMPARE(resets.count(), 1);
    // "Pozycji: " is nine characters long, so mid(9) turns "Pozycji: 3" into 3 and ties the label
    // to the model's real row count.
    QCOMPARE(w.resultModel()->rowCount(), count.mid(9).toInt());
    if (andMode) QCOMPARE(titleAt(w, 0), "Alfa Journal");
}

// Supplies main with a QApplication, which widgets need. The class's tests are spread over several
// sources, so this macro may stand in just one of them.
QTEST_MAIN(TstInteraction)
