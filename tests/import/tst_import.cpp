// SPDX-License-Identifier: MIT
// The import's parts on their own: the workbook and CSV readers on real and hostile files, the
// discipline names, the fields as the catalogue reads them back, and the all-or-nothing
// replacement of a folder's files.
#include "../common/testfiles.h"
#include "catalogue/cachefile.h"
#include "catalogue/memtable.h"
#include "catalogue/safefile.h"
#include "catalogue/textfile.h"
#include "import/cataloguecollector.h"
#include "import/catalogueimport.h"
#include "import/cataloguewriter.h"
#include "import/csvreader.h"
#include "import/disciplinematcher.h"
#include "import/xlsxreader.h"

#include "../common/workbookfixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace ovrika;
using namespace ovrika::testing;

namespace {

QString fixture(const QString &name)
{
    return ovrika::testing::importFixture(name);
}

// Every row as "number|col:text|col:text", sheets as "#name".
class RecordingSink : public RowSink
{
public:
    bool beginSheet(const QString &name) override
    {
        lines << QStringLiteral("#") + name;
        return true;
    }
    bool row(const SheetRow &row) override
    {
        QString line = QString::number(row.number);
        // The column is filled in before the text, so a cell that itself holds "%1" or "%2" is
        // copied as it is and not taken for a place to fill.
        for (const SheetCell &c : row.cells)
            line += QStringLiteral("|%1:%2").arg(c.column).arg(c.text);
        // Keeps at most the first hundred lines, sheet names included, yet still answers true for
        // the rows it drops. The limit tests send a thousand rows and more, and the reader has to
        // go on to its own limit rather than be stopped by the sink.
        if (lines.size() < 100) lines << line;
        return true;
    }
    void endSheet() override {}
    QStringList lines;
};

} // namespace

// QTest runs the private slots in the order they are declared, and a slot whose name ends in _data
// fills the table for the slot it is named after. Each test makes its own sink, limits and
// temporary folder, so they can run singly or in another order; the write failure hook is the one
// thing set outside a test's own variables.
class TstImport : public QObject
{
    Q_OBJECT
private slots:
    void workbookCells();
    void hostileWorkbooks_data();
    void hostileWorkbooks();
    void justOverEachLimit_data();
    void justOverEachLimit();
    void cellsAreCutToWhatIsKept();
    void unclosedQuote();
    void windows1250();
    void csvDelimiter_data();
    void csvDelimiter();
    void csvRecords();
    void csvRecordTooLong();
    void disciplineNames_data();
    void disciplineNames();
    void wholeNumbers_data();
    void wholeNumbers();
    void fieldsReadBack_data();
    void fieldsReadBack();
    void failedImportLeavesFolderAsItWas_data();
    void failedImportLeavesFolderAsItWas();
    void cacheIsRebuilt();
    void versionText();
};

void TstImport::workbookCells()
{
    RecordingSink sink;
    const ReadResult r = readXlsx(readFile(fixture("inline.xlsx")), ImportLimits(), sink);
    QVERIFY2(r.ok, qPrintable(r.error));
    // Columns count from 0, so 7 is column H, and the gap between B and H produces no cells. Row
    // numbers are the sheet's own: the jump from 2 to 4 shows that they are not a count of the
    // rows delivered.
    const QStringList expected{
        "#Arkusz1",
        // A cell without a reference follows the one before it.
        "1|0:Lp.|1:Tytuł 1|7:Punkty|8:informatyka",
        // A row without a number follows the one before it; inline runs join; a number cell's
        // text is kept as written.
        "2|0:1|1:Inline Title|7:1.4E2|8:x",
        // Rich shared text without its phonetic run; a formula's cached text.
        "4|0:2|1:Rich Text |7:20",
        // An escaped line break; a styled cell without a value is no cell.
        "5|0:3|1:Line\r\nBreak|7:70",
    };
    QCOMPARE(sink.lines, expected);
}

