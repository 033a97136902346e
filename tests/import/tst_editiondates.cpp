// SPDX-License-Identifier: MIT
// The date from which an edition applies: read from the list's title rows or the file's name,
// given by the user, kept in the manifest; the edition in force on a date, made current or only
// read by the terminal.

#include "../common/publishedlist.h"
#include "tst_editions.h"

#include "catalogue/reader.h"
#include "import/editiondate.h"
#include "import/pointshistory.h"

using namespace ovrika;
using namespace ovrika::testing;
using namespace ovrika::testing::editions;

namespace {

// A small journals list whose title rows are given; points differ by `points` so that no two
// lists are the same bytes.
QByteArray journalsList(const QByteArray &titleRow, int points)
{
    return titleRow +
           "\nLp.,Tytuł 1,issn,e-issn,Tytuł 2,issn,e-issn,Punkty,archeologia\n"
           "1,Acta Alpha,0001-5962,,,,," +
           QByteArray::number(points) + ",x\n2,Beta Review,0033-2186,,,,,40,x\n";
}

EditionInfo dated(const QString &name, const QString &date, int importedHour = 0)
{
    EditionInfo e;
    e.name = name;
    e.validFrom = QDate::fromString(date, Qt::ISODate);
    e.imported = QDateTime(QDate(2026, 1, 1), QTime(importedHour, 0), Qt::UTC);
    return e;
}

// Three editions made from the published list, dated by their files' names as the
// announcements: `first`, then journal 144 with other points, then also 145 left out and 146
// renamed. Imported out of order: the dates, not the imports, give the order.
bool importThreeEditions(const ToolHome &t, const QByteArray &first)
{
    const QList<std::pair<QString, QByteArray>> lists{
        {"2019-07-31", first},
        {"2021-02-09", published2019(300, "144")},
        {"2024-01-05", published2019(300, "144", "145", "146")}};
    for (int i : {2, 0, 1}) {
        const QString source = t.home.filePath("wykaz-" + lists[i].first + ".csv");
        writeFile(source, lists[i].second);
        const auto [rc, out, err] = t.run({"import", source});
        if (rc != 0) {
            qWarning("%s", qPrintable(err));
            return false;
        }
    }
    return true;
}

} // namespace

class TstEditionDates : public QObject
{
    Q_OBJECT
private slots:
    void dateRules_data();
    void dateRules();
    void editionInForce_data();
    void editionInForce();
    void importKeepsTheDate_data();
    void importKeepsTheDate();
    void terminalOnADate();
    void historyThroughTheEditions_data();
    void historyThroughTheEditions();
    void pointsHistoryOfEveryRow();
};

void TstEditionDates::dateRules_data()
{
    QTest::addColumn<QString>("where"); // title, file or user
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("date"); // empty: none
    const auto row = [](const char *name, const char *where, const char *text, const char *date) {
        QTest::newRow(name) << QString::fromUtf8(where) << QString::fromUtf8(text)
                            << QString::fromUtf8(date);
    };
    row("announcement", "title",
        "Komunikat Ministra Edukacji i Nauki z dnia 5 stycznia 2024 r. w sprawie wykazu",
        "2024-01-05");
    row("two-digit day", "title", "Wykaz czasopism z dnia 09 lutego 2021 r.", "2021-02-09");
    row("capitals", "title", "WYKAZ Z DNIA 31 LIPCA 2019", "2019-07-31");
    row("digits in a title", "title", "Wykaz czasopism naukowych (18.12.2019)", "2019-12-18");
    row("no date", "title", "Wykaz czasopism naukowych", "");
    row("a day that does not exist", "title", "z dnia 31 lutego 2021 r.", "");
    row("a year alone", "title", "Wykaz czasopism 2024", "");
    row("ISO in a name", "file", "wykaz-2024-01-05.xlsx", "2024-01-05");
    row("packed", "file", "Wykaz_20190731.csv", "2019-07-31");
    row("day first", "file", "lista 09.02.2021.xlsx", "2021-02-09");
    row("underscores", "file", "wykaz_2021_02_09.xlsx", "2021-02-09");
    row("month 13", "file", "20241305.csv", "");
    row("a year in a name", "file", "wykaz 2024.xlsx", "");
    row("typed ISO", "user", "2022-05-01", "2022-05-01");
    row("typed Polish", "user", " 1.5.2022 ", "2022-05-01");
    row("typed without zeros", "user", "2022-5-1", "");
    row("typed words", "user", "jutro", "");
    row("typed 30 February", "user", "2022-02-30", "");
}

