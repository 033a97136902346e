// SPDX-License-Identifier: MIT
// Discipline names in one cell: the published conferences list beside the journals list, the
// texts such a cell holds, a journals table that names its disciplines in one column, and the
// bounds of what the summary lists.
#include "../common/testfiles.h"
#include "../common/workbookfixture.h"
#include "catalogue/memtable.h"
#include "catalogue/reader.h"
#include "catalogue/record.h"
#include "import/cataloguecollector.h"
#include "import/catalogueimport.h"
#include "import/csvreader.h"
#include "import/disciplinematcher.h"

#include <QHash>
#include <QTemporaryDir>
#include <QTest>

using namespace ovrika;
using namespace ovrika::testing;

namespace {

QString published(const QString &name)
{
    return QStringLiteral(OVRIKA_TEST_DATA "/published/") + name;
}

// The first two cells of every row, by the first one's text: the titles of a list by number.
class TitleSink : public RowSink
{
public:
    bool beginSheet(const QString &) override { return true; }
    bool row(const SheetRow &row) override
    {
        // Cells with no text are not delivered, so the position in the list says nothing of the
        // column; both columns are checked before the pair is stored. A number that occurs twice
        // keeps the later title. The header row is stored too, which does no harm as lookups are
        // by number.
        if (row.cells.size() >= 2 && row.cells[0].column == 0 && row.cells[1].column == 1)
            titles.insert(row.cells[0].text, row.cells[1].text);
        return true;
    }
    void endSheet() override {}
    QHash<QString, QString> titles;
};

// Each entry of the table as "type number: title | disciplines".
QStringList entriesOf(const QString &dir)
{
    MemTable table;
    table.setFiltered(false);
    // Reads the text files even though the import has also written a cache, so the tests see what
    // was written to the .dat files.
    readCatalogue(dir, table, {}, /*useCache=*/false);
    QStringList out;
    // Title and disciplines are filled in by one call with two arguments, which replaces both
    // places in one pass. Chained calls would let a title that holds "%4" take the disciplines
    // into itself.
    for (qsizetype r = 0; r < table.rowCount(); ++r)
        out << QStringLiteral("%1 %2: %3 | %4")
                   .arg(table.text(r, Field::Typ))
                   .arg(table.intValue(r, Field::Lp))
                   .arg(table.text(r, Field::Tytul), table.text(r, Field::Dyscypliny));
    return out;
}

// A conferences table as published, with one conference whose disciplines cell holds cell.
QString conferencesCsv(const QString &cell)
{
    // The cell is put between quotes so that its semicolons and line breaks stay inside one field;
    // its own quotes are doubled, as CSV requires. The conference is in row 2 and its disciplines
    // in column D, the places the expected messages name.
    QString quoted = cell;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return QStringLiteral("LP.;Nazwa konferencji;Liczba punktów;Przypisane dyscypliny "
                          "naukowe\r\n1;Konferencja;20;\"%1\"\r\n")
        .arg(quoted);
}

// The end of the messages that stop an import. Names left out on request are reported without it,
// since the user has by then chosen one of the remedies it lists.
const QString kHow = QStringLiteral("; popraw nazwę w pliku źródłowym albo w dyscypliny.dat, "
                                    "użyj --builtin-disciplines (wbudowana tabela dyscyplin) albo "
                                    "--drop-unknown (pominięcie takich nazw)");

} // namespace

// namesInCell and summaryIsBounded drive the collector directly from CSV text; the other two go
// through importCatalogue and read the written folder back.
class TstImportNames : public QObject
{
    Q_OBJECT
private slots:
    void publishedConferencesBesideJournals();
    void namesInCell_data();
    void namesInCell();
    void journalsWithNamesInCell();
    void summaryIsBounded();
};

