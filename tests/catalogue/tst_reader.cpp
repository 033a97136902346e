// SPDX-License-Identifier: MIT
#include "cataloguefolder.h"

#include "catalogue/memtable.h"
#include "catalogue/reader.h"
#include "catalogue/recordfilter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <new>

using namespace ovrika;
using namespace ovrika::testing;

// Tests readCatalogue() and checkCatalogue() on small folders written for each case. Folder takes
// the contents of the disciplines, journals and conferences files in that order; a null QByteArray
// leaves the file out, while "" makes an empty one. Recorder collects what the callbacks report,
// and rowsOf() turns the table into text for comparison.
class TstReader : public QObject
{
    Q_OBJECT
private slots:
    void disciplinesAndMarkers();
    void journalLines_data();
    void journalLines();
    void conferences();
    void progressEvery2000JournalRows();
    void allFilesMissing();
    void bomAndCodePage();
    void filterIsAppliedDuringLoad();
    void onlyRegularFilesAreRead_data();
    void onlyRegularFilesAreRead();
    void lineLongerThanTheLimitFailsItsFile_data();
    void lineLongerThanTheLimitFailsItsFile();
    void outOfMemoryFailsOnlyThatFile();
    void fileOverTheSizeLimitFailsUnread();
    void checkReportsEveryProblem();
    void sampleCatalogueMeetsTheFormat();
};

void TstReader::disciplinesAndMarkers()
{
    // The third line has three fields and is skipped: the fourth line's code owns column 10.
    Folder f("Matematyka;101\nFizyka;102\nzła;linia;3\nChemia;103\nPusty;\n",
             "1;A;;;;;;20;x;;x;x\n2;B;;;;;;20;X;x ;;x\n", "");
    Recorder rec;
    MemTable t;
    readCatalogue(f.dir(), t, rec.callbacks());
    // The disciplines arrive in a single call with the whole list, not one by one.
    QCOMPARE(rec.disciplineCalls, 1);
    QCOMPARE(rec.disciplines,
             (QList<Discipline>{
                 {"Matematyka", "101"}, {"Fizyka", "102"}, {"Chemia", "103"}, {"Pusty", ""}}));
    // Skipping the malformed disciplines line is not a failure of the file. In the rows below, B
    // gets neither 101 nor 102, because "X" and "x " are not the exact marker "x".
    QCOMPARE(rec.failures, QStringList{});
    // Column 11 holds the empty code of "Pusty": an empty code followed by a comma.
    QCOMPARE(rowsOf(t), QStringList({"A|20|101,103,,|1|Czas.(Id.1, Kol.1): /",
                                     "B|20|,|1|Czas.(Id.2, Kol.1): /"}));
}

