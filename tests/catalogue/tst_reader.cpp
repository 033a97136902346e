#include "catalogue/cachefile.h"
#include "catalogue/memtable.h"
#include "catalogue/reader.h"
#include "catalogue/recordfilter.h"
#include "catalogue/textfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <new>

using namespace ovrika;

namespace {

// What a reading reported, in order.
struct Recorder
{
    QList<Discipline> disciplines;
    QList<int> progress;
    QStringList failures;
    int disciplineCalls = 0;
    ReaderCallbacks callbacks()
    {
        return {[this](const QList<Discipline> &d) {
                    disciplines = d;
                    ++disciplineCalls;
                },
                [this](int p) { progress.append(p); },
                [this](const QString &m) { failures.append(m); },
                {}};
    }
};

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(bytes);
}

// A catalogue folder made of the given file contents; a null array leaves that file out.
class Folder
{
public:
    Folder(const QByteArray &disciplines, const QByteArray &journals, const QByteArray &conferences)
    {
        put(kDisciplinesFileName, disciplines);
        put(kJournalsFileName, journals);
        put(kConferencesFileName, conferences);
    }
    void put(const char *name, const QByteArray &bytes)
    {
        if (!bytes.isNull())
            writeFile(path(name), bytes);
    }
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QString dir() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

QStringList rowsOf(const MemTable &t)
{
    QStringList out;
    for (qsizetype i = 0; i < t.visibleCount(); ++i) {
        const qsizetype r = t.visibleRow(i);
        out << QStringLiteral("%1|%2|%3|%4|%5")
                   .arg(t.textValue(r, Field::Tytul))
                   .arg(t.intValue(r, Field::Ovrika))
                   .arg(t.textValue(r, Field::Dyscypliny))
                   .arg(t.isNull(r, Field::Kolumna) ? QStringLiteral("null")
                                                    : QString::number(t.intValue(r, Field::Kolumna)))
                   .arg(t.detail(r));
    }
    return out;
}

const QByteArray kDisc = "Matematyka;101\r\nFizyka;102\r\n";

} // namespace

class TstReader : public QObject
{
    Q_OBJECT
private slots:
    void split_data();
    void split();
    void fieldArrayFollowsFieldsNotLength_data();
    void fieldArrayFollowsFieldsNotLength();
    void parseInt_data();
    void parseInt();
    void utf8_data();
    void utf8();
    void invalidUtf8Line_data();
    void invalidUtf8Line();
    void lines_data();
    void lines();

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

    void cacheRoundTrip();
    void cacheReplacesTextFiles();
    void damagedCacheFallsBackToTextFiles_data();
    void damagedCacheFallsBackToTextFiles();
    void cacheTruncatedAtEveryLength();
    void cacheHeaderIsCheckedBeforeTheRest_data();
    void cacheHeaderIsCheckedBeforeTheRest();
    void cacheRowsDamagedPastTheChecksum();

    void checkReportsEveryProblem();
};

void TstReader::split_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("empty line has no fields") << "" << QStringList{};
    QTest::newRow("plain") << "a;b;c" << QStringList{"a", "b", "c"};
    QTest::newRow("nothing trimmed") << " a ;\tb" << QStringList{" a ", "\tb"};
    QTest::newRow("leading semicolon") << ";a" << QStringList{"", "a"};
    QTest::newRow("trailing semicolon") << "a;" << QStringList{"a", ""};
    QTest::newRow("lone semicolon") << ";" << QStringList{"", ""};
    QTest::newRow("two semicolons") << "a;;b" << QStringList{"a", "", "b"};
    QTest::newRow("quoted with semicolon") << "\"a;b\";c" << QStringList{"a;b", "c"};
    QTest::newRow("doubled quotes") << "\"say \"\"hi\"\"\";x" << QStringList{"say \"hi\"", "x"};
    QTest::newRow("quote inside unquoted field") << "ab\"c;d" << QStringList{"ab\"c", "d"};
    QTest::newRow("text after closing quote is a new field")
        << "\"Acta\" Polonica;1;2" << QStringList{"Acta", " Polonica", "1", "2"};
    QTest::newRow("unclosed quote takes the rest") << "1;\"abc;def;g" << QStringList{"1", "abc;def;g"};
    QTest::newRow("quoted then end") << "\"a\"" << QStringList{"a"};
    QTest::newRow("quoted then semicolon at end") << "\"a\";" << QStringList{"a", ""};
    QTest::newRow("empty quoted") << "\"\";x" << QStringList{"", "x"};
    QTest::newRow("quote right after quoted field") << "\"a\"\"" << QStringList{"a\""};
    // Past the room of earlier lines, in the fast and in the quoted splitting.
    QStringList many;
    for (int i = 0; i < 300; ++i)
        many << QString::number(i);
    QTest::newRow("300 fields") << many.join(u';') << many;
    QTest::newRow("300 fields, one quoted") << "\"0\";" + many.mid(1).join(u';') << many;
}