// The conferences list as published: every conference with both of its disciplines, and a
// title broken over two lines as one title, its line break a space.
void TstImportNames::publishedConferencesBesideJournals()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ImportOptions o;
    o.sources = {published("wykaz-czasopism-2019.csv"), published("wykaz-konferencji-2021.csv")};
    o.dir = dir.path();
    const ImportOutcome r = importCatalogue(o);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.journals, 29037);
    QCOMPARE(r.conferences, 1638);
    QVERIFY(r.summary.contains("wykaz-konferencji-2021.csv: konferencje, nagłówek w wierszu 1 "
                               "(nazwy dyscyplin w komórkach kolumny D), pozycji: 1638"));
    // Columns left out, names left out and problems are checked apart: a successful import can
    // still have skipped something, and r.ok alone would not show it.
    QCOMPARE(r.dropped, QStringList());
    QCOMPARE(r.droppedNames, QStringList());
    QCOMPARE(r.problemCount, 0);
    QVERIFY(checkCatalogue(dir.path()).problems.isEmpty());

    // The source is read again, straight from the CSV and past the collector, to get titles to
    // compare with. The optional is dereferenced without a test because the import above has
    // already read this same file successfully.
    const QString text = *decodeSpreadsheetText(readFile(published("wykaz-konferencji-2021.csv")));
    TitleSink source;
    QVERIFY(readCsv(text, u';', QString(), ImportLimits(), source).ok);
    int conferences = 0;
    int broken = 0;
    for (const QString &e : entriesOf(dir.path())) {
        if (!e.startsWith(u'K')) continue;
        ++conferences;
        const qsizetype colon = e.indexOf(u':');
        // In "K 12: title" the first colon is at 4, so mid(2, 2) gives "12". A colon in the title
        // does no harm, as the number comes before it.
        const QString number = e.mid(2, colon - 2);
        QString title = source.titles.value(number);
        QVERIFY2(!title.isEmpty(), qPrintable(e));
        // Counted before the break is replaced by a space, after which it could no longer be seen.
        if (title.contains(u'\n')) ++broken;
        title.replace(u'\n', u' ');
        // Cut first and trimmed second, because the cut may fall just after a space. The other way
        // round, the expected title could end in a space.
        title = title.left(kTytulLimit).trimmed();
        QCOMPARE(e, QStringLiteral("K %1: %2 | 203,703,").arg(number, title));
    }
    // The loop would also pass with no conferences in it, so the number it met is checked as well.
    // The 84 titles with a break show that the case of a broken title was really met.
    QCOMPARE(conferences, 1638);
    QCOMPARE(broken, 84);
}