// The fields of a journal line are the number, two groups of title, ISSN and eISSN, the points,
// and then one marker for each discipline. The test supplies a single discipline, so only the
// ninth field can hold a valid marker.
void TstReader::journalLines_data()
{
    QTest::addColumn<QByteArray>("journals");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("fails");

    // One line yields a row for each title; the two share the points and codes and differ in
    // column number and ISSNs. The carriage return must not stick to the last marker, or 101 would
    // be lost.
    QTest::newRow("two titles")
        << QByteArray("7;Alfa;1111-1111;2222-2222;Beta;3333-3333;;40;x\r\n")
        << QStringList{"Alfa|40|101,|1|Czas.(Id.7, Kol.1): 1111-1111/2222-2222",
                       "Beta|40|101,|2|Czas.(Id.7, Kol.2): 3333-3333/"}
        << false;
    // The row keeps column number 2 although the first title is empty, so its key still names the
    // second column.
    QTest::newRow("second title only") << QByteArray("8;;;;Beta;;;70\n")
                                       << QStringList{"Beta|70||2|Czas.(Id.8, Kol.2): /"} << false;
    QTest::newRow("no title produces nothing")
        << QByteArray("9;;;;;;;70\n") << QStringList{} << false;
    // The row before the empty line stays, and the valid line after it is not read.
    QTest::newRow("empty line ends the file")
        << QByteArray("1;A;;;;;;20\n\n2;B;;;;;;20\n")
        << QStringList{"A|20||1|Czas.(Id.1, Kol.1): /"} << true;
    // A single line break may close the last line; a second one makes an empty line, which counts
    // as a failure like any other.
    QTest::newRow("second line break at end")
        << QByteArray("1;A;;;;;;20\n\n") << QStringList{"A|20||1|Czas.(Id.1, Kol.1): /"} << true;
    // The failure ends the file at its first line, so the well-formed second line gives no row
    // either.
    QTest::newRow("quoted title shifts the fields")
        << QByteArray("1;\"Acta\" Polonica;;;;;;20;40\n2;B;;;;;;20\n") << QStringList{} << true;
    QTest::newRow("first row stays when the second fails")
        << QByteArray("1;A;;;B;;\n") << QStringList{} << true;
    QTest::newRow("first row kept, second column lacks points")
        << QByteArray("1;A;;;;;;20\n2;C;;;D;;;abc\n")
        << QStringList{"A|20||1|Czas.(Id.1, Kol.1): /"} << true;
    // With one code, the ninth field is the last that has a discipline. An "x" in the tenth
    // belongs to no code and fails the line before it gives a row.
    QTest::newRow("marker beyond the codes")
        << QByteArray("1;A;;;;;;20;;x\n") << QStringList{} << true;
    // Beyond the codes only the exact marker "x" is an error; "X" and "y" are passed over.
    QTest::newRow("other text beyond the codes is fine")
        << QByteArray("1;A;;;;;;20;;X;y\n") << QStringList{"A|20||1|Czas.(Id.1, Kol.1): /"}
        << false;
    QTest::newRow("line with one field") << QByteArray("1\n") << QStringList{} << true;
    QTest::newRow("title but no fifth field") << QByteArray("1;A;;;\n") << QStringList{} << true;
    // 2147483648 is one more than the largest signed 32-bit integer.
    QTest::newRow("points out of range")
        << QByteArray("1;A;;;;;;2147483648\n") << QStringList{} << true;
    // A title of 250 characters is cut to 200 without failing the file.
    QTest::newRow("long title is cut")
        << QByteArray("1;" + QByteArray(250, 'a') + ";;;;;;20\n")
        << QStringList{QString(200, u'a') + "|20||1|Czas.(Id.1, Kol.1): /"} << false;
}

void TstReader::journalLines()
{
    QFETCH(QByteArray, journals);
    QFETCH(QStringList, rows);
    QFETCH(bool, fails);
    Folder f("Matematyka;101\n", journals, "5;Konf;70;;\n");
    Recorder rec;
    MemTable t;
    readCatalogue(f.dir(), t, rec.callbacks());
    QStringList expectedRows = rows;
    expectedRows << "Konf|70||null|Konf.(Lp.5)"; // the conferences are read after any failure
    QCOMPARE(rowsOf(t), expectedRows);
    QCOMPARE(rec.failures, fails ? QStringList{journalsFailureMessage()} : QStringList{});
    // The batch opened on the table must be closed again on the failing paths as well as on
    // success.
    QVERIFY(!t.inBatch());
}

void TstReader::conferences()
{
    Folder f(kDisc, "",
             "1;Konf A;70;x;x\n2;;20;;x;extra\n3;\"K;B\";140;x;\n4;Bad;20;x\n5;Never;20;;\n");
    Recorder rec;
    MemTable t;
    readCatalogue(f.dir(), t, rec.callbacks());
    QCOMPARE(rowsOf(t),
             QStringList({"Konf A|70|203,703,|null|Konf.(Lp.1)", "|20|703,|null|Konf.(Lp.2)",
                          "K;B|140|203,|null|Konf.(Lp.3)"}));
    // A conference has an ISSN that is empty but not null, whereas its column number is null.
    QCOMPARE(t.textValue(0, Field::ISSN), u"");
    QVERIFY(!t.isNull(0, Field::ISSN));
    QCOMPARE(rec.failures, QStringList{conferencesFailureMessage()});
}

