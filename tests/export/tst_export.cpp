// SPDX-License-Identifier: MIT
// The export's files: the CSV's field rule, the workbook as a spreadsheet reads it, the sheet's
// name, and what is left on disk when an export does not end.

#include "../common/testfiles.h"
#include "../common/xlsxrows.h"

#include "export/resultexport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <zip.h>

using namespace ovrika;
using namespace ovrika::testing;

namespace {

// One journal line with two titles (two rows), a conference whose title carries an escape
// sequence and looks like a formula, and a journal with a tab and a code the list lacks.
struct Fixture
{
    // rows.table points at this member, so a copied Fixture would still refer to the original's
    // table.
    MemTable table;
    ExportRows rows;

    Fixture()
    {
        const auto add = [this](qint32 lp, QStringView typ, QStringView title, QStringView issn,
                                QStringView eissn, std::optional<qint32> kolumna, qint32 points,
                                QStringView disciplines) {
            // Empty ISSNs stay unset rather than being set to an empty text; the expected files
            // then show an empty CSV field and no workbook cell at all.
            RecordValues v;
            v.Lp = lp;
            v.Typ = typ;
            v.Tytul = title;
            if (!issn.isEmpty()) v.ISSN = issn;
            if (!eissn.isEmpty()) v.eISSN = eissn;
            v.Kolumna = kolumna;
            v.Ovrika = points;
            v.Dyscypliny = disciplines;
            table.append(v);
        };
        add(7, u"C", u"Acta, \"Nova\"", u"1234-5679", u"2345-678X", 1, 100, u"101,102,");
        add(7, u"C", u"Acta Nova Series", u"1234-5679", u"2345-678X", 2, 100, u"101,102,");
        add(3, u"K", u"Konf\x1b[31m =1+1", u"", u"", std::nullopt, 20, u"102,");
        add(9, u"C", u"Tab\there", u"1111-2222", u"", 1, 40, u"999,");
        table.setFiltered(false);
        table.rebuild();
        rows.table = &table;
        rows.rows = {2, 0, 1, 3}; // the order shown, not the order loaded
        // The comma in the second name forces quoting in the CSV. Code 999 is left out on purpose
        // of this list, and the expected output shows the code itself where a name would stand.
        rows.names = DisciplineNames({{QStringLiteral("Matematyka"), QStringLiteral("101")},
                                      {QStringLiteral("Fizyka, ogólna"), QStringLiteral("102")}});
        rows.sheetName = QStringLiteral("dane przykładowe 2026-01-05");
    }
};

// One part of a workbook, unpacked.
QByteArray partOf(const QString &workbook, const char *part)
{
    // Returns empty bytes for an archive that does not open and for a part it lacks, so a caller
    // that needs the part has to check for emptiness.
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(workbook).constData(), ZIP_RDONLY, &error);
    if (!zip) return {};
    QByteArray bytes;
    if (zip_file_t *f = zip_fopen(zip, part, 0)) {
        char buffer[65536];
        zip_int64_t n = 0;
        // zip_fread gives 0 at the end of the part and a negative value on an error; both end the
        // loop.
        while ((n = zip_fread(f, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, qsizetype(n));
        zip_fclose(f);
    }
    zip_close(zip);
    return bytes;
}

} // namespace

// Qt Test pairs slots by name: a slot ending in _data fills the table of rows, and the slot
// without the ending runs once per row. The class has no members, and the tests that write files
// each use their own temporary folder, so they can run alone or in any order.
class TstExport : public QObject
{
    Q_OBJECT
private slots:
    void csvField_data();
    void csvField();
    void csvFile();
    void workbookReadsBack();
    void workbookText_data();
    void workbookText();
    void workbookPartsAreWhole();
    void sheetName_data();
    void sheetName();
    void unfinishedExportLeavesThePreviousFile_data();
    void unfinishedExportLeavesThePreviousFile();
};

// The rows fix two separate rules. A control character (below U+0020, or from U+007F to U+009F)
// becomes U+FFFD, with space and U+00A0 as the kept neighbours at the edges. A comma or a quote
// puts the field in quotes, with inner quotes doubled; a semicolon does not. Tab and line breaks
// count as controls, so they are replaced rather than quoted.
void TstExport::csvField_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("written");
    const QString r(QChar(0xFFFD));
    QTest::newRow("plain") << "Acta Mathematica"
                           << "Acta Mathematica";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("comma quoted") << "a,b"
                                  << "\"a,b\"";
    QTest::newRow("quote doubled") << "say \"hi\""
                                   << "\"say \"\"hi\"\"\"";
    QTest::newRow("semicolon as is") << "a; b"
                                     << "a; b";
    // Built from a QChar because a string literal would end at the NUL.
    QTest::newRow("NUL") << QString(QChar(0)) + "x" << r + "x";
    QTest::newRow("tab") << "a\tb"
                         << "a" + r + "b";
    QTest::newRow("line feed") << "a\nb"
                               << "a" + r + "b";
    QTest::newRow("carriage return") << "a\rb"
                                     << "a" + r + "b";
    // Just the ESC is replaced; the rest of the terminal sequence remains as plain text.
    QTest::newRow("ESC") << "\x1b[2J" << r + "[2J";
    QTest::newRow("U+001F") << QString(QChar(0x1F)) << r;
    QTest::newRow("space kept") << " "
                                << " ";
    QTest::newRow("DEL") << QString(QChar(0x7F)) << r;
    QTest::newRow("U+0080") << QString(QChar(0x80)) << r;
    QTest::newRow("U+0085") << QString(QChar(0x85)) << r;
    QTest::newRow("U+009F") << QString(QChar(0x9F)) << r;
    QTest::newRow("U+00A0 kept") << QString(QChar(0xA0)) << QString(QChar(0xA0));
    QTest::newRow("Polish letters kept") << "Zażółć gęślą"
                                         << "Zażółć gęślą";
    QTest::newRow("pair kept") << QString::fromUcs4(U"\U0001D49C")
                               << QString::fromUcs4(U"\U0001D49C");
    // Both rules at once: the replaced character stays inside the quotes that the comma calls for.
    QTest::newRow("control and comma") << "a\x01,b"
                                       << "\"a" + r + ",b\"";
    // Each width of UTF-8 at its edges, and a broken pair, for the file's own encoder.
    QTest::newRow("U+07FF, U+0800")
        << QString(QChar(0x7FF)) + QChar(0x800) << QString(QChar(0x7FF)) + QChar(0x800);
    QTest::newRow("dash and euro, quoted") << "a – b, 5 €"
                                           << "\"a – b, 5 €\"";
    // Kept in the CSV, whereas a workbook title has it replaced (see workbookText_data), since XML
    // does not allow this character.
    QTest::newRow("U+FFFF") << QString(QChar(0xFFFF)) << QString(QChar(0xFFFF));
    // Past the first eight units, where the encoder stops copying eight at a time.
    QTest::newRow("long, comma late") << "Acta Mathematica, Nova"
                                      << "\"Acta Mathematica, Nova\"";
    QTest::newRow("long, quote late") << "Journal of \"Quotes\""
                                      << "\"Journal of \"\"Quotes\"\"\"";
    // The control is unit 8 counting from 0, the first one after a full group of eight plain
    // letters.
    QTest::newRow("long, control late") << "Przeglad\x01 Historyczny"
                                        << "Przeglad" + r + " Historyczny";
    QTest::newRow("long, Polish late") << "Przegląd Historyczny Łódzki"
                                       << "Przegląd Historyczny Łódzki";
    // The tilde is 0x7E, directly below DEL at 0x7F, so this row catches a range check that is off
    // by one in the units after the first eight.
    QTest::newRow("long, DEL and tilde") << "ABCDEFGH~\x7F~"
                                         << "ABCDEFGH~" + r + "~";
    // The QString form keeps the broken half. The UTF-8 form is compared with what toUtf8() makes
    // of it, so the encoder has to treat broken pairs as Qt does.
    QTest::newRow("lone high surrogate")
        << QString(QChar(0xD835)) + "x" << QString(QChar(0xD835)) + "x";
}

