// SPDX-License-Identifier: MIT
// Odd catalogue and style files, closing during a large load, and the soak.

#include "tst_faults.h"

using namespace ovrika;
using namespace ovrika::testing;
using namespace ovrika::testing::faults;

// Runs a whole window, or the catalogue reader alone, over awkward input and compares the outcome
// with what a user would see or find on disk. The window tests fill a WindowFixture first, then
// open the window and, except when closing early is the point, wait for the load before checking.
// A ten-times catalogue is generated once here and shared by every round of the closing test. The
// soak drives one window through random operations and holds it against a separate plain filter.
void TstFaults::initTestCase()
{
    // The ten-times catalogue for the closing test.
    QProcess gen;
    gen.start(QStringLiteral(OVRIKA_GEN),
              {QStringLiteral("--scale"), QStringLiteral("10"), m_large.path()});
    QVERIFY(gen.waitForFinished(300000));
    QCOMPARE(gen.exitCode(), 0);
}

void TstFaults::markupFromFilesIsShownAsText()
{
    WindowFixture f;
    const QByteArray title = "<b>Gruby</b> <img src=/no/such/picture.png> <i>kursywa";
    f.catalogue("Matematyka;101\r\n", "1;" + title + ";1234-5679;;;;;70;x\r\n", "");
    writeFile(f.prog("ovrika_app_ver.dat"), "<h1>Wersja</h1>");
    TFOvrikaMain &w = f.open();
    QVERIFY(f.waitForLoad());
    // A QLabel left at its default format guesses whether its text is markup, so each label has to
    // be set to plain text explicitly.
    for (const QLabel *label : w.findChildren<QLabel *>())
        QVERIFY2(label->textFormat() == Qt::PlainText, qPrintable(label->objectName()));
    QCOMPARE(ToolBarLabel(w)->text(), "<h1>Wersja</h1>");
    // Row positions are only worth measuring once the filter panel has stopped moving; otherwise
    // the click could land on another row.
    QTRY_VERIFY(!w.animator()->isRunning(LayoutFiltersOuter(w), "panelHeight"));
    const QRect row = ListViewItems(w)->visualRect(w.resultModel()->index(0));
    QTest::mouseDClick(ListViewItems(w)->viewport(), Qt::LeftButton, {},
                       row.center() - QPoint(60, 0));
    QVERIFY(
        LabelCallout(w)->text().startsWith("skopiowane do schowka: " + QString::fromUtf8(title)));

    // The real message boxes show file texts (a settings path, the version text) as they are.
    QtDialogService dialogs;
    QString shownFormat;
    // Queued before confirm() is called, because that call does not return until the box is
    // answered. If no box is found, shownFormat stays empty and the last comparison fails.
    QTimer::singleShot(0, [&] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<QMessageBox *>(top); box && box->isVisible()) {
                shownFormat = box->textFormat() == Qt::PlainText ? "plain" : "other";
                box->done(QMessageBox::No);
            }
        }
    });
    QVERIFY(!dialogs.confirm(&w, "<h1>Wersja</h1>"));
    QCOMPARE(shownFormat, "plain");
}

void TstFaults::styleFilesThatAreNotRegularFiles()
{
    WindowFixture f;
    f.catalogue("Matematyka;101\r\n", journals(3), "");
    // A pipe with no writer would block the start forever; a device never ends.
    QCOMPARE(::mkfifo(QFile::encodeName(f.prog("Nero_Win.style")).constData(), 0600), 0);
    QVERIFY(QFile::link("/dev/zero", f.prog("Concrete_Win.style")));
    // Must be set before open(), so that the window starts in the dark theme.
    f.appearance.kind = ThemeKind::Dark;
    TFOvrikaMain &w = f.open();
    QVERIFY(f.waitForLoad());
    // Both names exist, so the theme logic runs, with books that could not be filled.
    QCOMPARE(w.themeMode(), ThemeKind::Dark);
    QCOMPARE(w.styleSheet(), QString());
}

