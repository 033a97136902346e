// SPDX-License-Identifier: MIT
// Each known layout of the ministry's lists, as a header row or two and an entry in a small CSV
// text: the table is found, its entry numbered, titled and scored, its discipline marks mapped.
// A header of no known layout gives the hint that names the columns looked for.
#include "import/cataloguecollector.h"
#include "import/csvreader.h"
#include "import/disciplinematcher.h"

#include <QSet>
#include <QTest>

using namespace ovrika;

namespace {

// Runs small CSV texts through the CSV reader and the catalogue collector and compares what was
// gathered with expected lines of text. collect() does the run and flattens the collector's
// journals, conferences and sheet summaries into this struct, which the two data-driven tests then
// compare. Rows that pass knownLayout() leave the index of their layout in the test object, and
// everyLayoutHasARow() later checks that set against knownLayouts(), so the order in which the
// slots are declared matters.
struct Collected
{
    QString error;
    QString entries; // one line per entry
    QStringList sheets;
    QList<int> layouts; // the place in knownLayouts() of each sheet's layout
    bool byIdentifier = false;
    QString reason;
};

Collected collect(const QString &csv)
{
    Collected out;
    // Entries hold their disciplines as indexes into a list, so the codes must be looked up in the
    // same list the collector was given.
    const QList<Discipline> disciplines = builtinDisciplines();
    CatalogueCollector collector(disciplines, false);
    collector.setSource(QStringLiteral("wykaz.csv"));
    const ReadResult read = readCsv(csv, u';', QString(), ImportLimits(), collector);
    // A failed read gives the reader's error. After a good one the collector may still have
    // refused the content, so its fatal message is taken, empty when there was none.
    out.error = read.ok ? collector.fatal() : read.error;
    QStringList lines;
    for (const JournalEntry &e : collector.journals()) {
        QStringList codes;
        for (const int line : e.disciplines)
            codes << disciplines.at(line).code;
        // Empty fields keep their separators, so expected texts contain runs of spaces: without a
        // second title and eISSN the line has "|  | 1234-5679  |". The four texts go in through
        // one arg() call, so "%4" inside a title is not replaced by an ISSN.
        lines << QStringLiteral("czasopismo %1: %2 | %3 | %4 %5 | %6 pkt | %7")
                     .arg(e.number)
                     .arg(e.title[0], e.title[1], e.issn[0], e.eissn[0])
                     .arg(e.points)
                     .arg(codes.join(u' '));
    }
    // Each mark brings its own leading space: a conference with neither ends in a bare bar, one
    // with both in "| 203 703".
    for (const ConferenceEntry &e : collector.conferences())
        lines << QStringLiteral("konferencja %1: %2 | %3 pkt |%4%5")
                     .arg(e.number)
                     .arg(e.title)
                     .arg(e.points)
                     .arg(e.marks203 ? QStringLiteral(" 203") : QString(),
                          e.marks703 ? QStringLiteral(" 703") : QString());
    out.entries = lines.join(u'\n');
    for (const SheetSummary &s : collector.sheets())
        out.layouts << s.layout;
    // The header row is counted from one. A negative layout means no table was found and must not
    // be used as an index into knownLayouts().
    for (const SheetSummary &s : collector.sheets())
        out.sheets << QStringLiteral("%1, nagłówek w wierszu %2%3")
                              .arg(s.layout < 0 ? QStringLiteral("brak tabeli")
                                                : knownLayouts().at(size_t(s.layout)).name)
                              .arg(s.headerRow)
                              .arg(s.namesAbove ? QStringLiteral(", nazwy dyscyplin wiersz wyżej")
                                                : QString()) +
                          (s.namesInCells.isEmpty()
                               ? QString()
                               : QStringLiteral(", nazwy dyscyplin w komórkach kolumny %1")
                                     .arg(s.namesInCells));
    out.byIdentifier = collector.numberedByIdentifier();
    out.reason = collector.noJournalsReason();
    return out;
}

} // namespace

