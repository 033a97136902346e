// SPDX-License-Identifier: MIT
#include "../common/referencefilter.h"
#include "../gui/windowfixture.h"

#include "catalogue/memtable.h"
#include "catalogue/reader.h"
#include "mainwindow/calloutpanel.h"
#include "mainwindow/clickablelabel.h"
#include "mainwindow/disciplineitemdelegate.h"
#include "mainwindow/disciplineslistview.h"
#include "mainwindow/disciplinesmodel.h"
#include "mainwindow/panelwidget.h"
#include "mainwindow/pieshape.h"
#include "mainwindow/services.h"
#include "mainwindow/slidingpages.h"
#include "mainwindow/switchbutton.h"
#include "userstate/listfile.h"
#include "userstate/userfiles.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace ovrika;
using namespace ovrika::testing;

namespace {

QStringList listA()
{
    QStringList a;
    for (int i = 0; i < 3000; ++i)
        a << QStringLiteral("Czas.(Id.%1, Kol.1)").arg(i);
    return a;
}

QStringList listB()
{
    QStringList b;
    for (int i = 0; i < 1000; ++i)
        b << QStringLiteral("Konf.(Lp.%1)").arg(i);
    return b;
}

// A catalogue with enough variety for random filters: three disciplines, mixed titles,
// second titles, ISSNs, conferences.
void writeSoakCatalogue(WindowFixture &f, quint32 seed)
{
    QRandomGenerator rng(seed);
    static const char *words[] = {"ACTA",     "Przegląd", "Łódzkie",  "Studia",
                                  "JOURNAL",  "of",       "Historii", "Ładu",
                                  "Polonica", "SCIENCE",  "zoo",      "Kol.2"};
    QByteArray j;
    for (int i = 1; i <= 2000; ++i) {
        QByteArray title;
        for (int w = 0, n = 1 + int(rng.bounded(4)); w < n; ++w)
            title += QByteArray(words[rng.bounded(12)]) + ' ';
        title += QByteArray::number(i);
        const int points[] = {20, 40, 70, 100, 140, 200};
        QByteArray second = rng.bounded(2) ? "Second " + QByteArray::number(i) : QByteArray();
        j += QByteArray::number(i) + ';' + title + ";1234-567" + QByteArray::number(i % 10) + ";;" +
             second + ";;;" + QByteArray::number(points[rng.bounded(6)]);
        for (int d = 0; d < 3; ++d)
            j += rng.bounded(3) == 0 ? ";x" : ";";
        j += "\r\n";
    }
    QByteArray k;
    for (int i = 1; i <= 200; ++i)
        k += QByteArray::number(i) + ";Konferencja " + QByteArray::number(i) + ';' +
             QByteArray::number(rng.bounded(2) ? 70 : 140) + (rng.bounded(2) ? ";x;" : ";;x") +
             "\r\n";
    f.catalogue("Matematyka;101\r\nFizyka;102\r\nInformatyka;203\r\n", j, k);
}

// The accepted rows in the order of the sort box: by points, rising or falling, rows of equal
// points in load order.
std::vector<quint32> referenceOrder(std::vector<quint32> accepted,
                                    const std::vector<ReferenceRow> &rows, int sortPosition)
{
    if (sortPosition == 0) return accepted;
    std::stable_sort(accepted.begin(), accepted.end(), [&](quint32 a, quint32 b) {
        return sortPosition == 1 ? rows[a].points < rows[b].points
                                 : rows[a].points > rows[b].points;
    });
    return accepted;
}

} // namespace

class TstFaults : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void missingDocumentsFolder();
    void documentsFolderThatCannotBeMadeIsReportedOnce();
    void userFileReplacedByFolder();
    void writesUnderAFileSizeLimit_data();
    void writesUnderAFileSizeLimit();
    void twoWindowsKeepEachOthersChanges();
    void killedWhileRewritingFavourites();
    void markupFromFilesIsShownAsText();
    void styleFilesThatAreNotRegularFiles();
    void oddCatalogueFiles_data();
    void oddCatalogueFiles();
    void closingAtManyMomentsOfALargeLoad();
    void soak();

private:
    QTemporaryDir m_large;
};