void TstEditionDates::dateRules()
{
    QFETCH(QString, where);
    QFETCH(QString, text);
    QFETCH(QString, date);
    const std::optional<QDate> found = where == u"title"  ? dateInTitle(text)
                                       : where == u"file" ? dateInFileName(text)
                                                          : parseUserDate(text);
    QCOMPARE(found ? found->toString(Qt::ISODate) : QString(), date);
}

void TstEditionDates::editionInForce_data()
{
    QTest::addColumn<QString>("on");
    QTest::addColumn<QString>("expected"); // empty: none
    QTest::newRow("between") << "2022-05-01"
                             << "2021";
    QTest::newRow("its first day") << "2019-07-31"
                                   << "2019";
    QTest::newRow("the day before") << "2019-07-30"
                                    << "";
    QTest::newRow("after the last") << "2030-01-01"
                                    << "2024";
    QTest::newRow("same date: imported later") << "2024-06-01"
                                               << "2024";
}

void TstEditionDates::editionInForce()
{
    QFETCH(QString, on);
    QFETCH(QString, expected);
    const QList<EditionInfo> editions{dated("2024", "2024-01-05", 12), dated("2019", "2019-07-31"),
                                      dated("undated", ""), dated("2021", "2021-02-09"),
                                      dated("2024-early", "2024-01-05", 1)};
    const auto found = ovrika::editionInForce(editions, QDate::fromString(on, Qt::ISODate));
    QCOMPARE(found ? found->name : QString(), expected);
}

void TstEditionDates::importKeepsTheDate_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("titleRow");
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("expected");
    QTest::newRow("from the title row")
        << "wykaz.csv" << QByteArray("Komunikat Ministra z dnia 5 stycznia 2024 r.") << ""
        << "2024-01-05";
    QTest::newRow("from the name")
        << "wykaz-2021-02-09.csv" << QByteArray("Wykaz czasopism naukowych") << ""
        << "2021-02-09";
    QTest::newRow("the title before the name")
        << "wykaz-2021-02-09.csv" << QByteArray("Wykaz czasopism z dnia 31 lipca 2019 r.") << ""
        << "2019-07-31";
    QTest::newRow("given wins") << "wykaz-2021-02-09.csv"
                                << QByteArray("Wykaz z dnia 31 lipca 2019 r.") << "2019-12-18"
                                << "2019-12-18";
    QTest::newRow("unknown") << "wykaz.csv" << QByteArray("Wykaz czasopism naukowych") << ""
                             << "";
}

// The date is the manifest's; set later, it changes the manifest alone.
void TstEditionDates::importKeepsTheDate()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, titleRow);
    QFETCH(QString, given);
    QFETCH(QString, expected);
    Fixture f;
    QVERIFY(f.init());
    const QString source = f.tmp.filePath(fileName);
    writeFile(source, journalsList(titleRow, 100));
    ImportOptions o;
    o.sources = {source};
    o.dir = f.store().currentFolder();
    o.validFrom = QDate::fromString(given, Qt::ISODate);
    const ImportOutcome r = importEdition(o, f.store(), {});
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.validFrom.toString(Qt::ISODate), expected);
    QVERIFY(r.summary.join(u'\n').contains(expected.isEmpty()
                                               ? QStringLiteral("obowiązuje od: nie wiadomo")
                                               : QStringLiteral("obowiązuje od: ") + expected));
    QCOMPARE(f.store().info(r.edition)->validFrom.toString(Qt::ISODate), expected);

    const QString folder = f.store().folderOf(r.edition);
    const QByteArray list = readFile(folder + "/czasopisma.dat");
    QVERIFY(setEditionDate(f.store(), r.edition, QDate(2020, 3, 1)).isEmpty());
    QCOMPARE(f.store().info(r.edition)->validFrom, QDate(2020, 3, 1));
    QCOMPARE(readFile(folder + "/czasopisma.dat"), list);
    QVERIFY(setEditionDate(f.store(), r.edition, QDate()).isEmpty());
    QVERIFY(!f.store().info(r.edition)->validFrom.isValid());
    QVERIFY(!setEditionDate(f.store(), QStringLiteral("20990101-000000"), QDate()).isEmpty());
}