void TstImportNames::namesInCell_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("dropUnknown");
    QTest::addColumn<QString>("marks"); // the conference's, or "-" when there is none
    QTest::addColumn<QString>("fatal");
    QTest::addColumn<QStringList>("notes"); // forgiven (F) and left-out (D) names
    // The marks are written with 203 first whatever the order in the cell, so cases that name the
    // two disciplines in either order share this value.
    const QString both = QStringLiteral("203 703");
    const QString d = QStringLiteral("wykaz.csv, kolumna D");
    const QString none = QStringLiteral("nie pasuje do żadnej dyscypliny z dyscypliny.dat");
    QTest::newRow("semicolons") << "informatyka techniczna i telekomunikacja;informatyka" << false
                                << both << "" << QStringList();
    QTest::newRow("as published: semicolons and line breaks")
        << "informatyka techniczna i telekomunikacja;\ninformatyka;" << false << both << ""
        << QStringList();
    QTest::newRow("line breaks") << "informatyka\r\ninformatyka techniczna i telekomunikacja"
                                 << false << both << "" << QStringList();
    QTest::newRow("commas") << "informatyka techniczna i telekomunikacja, informatyka" << false
                            << both << "" << QStringList();
    QTest::newRow("trailing separator") << "informatyka;" << false << "703"
                                        << "" << QStringList();
    // The comma is a separator here and not an extra letter of the name, so the name is exact and
    // no note about a typing error is expected.
    QTest::newRow("trailing comma is no typing error") << "informatyka," << false << "703"
                                                       << "" << QStringList();
    // The conference is kept with neither mark, which differs from "-", where no conference was
    // collected at all.
    QTest::newRow("separators only") << " ;\n, ;" << false << ""
                                     << "" << QStringList();
    // Spaces at the ends of a name are dropped without a note, as the first name shows. The
    // doubled space within the second one is forgiven and reported, with the name quoted as the
    // cell had it.
    QTest::newRow("extra spaces")
        << "  informatyka ;   informatyka  techniczna i telekomunikacja  " << false << both << ""
        << QStringList{"F " + d +
                       ": „informatyka  techniczna i telekomunikacja” jako „informatyka "
                       "techniczna i telekomunikacja” (203): wielkość liter lub odstępy "
                       "(wierszy: 1)"};
    // One letter is missing and the first is a capital, yet the note counts one typing error: the
    // case of letters is not added to the count.
    QTest::newRow("misspelling") << "Informatyka techniczna i telekomunikcja\ninformatyka" << false
                                 << both << ""
                                 << QStringList{"F " + d +
                                                ": „Informatyka techniczna i telekomunikcja” "
                                                "jako „informatyka techniczna i "
                                                "telekomunikacja” (203): literówki: 1 (wierszy: "
                                                "1)"};
    // The conferences file holds 203 and 703 only; another discipline is said, never lost
    // without a word, and its own commas do not split it.
    QTest::newRow("a discipline the conferences file has no column for")
        << "automatyka, elektronika, elektrotechnika i technologie kosmiczne, informatyka" << false
        << "703"
        << ""
        << QStringList{"D " + d +
                       ": „automatyka, elektronika, elektrotechnika i technologie kosmiczne” "
                       "(202): plik konferencji ma kolumny tylko dla 203 i 703 (wierszy: 1)"};
    // Without dropUnknown one unknown name stops the whole list, so even the known discipline
    // beside it yields no conference.
    QTest::newRow("unknown name") << "informatyka;alchemia" << false << "-"
                                  << d + ", wiersz 2: dyscyplina „alchemia” " + none + kHow
                                  << QStringList();
    QTest::newRow("unknown name left out")
        << "informatyka;alchemia" << true << "703"
        << "" << QStringList{"D " + d + ": „alchemia” " + none + " (wierszy: 1)"};
    // One letter turns "beologiczne" into "teologiczne" (b to t) and one into "biologiczne" (e to
    // i). With both equally near, the matcher names the rivals and picks neither.
    const QString rivals = QStringLiteral("pasuje do kilku: „nauki teologiczne”, „nauki "
                                          "biologiczne”");
    QTest::newRow("ambiguous name")
        << "nauki beologiczne; informatyka" << false << "-"
        << d + ", wiersz 2: dyscyplina „nauki beologiczne” " + rivals + kHow << QStringList();
    QTest::newRow("ambiguous name left out")
        << "nauki beologiczne; informatyka" << true << "703"
        << "" << QStringList{"D " + d + ": „nauki beologiczne” " + rivals + " (wierszy: 1)"};
}