class TstLayouts : public QObject
{
    Q_OBJECT

private slots:
    void knownLayout_data();
    void knownLayout();
    void everyLayoutHasARow();
    void unknownLayout_data();
    void unknownLayout();

private:
    // Qt Test calls the slots on one object in the order of their declaration, so this set
    // survives from the rows of knownLayout() to everyLayoutHasARow(), which must stay declared
    // after it.
    QSet<int> m_layoutsSeen;
};

// One row per edition's layout; a new edition adds its header here.
void TstLayouts::knownLayout_data()
{
    QTest::addColumn<QString>("csv");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("byIdentifier");

    // The names stand exactly above the numbers: "archeologia" and "1" are both the tenth cell.
    // The x there gives 101, and the entry takes 200001 as its number, not the 1 under "Lp.".
    QTest::newRow("journals, later editions: identifier, numbered disciplines")
        << "Wykaz czasopism naukowych;;;;;;;;;archeologia;informatyka\r\n"
           "Lp.;Unikatowy Identyfikator Czasopisma;Tytuł 1;issn;e-issn;Tytuł 2;issn;e-issn;"
           "Punktacja;1;2\r\n"
           "1;200001;Acta Archaeologica;0001-5962;1871-2509;Second Title;;;100;x;\r\n"
        << "czasopisma numerowane identyfikatorem, nagłówek w wierszu 2, nazwy dyscyplin wiersz "
           "wyżej"
        << "czasopismo 200001: Acta Archaeologica | Second Title | 0001-5962 1871-2509 | 100 pkt "
           "| 101"
        << true;
    // Case must not matter in a discipline's name or in its mark: "Informatyka" with "X" still
    // gives 703.
    QTest::newRow("journals, earlier editions: Lp., disciplines by name")
        << "Wykaz czasopism naukowych\r\n"
           "Lp.;Tytuł 1;issn;e-issn;Tytuł 2;issn;e-issn;Punkty;archeologia;Informatyka\r\n"
           "7;Informatyka Dziś;1234-5679;;;;;40;;X\r\n"
        << "czasopisma numerowane „Lp.”, nagłówek w wierszu 2"
        << "czasopismo 7: Informatyka Dziś |  | 1234-5679  | 40 pkt | 703" << false;
    QTest::newRow("journals, header words without Polish letters")
        << "lp;tytul 1;eissn;tytul 2;punktacja;informatyka techniczna i telekomunikacja\r\n"
           "3;Zeszyty;2345-6789;Notebooks;20;x\r\n"
        << "czasopisma numerowane „Lp.”, nagłówek w wierszu 1"
        << "czasopismo 3: Zeszyty | Notebooks |  2345-6789 | 20 pkt | 203" << false;
    // The mark for matematyka is accepted but leaves no trace, since a conference entry is printed
    // with 203 and 703 alone.
    QTest::newRow("conferences, disciplines by name")
        << "Lp.;Tytuł konferencji;Skrót;Liczba punktów;informatyka techniczna i "
           "telekomunikacja;informatyka;matematyka\r\n"
           "1;Konferencja Łódzka;KŁ;70;x;x;x\r\n"
        << "konferencje, nagłówek w wierszu 1"
        << "konferencja 1: Konferencja Łódzka | 70 pkt | 203 703" << false;
    // Column 1 is informatyka here but archeologia in the first row of this table, so a number
    // gets its meaning only from the name above it.
    QTest::newRow("conferences, numbered disciplines")
        << ";;;informatyka;informatyka techniczna i telekomunikacja\r\n"
           "Lp.;Nazwa konferencji;Punktacja;1;2\r\n"
           "2;Sympozjum Informatyki;20;x;\r\n"
        << "konferencje, nagłówek w wierszu 2, nazwy dyscyplin wiersz wyżej"
        << "konferencja 2: Sympozjum Informatyki | 20 pkt | 703" << false;
    // The quotes keep the semicolon and the line break inside one cell although the semicolon also
    // separates columns. The semicolon at the end of the list must not add a discipline.
    QTest::newRow("conferences as published for 2019-2021: disciplines named in one cell")
        << "LP.;Nazwa konferencji;Liczba punktów;Przypisane dyscypliny naukowe\r\n"
           "1;3-D Digital Imaging and Modelling [3DIM];20;\"informatyka techniczna i "
           "telekomunikacja;\ninformatyka;\"\r\n"
        << "konferencje, nagłówek w wierszu 1, nazwy dyscyplin w komórkach kolumny D"
        << "konferencja 1: 3-D Digital Imaging and Modelling [3DIM] | 20 pkt | 203 703" << false;
    // The commas separate disciplines, yet "inżynieria lądowa, geodezja i transport" is a single
    // name with a comma of its own. The cell must give 103 and 206, joined with 101 from the
    // marked column.
    QTest::newRow("journals, disciplines named in one cell beside a column of their own")
        << "Lp.;Tytuł 1;issn;Punkty;archeologia;Dyscypliny\r\n"
           "4;Acta;;40;x;\"historia, inżynieria lądowa, geodezja i transport\"\r\n"
        << "czasopisma numerowane „Lp.”, nagłówek w wierszu 1, nazwy dyscyplin w komórkach "
           "kolumny F"
        << "czasopismo 4: Acta |  |   | 40 pkt | 101 103 206" << false;
}