void TstFaults::initTestCase()
{
    // The ten-times catalogue for the closing test.
    QProcess gen;
    gen.start(QStringLiteral(OVRIKA_GEN),
              {QStringLiteral("--scale"), QStringLiteral("10"), m_large.path()});
    QVERIFY(gen.waitForFinished(300000));
    QCOMPARE(gen.exitCode(), 0);
}

void TstFaults::missingDocumentsFolder()
{
    WindowFixture f;
    f.catalogue("Matematyka;101\r\n", journals(60), "");
    f.documentsDir = f.docs.filePath("nested/Dokumenty"); // reported, but not made yet
    TFOvrikaMain &w = f.open();
    QVERIFY(f.waitForLoad());
    QCOMPARE(LabelInfo(w)->text(), "Pozycji: 60");
    QTest::mouseDClick(ListViewItems(w)->viewport(), Qt::LeftButton, {},
                       ListViewItems(w)->visualRect(w.resultModel()->index(0)).topRight() -
                           QPoint(10, -10));
    QCOMPARE(w.favourites().size(), 1);
    QCOMPARE(readListFile(f.doc("ovrika_fav20.dat")).entries, w.favourites());
    QVERIFY(readFile(f.doc("ovrika.ini")).contains("andor=OR"));
    QVERIFY(f.dialogs.messages.isEmpty());
}

void TstFaults::documentsFolderThatCannotBeMadeIsReportedOnce()
{
    WindowFixture f;
    f.catalogue("Matematyka;101\r\n", journals(6), "");
    writeFile(f.docs.filePath("plik"), "a file, so nothing can be made under it");
    f.documentsDir = f.docs.filePath("plik/Dokumenty");
    TFOvrikaMain &w = f.open();
    QVERIFY(f.waitForLoad());
    for (int row : {0, 1, 2})
        w.ToggleFavItem(row);
    SwitchAndOr(w)->toggle();
    QCOMPARE(w.favourites().size(), 3); // kept in memory all the same
    QVERIFY(w.close());
    QCOMPARE(f.dialogs.messages.filter("Unable to write to ").size(), 1);
}

void TstFaults::userFileReplacedByFolder()
{
    WindowFixture f;
    f.catalogue("Matematyka;101\r\n", journals(10), "");
    QVERIFY(QDir(f.docs.path()).mkdir("ovrika_fav20.dat"));
    writeFile(f.doc("ovrika_checked20.dat"), "\xEF\xBB\xBF"
                                             "101\r\n");
    TFOvrikaMain &w = f.open();
    QVERIFY(f.waitForLoad());
    // A folder is no favourites file: the reading goes on with the checked disciplines.
    QCOMPARE(w.checked(), QStringList{"101"});
    w.ToggleFavItem(0);
    QVERIFY(w.close());
    QVERIFY(QFileInfo(f.doc("ovrika_fav20.dat")).isDir()); // never removed
    QCOMPARE(readFile(f.doc("ovrika_checked20.dat")), QByteArray("\xEF\xBB\xBF"
                                                                 "101\r\n"));
    QVERIFY(readFile(f.doc("ovrika.ini")).contains("andor=OR"));
    QVERIFY(f.dialogs.messages.filter("Unable").isEmpty()); // list files fail silently
}

void TstFaults::writesUnderAFileSizeLimit_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments"); // %1 is the target file, %2 the catalogue
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("previous");
    QTest::addColumn<int>("limit");

    QTest::newRow("favourites") << QStringLiteral(OVRIKA_FAVWRITER)
                                << QStringList{"list", "%1", "3000"} << "ovrika_fav20.dat"
                                << encodeListFile(listB().mid(0, 40)) << 4096;
    QTest::newRow("settings") << QStringLiteral(OVRIKA_FAVWRITER)
                              << QStringList{"settings", "%1", "AND"} << "ovrika.ini"
                              << "[Notes]\r\n" + QByteArray(2000, 'n') +
                                     "\r\n[General]\r\nandor=OR\r\n"
                              << 1024;
    QTest::newRow("cache") << QStringLiteral(OVRIKA_CLI) << QStringList{"build-cache", "%2", "%1"}
                           << "baza.adb" << QByteArray("an older cache the user still has") << 4096;
    for (const char *format : {"csv", "xlsx"})
        QTest::newRow(qPrintable(QStringLiteral("export %1").arg(format)))
            << QStringLiteral(OVRIKA_CLI)
            << QStringList{"query", "%2", "--format", format, "--output", "%1"}
            << QStringLiteral("wyniki.%1").arg(format) << QByteArray("an earlier export") << 4096;
}

