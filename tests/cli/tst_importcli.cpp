// SPDX-License-Identifier: MIT
// ovrika-cli import end to end: the fixtures of both layouts into a folder, then check and query
// on that folder with the program's own reading.
#include "../common/clirun.h"
#include "../common/testfiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using ovrika::testing::readFile;

namespace {

using Run = ovrika::testing::CliRun;

// A run that crashes or outlasts the time limit comes back with exitCode -1, so it can match
// neither the success nor the failure codes compared below.
Run cli(const QStringList &args)
{
    return ovrika::testing::runCli(args);
}

QString fixture(const QString &name)
{
    return ovrika::testing::importFixture(name);
}

// Layout of the first edition, as its workbook holds it (rows without a title, with points in
// words and with a number used before are left out).
const QStringList kLayoutA{
    "1\tC\tActa Archaeologica\t0001-5962\t1871-2509\t1\t100\t101,103,\t"
    "Czas.(Id.1, Kol.1): 0001-5962/1871-2509",
    "2\tC\tPrzegląd Historyczny; seria \"Nowa\"\t0033-2186\t\t1\t40\t103,\tCzas.(Id.2, Kol.1): "
    "0033-2186/",
    "2\tC\tHistorical Review\t1234-5679\t\t2\t40\t103,\tCzas.(Id.2, Kol.2): 1234-5679/",
    "3\tC\tВестник Московского университета\t\t2410-5678\t1\t20\t203,703,\t"
    "Czas.(Id.3, Kol.1): /2410-5678",
    "7\tC\t\"Cytat\" na początku\t\t\t1\t70\t505,\tCzas.(Id.7, Kol.1): /",
    "8\tC\tOnly The Second Title\t2345-6789\t3456-7890\t2\t140\t703,\t"
    "Czas.(Id.8, Kol.2): 2345-6789/3456-7890",
};
// query prints conferences after the journals, with both ISSN fields and the title column empty:
// four tabs stand between title and points. The tests compare whole lines, so the empty fields
// count.
const QStringList kConferencesA{
    "1\tK\tKonferencja Łódzka\t\t\t\t70\t203,\tKonf.(Lp.1)",
    "2\tK\tACM Symposium, on Theory\t\t\t\t200\t703,\tKonf.(Lp.2)",
};

} // namespace

// Qt Test runs initTestCase once before the other slots, and calls each slot that has a _data
// partner once per row of it. Every run imports into a fresh temporary folder, so no test depends
// on what another one wrote.
class TstImportCli : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void roundTrip_data();
    void roundTrip();
    void csvFormat();
    void label();
    void failuresEndWithAMessage_data();
    void failuresEndWithAMessage();
};

// The tool's own editions go to a folder of the test's, never to the user's.
void TstImportCli::initTestCase()
{
    // Static, so that the folder outlives this function: a local one would be deleted on return,
    // while the variables set below still point into it for all later tests.
    static QTemporaryDir home;
    QVERIFY(home.isValid());
    // Processes started without an environment of their own inherit this one, so setting it here
    // reaches both runCli and the QProcess in csvFormat.
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
}

void TstImportCli::roundTrip_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("rows");
    // Journals first, then conferences: roundTrip compares the lists in order.
    QTest::newRow("first layout, shared strings") << "layout-a.xlsx" << kLayoutA + kConferencesA;
    QStringList cp1250 = kLayoutA;
    // Index 3 is the entry numbered 3, since number 2 takes two rows, one for each title column.
    cp1250.removeAt(3); // Cyrillic has no place in Windows-1250
    QTest::newRow("first layout, CSV in Windows-1250") << "layout-a-cp1250.csv" << cp1250;
    QTest::newRow("first layout, CSV in UTF-8") << "layout-a-utf8.csv" << kLayoutA;
    // The journal's identifier numbers the entries; the typo in a discipline's name is forgiven.
    QTest::newRow("later layout, inline strings")
        << "layout-b.xlsx"
        << QStringList{
               "200001\tC\tActa Archaeologica\t0001-5962\t1871-2509\t1\t100\t101,\t"
               "Czas.(Id.200001, Kol.1): 0001-5962/1871-2509",
               "200002\tC\tStosunki Międzynarodowe\t1230-0000\t\t1\t70\t202,512,\t"
               "Czas.(Id.200002, Kol.1): 1230-0000/",
               "200003\tC\tInformatyka Dziś\t\t\t1\t140\t703,\tCzas.(Id.200003, Kol.1): /",
               "200003\tC\tComputing Today\t2222-3333\t\t2\t140\t703,\tCzas.(Id.200003, Kol.2): "
               "2222-3333/",
               "1\tK\tKonferencja Bez Dyscyplin\t\t\t\t20\t\tKonf.(Lp.1)",
               "2\tK\tSympozjum Informatyki\t\t\t\t70\t203,703,\tKonf.(Lp.2)",
           };
}