void TstImport::hostileWorkbooks_data()
{
    QTest::addColumn<QString>("file");
    // Says which limit hostileWorkbooks lowers before reading; a case that names none of them runs
    // against the default ImportLimits.
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QString>("message");
    // The same bomb.xlsx serves three cases. One limit is lowered in each, so the message shows
    // which budget stopped the reader, and a budget that stopped working would not be hidden by
    // another.
    QTest::newRow("part larger than its share") << "bomb.xlsx"
                                                << "entry"
                                                << "po rozpakowaniu zajmuje więcej niż 1 MiB";
    QTest::newRow("workbook larger than its share") << "bomb.xlsx"
                                                    << "total"
                                                    << "skoroszyt po rozpakowaniu zajmowałby";
    QTest::newRow("too many rows") << "bomb.xlsx"
                                   << "rows"
                                   << "więcej niż 1000 wierszy";
    QTest::newRow("deep nesting") << "deep.xlsx"
                                  << ""
                                  << "zagnieżdża elementy XML głębiej niż na 64 poziomów";
    QTest::newRow("entities") << "dtd.xlsx"
                              << ""
                              << "zawiera deklarację typu dokumentu (DTD)";
    QTest::newRow("many shared strings") << "strings.xlsx"
                                         << "strings"
                                         << "więcej niż 1000 wspólnych tekstów";
    QTest::newRow("long XML item") << "longcell.xlsx"
                                   << "token"
                                   << "jeden element XML dłuższy niż 1 MiB";
    QTest::newRow("malformed") << "malformed.xlsx"
                               << ""
                               << "błąd XML w linii 1";
    QTest::newRow("shared string index")
        << "badindex.xlsx"
        << ""
        << "wiersz 1: komórka odwołuje się do wspólnego tekstu „7”";
    // Read as letters, ZZZZ is column 26^4 + 26^3 + 26^2 + 26 = 475,254, far past XFD, the
    // 16,384th and last column of an XLSX sheet. The refusal is worded as a cell out of order, the
    // same way a misplaced cell would be described.
    QTest::newRow("cell beyond the widest sheet") << "widecell.xlsx"
                                                  << ""
                                                  << "komórka „ZZZZ1” jest poza kolejnością";
    // An archive cut short and a file that was no archive get the same message, so this text does
    // not tell a damaged workbook from a wrong file.
    QTest::newRow("truncated archive") << "truncated.xlsx"
                                       << ""
                                       << "to nie jest skoroszyt XLSX ani plik CSV";
    QTest::newRow("not an archive") << "notzip.xlsx"
                                    << ""
                                    << "to nie jest skoroszyt XLSX ani plik CSV";
}

void TstImport::hostileWorkbooks()
{
    QFETCH(QString, file);
    QFETCH(QString, limit);
    QFETCH(QString, message);
    ImportLimits limits;
    // 1 << 20 is 1,048,576 bytes, the 1 MiB that the messages in the table name. The limits are
    // lowered so that small fixtures can exceed them; a changed number here has to be changed in
    // the expected message as well.
    if (limit == u"entry")
        limits.entryBytes = 1 << 20;
    else if (limit == u"total")
        limits.totalBytes = 1 << 20;
    else if (limit == u"rows")
        limits.rows = 1000;
    else if (limit == u"strings")
        limits.sharedStrings = 1000;
    else if (limit == u"token")
        limits.tokenBytes = 1 << 20;
    RecordingSink sink;
    const ReadResult r = readXlsx(readFile(fixture(file)), limits, sink);
    QVERIFY(!r.ok);
    // The table holds just the telling part of each message, so this looks for it inside the error
    // instead of comparing the whole text. On a mismatch the full error is printed.
    QVERIFY2(r.error.contains(message), qPrintable(r.error));
}