void TstReader::progressEvery2000JournalRows()
{
    QByteArray journals;
    for (int i = 1; i <= 4100; ++i)
        journals += QByteArray::number(i) + ";T;;;;;;20\n";
    // Line 4101 carries two titles: the count goes from 99 to 101; no report.
    journals += "4101;A;;;B;;;20\n";
    Folder f(kDisc, journals, "1;K;20;;\n");
    Recorder rec;
    MemTable t;
    readCatalogue(f.dir(), t, rec.callbacks());
    // The reported values are thousands of rows: 2 after 2000 rows and 4 after 4000.
    QCOMPARE(rec.progress, QList<int>({2, 4}));
    // 4100 single rows, two from the last journal line and one conference.
    QCOMPARE(t.rowCount(), 4103);

    // A line that raises the count from 1999 to 2001 reports, and the count restarts at 0.
    QByteArray j2;
    for (int i = 1; i <= 1999; ++i)
        j2 += QByteArray::number(i) + ";T;;;;;;20\n";
    j2 += "2000;A;;;B;;;20\n";
    // If the surplus row of the report were carried over, these 1999 rows would bring the count to
    // 2000 and cause a second report.
    for (int i = 0; i < 1999; ++i)
        j2 += "1;T;;;;;;20\n";
    Folder g(kDisc, j2, "");
    Recorder rec2;
    MemTable t2;
    readCatalogue(g.dir(), t2, rec2.callbacks());
    QCOMPARE(rec2.progress, QList<int>({2}));
}

void TstReader::allFilesMissing()
{
    Folder f{QByteArray(), QByteArray(), QByteArray()};
    Recorder rec;
    MemTable t;
    readCatalogue(f.dir(), t, rec.callbacks());
    // The messages come in reading order, and one missing file does not stop the next from being
    // tried. The absence of baza.adb is not reported.
    QCOMPARE(rec.failures, QStringList({disciplinesFailureMessage(), journalsFailureMessage(),
                                        conferencesFailureMessage()}));
    // The disciplines callback is made even when their file cannot be read.
    QCOMPARE(rec.disciplineCalls, 1);
    QCOMPARE(t.rowCount(), 0);
    QVERIFY(!t.inBatch());

    // Without disciplines, the first marker ends the journals file.
    Folder g(QByteArray(), "1;A;;;;;;20\n2;B;;;;;;20;x\n3;C;;;;;;20\n", "");
    Recorder rec2;
    MemTable t2;
    readCatalogue(g.dir(), t2, rec2.callbacks());
    QCOMPARE(rec2.failures, QStringList({disciplinesFailureMessage(), journalsFailureMessage()}));
    // A stays, the marker of B fails the file for want of a code, and C is not reached.
    QCOMPARE(t2.rowCount(), 1);
}

void TstReader::bomAndCodePage()
{
    const QByteArray journals = "1;Łódź;;;;;;20\r\n";
    // The byte order mark stands directly before the line number, so it has to be dropped for the
    // first field to read as 1.
    Folder withBom(kDisc, "\xEF\xBB\xBF" + journals, "");
    Folder without(kDisc, journals, "");
    MemTable a, b;
    Recorder ra, rb;
    readCatalogue(withBom.dir(), a, ra.callbacks());
    readCatalogue(without.dir(), b, rb.callbacks());
    QCOMPARE(rowsOf(a), rowsOf(b));
    QCOMPARE(rowsOf(a).size(), 1);

    // The same file in a single-byte code page is not UTF-8: no row at all.
    Folder cp(kDisc, "1;Dobry;;;;;;20\r\n2;\xA3\xF3\x64\x9F;;;;;;20\r\n", "");
    // The first line is plain ASCII and would be valid alone, but the invalid bytes in the second
    // reject the whole file, so it gives no row either.
    MemTable c;
    Recorder rc;
    readCatalogue(cp.dir(), c, rc.callbacks());
    QCOMPARE(c.rowCount(), 0);
    QCOMPARE(rc.failures, QStringList{journalsFailureMessage()});
}