void TstReader::fieldArrayFollowsFieldsNotLength_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("fields");
    const QString longText(1 << 20, u'a');
    QTest::newRow("a megabyte in one field") << longText << 1;
    QTest::newRow("a megabyte in three fields") << "1;" + longText + ";2" << 3;
    QTest::newRow("a quoted megabyte") << "1;\"" + longText + "\";2" << 3;
}

void TstReader::fieldArrayFollowsFieldsNotLength()
{
    QFETCH(QString, line);
    QFETCH(int, fields);
    LineFields f;
    f.split(line);
    QCOMPARE(f.size(), fields);
    QVERIFY2(f.capacity() <= 2 * fields, qPrintable(QString::number(f.capacity())));
}

void TstReader::split()
{
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    LineFields f;
    f.split(u"warm-up;\"with \"\" quotes\""); // buffers are reused from line to line
    f.split(line);
    QStringList got;
    for (qsizetype i = 0; i < f.size(); ++i)
        got << f[i].toString();
    QCOMPARE(got, fields);
}

void TstReader::parseInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "140" << true << 140;
    QTest::newRow("leading blanks and sign") << "  -7" << true << -7;
    QTest::newRow("plus") << "+5" << true << 5;
    QTest::newRow("max") << "2147483647" << true << 2147483647;
    QTest::newRow("min") << "-2147483648" << true << int(-2147483648LL);
    QTest::newRow("overflow") << "2147483648" << false << 0;
    QTest::newRow("long overflow") << "99999999999999999999" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("blank") << "  " << false << 0;
    QTest::newRow("sign only") << "-" << false << 0;
    QTest::newRow("two signs") << "--1" << false << 0;
    QTest::newRow("trailing blank") << "1 " << false << 0;
    QTest::newRow("blank after sign") << "- 1" << false << 0;
    QTest::newRow("hex") << "$1F" << false << 0;
    QTest::newRow("0x") << "0x10" << false << 0;
    QTest::newRow("arabic-indic digit") << QString::fromUtf8("\u0661") << false << 0;
}

void TstReader::parseInt()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    const auto got = parseInt32(text);
    QCOMPARE(got.has_value(), ok);
    if (ok)
        QCOMPARE(*got, value);
}

void TstReader::utf8_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::newRow("ascii") << QByteArray("abc") << true;
    QTest::newRow("polish") << QByteArray("\xC5\x81\xC3\xB3\x64\xC5\xBA") << true;
    QTest::newRow("4-byte") << QByteArray("\xF0\x9F\x98\x80") << true;
    QTest::newRow("nul byte") << QByteArray("a\0b", 3) << true;
    QTest::newRow("cp1250 l-stroke") << QByteArray("\xA3\xF3\x64\x9F") << false;
    QTest::newRow("overlong") << QByteArray("\xC0\x80") << false;
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false;
    QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
    QTest::newRow("cut sequence at end") << QByteArray("ab\xC5") << false;
    QTest::newRow("lone continuation") << QByteArray("\x80") << false;
}

void TstReader::utf8()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QCOMPARE(decodeUtf8Strict(bytes).has_value(), valid);
    QCOMPARE(decodeUtf8Strict("\xEF\xBB\xBF" + bytes).has_value(), valid);
}

void TstReader::invalidUtf8Line_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line");
    QTest::newRow("first line of three") << QByteArray("a\xA3\nb\nc\n") << 1;
    QTest::newRow("CR LF is one break") << QByteArray("a\r\nb\r\n\xA3\r\nd\r\n") << 3;
    QTest::newRow("CR alone") << QByteArray("a\rb\r\xA3") << 3;
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\r\xA3") << 3;
    QTest::newRow("after a byte-order mark") << QByteArray("\xEF\xBB\xBF" "a\n\xC5\x81\xC5") << 2;
    QTest::newRow("sequence cut by a line break") << QByteArray("ok\nab\xC5\ncd") << 2;
    QTest::newRow("last line without a break") << QByteArray("a\n\n\n\xED\xA0\x80") << 4;
}