// Each budget of the workbook reader with a workbook just over it, and the same workbook just
// within it read to its end.
void TstImport::justOverEachLimit_data()
{
    using namespace ovrika::testing;
    QTest::addColumn<QByteArray>("over");
    QTest::addColumn<QByteArray>("within");
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QString>("message");
    // With the nine elements of the workbook's own parts, 992 added ones make 1001 and are
    // refused, while 991 make exactly 1000 and pass. An element added to what workbookParts writes
    // would shift both sums.
    const auto elements = [](int n) { return QByteArray("<a/>").repeated(n); };
    // The workbook's own parts hold nine elements; the budget counts them all.
    QTest::newRow("elements") << elements(1000 - 8) << elements(1000 - 9) << "elements"
                              << "skoroszyt ma więcej niż 1000 elementów XML";
    // The r attribute is the first, and the loop adds n - 1 more, so the row has n in all. Each
    // added value is a quoted '>', which must not be taken for the end of the tag: a count that
    // stopped there would let 257 attributes through.
    const auto attributes = [](int n) {
        QByteArray row = "<row r=\"1\"";
        for (int i = 1; i < n; ++i)
            row += " a" + QByteArray::number(i) + "='>'";
        return row + "/>";
    };
    QTest::newRow("attributes") << attributes(257) << attributes(256) << ""
                                << "ma element XML z więcej niż 256 atrybutami";
    // With the default namespace, n - 1 prefixes make n declarations. The spaces before and after
    // "=" must not hide a declaration, and the xmlns inside the comment must not count as one:
    // counted, it would raise the passing case from 100 to 199.
    const auto namespaces = [](int n) {
        QByteArray rows;
        // The default namespace of the sheet is one.
        for (int i = 1; i < n; ++i)
            rows += "<x xmlns:p" + QByteArray::number(i) + " = \"urn:a\"/><!-- xmlns:q='' -->";
        return rows;
    };
    QTest::newRow("namespaces") << namespaces(101) << namespaces(100) << ""
                                << "deklaruje więcej niż 100 przestrzeni nazw XML";
    // Rows without cells or numbers count as well, so a sheet cannot get past the limit by leaving
    // its rows empty.
    QTest::newRow("rows") << QByteArray("<row/>").repeated(1001)
                          << QByteArray("<row/>").repeated(1000) << "rows"
                          << "plik ma więcej niż 1000 wierszy";
}

void TstImport::justOverEachLimit()
{
    using namespace ovrika::testing;
    QFETCH(QByteArray, over);
    QFETCH(QByteArray, within);
    QFETCH(QString, limit);
    QFETCH(QString, message);
    ImportLimits limits;
    // Attributes and namespaces have no line here: their cases run against the built-in bounds of
    // 256 and 100. The two limits that are lowered bring the test workbooks down to about a
    // thousand items.
    if (limit == u"elements") limits.elements = 1000;
    if (limit == u"rows") limits.rows = 1000;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("w.xlsx");
    // Both workbooks go to the same path, one after the other. The second pass matters as much as
    // the first: a reader that refused at the limit instead of past it would pass the first and
    // fail here.
    for (const bool isOver : {true, false}) {
        QVERIFY(writeZip(path, workbookParts(isOver ? over : within)));
        RecordingSink sink;
        const ReadResult r = readXlsx(readFile(path), limits, sink);
        QCOMPARE(r.ok, !isOver);
        if (isOver) QVERIFY2(r.error.contains(message), qPrintable(r.error));
    }
}