void TstExport::csvField()
{
    QFETCH(QString, field);
    QFETCH(QString, written);
    // The namespace is spelled out because inside this class the bare name csvField finds the test
    // slot, not the function under test.
    QCOMPARE(ovrika::csvField(field), written);
    // The export writes the same field as UTF-8 straight onto what is already there.
    QByteArray bytes("x,");
    // The prefix shows that the encoder appends and leaves earlier bytes alone.
    ovrika::appendCsvFieldUtf8(bytes, field);
    QCOMPARE(bytes, "x," + written.toUtf8());
}

// Compares whole files byte for byte, so the byte order mark, the CRLF after each row, the column
// order and the row order are all fixed here. A change to a header or to the quoting has to be
// repeated in both expected texts.
void TstExport::csvFile()
{
    Fixture f;
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QVERIFY(writeCsv(f.rows, buffer).ok());
    // The rows follow rows.rows = {2, 0, 1, 3}, hence Lp 3, 7, 7, 9. Dyscypliny keeps its stored
    // trailing comma and is therefore quoted. The 2ISSN field depends on the type: a conference
    // gives "Konf.(Lp.3)", a journal its Lp, Kolumna and both ISSNs, with nothing after the slash
    // when the eISSN is missing. EF BF BD is U+FFFD in UTF-8.
    QCOMPARE(buffer.data(),
             QByteArray("\xEF\xBB\xBFLp,Typ,Tytul,ISSN,eISSN,Kolumna,Ovrika,Dyscypliny,2ISSN,"
                        "Nazwy dyscyplin\r\n"
                        "3,K,Konf\xEF\xBF\xBD[31m =1+1,,,,20,\"102,\",Konf.(Lp.3),"
                        "\"Fizyka, ogólna\"\r\n"
                        "7,C,\"Acta, \"\"Nova\"\"\",1234-5679,2345-678X,1,100,\"101,102,\","
                        "\"Czas.(Id.7, Kol.1): 1234-5679/2345-678X\",\"Matematyka; Fizyka, "
                        "ogólna\"\r\n"
                        "7,C,Acta Nova Series,1234-5679,2345-678X,2,100,\"101,102,\","
                        "\"Czas.(Id.7, Kol.2): 1234-5679/2345-678X\",\"Matematyka; Fizyka, "
                        "ogólna\"\r\n"
                        "9,C,Tab\xEF\xBF\xBDhere,1111-2222,,1,40,\"999,\","
                        "\"Czas.(Id.9, Kol.1): 1111-2222/\",999\r\n"));

    // The reader's columns: codes and names joined by "; ", the names' field quoted for the comma
    // one name holds.
    f.rows.columns = ExportColumns::Reader;
    // A second buffer, since the first still holds the earlier output. In this set of columns the
    // type is a word instead of a letter, the stored "101,102," becomes "101; 102", which needs no
    // quotes, and 2ISSN is absent.
    QBuffer reader;
    QVERIFY(reader.open(QIODevice::WriteOnly));
    QVERIFY(writeCsv(f.rows, reader).ok());
    QCOMPARE(reader.data(),
             QByteArray("\xEF\xBB\xBFLp.,Typ,Tytuł,ISSN,eISSN,Kolumna,Punkty,Dyscypliny,"
                        "Nazwy dyscyplin\r\n"
                        "3,konferencja,Konf\xEF\xBF\xBD[31m =1+1,,,,20,102,\"Fizyka, ogólna\"\r\n"
                        "7,czasopismo,\"Acta, \"\"Nova\"\"\",1234-5679,2345-678X,1,100,101; 102,"
                        "\"Matematyka; Fizyka, ogólna\"\r\n"
                        "7,czasopismo,Acta Nova Series,1234-5679,2345-678X,2,100,101; 102,"
                        "\"Matematyka; Fizyka, ogólna\"\r\n"
                        "9,czasopismo,Tab\xEF\xBF\xBDhere,1111-2222,,1,40,999,999\r\n"));
}