// Three editions dated as the ministry's announcements: "on" a date makes the one in force
// current, "query --on" reads it without a switch, a date before all of them says so.
void TstEditionDates::terminalOnADate()
{
    ToolHome t;
    const QList<std::pair<QString, int>> lists{
        {"2019-07-31", 70}, {"2021-02-09", 100}, {"2024-01-05", 140}};
    QStringList names;
    for (const auto &[date, points] : lists) {
        const QString source = t.home.filePath("wykaz-" + date + ".csv");
        writeFile(source, journalsList("Wykaz czasopism naukowych", points));
        const auto [rc, out, err] = t.run({"import", source});
        QVERIFY2(rc == 0, qPrintable(err));
        QVERIFY2(out.contains("obowiązuje od: " + date + " (z nazwy pliku)"), qPrintable(out));
        names << t.store().currentName();
    }
    {
        const auto [rc, out, err] = t.run({"editions", "on", "2022-05-01"});
        QVERIFY2(rc == 0, qPrintable(err));
        QVERIFY2(out.contains("w dniu 2022-05-01 obowiązuje wydanie " + names.at(1)),
                 qPrintable(out));
        QCOMPARE(t.store().currentName(), names.at(1));
    }
    {
        const auto [rc, out, err] =
            t.run({"query", "--on", "2019-08-01", "--search", "Acta", "--format", "csv"});
        QVERIFY2(rc == 0, qPrintable(err));
        QVERIFY2(out.contains(",70,"), qPrintable(out));
        QCOMPARE(t.store().currentName(), names.at(1)); // read, not switched
    }
    {
        const auto [rc, out, err] = t.run({"editions", "on", "2019-01-01"});
        QCOMPARE(rc, 1);
        QVERIFY2(err.contains("najwcześniejsze obowiązuje od 2019-07-31"), qPrintable(err));
        QCOMPARE(t.store().currentName(), names.at(1));
    }
    {
        const auto [rc, out, err] = t.run({"editions", "date", names.at(0), "2019-12-18"});
        QVERIFY2(rc == 0, qPrintable(err));
        const auto [rc2, list, err2] = t.run({"editions", "list"});
        QVERIFY(list.contains("obowiązuje od: 2019-12-18"));
        const auto [rc3, out3, err3] = t.run({"editions", "on", "2019-12-01"});
        QCOMPARE(rc3, 1);
    }
    QCOMPARE(std::get<0>(t.run({"editions", "on", "wczoraj"})), 2);
}

void TstEditionDates::historyThroughTheEditions_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("lines"); // date, points and title of each line, in order
    // The journal's two title columns are the same title: two rows, each through the editions.
    QTest::newRow("points changed, by title")
        << "Acta Acustica united with Acustica"
        << QStringList{"2019-07-31 70 ACTA ACUSTICA UNITED WITH ACUSTICA",
                       "2021-02-09 200 ACTA ACUSTICA UNITED WITH ACUSTICA",
                       "2024-01-05 200 ACTA ACUSTICA UNITED WITH ACUSTICA",
                       "2019-07-31 70 Acta Acustica united with Acustica",
                       "2021-02-09 200 Acta Acustica united with Acustica",
                       "2024-01-05 200 Acta Acustica united with Acustica"};
    QTest::newRow("left out, by ISSN")
        << "0001-5113"
        << QStringList{"2019-07-31 40 ACTA ADRIATICA", "2021-02-09 40 ACTA ADRIATICA",
                       "2024-01-05 brak ACTA ADRIATICA",
                       // its second title column has the ISSN too
                       "2019-07-31 40 Acta Adriatica", "2021-02-09 40 Acta Adriatica",
                       "2024-01-05 brak Acta Adriatica"};
    QTest::newRow("renamed, by the new title")
        << "acta agriculturae  scandinavica a"
        << QStringList{"2019-07-31 40 ACTA AGRICULTURAE SCANDINAVICA SECTION A-ANIMAL SCIENCE",
                       "2021-02-09 40 ACTA AGRICULTURAE SCANDINAVICA SECTION A-ANIMAL SCIENCE",
                       "2024-01-05 40 ACTA AGRICULTURAE SCANDINAVICA A"};
    QTest::newRow("nowhere") << "Nie Ma Takiego Czasopisma" << QStringList{};
}

// Three editions made from the published list, dated as the announcements: one line per edition
// and matched row, oldest first, the sample taking no part.
void TstEditionDates::historyThroughTheEditions()
{
    QFETCH(QString, query);
    QFETCH(QStringList, lines);
    ToolHome t;
    QVERIFY(importThreeEditions(t, published2019(300)));
    const auto [rc, out, err] = t.run({"history", query});
    if (lines.isEmpty()) {
        QCOMPARE(rc, 1);
        QVERIFY2(err.contains("nie ma w żadnym wczytanym wydaniu"), qPrintable(err));
        return;
    }
    QVERIFY2(rc == 0, qPrintable(err));
    QStringList rows = out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(rows.takeFirst(), QStringLiteral("data\twydanie\tnumer\ttytul\tpunkty\tdyscypliny"));
    QStringList shown;
    for (const QString &row : rows) {
        const QStringList f = row.split(u'\t');
        QCOMPARE(f.size(), 6);
        shown << f[0] + u' ' + f[4] + u' ' + f[3];
    }
    QCOMPARE(shown, lines);
    const auto [rcCsv, csv, errCsv] = t.run({"history", query, "--format", "csv"});
    QCOMPARE(rcCsv, 0);
    QVERIFY2(csv.section(u'\n', 0, 0)
                 .endsWith(QStringLiteral("data,wydanie,numer,tytul,punkty,"
                                          "dyscypliny\r")),
             qPrintable(csv.left(80)));
}