// A cell keeps what the catalogue can hold and a little more, never the whole text, however
// long; a title is written at the catalogue's 200 characters.
void TstImport::cellsAreCutToWhatIsKept()
{
    using namespace ovrika::testing;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("w.xlsx");
    // Each "ż" takes two bytes in UTF-8, so the title is 10,000 bytes in the workbook and 5000
    // units as a QString. A cut that counted bytes would keep half as many letters and fail the
    // length checks below.
    const QString longTitle = QString(5000, u'ż');
    // The long title comes in by both routes: row 2 points to the fourth shared string, row 3
    // carries it inline. The cut has to be made on each, since either one could otherwise deliver
    // the whole text.
    QByteArray rows = "<row r=\"1\">" + sharedCell(0, 1, 0) + sharedCell(1, 1, 1) +
                      sharedCell(2, 1, 2) + "</row><row r=\"2\">" + numberCell(0, 2, "1") +
                      sharedCell(1, 2, 3) + numberCell(2, 2, "20") + "</row>" + "<row r=\"3\">" +
                      numberCell(0, 3, "2") + "<c r=\"B3\" t=\"inlineStr\"><is><t>" +
                      longTitle.toUtf8() + "</t></is></c>" + numberCell(2, 3, "20") + "</row>";
    QVERIFY(writeZip(path,
                     workbookParts(rows, sharedStrings({"Lp.", "Tytuł 1", "Punkty", longTitle}))));
    RecordingSink sink;
    QVERIFY(readXlsx(readFile(path), ImportLimits(), sink).ok);
    QCOMPARE(sink.lines.at(2).size(),
             QStringLiteral("2|0:1|1:").size() + 1024 + QStringLiteral("|2:20").size());
    // The file is read a second time into the real collector, which makes the second cut: 5000
    // letters become 1024 in the reader and 200 in the journal entry. The header row is not
    // counted among the journals, which leaves two.
    CatalogueCollector collector(builtinDisciplines(), false);
    collector.setSource("w.xlsx");
    QVERIFY(readXlsx(readFile(path), ImportLimits(), collector).ok);
    QCOMPARE(collector.journals().size(), size_t(2));
    for (const JournalEntry &e : collector.journals())
        QCOMPARE(e.title[0], QString(200, u'ż'));
}

void TstImport::unclosedQuote()
{
    RecordingSink sink;
    const QString text =
        QStringLiteral("Lp.;Tytuł\r\n1;\"A\r\nB\"\r\n2;\"Bez końca;20\r\n3;C;20\r\n");
    const ReadResult r = readCsv(text, u';', QString(), ImportLimits(), sink);
    QVERIFY(!r.ok);
    // The third record starts on the file's fourth line.
    QCOMPARE(r.error, "wiersz 3 (linia 4 pliku): cudzysłów otwarty w linii 4 nie zamyka się do "
                      "końca pliku; dopisz brakujący cudzysłów albo zapisz plik z arkusza "
                      "ponownie");
    // Records before the broken one have already reached the sink when the reader fails. Whoever
    // collects rows must therefore look at the result before using them; the sink alone looks like
    // a shorter, complete file.
    QCOMPARE(sink.lines, QStringList({"#", "1|0:Lp.|1:Tytuł", "2|0:1|1:A\r\nB"}));
}

void TstImport::windows1250()
{
    // The nine Polish letters that lie outside ASCII, capitals first, then small ones, in the same
    // order as in the expected string.
    const QByteArray polish(
        "\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF \xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF");
    QCOMPARE(decodeWindows1250(polish), QStringLiteral("ĄĆĘŁŃÓŚŹŻ ąćęłńóśźż"));
    // A byte the code page leaves undefined means the text is in neither encoding.
    QCOMPARE(decodeWindows1250("a\x81"), std::nullopt);
    QString encoding;
    // The UTF-8 byte order mark is taken off and is not part of the text; left on, it would stick
    // to the first header cell and spoil its name.
    QCOMPARE(decodeSpreadsheetText("\xEF\xBB\xBFŁ", &encoding), QStringLiteral("Ł"));
    QCOMPARE(encoding, "UTF-8");
    // A lone 0xA3 is a continuation byte with no lead byte, so it is not valid UTF-8 and the text
    // falls to Windows-1250, where that byte is "Ł". UTF-8 has to be tried first, as many UTF-8
    // texts would also decode in the code page, to the wrong letters.
    QCOMPARE(decodeSpreadsheetText("\xA3", &encoding), QStringLiteral("Ł"));
    QCOMPARE(encoding, "Windows-1250");
}