void TstReader::invalidUtf8Line()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    int got = 0;
    QVERIFY(!decodeUtf8Strict(bytes, &got));
    QCOMPARE(got, line);
}

void TstReader::lines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty text") << "" << QStringList{};
    QTest::newRow("no break at end") << "a\nb" << QStringList{"a", "b"};
    QTest::newRow("break at end adds nothing") << "a\r\nb\r\n" << QStringList{"a", "b"};
    QTest::newRow("two breaks add one empty line") << "a\n\n" << QStringList{"a", ""};
    QTest::newRow("break at start") << "\nx" << QStringList{"", "x"};
    QTest::newRow("mixed ends") << "a\rb\nc\r\nd" << QStringList{"a", "b", "c", "d"};
    QTest::newRow("lf cr is two breaks") << "a\n\rb" << QStringList{"a", "", "b"};
}

void TstReader::lines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QStringList got;
    forEachLine(text, [&](QStringView l) {
        got << l.toString();
        return true;
    });
    QCOMPARE(got, lines);
}

void TstReader::disciplinesAndMarkers()
{
    // The third line has three fields and is skipped: the fourth line's code owns column 10.
    Folder f("Matematyka;101\nFizyka;102\nzła;linia;3\nChemia;103\nPusty;\n",
             "1;A;;;;;;20;x;;x;x\n2;B;;;;;;20;X;x ;;x\n", "");
    Recorder rec;
    MemTable t;
    readCatalogue(f.dir(), t, rec.callbacks());
    QCOMPARE(rec.disciplineCalls, 1);
    QCOMPARE(rec.disciplines,
             (QList<Discipline>{{"Matematyka", "101"}, {"Fizyka", "102"}, {"Chemia", "103"}, {"Pusty", ""}}));
    QCOMPARE(rec.failures, QStringList{});
    // Column 11 holds the empty code of "Pusty": an empty code followed by a comma.
    QCOMPARE(rowsOf(t), QStringList({"A|20|101,103,,|1|Czas.(Id.1, Kol.1): /",
                                     "B|20|,|1|Czas.(Id.2, Kol.1): /"}));
}

void TstReader::journalLines_data()
{
    QTest::addColumn<QByteArray>("journals");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("fails");

    QTest::newRow("two titles") << QByteArray("7;Alfa;1111-1111;2222-2222;Beta;3333-3333;;40;x\r\n")
                                << QStringList{"Alfa|40|101,|1|Czas.(Id.7, Kol.1): 1111-1111/2222-2222",
                                               "Beta|40|101,|2|Czas.(Id.7, Kol.2): 3333-3333/"}
                                << false;
    QTest::newRow("second title only") << QByteArray("8;;;;Beta;;;70\n")
                                       << QStringList{"Beta|70||2|Czas.(Id.8, Kol.2): /"} << false;
    QTest::newRow("no title produces nothing") << QByteArray("9;;;;;;;70\n") << QStringList{}
                                               << false;
    QTest::newRow("empty line ends the file")
        << QByteArray("1;A;;;;;;20\n\n2;B;;;;;;20\n") << QStringList{"A|20||1|Czas.(Id.1, Kol.1): /"}
        << true;
    QTest::newRow("second line break at end")
        << QByteArray("1;A;;;;;;20\n\n") << QStringList{"A|20||1|Czas.(Id.1, Kol.1): /"} << true;
    QTest::newRow("quoted title shifts the fields")
        << QByteArray("1;\"Acta\" Polonica;;;;;;20;40\n2;B;;;;;;20\n") << QStringList{} << true;
    QTest::newRow("first row stays when the second fails")
        << QByteArray("1;A;;;B;;\n") << QStringList{} << true;
    QTest::newRow("first row kept, second column lacks points")
        << QByteArray("1;A;;;;;;20\n2;C;;;D;;;abc\n")
        << QStringList{"A|20||1|Czas.(Id.1, Kol.1): /"} << true;
    QTest::newRow("marker beyond the codes") << QByteArray("1;A;;;;;;20;;x\n") << QStringList{}
                                             << true;
    QTest::newRow("other text beyond the codes is fine")
        << QByteArray("1;A;;;;;;20;;X;y\n") << QStringList{"A|20||1|Czas.(Id.1, Kol.1): /"} << false;
    QTest::newRow("line with one field") << QByteArray("1\n") << QStringList{} << true;
    QTest::newRow("title but no fifth field") << QByteArray("1;A;;;\n") << QStringList{} << true;
    QTest::newRow("points out of range") << QByteArray("1;A;;;;;;2147483648\n") << QStringList{}
                                         << true;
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
    QVERIFY(!t.inBatch());
}