// What the window's rows say of their way through the editions: every row of the shown edition
// at once, in the order of the dates, with "brak" and "?" where the rule finds none or several;
// an edition that cannot be read takes no part.
void TstEditionDates::pointsHistoryOfEveryRow()
{
    ToolHome t;
    QByteArray first = published2019(300);
    // Another entry with journal 148's title and ISSNs: in that edition it could be either.
    const qsizetype at = first.indexOf("\n148;") + 1;
    const QByteArray line = first.mid(at, first.indexOf('\n', at) - at + 1);
    first += "99999" + line.mid(3);
    QVERIFY(importThreeEditions(t, first));
    const EditionStore store = t.store();
    QString newest;
    QString middle;
    for (const EditionInfo &e : store.editions()) {
        if (e.validFrom == QDate(2024, 1, 5)) newest = e.name;
        if (e.validFrom == QDate(2021, 2, 9)) middle = e.name;
    }
    QVERIFY(!newest.isEmpty() && !middle.isEmpty());

    const auto historyOf = [&store](const QString &name, QStringList *unreadable = nullptr) {
        auto shown = std::make_shared<MemTable>();
        shown->setFiltered(false);
        readCatalogue(store.folderOf(name), *shown, {});
        PointsHistoryInput in;
        in.shownName = name;
        in.shown = shown.get();
        in.shownByIdentifier = numberedByIdentifier(store.folderOf(name));
        return std::pair(shown, pointsHistory(store, in, unreadable));
    };
    const auto lineOf = [](const MemTable &table, const PointsHistory &h, qint32 number,
                           const char *title) {
        for (qsizetype row = 0; row < table.rowCount(); ++row)
            if (table.intValue(row, Field::Lp) == number &&
                table.textValue(row, Field::Tytul) == QLatin1StringView(title))
                return h.line(row);
        return QStringLiteral("no row %1").arg(number);
    };

    {
        const auto [table, h] = historyOf(newest);
        QCOMPARE(h.editions().size(), 3);
        QCOMPARE(h.rowCount(), table->rowCount());
        QCOMPARE(lineOf(*table, h, 144, "Acta Acustica united with Acustica"),
                 QStringLiteral("2019-07-31: 70 · 2021-02-09: 200 · 2024-01-05: 200"));
        QCOMPARE(lineOf(*table, h, 146, "ACTA AGRICULTURAE SCANDINAVICA A"),
                 QStringLiteral("2019-07-31: 40 · 2021-02-09: 40 · 2024-01-05: 40"));
        QCOMPARE(lineOf(*table, h, 148, "ACTA ALIMENTARIA"),
                 QStringLiteral("2019-07-31: ? · 2021-02-09: 20 · 2024-01-05: 20"));
    }
    {
        // The middle edition shown: the journal the newest one left out is absent there.
        const auto [table, h] = historyOf(middle);
        QCOMPARE(lineOf(*table, h, 145, "ACTA ADRIATICA"),
                 QStringLiteral("2019-07-31: 40 · 2021-02-09: 40 · 2024-01-05: brak"));
    }
    {
        // An edition without a date goes by the day it was imported and is named by its label.
        QVERIFY(setEditionDate(store, middle, QDate()).isEmpty());
        const auto [table, h] = historyOf(newest);
        QCOMPARE(lineOf(*table, h, 144, "ACTA ACUSTICA UNITED WITH ACUSTICA"),
                 QStringLiteral("2019-07-31: 70 · 2024-01-05: 200 · „%1”: 200")
                     .arg(h.editions().at(2).label));
        QVERIFY(setEditionDate(store, middle, QDate(2021, 2, 9)).isEmpty());
    }
    {
        // A damaged edition takes no part; the others still make the history.
        const QString folder = store.folderOf(middle);
        QDir dir(folder);
        for (const QString &file : dir.entryList(QDir::Files)) {
            QFile f(dir.filePath(file));
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.resize(f.size() / 2));
        }
        QStringList unreadable;
        const auto [table, h] = historyOf(newest, &unreadable);
        QCOMPARE(unreadable.size(), 1);
        QCOMPARE(lineOf(*table, h, 144, "Acta Acustica united with Acustica"),
                 QStringLiteral("2019-07-31: 70 · 2024-01-05: 200"));
    }
}

QTEST_MAIN(TstEditionDates)
#include "tst_editiondates.moc"