void TstFaults::writesUnderAFileSizeLimit()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, target);
    QFETCH(QByteArray, previous);
    QFETCH(int, limit);

    QTemporaryDir catalogueDir;
    writeFile(catalogueDir.filePath("dyscypliny.dat"), "Matematyka;101\r\n");
    writeFile(catalogueDir.filePath("czasopisma.dat"), journals(500));
    writeFile(catalogueDir.filePath("konferencje.dat"), "");
    QTemporaryDir dir;
    const QString path = dir.filePath(target);
    writeFile(path, previous);
    for (QString &a : arguments)
        a.replace("%1", path).replace("%2", catalogueDir.path());

    // A real short write: the kernel refuses every byte past the limit (EFBIG), as a full
    // disk would, and the signal that would kill the writer instead is ignored.
    QProcess writer;
    writer.setChildProcessModifier([limit] {
        const rlimit rl{rlim_t(limit), rlim_t(limit)};
        ::setrlimit(RLIMIT_FSIZE, &rl);
        ::signal(SIGXFSZ, SIG_IGN);
    });
    writer.start(program, arguments);
    QVERIFY(writer.waitForFinished(60000));
    QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
    QCOMPARE(writer.exitCode(), 1); // the failure is reported as one
    QCOMPARE(readFile(path), previous);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{target});
}

void TstFaults::twoWindowsKeepEachOthersChanges()
{
    WindowFixture a;
    a.catalogue("Matematyka;101\r\nFizyka;102\r\n", journals(10), "");
    WindowFixture b;
    b.catalogue("Matematyka;101\r\nFizyka;102\r\n", journals(10), "");
    b.documentsDir = a.docs.path();
    writeFile(a.doc("ovrika_fav20.dat"), encodeListFile({"Czas.(Id.5, Kol.1)"}));
    TFOvrikaMain &wa = a.open();
    TFOvrikaMain &wb = b.open();
    QVERIFY(a.waitForLoad() && b.waitForLoad());

    wa.ToggleFavItem(0);               // A adds a favourite
    wb.ToggleFavItem(1);               // B adds another
    wb.ToggleFavItem(4);               // and removes the one both started with
    wa.ListViewDyscyplinyItemClick(1); // A checks a discipline
    SwitchAndOr(wb)->toggle();         // B switches to AND
    QVERIFY(wa.close());
    QVERIFY(wb.close());

    QCOMPARE(readListFile(a.doc("ovrika_fav20.dat")).entries,
             (QStringList{"Czas.(Id.1, Kol.1)", "Czas.(Id.2, Kol.1)"}));
    QCOMPARE(readListFile(a.doc("ovrika_checked20.dat")).entries, QStringList{"102"});
    QVERIFY(readFile(a.doc("ovrika.ini")).contains("andor=AND"));
    // Each window took over the other's changes when it saved.
    QCOMPARE(wb.checked(), QStringList{"102"});
}

void TstFaults::killedWhileRewritingFavourites()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ovrika_fav20.dat");
    const QByteArray a = encodeListFile(listA());
    const QByteArray b = encodeListFile(listB());
    writeFile(path, a);
    QRandomGenerator rng(7);
    int sawA = 0, sawB = 0;
    for (int round = 0; round < 40; ++round) {
        QProcess writer;
        writer.start(QStringLiteral(OVRIKA_FAVWRITER), {path});
        QVERIFY(writer.waitForStarted());
        // From its first finished write on, the writer alternates: the kill lands in a rewrite.
        QVERIFY(writer.waitForReadyRead(60000));
        QTest::qWait(int(rng.bounded(100)));
        ::kill(pid_t(writer.processId()), SIGKILL);
        QVERIFY(writer.waitForFinished());
        const QByteArray now = readFile(path);
        QVERIFY2(now == a || now == b,
                 qPrintable(QStringLiteral("round %1: %2 bytes").arg(round).arg(now.size())));
        (now == a ? sawA : sawB)++;
    }
    // Both lists were seen whole on disk after a kill, so the kills did land between rewrites
    // of either kind and not only before the writer got going.
    QVERIFY2(sawA > 0 && sawB > 0,
             qPrintable(QStringLiteral("A %1 times, B %2 times").arg(sawA).arg(sawB)));
    // No kill left its temporary file in a state that the next start-up could not clean.
    UserStateStore(dir.path(), dir.path()).readStartup();
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"ovrika_fav20.dat"});
}