// Writes the fixture to disk and reads it back with the import's reader, which checks cell
// contents and kinds. Layout that this reader does not report is then looked up in the raw XML of
// the parts.
void TstExport::workbookReadsBack()
{
    Fixture f;
    QTemporaryDir dir;
    const QString path = dir.filePath("wyniki.xlsx");
    // Collects the row counts passed to the progress callback; returning true lets the export go
    // on. The last report has to equal the four rows, without the header.
    QList<qsizetype> reports;
    const ExportResult r = exportToFile(f.rows, ExportFormat::Xlsx, path, [&](qsizetype done) {
        reports << done;
        return true;
    });
    QVERIFY2(r.ok(), qPrintable(r.detail));
    QCOMPARE(reports.last(), 4);
    const WorkbookRows book = readWorkbookRows(path);
    QVERIFY2(book.ok, qPrintable(book.error));
    QCOMPARE(book.sheets, QStringList{"dane przykładowe 2026-01-05"});
    // The two titles of one line are two rows; each ISSN once a row; a number is a number,
    // a text that looks like a formula stays a text.
    const QString r1 = QString(QChar(0xFFFD));
    // A '#' marks a cell stored as a number, and the figure before the colon is the column counted
    // from 0. An empty value has no cell: the conference row goes from column 2 straight to 6.
    // Unlike the CSV, the workbook has no 2ISSN column.
    QCOMPARE(book.rows,
             QStringList({"0:Lp|1:Typ|2:Tytul|3:ISSN|4:eISSN|5:Kolumna|6:Ovrika|7:Dyscypliny|"
                          "8:Nazwy dyscyplin",
                          "0:#3|1:K|2:Konf" + r1 + "[31m =1+1|6:#20|7:102,|8:Fizyka, ogólna",
                          "0:#7|1:C|2:Acta, \"Nova\"|3:1234-5679|4:2345-678X|5:#1|6:#100|"
                          "7:101,102,|8:Matematyka; Fizyka, ogólna",
                          "0:#7|1:C|2:Acta Nova Series|3:1234-5679|4:2345-678X|5:#2|6:#100|"
                          "7:101,102,|8:Matematyka; Fizyka, ogólna",
                          "0:#9|1:C|2:Tab" + r1 + "here|3:1111-2222|5:#1|6:#40|7:999,|8:999"}));
    // The header stays in view and filters; the title column is sized (what a spreadsheet reads
    // of the sheet besides its cells).
    const QByteArray sheet = partOf(path, "xl/worksheets/sheet1.xml");
    QVERIFY(sheet.contains("<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" "
                           "state=\"frozen\"/>"));
    // Nine columns, A to I, and five rows: the header and the four records. Adding a column or a
    // fixture row changes this range, and the one in workbookPartsAreWhole too.
    QVERIFY(sheet.contains("<autoFilter ref=\"A1:I5\"/>"));
    // Columns count from 1 here, so 3 is the title. The text stops after "18." to leave the
    // decimals open.
    QVERIFY(sheet.contains("<col min=\"3\" max=\"3\" width=\"18."));
    QVERIFY(partOf(path, "xl/styles.xml").contains("<b/>"));
}