void TstReader::conferences()
{
    Folder f(kDisc, "", "1;Konf A;70;x;x\n2;;20;;x;extra\n3;\"K;B\";140;x;\n4;Bad;20;x\n5;Never;20;;\n");
    Recorder rec;
    MemTable t;
    readCatalogue(f.dir(), t, rec.callbacks());
    QCOMPARE(rowsOf(t), QStringList({"Konf A|70|203,703,|null|Konf.(Lp.1)", "|20|703,|null|Konf.(Lp.2)",
                                     "K;B|140|203,|null|Konf.(Lp.3)"}));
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
    QCOMPARE(rec.progress, QList<int>({2, 4}));
    QCOMPARE(t.rowCount(), 4103);

    // A line that raises the count from 1999 to 2001 reports, and the count restarts at 0.
    QByteArray j2;
    for (int i = 1; i <= 1999; ++i)
        j2 += QByteArray::number(i) + ";T;;;;;;20\n";
    j2 += "2000;A;;;B;;;20\n";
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
    QCOMPARE(rec.failures, QStringList({disciplinesFailureMessage(), journalsFailureMessage(),
                                        conferencesFailureMessage()}));
    QCOMPARE(rec.disciplineCalls, 1);
    QCOMPARE(t.rowCount(), 0);
    QVERIFY(!t.inBatch());

    // Without disciplines, the first marker ends the journals file.
    Folder g(QByteArray(), "1;A;;;;;;20\n2;B;;;;;;20;x\n3;C;;;;;;20\n", "");
    Recorder rec2;
    MemTable t2;
    readCatalogue(g.dir(), t2, rec2.callbacks());
    QCOMPARE(rec2.failures, QStringList({disciplinesFailureMessage(), journalsFailureMessage()}));
    QCOMPARE(t2.rowCount(), 1);
}

void TstReader::bomAndCodePage()
{
    const QByteArray journals = "1;Łódź;;;;;;20\r\n";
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
        QTest::addRow("baza.adb, %s", qPrintable(kind))
            << "baza.adb" << kind << QStringList{cacheFailureMessage()}
            << QStringList{journal, conference};
        QTest::addRow("czasopisma.dat, %s", qPrintable(kind))
            << "czasopisma.dat" << kind << QStringList{journalsFailureMessage()}
            << QStringList{conference};
    }
    QTest::newRow("dyscypliny.dat, fifo")
        << "dyscypliny.dat" << "fifo"
        << QStringList{disciplinesFailureMessage(), journalsFailureMessage()}
        << QStringList{conference}; // no codes, so the marker ends the journals file
    QTest::newRow("konferencje.dat, /dev/zero")
        << "konferencje.dat" << "/dev/zero" << QStringList{conferencesFailureMessage()}
        << QStringList{journal};
}

void TstReader::onlyRegularFilesAreRead()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QStringList, failures);
    QFETCH(QStringList, rows);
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
    QVERIFY(t.isFiltered());
}

void TstReader::lineLongerThanTheLimitFailsItsFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qsizetype>("length");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<int>("disciplines");
    QTest::addColumn<int>("rows");
    const qsizetype at = kMaxLineUnits;
    QTest::newRow("disciplines, at the limit") << "dyscypliny.dat" << at << "" << 3 << 2;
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
    QCOMPARE(check.problems.size(), failure.isEmpty() ? 0 : 1);
    if (!failure.isEmpty())
        QCOMPARE(check.problems.first().line, 2);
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

void TstReader::cacheRoundTrip()
{
    MemTable t;
    t.append({1, u"C", u"Łódź ☃ \U0001F600", u"1234-5679", u"", 1, 20, u"101,"});
    t.append({2, u"K", u"Konf", u"", u"", std::nullopt, 70, u"203,"});
    t.append(RecordValues{}); // every field null
    t.append({-5, u"C", u"", std::nullopt, u"x", 2, std::nullopt, u""});
    QTemporaryDir dir;
    const QString path = dir.filePath("baza.adb");
    QVERIFY(saveCache(t, path).ok);

    MemTable back;
    back.append({9, u"C", u"old", u"", u"", 1, 20, u""});
    const CacheResult r = loadCache(path, back);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(back.rowCount(), t.rowCount());
    for (qsizetype row = 0; row < t.rowCount(); ++row) {
        for (int f = 0; f <= int(Field::Detail); ++f) {
            QCOMPARE(back.isNull(row, Field(f)), t.isNull(row, Field(f)));
            QCOMPARE(back.text(row, Field(f)), t.text(row, Field(f)));
        }
    }
}