void TstFaults::oddCatalogueFiles_data()
{
    QTest::addColumn<QByteArray>("journals");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("fails");
    QTest::newRow("a title of a megabyte")
        << "1;" + QByteArray(1 << 20, 'a') + ";;;;;;20\r\n2;B;;;;;;20\r\n"
        << 2 << false;
    // The extra separators follow a row that is already complete, so the row must still be loaded.
    QByteArray manyFields = "1;A;;;;;;20";
    manyFields += QByteArray(1000000, ';');
    QTest::newRow("a million empty fields") << manyFields + "\r\n" << 1 << false;
    // The length is given because QByteArray would otherwise stop at the NUL and keep only "1;A".
    QTest::newRow("NUL bytes in a title") << QByteArray("1;A\0B;;;;;;20\r\n", 15) << 1 << false;
    // A lone CR, a lone LF and a CRLF each end a row, hence three rows.
    QTest::newRow("mixed line ends")
        << QByteArray("1;A;;;;;;20\r2;B;;;;;;20\n3;C;;;;;;20\r\n") << 3 << false;
    // The literal is split because "\xBF2" would be read as one hex escape. The row before the
    // stray BOM stays loaded, yet the failure is still reported.
    QTest::newRow("BOM in the middle") << QByteArray("1;A;;;;;;20\r\n\xEF\xBB\xBF"
                                                     "2;B;;;;;;20\r\n")
                                       << 1 << true;
    QTest::newRow("only line breaks") << QByteArray(100000, '\n') << 0 << true;
    // The number is too long for any 64-bit integer; the row is refused, not stored with a wrapped
    // value.
    QTest::newRow("huge number") << QByteArray("99999999999999999999999;A;;;;;;20\r\n") << 0
                                 << true;
}

void TstFaults::oddCatalogueFiles()
{
    QFETCH(QByteArray, journals);
    QFETCH(int, rows);
    QFETCH(bool, fails);
    QTemporaryDir dir;
    writeFile(dir.filePath("dyscypliny.dat"), "Matematyka;101\r\n");
    writeFile(dir.filePath("czasopisma.dat"), journals);
    writeFile(dir.filePath("konferencje.dat"), "");
    MemTable t;
    QStringList failures;
    ReaderCallbacks cb;
    cb.failure = [&](const QString &m) { failures << m; };
    readCatalogue(dir.path(), t, cb);
    QCOMPARE(t.rowCount(), rows);
    // Only this message is looked for, so another failure text would not affect the result.
    QCOMPARE(failures.contains("Brak pliku z czasopismami!"), fails);
    // The megabyte title is the row that puts this limit to the test.
    for (qsizetype r = 0; r < t.rowCount(); ++r)
        QVERIFY(t.textValue(r, Field::Tytul).size() <= 200);
}

void TstFaults::closingAtManyMomentsOfALargeLoad()
{
    // Each delay gets a fresh fixture and window, so the closes meet the load at different stages.
    for (int delayMs : {0, 150, 310, 350, 500, 900, 1600, 3000}) {
        WindowFixture f;
        for (const char *name : {"dyscypliny.dat", "czasopisma.dat", "konferencje.dat"})
            QVERIFY(QFile::link(QDir(m_large.path()).filePath(name), f.prog(name)));
        // There is deliberately no waitForLoad() here, since the load should still be able to be
        // under way at the close.
        f.open();
        QTest::qWait(delayMs);
        // Started after the delay, so it times only the close and the window's destruction.
        QElapsedTimer clock;
        clock.start();
        QVERIFY(f.window->close());
        f.window.reset();
        QVERIFY2(clock.elapsed() < 5000,
                 qPrintable(QStringLiteral("close took %1 ms").arg(clock.elapsed())));
    }
}

