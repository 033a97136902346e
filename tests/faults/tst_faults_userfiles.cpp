// SPDX-License-Identifier: MIT
// The user's folder and files: missing, unmakeable, replaced, size-limited, shared by two
// windows, and a writer killed mid-way.

#include "tst_faults.h"

using namespace ovrika;
using namespace ovrika::testing;
using namespace ovrika::testing::faults;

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