void TstReader::cacheReplacesTextFiles()
{
    // Broken journals and conferences files are neither read nor reported when a cache exists.
    Folder f(QByteArray(), "broken", "also broken");
    MemTable t;
    t.append({1, u"C", u"Z cache", u"", u"", 1, 20, u""});
    QVERIFY(saveCache(t, f.path("baza.adb")).ok);
    MemTable loaded;
    RecordFilter filter(FilterInputs{});
    loaded.setFilter(&filter);
    Recorder rec;
    readCatalogue(f.dir(), loaded, rec.callbacks());
    QCOMPARE(rec.failures, QStringList{disciplinesFailureMessage()});
    QCOMPARE(rec.progress, QList<int>{});
    QCOMPARE(rowsOf(loaded), QStringList{"Z cache|20||1|Czas.(Id.1, Kol.1): /"});
    QVERIFY(loaded.isFiltered());
    QVERIFY(!loaded.inBatch());
}

void TstReader::damagedCacheFallsBackToTextFiles_data()
{
    MemTable t;
    t.append({1, u"C", u"Z cache", u"", u"", 1, 20, u""});
    t.append({2, u"C", u"Drugi", u"", u"", 1, 20, u""});
    QTemporaryDir dir;
    QVERIFY(saveCache(t, dir.filePath("c")).ok);
    QFile in(dir.filePath("c"));
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray good = in.readAll();

    auto withCrc = [](QByteArray b) {
        // Re-seal a deliberately inconsistent file so that only the structure checks can refuse it.
        b.chop(4);
        quint32 c = 0xFFFFFFFFu;
        for (const char ch : b) {
            c ^= quint8(ch);
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        c ^= 0xFFFFFFFFu;
        for (int i = 0; i < 4; ++i)
            b.append(char((c >> (8 * i)) & 0xFF));
        return b;
    };

    QTest::addColumn<QByteArray>("cache");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("foreign file") << QByteArray("PK\x03\x04 some zip file with enough bytes to pass");
    QByteArray v2 = good;
    v2[8] = 2;
    QTest::newRow("wrong version") << withCrc(v2);
    QByteArray flipped = good;
    flipped[40] = char(flipped[40] ^ 0x10);
    QTest::newRow("flipped bit") << flipped;
    QByteArray manyRows = good;
    manyRows[16] = char(0xFF);
    manyRows[20] = char(0x7F);
    QTest::newRow("impossible row count") << withCrc(manyRows);
    QByteArray longText = good;
    longText[32 + 13 + 2 + 2] = char(0x7F); // length of the first title
    QTest::newRow("text longer than its field") << withCrc(longText);
    QTest::newRow("truncated") << good.left(good.size() - 7);
    QTest::newRow("longer than its header says") << good + "x";
}

void TstReader::damagedCacheFallsBackToTextFiles()
{
    QFETCH(QByteArray, cache);
    Folder f(kDisc, "1;Z pliku;;;;;;20\n", "");
    f.put("baza.adb", cache.isNull() ? QByteArray("") : cache);
    MemTable t;
    RecordFilter filter(FilterInputs{});
    t.setFilter(&filter);
    Recorder rec;
    readCatalogue(f.dir(), t, rec.callbacks());
    QCOMPARE(rec.failures, QStringList{cacheFailureMessage()});
    QCOMPARE(rowsOf(t), QStringList{"Z pliku|20||1|Czas.(Id.1, Kol.1): /"});
    QVERIFY(t.isFiltered());
    QVERIFY(!t.inBatch());
}

void TstReader::cacheHeaderIsCheckedBeforeTheRest_data()
{
    MemTable t;
    t.append({1, u"C", u"Z cache", u"", u"", 1, 20, u""});
    QTemporaryDir dir;
    QVERIFY(saveCache(t, dir.filePath("c")).ok);
    QFile in(dir.filePath("c"));
    QVERIFY(in.open(QIODevice::ReadOnly));
    QTest::addColumn<QByteArray>("head");
    QTest::newRow("foreign header") << QByteArray("PK\x03\x04 a zip file, long enough to pass");
    QTest::newRow("sound header, longer file") << in.readAll();
}

void TstReader::cacheHeaderIsCheckedBeforeTheRest()
{
    QFETCH(QByteArray, head);
    // Two gigabytes without a single block on the disk: reading it all would take as much memory.
    Folder f(kDisc, "1;Z pliku;;;;;;20\n", "");
    QFile cache(f.path("baza.adb"));
    QVERIFY(cache.open(QIODevice::WriteOnly));
    QCOMPARE(cache.write(head), head.size());
    QVERIFY(cache.resize(qint64(2) << 30));
    cache.close();
    MemTable t;
    Recorder rec;
    readCatalogue(f.dir(), t, rec.callbacks());
    QCOMPARE(rec.failures, QStringList{cacheFailureMessage()});
    QCOMPARE(rowsOf(t), QStringList{"Z pliku|20||1|Czas.(Id.1, Kol.1): /"});
}

void TstReader::cacheTruncatedAtEveryLength()
{
    MemTable t;
    for (int i = 0; i < 3; ++i)
        t.append({i, u"C", u"Tytuł", u"1234-5679", u"", 1, 20, u"101,"});
    QTemporaryDir dir;
    QVERIFY(saveCache(t, dir.filePath("c")).ok);
    QFile in(dir.filePath("c"));
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray good = in.readAll();
    for (qsizetype n = 0; n < good.size(); ++n) {
        MemTable target;
        target.append({9, u"C", u"kept", u"", u"", 1, 20, u""});
        QVERIFY2(!loadCacheBytes(good.first(n), target).ok, qPrintable(QString::number(n)));
        QCOMPARE(target.rowCount(), 1); // never half-loaded
    }
    for (qsizetype byte = 0; byte < good.size(); ++byte) {
        QByteArray bad = good;
        bad[byte] = char(bad[byte] ^ 0x01);
        MemTable target;
        QVERIFY(!loadCacheBytes(bad, target).ok);
        QCOMPARE(target.rowCount(), 0);
    }
}

void TstReader::cacheRowsDamagedPastTheChecksum()
{
    // Damage sealed with a fresh checksum, so that only the row parser stands in the way.
    // Small, so that every bit is quick to try: a surrogate pair, an empty text, a null row.
    MemTable t;
    t.append({1, u"C", u"Ł\U0001F600", u"1234-5679", u"", 1, 20, u"101,"});
    t.append(RecordValues{});
    QTemporaryDir dir;
    QVERIFY(saveCache(t, dir.filePath("c")).ok);
    QFile in(dir.filePath("c"));
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray payload = in.readAll().sliced(32).chopped(4);
    MemTable back;
    QVERIFY(loadCacheBytes(sealCachePayload(2, payload), back).ok);
    QCOMPARE(back.rowCount(), 2);

    // Whole or not at all: either every announced row, or a failure with the table as it was.
    const auto wholeOrNothing = [](const QByteArray &file, bool mustFail) {
        MemTable target;
        target.append({9, u"C", u"kept", u"", u"", 1, 20, u""});
        if (loadCacheBytes(file, target).ok)
            return !mustFail && target.rowCount() == 2;
        return target.rowCount() == 1 && target.textValue(0, Field::Tytul) == u"kept";
    };
    for (qsizetype n = 0; n < payload.size(); ++n)
        QVERIFY2(wholeOrNothing(sealCachePayload(2, payload.first(n)), true),
                 qPrintable(QString::number(n)));
    for (qsizetype bit = 0; bit < payload.size() * 8; ++bit) {
        QByteArray bad = payload;
        bad[bit / 8] = char(bad[bit / 8] ^ (1 << (bit % 8)));
        QVERIFY2(wholeOrNothing(sealCachePayload(2, bad), false), qPrintable(QString::number(bit)));
    }
    for (const quint64 rows : {0, 1, 3})
        QVERIFY(wholeOrNothing(sealCachePayload(rows, payload), true));
}

void TstReader::checkReportsEveryProblem()
{
    Folder f("Matematyka;101\nzła linia\nFizyka;102\n",
             "1;A;;;;;;20\n2;B;;;;;;abc\n\n3;C;;;;;;20;;;x\n4;D;;;;;;40\n",
             "1;K;20;;\n2;K;x;;\n3;K;20\n");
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
    QCOMPARE(m.problems.size(), 3);
}

QTEST_GUILESS_MAIN(TstReader)
#include "tst_reader.moc"