void TstReader::filterIsAppliedDuringLoad()
{
    Folder f(kDisc, "1;A;;;;;;20\n2;B;;;;;;300\n", "3;K;140;;\n");
    MemTable t;
    // The accepted points run from 20 to 100, so B with 300 and K with 140 are stored but hidden.
    // The test does not call rebuild(): the visible rows must be right when reading ends.
    RecordFilter filter(FilterInputs{TypeAll, 20, 100, {}, false, {}, {}});
    t.setFilter(&filter);
    Recorder rec;
    readCatalogue(f.dir(), t, rec.callbacks());
    QCOMPARE(t.rowCount(), 3);
    QCOMPARE(t.visibleCount(), 1);
}

void TstReader::onlyRegularFilesAreRead_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind"); // "fifo", or the device a link points to
    QTest::addColumn<QStringList>("failures");
    QTest::addColumn<QStringList>("rows");
    const QString journal = "J|20|101,|1|Czas.(Id.1, Kol.1): /";
    const QString conference = "K|70||null|Konf.(Lp.1)";
    for (const QString kind : {"fifo", "/dev/zero", "/dev/urandom"}) {
        // When baza.adb is refused, the rows come from the text files instead, so both are still
        // expected beside the failure message.
        QTest::addRow("baza.adb, %s", qPrintable(kind))
            << "baza.adb" << kind << QStringList{cacheFailureMessage()}
            << QStringList{journal, conference};
        // Only the journals are lost; the conferences are read as usual.
        QTest::addRow("czasopisma.dat, %s", qPrintable(kind))
            << "czasopisma.dat" << kind << QStringList{journalsFailureMessage()}
            << QStringList{conference};
    }
    QTest::newRow("dyscypliny.dat, fifo")
        << "dyscypliny.dat"
        << "fifo" << QStringList{disciplinesFailureMessage(), journalsFailureMessage()}
        << QStringList{conference}; // no codes, so the marker ends the journals file
    QTest::newRow("konferencje.dat, /dev/zero")
        << "konferencje.dat"
        << "/dev/zero" << QStringList{conferencesFailureMessage()} << QStringList{journal};
}

void TstReader::onlyRegularFilesAreRead()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QStringList, failures);
    QFETCH(QStringList, rows);
    // Returns a null array for the file under test, so that Folder does not create it and its path
    // is free for the pipe or link made below.
    const auto given = [&](const char *file, const char *bytes) {
        return name == QLatin1String(file) ? QByteArray() : QByteArray(bytes);
    };
    Folder f(given(kDisciplinesFileName, "Matematyka;101\n"),
             given(kJournalsFileName, "1;J;;;;;;20;x\n"),
             given(kConferencesFileName, "1;K;70;;\n"));
    const QString path = QDir(f.dir()).filePath(name);
    if (kind == u"fifo")
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    else
        QVERIFY(QFile::link(kind, path));
    // A pipe with no writer would block the reading forever; a device would never end.
    Recorder rec;
    MemTable t;
    RecordFilter filter(FilterInputs{});
    t.setFilter(&filter);
    readCatalogue(f.dir(), t, rec.callbacks());
    QCOMPARE(rec.failures, failures);
    QCOMPARE(rowsOf(t), rows);
    QVERIFY(!t.inBatch());
    // Reading must leave the caller's filter in place, also after a file was refused.
    QVERIFY(t.isFiltered());
}