// Each row gives a title and the text expected after writing and reading it back. Markup
// characters and outer spaces have to survive; what is replaced becomes one U+FFFD per UTF-16
// unit.
void TstExport::workbookText_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("read");
    const QString r(QChar(0xFFFD));
    QTest::newRow("markup characters") << "A & B <C> \"D\" 'E'"
                                       << "A & B <C> \"D\" 'E'";
    // The markup begins at unit 10, after more than eight plain ones, so it is met beyond a first
    // block of eight.
    QTest::newRow("markup after eight plain units") << "abcdefghij&<>"
                                                    << "abcdefghij&<>";
    QTest::newRow("spaces at both ends kept") << "  Acta  "
                                              << "  Acta  ";
    QTest::newRow("Polish letters") << "Zażółć gęślą jaźń"
                                    << "Zażółć gęślą jaźń";
    // A valid surrogate pair has to pass unchanged; the next three rows break the pair in the
    // middle, at the start and at the end of a text.
    QTest::newRow("outside the basic plane")
        << QString::fromUcs4(U"x\U0001D400y") << QString::fromUcs4(U"x\U0001D400y");
    QTest::newRow("broken pair") << QStringLiteral("a") + QChar(0xD835) + QStringLiteral("b")
                                 << "a" + r + "b";
    QTest::newRow("low half alone") << QString(QChar(0xDC00)) + "abcdefghij" << r + "abcdefghij";
    QTest::newRow("high half at the end")
        << QStringLiteral("abcdefghij") + QChar(0xD835) << "abcdefghij" + r;
    // XML 1.0 excludes both U+FFFF and U+FFFE, and each gets its own replacement character.
    QTest::newRow("not a character")
        << QStringLiteral("a") + QChar(0xFFFF) + QChar(0xFFFE) << "a" + r + r;
    // XML 1.0 would permit U+0085, yet it is replaced here just as in the CSV.
    QTest::newRow("C1 control") << QStringLiteral("a") + QChar(0x85) << "a" + r;
}