void TstImportCli::roundTrip()
{
    QFETCH(QString, source);
    QFETCH(QStringList, rows);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Each step works on what the one before left in the folder, so the import must succeed before
    // check and query can say anything about it.
    const Run imported = cli({"import", fixture(source), "--into", dir.path()});
    QVERIFY2(imported.exitCode == 0, qPrintable(imported.err));
    QVERIFY(imported.out.contains("zapisano: czasopisma.dat"));
    const Run checked = cli({"check", dir.path()});
    QCOMPARE(checked.exitCode, 0);
    QVERIFY(checked.out.endsWith("problemy: 0\n"));
    const Run queried = cli({"query", dir.path()});
    QCOMPARE(queried.exitCode, 0);
    QCOMPARE(queried.err, QString());
    // Skipping empty parts drops the piece after the final line break; the rest must agree in
    // number, order and every tab.
    QCOMPARE(queried.out.split(u'\n', Qt::SkipEmptyParts), rows);
}

void TstImportCli::csvFormat()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QCOMPARE(cli({"import", fixture("layout-a.xlsx"), "--into", dir.path()}).exitCode, 0);
    // Started directly because the comparison is on bytes: runCli hands back decoded text, in
    // which the byte-order mark is lost.
    QProcess p;
    p.start(QStringLiteral(OVRIKA_CLI), {"query", dir.path(), "--format", "csv", "--limit", "2"});
    QVERIFY(p.waitForFinished(60000));
    const QByteArray out = p.readAllStandardOutput();
    // The limit counts rows, not journals: the second title of number 2 would be the third row and
    // is cut off. Fields holding a comma or a quote are quoted, with inner quotes doubled, while
    // "archeologia; historia" needs none.
    QCOMPARE(
        out,
        "\xEF\xBB\xBFLp,Typ,Tytul,ISSN,eISSN,Kolumna,Ovrika,Dyscypliny,2ISSN,Nazwy dyscyplin\r\n"
        "1,C,Acta Archaeologica,0001-5962,1871-2509,1,100,\"101,103,\","
        "\"Czas.(Id.1, Kol.1): 0001-5962/1871-2509\",archeologia; historia\r\n"
        "2,C,\"Przegląd Historyczny; seria \"\"Nowa\"\"\",0033-2186,,1,40,\"103,\","
        "\"Czas.(Id.2, Kol.1): 0033-2186/\",historia\r\n");
    // The default stays tab-separated.
    QVERIFY(cli({"query", dir.path(), "--limit", "1"}).out.startsWith("1\tC\t"));
}

void TstImportCli::label()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QCOMPARE(
        cli({"import", fixture("layout-b.xlsx"), "--into", dir.path(), "--label", "wykaz 2024"})
            .exitCode,
        0);
    // The file "current" holds the name of the edition's folder under "editions"; it is trimmed
    // because the name becomes part of a path.
    const QString edition = QString::fromUtf8(readFile(dir.filePath("current"))).trimmed();
    QCOMPARE(
        QString::fromUtf8(readFile(dir.filePath("editions/" + edition + "/ovrika_app_ver.dat"))),
        QStringLiteral("Wersja " OVRIKA_VERSION " · wykaz 2024"));
}

void TstImportCli::failuresEndWithAMessage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // "@longline" stands for a file that doesn't exist yet: the test writes it into its own
    // temporary folder and puts the real path in its place.
    QTest::newRow("line of a megabyte")
        << QStringList{"@longline"} << 1 << "wiersz 2 jest dłuższy niż";
    QTest::newRow("deep nesting") << QStringList{fixture("deep.xlsx")} << 1
                                  << "zagnieżdża elementy";
    QTest::newRow("no journals") << QStringList{fixture("strings.xlsx")} << 1
                                 << "nie znaleziono czasopism";
    QTest::newRow("missing source")
        << QStringList{"/nonexistent/wykaz.xlsx"} << 1 << "plik nie istnieje";
    // Wrong usage exits with 2, whereas a source that can't be imported exits with 1.
    QTest::newRow("unknown option") << QStringList{"--fast"} << 2 << "unknown option: --fast";
}

void TstImportCli::failuresEndWithAMessage()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString longLine = dir.filePath("long.csv");
    {
        // The inner block closes the file, and so flushes it, before the tool reads it.
        QFile f(longLine);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Lp.;Tytu\xC5\x82 1;Punkty\r\n1;");
        f.write(QByteArray((1 << 20) + 10, 'a'));
    }
    // Kept apart from the folder holding long.csv, which would otherwise show up in the listing at
    // the end.
    QTemporaryDir target;
    QVERIFY(target.isValid());
    QStringList full{"import"};
    for (const QString &a : args)
        full << (a == u"@longline" ? longLine : a);
    full << "--into" << target.path();
    const Run r = cli(full);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // A failed import must leave the target empty; hidden entries are listed too, so a leftover
    // temporary file would also fail the test.
    QCOMPARE(QDir(target.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

QTEST_GUILESS_MAIN(TstImportCli)
#include "tst_importcli.moc"