void TstFaults::soak()
{
    WindowFixture f;
    writeSoakCatalogue(f, 42);
    TFOvrikaMain &w = f.open();
    QVERIFY(f.waitForLoad());
    // The oracle: the catalogue as the reader gives it, filtered by the rules written out plainly,
    // with none of the filter's own code.
    MemTable catalogue;
    readCatalogue(f.program.path(), catalogue, {});
    const std::vector<ReferenceRow> rows = referenceRows(catalogue);
    // A fixed seed makes each run draw from the same random sequence, which helps to repeat a
    // failure.
    QRandomGenerator rng(20261215);
    // Several differ in case from the catalogue's words. "1234-5673" fits the journals whose
    // number ends in 3, because the last ISSN digit is i % 10: 200 of the 2000.
    const QStringList searches{"", "a", "kol.2", "ładu", "ŁÓDZ", "zoo ", "1234-5673", "konf"};
    const int operations = 2000;
    int checks = 0;
    QElapsedTimer clock;
    clock.start();
    for (int op = 1; op <= operations; ++op) {
        switch (rng.bounded(9)) {
        case 0:
            ComboBoxTyp(w)->setCurrentIndex(int(rng.bounded(4)));
            break;
        case 1:
            ComboBoxSort(w)->setCurrentIndex(int(rng.bounded(3)));
            break;
        case 2:
            ComboBoxOvrOd(w)->setCurrentIndex(int(rng.bounded(6)));
            break;
        case 3:
            ComboBoxOvrDo(w)->setCurrentIndex(int(rng.bounded(6)));
            break;
        case 4:
            EditSearch(w)->setText(searches.at(int(rng.bounded(searches.size()))));
            break;
        case 5:
            // An empty result has no row to toggle.
            if (w.resultModel()->rowCount() > 0)
                w.ToggleFavItem(int(rng.bounded(w.resultModel()->rowCount())));
            break;
        case 6:
            // One in eight of these draws clears everything; the others click one of the three
            // disciplines.
            if (rng.bounded(8) == 0)
                w.ButtonClearAllClick();
            else
                w.ListViewDyscyplinyItemClick(int(rng.bounded(3)));
            break;
        case 7:
            SwitchAndOr(w)->toggle();
            break;
        // The draw is 0 to 8, so this is 8. It leaves the list scrolled down, which gives the
        // later check for position 0 something to prove.
        default: {
            QScrollBar *bar = ListViewItems(w)->verticalScrollBar();
            bar->setValue(bar->maximum());
            break;
        }
        }
        // Checking every twentieth operation gives 100 checks and lets several changes pile up
        // before each.
        if (op % 20 != 0) continue;
        // Let the pending timers run now rather than waiting for them.
        if (TimerTyping(w)->isActive()) w.TimerTypingTimer();
        // Comes after the typing timer, so a refresh started by that handler is also run before
        // the comparison.
        if (TimerRefresh(w)->isActive()) w.TimerRefreshTimer();
        // The inputs are read back from the window, so the test keeps no second record of what it
        // did. The values are matched by position and must follow the order of FilterInputs.
        const FilterInputs inputs{ComboBoxTyp(w)->currentIndex(),
                                  w.ovrOd(),
                                  w.ovrDo(),
                                  w.checked(),
                                  SwitchAndOr(w)->isChecked(),
                                  w.favourites(),
                                  EditSearch(w)->text()};
        const std::vector<quint32> expected =
            referenceOrder(referenceSelect(inputs, rows), rows, ComboBoxSort(w)->currentIndex());
        // What the user sees after the refresh: the count of the whole result set, and its
        // first page of 50 rows (all of a smaller one) at the top of the list.
        QCOMPARE(LabelInfo(w)->text(), QStringLiteral("Pozycji: %1").arg(expected.size()));
        QCOMPARE(LabelInfoMini(w)->text(), LabelInfo(w)->text());
        // For example, 2200 accepted rows give a page of 50, and 12 give 12.
        const int page = int(std::min<size_t>(expected.size(), 50));
        QCOMPARE(w.resultModel()->rowCount(), page);
        for (int row = 0; row < page; ++row) {
            const QModelIndex shown = w.resultModel()->index(row);
            QCOMPARE(shown.data(ResultListModel::TitleRole).toString(),
                     rows[expected[size_t(row)]].title);
            QCOMPARE(shown.data(ResultListModel::DetailsRole).toString(),
                     rows[expected[size_t(row)]].detail);
        }
        QCOMPARE(ListViewItems(w)->verticalScrollBar()->value(), 0);
        ++checks;
    }
    // Taken before the close, so the files are compared with the state the user left, including
    // the order of entries.
    const QStringList favourites = w.favourites();
    const QStringList checked = w.checked();
    const bool andMode = SwitchAndOr(w)->isChecked();
    QVERIFY(w.close());
    QCOMPARE(readListFile(f.doc("ovrika_fav20.dat")).entries, favourites);
    QCOMPARE(readListFile(f.doc("ovrika_checked20.dat")).entries, checked);
    QVERIFY(readFile(f.doc("ovrika.ini")).contains(andMode ? "andor=AND" : "andor=OR"));
    qInfo("soak: %d operations, %d count checks against the reference filter, %lld ms, "
          "%lld favourites",
          operations, checks, clock.elapsed(), qlonglong(favourites.size()));
}
// The class is declared in a header, so no .moc include is needed here.
QTEST_MAIN(TstFaults)