// A title as a spreadsheet reads it back: what XML cannot hold is replaced, the rest kept.
void TstExport::workbookText()
{
    QFETCH(QString, title);
    QFETCH(QString, read);
    MemTable table;
    RecordValues v;
    v.Lp = 1;
    v.Typ = u"C";
    v.Tytul = title;
    v.Ovrika = 20;
    QVERIFY(table.append(v));
    ExportRows rows;
    rows.table = &table;
    rows.rows = {0};
    rows.columns = ExportColumns::Reader;
    rows.sheetName = QStringLiteral("wykaz");
    QTemporaryDir dir;
    const QString path = dir.filePath("wyniki.xlsx");
    const ExportResult result = exportToFile(rows, ExportFormat::Xlsx, path);
    QVERIFY2(result.ok(), qPrintable(result.detail));
    const WorkbookRows book = readWorkbookRows(path);
    QVERIFY2(book.ok, qPrintable(book.error));
    // The header and the single record.
    QCOMPARE(book.rows.size(), 2);
    // The unset ISSNs, Kolumna and disciplines leave no cells, so the row goes from column 2 to 6.
    // The type reads "czasopismo" because the reader's columns are chosen above.
    QCOMPARE(book.rows.at(1), "0:#1|1:czasopismo|2:" + read + "|6:#20");
    // A spreadsheet would drop the spaces at the ends of a text not marked to keep them.
    QCOMPARE(partOf(path, "xl/worksheets/sheet1.xml").contains("<t xml:space=\"preserve\">"),
             read.startsWith(u' '));
}

// Every part a spreadsheet opens is there and well-formed, including those the import's reader
// never reads; the auto-filter's hidden name quotes the sheet's name as a formula does.
void TstExport::workbookPartsAreWhole()
{
    Fixture f;
    // Holds an apostrophe, which formulas must double, and the characters <, > and &, which XML
    // must escape, so both kinds of quoting meet in one name.
    f.rows.sheetName = QStringLiteral("it's <1> & 2");
    QTemporaryDir dir;
    const QString path = dir.filePath("wyniki.xlsx");
    QVERIFY(exportToFile(f.rows, ExportFormat::Xlsx, path).ok());
    const QByteArray types = partOf(path, "[Content_Types].xml");
    // Joins both relationship files so that one search below finds a target in either of them.
    const QByteArray rels =
        partOf(path, "_rels/.rels") + partOf(path, "xl/_rels/workbook.xml.rels");
    for (const char *part :
         {"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
          "xl/styles.xml", "xl/worksheets/sheet1.xml"}) {
        const QByteArray xml = partOf(path, part);
        QVERIFY2(!xml.isEmpty(), part);
        // atEnd() also turns true when the parser stops at an error, so the loop ends on broken
        // XML and hasError() tells the two cases apart.
        QXmlStreamReader reader(xml);
        while (!reader.atEnd())
            reader.readNext();
        QVERIFY2(!reader.hasError(),
                 qPrintable(QStringLiteral("%1: %2").arg(part, reader.errorString())));
        const QByteArray name(part);
        // Leaves out the content types and the two .rels files, which are not expected to be
        // listed as parts themselves.
        if (name.startsWith("xl/") && name.endsWith(".xml")) {
            QVERIFY2(types.contains("PartName=\"/" + name + "\""), part);
            // Targets are relative to the folder of the part they belong to. The workbook is named
            // from the archive's root, so its full path stays; the others are named from xl/, so
            // three characters go: "xl/styles.xml" is sought as "styles.xml".
            QVERIFY2(
                rels.contains("Target=\"" + name.mid(name == "xl/workbook.xml" ? 0 : 3) + "\""),
                part);
        }
    }
    const WorkbookRows book = readWorkbookRows(path);
    QCOMPARE(book.sheets, QStringList{"it's <1> & 2"});
    // The apostrophe appears doubled inside the quoted sheet name, while < and & are escaped for
    // XML. The range matches the fixture's nine columns and five rows.
    QVERIFY(partOf(path, "xl/workbook.xml")
                .contains(">'it''s &lt;1&gt; &amp; 2'!$A$1:$I$5</definedName>"));
}