void TstImport::csvDelimiter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("delimiter");
    // The first line holds one comma and no semicolon, so judging by that line alone would give a
    // comma. The header on the second line is what decides.
    QTest::newRow("semicolons under a title with commas")
        << "Wykaz, część A\r\nLp.;Tytuł 1;issn;Punkty\r\n1;A, B;;20\r\n"
        << QChar(u';');
    // The semicolon is inside quotes and so belongs to a title; it must not speak for the
    // semicolon as delimiter.
    QTest::newRow("commas, a quoted semicolon") << "Lp.,Tytuł 1,issn,Punkty\n1,\"A; B\",,20\n"
                                                << QChar(u',');
    QTest::newRow("tabs") << "Lp.\tTytuł 1\tPunkty\n" << QChar(u'\t');
    // More fields at commas than at semicolons, but only semicolons split out the header.
    QTest::newRow("semicolons, a cell of names with commas")
        << "Lp.;Tytuł 1;Punkty;Dyscypliny\r\n"
           "1;A;20;\"historia, filozofia, archeologia, pedagogika, psychologia\"\r\n"
        << QChar(u';');
}

void TstImport::csvDelimiter()
{
    QFETCH(QString, text);
    QFETCH(QChar, delimiter);
    QCOMPARE(detectCsvDelimiter(text), delimiter);
}

void TstImport::csvRecords()
{
    RecordingSink sink;
    // Text after a closing quote is the field's too; the last record needs no line end.
    const QString text =
        QStringLiteral("a;\"b;\"\"c\"\"\r\nd\";e\r\n\r\n;;f\rg\"h\"\n\"\"\"ab\"cd;\"\"");
    // The text ends its lines with CRLF, a lone CR and LF in turn, and each ends a record. An
    // empty line is record 2 with no cells. Empty fields give no cell but keep the count, so "f"
    // after two semicolons is in column 2. A quote that does not open its field, as in g"h", is
    // plain text.
    QVERIFY(readCsv(text, u';', QStringLiteral("s"), ImportLimits(), sink).ok);
    const QStringList expected{"#s",        "1|0:a|1:b;\"c\"\r\nd|2:e", "2", "3|2:f", "4|0:g\"h\"",
                               "5|0:\"abcd"};
    QCOMPARE(sink.lines, expected);
}

void TstImport::csvRecordTooLong()
{
    ImportLimits limits;
    // The limit is reached long before the end of the 5000 letters, so the message speaks of 1000
    // characters and not of the end of the file as in unclosedQuote. That keeps one missing quote
    // from gathering a whole large file into one field.
    limits.csvRecordUnits = 1000;
    RecordingSink sink;
    // An unclosed quote runs to the end of the text: one record as long as the file.
    const QString text = QStringLiteral("Lp.;Tytuł\r\n1;\"") + QString(5000, u'a');
    const ReadResult r = readCsv(text, u';', QString(), limits, sink);
    QVERIFY(!r.ok);
    QCOMPARE(r.error, "wiersz 2: cudzysłów otwarty w linii 2 nie zamyka się przez 1000 znaków; "
                      "sprawdź, czy nie brakuje cudzysłowu zamykającego");
}

void TstImport::disciplineNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("code");
    using K = DisciplineMatcher::Kind;
    QTest::newRow("exact") << "historia" << int(K::Exact) << "103";
    // Capitals, a doubled space and a no-break space between words are forgiven together. The kind
    // is still Forgiven and not Exact, which lets the import report that the name was not written
    // as in the table.
    QTest::newRow("case and spaces") << "  Nauki  o\u00A0Zdrowiu " << int(K::Forgiven) << "304";
    QTest::newRow("one letter too many") << "stosunki międzynaropdowe" << int(K::Forgiven) << "512";
    QTest::newRow("no diacritic") << "jezykoznawstwo" << int(K::Forgiven) << "104";
    // The table's present name for 202 is a longer one, too far away to be a typing error, so a
    // former name has to be known as such.
    QTest::newRow("former name") << "automatyka, elektronika i elektrotechnika" << int(K::Forgiven)
                                 << "202";
    // Six letters would have to be put into "historia" to get this name. A shared beginning is not
    // enough for a match.
    QTest::newRow("too far") << "historiografia" << int(K::Unknown) << "";
    // A short name is forgiven one typing error, not two (a swap of letters counts two).
    QTest::newRow("two errors in a short name") << "histroia" << int(K::Unknown) << "";
    QTest::newRow("not a discipline") << "Skrót" << int(K::Unknown) << "";
}