void TstLayouts::knownLayout()
{
    QFETCH(QString, csv);
    QFETCH(QString, sheet);
    QFETCH(QString, entry);
    QFETCH(bool, byIdentifier);
    const Collected c = collect(csv);
    QCOMPARE(c.error, QString());
    QCOMPARE(c.sheets, QStringList{sheet});
    QCOMPARE(c.entries, entry);
    QCOMPARE(c.byIdentifier, byIdentifier);
    // Reached only when the comparisons above hold, as a failed QCOMPARE returns from the
    // function. A layout whose row fails is therefore reported as unseen too.
    m_layoutsSeen.unite(QSet<int>(c.layouts.begin(), c.layouts.end()));
}

// A layout added to the table comes with its row above.
void TstLayouts::everyLayoutHasARow()
{
    if (m_layoutsSeen.isEmpty()) QSKIP("needs the rows of knownLayout() run before it");
    for (size_t i = 0; i < ovrika::knownLayouts().size(); ++i)
        QVERIFY2(m_layoutsSeen.contains(int(i)), qPrintable(ovrika::knownLayouts().at(i).name));
}

void TstLayouts::unknownLayout_data()
{
    QTest::addColumn<QString>("csv");
    QTest::newRow("other words") << "Nr;Tytuł;ISSN;Punkty\r\n1;Acta;;20\r\n";
    QTest::newRow("no points column") << "Lp.;Tytuł 1;issn\r\n1;Acta;0001-5962\r\n";
    // A conference line would be allowed in the entries of this row; the test refuses journal
    // lines only and still expects the hint about journals.
    QTest::newRow("conferences only") << "Lp.;Tytuł konferencji;Punkty\r\n1;Sympozjum;20\r\n";
    // The header has the three columns the hint asks for, but the blank lines push it to row
    // kHeaderSearchRows + 1, the first one past the search.
    QTest::newRow("header below the rows searched")
        << QString(QStringLiteral("\r\n").repeated(CatalogueCollector::kHeaderSearchRows) +
                   "Lp.;Tytuł 1;Punkty\r\n1;Acta;20\r\n");
}

// The hint names the columns of every journals layout in its own words.
void TstLayouts::unknownLayout()
{
    QFETCH(QString, csv);
    const Collected c = collect(csv);
    // An unrecognised header is not an error of the reader or the collector; it shows only in the
    // reason for having no journals.
    QCOMPARE(c.error, QString());
    QVERIFY(!c.entries.contains(u"czasopismo"));
    // The 20 is written out here while the data above uses kHeaderSearchRows, so a change of that
    // constant needs a look at this text as well.
    QCOMPARE(c.reason, QStringLiteral("nie znaleziono czasopism: żaden arkusz nie ma wśród "
                                      "pierwszych 20 wierszy nagłówka z kolumnami „Lp.” (albo "
                                      "„Unikatowy Identyfikator Czasopisma”), „Tytuł 1” i "
                                      "„Punkty” (albo „Punktacja”)"));
}

QTEST_GUILESS_MAIN(TstLayouts)
#include "tst_layouts.moc"