void TstFaults::markupFromFilesIsShownAsText()
{
    WindowFixture f;
    const QByteArray title = "<b>Gruby</b> <img src=/no/such/picture.png> <i>kursywa";
    f.catalogue("Matematyka;101\r\n", "1;" + title + ";1234-5679;;;;;70;x\r\n", "");
    writeFile(f.prog("ovrika_app_ver.dat"), "<h1>Wersja</h1>");
    TFOvrikaMain &w = f.open();
    QVERIFY(f.waitForLoad());
    for (const QLabel *label : w.findChildren<QLabel *>())
        QVERIFY2(label->textFormat() == Qt::PlainText, qPrintable(label->objectName()));
    QCOMPARE(ToolBarLabel(w)->text(), "<h1>Wersja</h1>");
    QTRY_VERIFY(!w.animator()->isRunning(LayoutFiltersOuter(w), "panelHeight"));
    const QRect row = ListViewItems(w)->visualRect(w.resultModel()->index(0));
    QTest::mouseDClick(ListViewItems(w)->viewport(), Qt::LeftButton, {},
                       row.center() - QPoint(60, 0));
    QVERIFY(
        LabelCallout(w)->text().startsWith("skopiowane do schowka: " + QString::fromUtf8(title)));

    // The real message boxes show file texts (a settings path, the version text) as they are.
    QtDialogService dialogs;
    QString shownFormat;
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
    QByteArray manyFields = "1;A;;;;;;20";
    manyFields += QByteArray(1000000, ';');
    QTest::newRow("a million empty fields") << manyFields + "\r\n" << 1 << false;
    QTest::newRow("NUL bytes in a title") << QByteArray("1;A\0B;;;;;;20\r\n", 15) << 1 << false;
    QTest::newRow("mixed line ends")
        << QByteArray("1;A;;;;;;20\r2;B;;;;;;20\n3;C;;;;;;20\r\n") << 3 << false;
    QTest::newRow("BOM in the middle") << QByteArray("1;A;;;;;;20\r\n\xEF\xBB\xBF"
                                                     "2;B;;;;;;20\r\n")
                                       << 1 << true;
    QTest::newRow("only line breaks") << QByteArray(100000, '\n') << 0 << true;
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
    QCOMPARE(failures.contains("Brak pliku z czasopismami!"), fails);
    for (qsizetype r = 0; r < t.rowCount(); ++r)
        QVERIFY(t.textValue(r, Field::Tytul).size() <= 200);
}

void TstFaults::closingAtManyMomentsOfALargeLoad()
{
    for (int delayMs : {0, 150, 310, 350, 500, 900, 1600, 3000}) {
        WindowFixture f;
        for (const char *name : {"dyscypliny.dat", "czasopisma.dat", "konferencje.dat"})
            QVERIFY(QFile::link(QDir(m_large.path()).filePath(name), f.prog(name)));
        f.open();
        QTest::qWait(delayMs);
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
    QRandomGenerator rng(20261215);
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
            if (w.resultModel()->rowCount() > 0)
                w.ToggleFavItem(int(rng.bounded(w.resultModel()->rowCount())));
            break;
        case 6:
            if (rng.bounded(8) == 0)
                w.ButtonClearAllClick();
            else
                w.ListViewDyscyplinyItemClick(int(rng.bounded(3)));
            break;
        case 7:
            SwitchAndOr(w)->toggle();
            break;
        default: {
            QScrollBar *bar = ListViewItems(w)->verticalScrollBar();
            bar->setValue(bar->maximum());
            break;
        }
        }
        if (op % 20 != 0) continue;
        // Let the pending timers run now rather than waiting for them.
        if (TimerTyping(w)->isActive()) w.TimerTypingTimer();
        if (TimerRefresh(w)->isActive()) w.TimerRefreshTimer();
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

QTEST_MAIN(TstFaults)
#include "tst_faults.moc"