void TstImport::disciplineNames()
{
    QFETCH(QString, name);
    QFETCH(int, kind);
    QFETCH(QString, code);
    const QList<Discipline> table = builtinDisciplines();
    const DisciplineMatcher matcher(table);
    const auto m = matcher.match(name);
    QCOMPARE(int(m.kind), kind);
    // The index points into the list the matcher was built from, so the code is looked up in that
    // same list. It is negative when nothing matched and has to be tested before it is used.
    QCOMPARE(m.index < 0 ? QString() : table.at(m.index).code, code);
}

void TstImport::wholeNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("ok");
    QTest::newRow("digits") << "140" << 140 << true;
    QTest::newRow("blanks") << " 7 " << 7 << true;
    QTest::newRow("number cell") << "1.4E2" << 140 << true;
    QTest::newRow("whole decimal") << "200.0" << 200 << true;
    // The largest value an int can hold; one more must be refused and not wrap to a negative
    // number. The same bound applies to the exponent form, where 3E9 is whole but too large.
    QTest::newRow("largest") << "2147483647" << 2147483647 << true;
    QTest::newRow("too large") << "2147483648" << 0 << false;
    QTest::newRow("too large as a number cell") << "3E9" << 0 << false;
    QTest::newRow("fraction") << "12.5" << 0 << false;
    QTest::newRow("infinity") << "inf" << 0 << false;
    QTest::newRow("words") << "dużo" << 0 << false;
    QTest::newRow("empty") << "" << 0 << false;
}

void TstImport::wholeNumbers()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(bool, ok);
    const auto v = parseWholeNumber(text);
    QCOMPARE(v.has_value(), ok);
    // The value column means nothing in a refused case, and an empty optional must not be
    // dereferenced. QCOMPARE above returns from the test on a mismatch, so *v is reached with a
    // value in place.
    if (ok) QCOMPARE(*v, value);
}

void TstImport::fieldsReadBack_data()
{
    QTest::addColumn<QString>("title");
    QTest::newRow("plain") << "Acta Mathematica";
    QTest::newRow("semicolon") << "Historia; seria nowa";
    QTest::newRow("leading quote") << "\"Cytat\" i reszta";
    QTest::newRow("quote inside and at the end") << "Zeszyt \"A\";\"";
    QTest::newRow("lone quote") << "\"";
    QTest::newRow("Cyrillic") << "Вестник; серия \"История\"";
}

// Whatever a title holds, the catalogue's own splitter must give it back unchanged, and the
// fields after it must keep their positions.
void TstImport::fieldsReadBack()
{
    QFETCH(QString, title);
    const QString line = QStringLiteral("1;") + catalogueField(title) + QStringLiteral(";20");
    LineFields fields;
    fields.split(line);
    // Three fields mean that no semicolon of the title was taken for a separator; the "20" in the
    // last place shows that the quoting ended where the title did.
    QCOMPARE(fields.size(), 3);
    QCOMPARE(fields[1].toString(), title);
    QCOMPARE(fields[2].toString(), "20");
}

void TstImport::failedImportLeavesFolderAsItWas_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QByteArray>("disciplines");
    QTest::addColumn<QString>("sabotage");
    QTest::addColumn<QString>("message");
    const QByteArray old("archeologia;101\r\n");
    // The folder's own dyscypliny.dat is the table in force, and here it knows just archeologia,
    // so the other disciplines named in the source have nothing to match.
    QTest::newRow("unknown discipline") << "layout-a.xlsx" << old << ""
                                        << "nie pasuje do żadnej dyscypliny";
    QTest::newRow("hostile source") << "deep.xlsx" << old << ""
                                    << "zagnieżdża elementy";
    // The first two bytes are a valid letter, but 0xFF cannot occur in UTF-8, so the file is
    // refused instead of being read with a damaged name.
    QTest::newRow("unreadable disciplines")
        << "layout-a.xlsx" << QByteArray("\xC5\x81\xFF;101") << ""
        << "nie jest zapisany w UTF-8";
    QTest::newRow("a folder in a file's place") << "layout-b.xlsx" << QByteArray() << "folder"
                                                << "is not a regular file";
    QTest::newRow("full disk") << "layout-b.xlsx" << QByteArray() << "disk"
                               << "";
}