void TstReader::lineLongerThanTheLimitFailsItsFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qsizetype>("length");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<int>("disciplines");
    QTest::addColumn<int>("rows");
    // The limit itself is still allowed. The disciplines and rows columns count what remains:
    // where the long line is refused, the line before it stays and the one after it is missing.
    const qsizetype at = kMaxLineUnits;
    QTest::newRow("disciplines, at the limit") << "dyscypliny.dat" << at << "" << 3 << 2;
    // The first discipline was read before the failure, so the marker of the only journal still
    // has its code and both rows remain.
    QTest::newRow("disciplines, one more")
        << "dyscypliny.dat" << at + 1 << disciplinesFailureMessage() << 1 << 2;
    QTest::newRow("journals, at the limit") << "czasopisma.dat" << at << "" << 1 << 4;
    QTest::newRow("journals, one more")
        << "czasopisma.dat" << at + 1 << journalsFailureMessage() << 1 << 2;
    QTest::newRow("conferences, at the limit") << "konferencje.dat" << at << "" << 1 << 4;
    QTest::newRow("conferences, one more")
        << "konferencje.dat" << at + 1 << conferencesFailureMessage() << 1 << 2;
}

void TstReader::lineLongerThanTheLimitFailsItsFile()
{
    QFETCH(QString, name);
    QFETCH(qsizetype, length);
    QFETCH(QString, failure);
    QFETCH(int, disciplines);
    QFETCH(int, rows);
    // The long line is the second of its file, with a long field that reading cuts. The lines
    // before it stay; the line after it is read only when the long one was.
    const auto longLine = [&](const QByteArray &head, const QByteArray &tail) {
        // Pads the line to exactly length characters, not counting the line break. All of them are
        // ASCII, so bytes and UTF-16 units are equal in number.
        return head + QByteArray(length - head.size() - tail.size(), 'a') + tail + "\n";
    };
    QByteArray disc = "Matematyka;101\n";
    QByteArray journals = "1;A;;;;;;20;x\n";
    QByteArray conferences = "1;K;70;;\n";
    if (name == u"dyscypliny.dat")
        disc += longLine("", ";102") + "Fizyka;103\n";
    else if (name == u"czasopisma.dat")
        journals += longLine("2;", ";;;;;;20") + "3;C;;;;;;20\n";
    else
        conferences += longLine("2;", ";70;;") + "3;L;70;;\n";
    Folder f(disc, journals, conferences);
    Recorder rec;
    MemTable t;
    readCatalogue(f.dir(), t, rec.callbacks());
    QCOMPARE(rec.failures, failure.isEmpty() ? QStringList{} : QStringList{failure});
    QCOMPARE(rec.disciplines.size(), disciplines);
    QCOMPARE(t.rowCount(), rows);
    QVERIFY(!t.inBatch());

    const CatalogueCheck check = checkCatalogue(f.dir());
    // The check has to apply the same limit as the reader and name the line, counted from 1.
    QCOMPARE(check.problems.size(), failure.isEmpty() ? 0 : 1);
    if (!failure.isEmpty()) QCOMPARE(check.problems.first().line, 2);
}

void TstReader::outOfMemoryFailsOnlyThatFile()
{
    QByteArray journals;
    for (int i = 1; i <= 2100; ++i)
        journals += QByteArray::number(i) + ";T;;;;;;20\n";
    Folder f(kDisc, journals, "1;K;70;;\n");
    Recorder rec;
    ReaderCallbacks cb = rec.callbacks();
    // An allocation that fails in the middle of the journals, where the first progress report is.
    cb.progress = [](int) { throw std::bad_alloc(); };
    MemTable t;
    readCatalogue(f.dir(), t, cb);
    QCOMPARE(rec.failures, QStringList{journalsFailureMessage()});
    QCOMPARE(t.rowCount(), 2000 + 1); // what was read stays, and the conferences come after
    QVERIFY(!t.inBatch());
}

// A journals file one byte over the limit is refused before a byte of it is read: the file is
// sparse, so the test neither writes nor reads 640 MiB.
void TstReader::fileOverTheSizeLimitFailsUnread()
{
    Folder f(kDisc, "1;A;;;;;;20;x\n", "1;K;70;;\n");
    QFile journals(QDir(f.dir()).filePath(QStringLiteral("czasopisma.dat")));
    // Growing the file leaves its first line intact. That line would give a row if the file were
    // read up to the limit, so the count below shows that it was refused beforehand.
    QVERIFY(journals.resize(kMaxTextFileBytes + 1));
    Recorder rec;
    MemTable t;
    readCatalogue(f.dir(), t, rec.callbacks());
    QCOMPARE(rec.failures, QStringList{journalsFailureMessage()});
    QCOMPARE(t.rowCount(), 1); // the conference
    QVERIFY(!t.inBatch());
}