void TstImportNames::namesInCell()
{
    QFETCH(QString, cell);
    QFETCH(bool, dropUnknown);
    QFETCH(QString, marks);
    QFETCH(QString, fatal);
    QFETCH(QStringList, notes);
    CatalogueCollector collector(builtinDisciplines(), dropUnknown);
    collector.setSource(QStringLiteral("wykaz.csv"));
    // The reader succeeds even in the cases that end in a fatal message: a name that cannot be
    // used is the collector's verdict, not a reading error. A caller has to ask fatal() besides
    // looking at the result.
    QVERIFY(readCsv(conferencesCsv(cell), u';', QString(), ImportLimits(), collector).ok);
    QCOMPARE(collector.fatal(), fatal);
    QStringList got;
    // Joining leaves a space at one end when just one mark is set, and trimming removes it: the
    // pair "" and "703" gives " 703", then "703".
    for (const ConferenceEntry &e : collector.conferences())
        got << QStringList{e.marks203 ? "203" : "", e.marks703 ? "703" : ""}.join(u' ').trimmed();
    // An empty list and a list holding one conference without marks would both join to nothing, so
    // the empty list is written as "-".
    QCOMPARE(got.isEmpty() ? QStringLiteral("-") : got.join(u'|'), marks);
    QStringList gotNotes;
    for (const QString &f : collector.forgiven())
        gotNotes << "F " + f;
    for (const QString &n : collector.droppedNames())
        gotNotes << "D " + n;
    // Forgiven names are gathered before the left-out ones, so a case that expects both has to
    // list its F notes first.
    QCOMPARE(gotNotes, notes);
    QCOMPARE(collector.dropped(), QStringList()); // no column is left out
}

// A journals workbook whose last column names each journal's disciplines, some with commas of
// their own, in the import's summary as a header's names are.
void TstImportNames::journalsWithNamesInCell()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("w.xlsx");
    // Cells refer to these texts by position, counted from 0: 4 is "Acta", 5 its disciplines, 10
    // "Zeszyty". A text added in the middle shifts the numbers used in the rows below.
    const QStringList texts{"Lp.",
                            "Tytuł 1",
                            "Punkty",
                            "Dyscypliny",
                            "Acta",
                            "historia, filozofia",
                            "Kwartalnik\r\n  Geodezyjny",
                            "inżynieria lądowa, geodezja i transport\nnauki o Ziemi i środowisku",
                            "Przegląd",
                            "histroria; alchemia",
                            "Zeszyty"};
    // Builds sheet row r for the journal numbered r - 1, since the header takes row 1. title and
    // names are positions in texts; a negative names leaves the cell out altogether, as for
    // "Zeszyty".
    const auto row = [](int r, int title, const QByteArray &points, int names) {
        QByteArray x = "<row r=\"" + QByteArray::number(r) + "\">" +
                       numberCell(0, r, QByteArray::number(r - 1)) + sharedCell(1, r, title) +
                       numberCell(2, r, points);
        if (names >= 0) x += sharedCell(3, r, names);
        return x + "</row>";
    };
    // The last row repeats the title and the disciplines of row 4. The same misspelling and the
    // same unknown name thus occur in two rows, and the summary has to report each once with a
    // count of 2.
    const QByteArray rows = "<row r=\"1\">" + sharedCell(0, 1, 0) + sharedCell(1, 1, 1) +
                            sharedCell(2, 1, 2) + sharedCell(3, 1, 3) + "</row>" +
                            row(2, 4, "100", 5) + row(3, 6, "40", 7) + row(4, 8, "20", 9) +
                            row(5, 10, "20", -1) + row(6, 8, "70", 9);
    QVERIFY(writeZip(path, workbookParts(rows, sharedStrings(texts))));
    QTemporaryDir catalogue;
    QVERIFY(catalogue.isValid());
    ImportOptions o;
    o.sources = {path};
    o.dir = catalogue.path();
    // "alchemia" matches nothing and would otherwise stop the import before anything could be
    // compared.
    o.dropUnknown = true;
    const ImportOutcome r = importCatalogue(o);
    QVERIFY2(r.ok, qPrintable(r.error));
    // Codes come out in ascending order and not in the cell's: "historia, filozofia" is written as
    // 102,103. The comma inside the name of 206 does not split it, the break in a title becomes
    // one space with the indent after it gone, and a journal without disciplines is kept.
    QCOMPARE(entriesOf(catalogue.path()),
             QStringList({"C 1: Acta | 102,103,", "C 2: Kwartalnik Geodezyjny | 206,707,",
                          "C 3: Przegląd | 103,", "C 4: Zeszyty | ", "C 5: Przegląd | 103,"}));
    const QString e = QStringLiteral("w.xlsx, arkusz „Arkusz1”, kolumna D");
    // The 4 assigned disciplines are the different ones in the output above: 102, 103, 206 and
    // 707. Each text must equal a whole line of the summary, and on a failure the full summary is
    // printed.
    for (const QString &line : QStringList{
             "w.xlsx, arkusz „Arkusz1”: czasopisma, nagłówek w wierszu 1 (nazwy dyscyplin w "
             "komórkach kolumny D), pozycji: 5",
             "dyscypliny: przypisano 4 z 52 wierszy pliku dyscypliny.dat (zapisanego z wbudowanej "
             "tabeli)",
             "wybaczono: " + e + ": „histroria” jako „historia” (103): literówki: 1 (wierszy: 2)",
             "pominięto dyscyplinę: " + e +
                 ": „alchemia” nie pasuje do żadnej dyscypliny z dyscypliny.dat (wierszy: 2)"})
        QVERIFY2(r.summary.contains(line), qPrintable(r.summary.join(u'\n')));
    QCOMPARE(r.forgiven.size(), 1);
    QCOMPARE(r.droppedNames.size(), 1);
    QCOMPARE(r.dropped, QStringList());
}