void TstImport::failedImportLeavesFolderAsItWas()
{
    QFETCH(QString, source);
    QFETCH(QByteArray, disciplines);
    QFETCH(QString, sabotage);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Without contents the file is not created at all, which is a different case from an empty
    // file.
    if (!disciplines.isEmpty()) writeFile(dir.filePath("dyscypliny.dat"), disciplines);
    writeFile(dir.filePath("czasopisma.dat"), "1;Stary;;;;;;20\r\n");
    writeFile(dir.filePath("baza.adb"), "old cache");
    if (sabotage == u"folder") QVERIFY(QDir(dir.path()).mkdir("konferencje.dat"));
    // The hook answers false for konferencje.dat and true for other paths, so one file of the set
    // fails while the rest may be written. An import that put files in place one by one would
    // leave a mixture of old and new.
    if (sabotage == u"disk")
        setWriteFailureHookForTesting(
            [](const QString &path) { return !path.endsWith(u"konferencje.dat"); });
    // Taken after the sabotage, because the folder put in a file's place is part of the state that
    // has to survive.
    const auto before = snapshot(dir.path());

    ImportOptions o;
    o.sources = {fixture(source)};
    o.dir = dir.path();
    const ImportOutcome r = importCatalogue(o);
    // The hook must be cleared before the checks: a failing QVERIFY returns at once, and a hook
    // left set would make later tests fail as well.
    setWriteFailureHookForTesting(nullptr);
    QVERIFY(!r.ok);
    QVERIFY2(r.error.contains(message), qPrintable(r.error));
    QCOMPARE(snapshot(dir.path()), before);
}

void TstImport::cacheIsRebuilt()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeFile(dir.filePath("baza.adb"), "a cache of some older list");
    ImportOptions o;
    o.sources = {fixture("layout-b.xlsx")};
    o.dir = dir.path();
    const ImportOutcome r = importCatalogue(o);
    QVERIFY2(r.ok, qPrintable(r.error));
    // summary is a list of lines, so contains asks for one whole line equal to this text, unlike
    // the search inside r.error elsewhere.
    QVERIFY(r.summary.contains("baza.adb: zbudowana od nowa z nowych plików"));
    MemTable table;
    // The cache is loaded by itself, without the text files beside it, so the rows below can come
    // from nowhere but the rebuilt baza.adb.
    QVERIFY(loadCache(dir.filePath("baza.adb"), table).ok);
    // Three journal lines, one of them with two titles, and two conferences.
    QCOMPARE(table.rowCount(), 6);
    QCOMPARE(table.text(0, Field::Tytul), "Acta Archaeologica");
    QCOMPARE(table.intValue(0, Field::Lp), 200001);
}

void TstImport::versionText()
{
    // The import date is used when the list has no name of its own; a given name replaces the
    // whole phrase, date included, as the second check shows.
    QCOMPARE(importVersionText(QString(), QDate(2025, 1, 31)),
             QStringLiteral("Wersja " OVRIKA_VERSION " · wykaz zaimportowany 2025-01-31"));
    QCOMPARE(importVersionText(QStringLiteral("wykaz 2024"), QDate(2025, 1, 31)),
             QStringLiteral("Wersja " OVRIKA_VERSION " · wykaz 2024"));
}

// Runs the tests under QCoreApplication, so no display is needed. The .moc include after it is
// required because a class with Q_OBJECT is declared in this .cpp file.
QTEST_GUILESS_MAIN(TstImport)
#include "tst_import.moc"