// The rows spell out how a name is made from the version text: the part after the "·" is taken, or
// the whole text when there is none, and the given date is put at the end. A date already in the
// text is replaced by it, and an empty text falls back to "Ovrika".
void TstExport::sheetName_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("name");
    QTest::newRow("sample") << "Wersja 2.0.0 · dane przykładowe"
                            << "dane przykładowe 2026-01-05";
    QTest::newRow("imported") << "Wersja 2.0.0 · wykaz zaimportowany 2024-01-05"
                              << "wykaz zaimportowany 2026-01-05";
    QTest::newRow("no edition") << "Wersja 2.0.0"
                                << "Wersja 2.0.0 2026-01-05";
    QTest::newRow("no version file") << ""
                                     << "Ovrika 2026-01-05";
    // Each forbidden character becomes its own underscore, so "]:" gives two.
    QTest::newRow("forbidden characters") << "x · a[b]:c*d?e/f\\g"
                                          << "a_b__c_d_e_f_g 2026-01-05";
    // A spreadsheet does not accept an apostrophe at either end of a sheet name. The leading one
    // is dropped; the trailing one may stay because the date follows it.
    QTest::newRow("apostrophes") << "x · 'wykaz'"
                                 << "wykaz' 2026-01-05";
    QTest::newRow("line breaks") << "x · wykaz\r\nstyczeń"
                                 << "wykaz__styczeń 2026-01-05";
    // 31 characters leave 20 for the edition.
    QTest::newRow("fits exactly") << "x · lista z roku 2024 AB"
                                  << "lista z roku 2024 AB 2026-01-05";
    // The first 20 characters would end in "nauk", so the cut goes back to the last whole word,
    // leaving 15.
    QTest::newRow("cut before a word") << "x · Wykaz czasopism naukowych i recenzowanych"
                                       << "Wykaz czasopism 2026-01-05";
    QTest::newRow("cut at a space") << "x · wykaz z piątego stycznia"
                                    << "wykaz z piątego 2026-01-05";
    // Cutting before "naukowych" would leave a comma at the end; it goes as well.
    QTest::newRow("separator dropped") << "x · wykaz czasopism, naukowych"
                                       << "wykaz czasopism 2026-01-05";
    // Nineteen letters and a surrogate pair are 20 characters but 21 UTF-16 units, one over the
    // limit. With no space to cut at, the edition is given up for the fallback name.
    QTest::newRow("one word too long")
        << "x · " + QString(19, u'a') + QString::fromUcs4(U"\U0001D49C") << "Ovrika 2026-01-05";
}

void TstExport::sheetName()
{
    QFETCH(QString, version);
    QFETCH(QString, name);
    // The date is passed in, so the expected names do not depend on the day the test runs.
    const QString made = xlsxSheetName(version, QDate(2026, 1, 5));
    QCOMPARE(made, name);
    // Spreadsheets limit a sheet name to 31 characters; size() counts UTF-16 units.
    QVERIFY(made.size() <= 31);
}

// Covers two ways to stop short for both formats: the progress callback refuses to go on, or the
// target cannot be created. The format travels as an int and is cast back in the test.
void TstExport::unfinishedExportLeavesThePreviousFile_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("cancel");
    QTest::newRow("CSV cancelled") << int(ExportFormat::Csv) << true;
    QTest::newRow("XLSX cancelled") << int(ExportFormat::Xlsx) << true;
    QTest::newRow("CSV into a file's place") << int(ExportFormat::Csv) << false;
    QTest::newRow("XLSX into a file's place") << int(ExportFormat::Xlsx) << false;
}

// Whether an export is cancelled or fails, the folder has to look as it did before: the earlier
// file with its old bytes and nothing beside it.
void TstExport::unfinishedExportLeavesThePreviousFile()
{
    QFETCH(int, format);
    QFETCH(bool, cancel);
    Fixture f;
    QTemporaryDir dir;
    const QString previous = dir.filePath("wyniki");
    // This file plays two parts: it is the target that a cancelled export would have replaced, and
    // in the failing rows it stands where a folder would be needed.
    writeFile(previous, "the user's earlier export");
    // A folder cannot be made under a file: the write fails at its start.
    const QString path = cancel ? previous : dir.filePath("wyniki/inside");
    // The callback refuses at its first report in the cancelled rows and agrees in the others, so
    // there the path alone causes the failure.
    const ExportResult r =
        exportToFile(f.rows, ExportFormat(format), path, [&](qsizetype) { return !cancel; });
    QCOMPARE(r.status,
             cancel ? ExportResult::Status::Cancelled : ExportResult::Status::WriteFailed);
    if (!cancel) QVERIFY(!r.detail.isEmpty());
    QCOMPARE(readFile(previous), QByteArray("the user's earlier export"));
    // Hidden entries and folders are listed too, so a leftover temporary file under another name
    // would make the comparison fail.
    QCOMPARE(
        QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot),
        QStringList{"wyniki"});
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is declared in this source file rather than in a header.
QTEST_GUILESS_MAIN(TstExport)
#include "tst_export.moc"