void TstReader::checkReportsEveryProblem()
{
    Folder f("Matematyka;101\nzła linia\nFizyka;102\n",
             "1;A;;;;;;20\n2;B;;;;;;abc\n\n3;C;;;;;;20;;;x\n4;D;;;;;;40\n",
             "1;K;20;;\n2;K;x;;\n3;K;20\n");
    // Unlike reading, the check goes on after a bad line, so one file can report several problems
    // and still count the good lines that follow.
    const CatalogueCheck c = checkCatalogue(f.dir());
    QStringList got;
    for (const CatalogueProblem &p : c.problems)
        got << QStringLiteral("%1:%2").arg(p.file).arg(p.line);
    QCOMPARE(got, QStringList({"dyscypliny.dat:2", "czasopisma.dat:2", "czasopisma.dat:3",
                               "czasopisma.dat:4", "konferencje.dat:2", "konferencje.dat:3"}));
    QCOMPARE(c.disciplines, 2);
    QCOMPARE(c.journalRows, 2);
    QCOMPARE(c.conferenceRows, 1);

    QTemporaryDir empty;
    const CatalogueCheck m = checkCatalogue(empty.path());
    // In an empty folder each of the three text files gives one problem.
    QCOMPARE(m.problems.size(), 3);
}

// The sample generator writes the format on its own (it builds without Qt): what it writes must
// pass the reader's check line for line, and use the rare parts of the format too.
void TstReader::sampleCatalogueMeetsTheFormat()
{
    // The build defines the folder as a string literal and the scale by which the expected numbers
    // of rows grow.
    const QString dir = QStringLiteral(OVRIKA_SAMPLE_DIR);
    const CatalogueCheck c = checkCatalogue(dir);
    QStringList problems;
    for (const CatalogueProblem &p : c.problems)
        problems << QStringLiteral("%1:%2: %3").arg(p.file).arg(p.line).arg(p.reason);
    QCOMPARE(problems, QStringList{});
    QVERIFY(c.disciplines > 40);
    QVERIFY(c.journalRows >= 34000 * OVRIKA_SAMPLE_SCALE);
    QCOMPARE(c.conferenceRows, 1700 * OVRIKA_SAMPLE_SCALE);

    Recorder rec;
    MemTable t;
    readCatalogue(dir, t, rec.callbacks(), false);
    QCOMPARE(rec.failures, QStringList{});
    bool quoted = false, separator = false;
    int conferenceCodes[kConferenceCodes.size()] = {};
    for (qsizetype r = 0; r < t.rowCount(); ++r) {
        const QStringView title = t.textValue(r, Field::Tytul);
        quoted = quoted || title.startsWith(u'"');
        // The semicolon separates fields, so a title can contain one only if its field was quoted
        // in the file.
        separator = separator || title.contains(u';');
        if (!t.typeIs(r, u'K')) continue;
        for (size_t k = 0; k < kConferenceCodes.size(); ++k) {
            const QString code = QString::fromLatin1(kConferenceCodes[k].data(),
                                                     qsizetype(kConferenceCodes[k].size()));
            // The list is split at its commas so that whole codes are compared; a plain text
            // search could also match part of a longer code.
            if (t.textValue(r, Field::Dyscypliny).split(u',').contains(code)) ++conferenceCodes[k];
        }
    }
    QVERIFY(quoted);
    QVERIFY(separator);
    // Each conference code has to be used by at least one row, or the sample would leave its
    // marker column untested.
    for (const int rows : conferenceCodes)
        QVERIFY(rows > 0);
}

QTEST_GUILESS_MAIN(TstReader)
#include "tst_reader.moc"