// A file that misspells a name differently in every row gets its first names listed, and a
// line that says the list stops there, rather than a list as long as the file.
void TstImportNames::summaryIsBounded()
{
    const QString name = QStringLiteral("informatyka techniczna i telekomunikacja");
    QString csv = QStringLiteral("Lp.;Tytuł konferencji;Punkty;Dyscypliny\r\n");
    // A letter changed, and in a second round the last one left out as well: a forgiven name
    // of its own in each of 1,001 rows.
    int n = 0;
    // The name has 40 characters, 3 of them spaces. Changing each of the 37 letters to the 25
    // others gives 925 names, too few for the limit of 1000, so a second pass supplies the
    // remaining 76.
    for (int pass = 0; pass < 2; ++pass) {
        // The second pass stops one letter earlier because it chops the last one: a change made
        // there would be cut off, and the rows would repeat the same name.
        for (qsizetype at = 0; at + pass < name.size(); ++at) {
            for (char16_t c = u'a'; c <= u'z' && name[at] != u' '; ++c) {
                // Skips the letter that would leave the name correct, and adds nothing more once n
                // is one past kKeptNotes, the smallest number that overflows the list.
                if (c == name[at] || n > DisciplineCells::kKeptNotes) continue;
                QString misspelt = name;
                misspelt[at] = QChar(c);
                if (pass) misspelt.chop(1);
                ++n;
                csv += QStringLiteral("%1;Konferencja %1;20;%2\r\n").arg(n).arg(misspelt);
            }
        }
    }
    CatalogueCollector collector(builtinDisciplines(), false);
    collector.setSource(QStringLiteral("wykaz.csv"));
    QVERIFY(readCsv(csv, u';', QString(), ImportLimits(), collector).ok);
    QCOMPARE(collector.fatal(), QString());
    // The bound is on the notes alone: the row whose name is no longer listed still gives its
    // conference, with its discipline recognised.
    QCOMPARE(collector.conferences().size(), size_t(n));
    QVERIFY(std::all_of(collector.conferences().begin(), collector.conferences().end(),
                        [](const ConferenceEntry &e) { return e.marks203 && !e.marks703; }));
    // 1001 different names give the first 1000 notes and one closing line, so the list stays at
    // this size however many more names follow.
    QCOMPARE(collector.forgiven().size(), DisciplineCells::kKeptNotes + 1);
    QCOMPARE(collector.forgiven().last(), QStringLiteral("dalszych nazw to zestawienie nie "
                                                         "wymienia (wymienia najwyżej 1000 z "
                                                         "arkusza)"));
}

QTEST_GUILESS_MAIN(TstImportNames)
#include "tst_importnames.moc"
