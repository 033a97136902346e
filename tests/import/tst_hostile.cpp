// SPDX-License-Identifier: MIT
// ovrika-cli import on hostile and unlucky files, each made here, small, and read by a child
// process held to a CPU-time limit and a memory limit that this test sets (an address-space
// limit, or under AddressSanitizer, which needs a vast address space of its own, its resident
// memory limit). Each must end with its Polish message, or import correctly, within them, and
// a refused import leaves the folder byte for byte as it was.
#include "../common/testfiles.h"
#include "../common/workbookfixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace ovrika::testing;

namespace {

#if defined(__SANITIZE_ADDRESS__)
// True when this test is itself built with AddressSanitizer. The macro answers for GCC and
// __has_feature for Clang; the feature test sits in an #if of its own because a compiler without
// __has_feature could not parse the call. The value decides whether runLimited sets an
// address-space limit and whether the out-of-memory row exists at all.
constexpr bool kAsan = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAsan = true;
#else
constexpr bool kAsan = false;
#endif
#else
constexpr bool kAsan = false;
#endif

// Far above what any of these files needs once the import is bounded, far below what they
// took before: gigabytes and minutes.
constexpr int kCpuSeconds = 60;
// Counted in MiB because it is used twice: as it stands in ASan's hard_rss_limit_mb, and shifted
// left by 20 for RLIMIT_AS, where 400 becomes 419,430,400 bytes.
constexpr int kMemoryMiB = 400;

// How one run of the tool ended. The defaults describe a run that never happened: if fork or
// waitpid fails they are returned as they are, and a test that checks exited or the exit code then
// fails.
struct Child
{
    bool exited = false;
    // Stays -1 for a child ended by a signal, so it can never equal an expected exit code.
    int exitCode = -1;
    int signal = 0;
    QString out;
    QString err;
};

// Runs ovrika-cli with args under the limits; asanExtra adds allocator options for the
// out-of-memory case.
Child runLimited(const QStringList &args, const QString &outDir, const QByteArray &asanExtra = {})
{
    // Paths, arguments and environment text are all built before the fork, so the child has
    // nothing left to allocate before it calls execv. Output goes to files rather than pipes: the
    // parent can simply wait, and a talkative child cannot block on a full pipe that nobody reads.
    const QByteArray outPath = QFile::encodeName(QDir(outDir).filePath("stdout"));
    const QByteArray errPath = QFile::encodeName(QDir(outDir).filePath("stderr"));
    const QByteArray program = QFile::encodeName(QStringLiteral(OVRIKA_CLI));
    std::vector<QByteArray> argBytes{program};
    for (const QString &a : args)
        argBytes.push_back(a.toUtf8());
    // These pointers borrow the buffers of argBytes, so they are taken once that list is complete,
    // and it must stay unchanged until execv. The null pointer at the end is how execv finds the
    // end of the list.
    std::vector<char *> argv;
    for (QByteArray &a : argBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // Options already in the environment are kept and the test's own follow after a colon, where a
    // later setting of the same option wins. With the variable unset the result is
    // "quarantine_size_mb=16:hard_rss_limit_mb=400". asanExtra is appended directly, so it must
    // bring its own leading colon.
    QByteArray asan = qgetenv("ASAN_OPTIONS");
    // A small quarantine: freed memory held back for checking would count as resident.
    asan += QByteArray(asan.isEmpty() ? "" : ":") +
            "quarantine_size_mb=16:hard_rss_limit_mb=" + QByteArray::number(kMemoryMiB) + asanExtra;
    const QByteArray asanEnv = "ASAN_OPTIONS=" + asan;

    const pid_t pid = fork();
    if (pid == 0) {
        const int o = open(outPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int e = open(errPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // 120 here and 121 after execv are codes that no row expects, so a failure to start the
        // tool shows up as a wrong exit code and is not taken for a refusal.
        if (o < 0 || e < 0) _exit(120);
        dup2(o, 1);
        dup2(e, 2);
        // Resource limits survive execv, which is why they can be set here for the tool. Soft and
        // hard limits are alike, so an unprivileged program cannot raise them again. Processor
        // time is what counts, so a busy machine does not by itself use up the allowance.
        const rlimit cpu{kCpuSeconds, kCpuSeconds};
        setrlimit(RLIMIT_CPU, &cpu);
        if (!kAsan) {
            const rlim_t bytes = rlim_t(kMemoryMiB) << 20;
            const rlimit as{bytes, bytes};
            setrlimit(RLIMIT_AS, &as);
        }
        // putenv keeps the pointer instead of copying the text, so asanEnv has to live until
        // execv. The change is made in the child's copy of the environment and does not reach the
        // test process.
        putenv(const_cast<char *>(asanEnv.constData()));
        execv(program.constData(), argv.data());
        _exit(121);
    }
    Child c;
    if (pid < 0) return c;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return c;
    // WEXITSTATUS and WTERMSIG each mean something only for their own kind of ending, hence the
    // test before each of them.
    c.exited = WIFEXITED(status);
    c.exitCode = c.exited ? WEXITSTATUS(status) : -1;
    c.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    c.out = QString::fromUtf8(readFile(QString::fromUtf8(outPath)));
    c.err = QString::fromUtf8(readFile(QString::fromUtf8(errPath)));
    return c;
}

// The order matters: writeWorkbook puts these first in the shared strings, so they have indexes 0
// to 5 ("Tytuł 1" is 1, "Punkty" is 5), and the first extra string of a case is 6, the second 7.
// Adding a name here shifts every literal index used in makeSource.
const QStringList kJournalHeader{"Lp.", "Tytuł 1", "issn", "e-issn", "Tytuł 2", "Punkty"};

// The cells take column, row and string index in that order, with columns counted from 0 and rows
// from 1. Column i names string i, so the points end up in column 5.
QByteArray headerRow(int row = 1)
{
    QByteArray r = "<row r=\"" + QByteArray::number(row) + "\">";
    for (int i = 0; i < kJournalHeader.size(); ++i)
        r += sharedCell(i, row, i);
    return r + "</row>";
}

bool writeWorkbook(const QString &path, const QByteArray &rows,
                   const QStringList &extraStrings = {}, const QByteArray &styles = {},
                   const QString &sheetName = "Arkusz1", const QHash<QString, quint32> &claims = {})
{
    // claims goes through to the archive writer by part name; the two cases about announced sizes
    // use it to make the archive's directory disagree with the real content.
    return writeZip(
        path, workbookParts(rows, sharedStrings(kJournalHeader + extraStrings), styles, sheetName),
        claims);
}

// Makes the source named by kind in dir; returns its path, or an empty text on failure.
QString makeSource(const QString &kind, const QString &dir)
{
    const QString xlsx = QDir(dir).filePath("wykaz.xlsx");
    // Plain ASCII, so it takes 64 KiB in the file but twice that as a QString.
    const QString big(65536, u'A');
    // The file stays small because the cells hold an index, yet 1,000 rows × 6 cells × 65,536
    // characters is 393,216,000 characters, or 750 MiB in UTF-16. An import that made a separate
    // copy for each cell would exceed the 400 MiB limit. This one must succeed with all 1,000
    // rows.
    if (kind == u"long shared text in every text cell") {
        // Six text cells of 1,000 rows all name one string of 65,536 characters.
        QByteArray rows = "<row r=\"1\">";
        const int head[] = {0, 1, 2, 3, 4, 2, 3, 5}; // Lp., Tytuł 1, issn, e-issn, Tytuł 2, ...
        for (int i = 0; i < 8; ++i)
            rows += sharedCell(i, 1, head[i]);
        rows += "</row>";
        for (int r = 2; r <= 1001; ++r) {
            rows += "<row r=\"" + QByteArray::number(r) + "\">" +
                    numberCell(0, r, QByteArray::number(r));
            for (int c = 1; c <= 6; ++c)
                rows += sharedCell(c, r, 6);
            rows += numberCell(7, r, "20") + "</row>";
        }
        QByteArray shared = QByteArray("<sst xmlns=\"") + kMainNs + "\">";
        for (const QString &t : kJournalHeader)
            shared += "<si><t>" + t.toUtf8() + "</t></si>";
        // Seventh in the list, so its index is 6, the one the data cells name.
        shared += "<si><t>" + big.toUtf8() + "</t></si></sst>";
        // Tytuł 2's issn columns follow it: the header names them again.
        return writeZip(xlsx, workbookParts(rows, shared)) ? xlsx : QString();
    }
    // The points stand in column 2, so every later column counts as a discipline: 3 to 16383 makes
    // the 16,381 that the expected message reports. All of them share one long string, which
    // copied out per column would be over a thousand million characters.
    if (kind == u"16,381 long discipline names") {
        QByteArray rows =
            "<row r=\"1\">" + sharedCell(0, 1, 0) + sharedCell(1, 1, 1) + sharedCell(2, 1, 5);
        for (int c = 3; c < 16384; ++c)
            rows += sharedCell(c, 1, 6);
        rows += "</row>";
        return writeWorkbook(xlsx, rows, {big}) ? xlsx : QString();
    }
    // No cell holds a header name, so the search has to look at all 20 × 16,384 = 327,680 cells,
    // each naming the 65,536-character string, before it can say that no journals were found.
    if (kind == u"20 wide rows to search for a header") {
        QByteArray rows;
        for (int r = 1; r <= 20; ++r) {
            rows += "<row r=\"" + QByteArray::number(r) + "\">";
            for (int c = 0; c < 16384; ++c)
                rows += sharedCell(c, r, 6);
            rows += "</row>";
        }
        return writeWorkbook(xlsx, rows, {big}) ? xlsx : QString();
    }
    if (kind == u"200,000 attributes on one tag") {
        // Each attribute gets a different name, since XML forbids repeating one on a tag and the
        // file would then be refused for another reason than their number.
        QByteArray row = "<row r=\"1\"";
        for (int i = 0; i < 200000; ++i)
            row += " a" + QByteArray::number(i) + "=\"1\"";
        return writeWorkbook(xlsx, row + "/>") ? xlsx : QString();
    }
    // The x elements are nested, not side by side, so all 20,000 declarations are in scope while
    // the two million inner elements are read. The closing tags keep the XML well formed, which
    // leaves the number of namespaces as the reason for refusal.
    if (kind == u"20,000 namespace declarations and 2 M elements") {
        QByteArray rows;
        for (int i = 0; i < 20000; ++i)
            rows +=
                "<x xmlns:p" + QByteArray::number(i) + "=\"urn:" + QByteArray::number(i) + "\">";
        rows += QByteArray("<a/>").repeated(2'000'000);
        for (int i = 0; i < 20000; ++i)
            rows += "</x>";
        return writeWorkbook(xlsx, rows) ? xlsx : QString();
    }
    // At four bytes an element this unpacks to about 80 MB, well below the 512 MiB allowed for a
    // workbook, so it is the limit of 16,000,000 elements that must stop it.
    if (kind == u"20 M elements") {
        return writeWorkbook(xlsx, QByteArray("<a/>").repeated(20'000'000)) ? xlsx : QString();
    }
    if (kind == u"part larger than it announces") {
        // Over 8 MiB of real content, mostly blanks between tags, against an announced 1,000
        // bytes.
        const QByteArray rows = headerRow() + QByteArray(8 << 20, ' ');
        return writeWorkbook(xlsx, rows, {}, {}, "Arkusz1", {{"xl/worksheets/sheet1.xml", 1000}})
                   ? xlsx
                   : QString();
    }
    if (kind == u"three parts announcing 200 MiB") {
        // Each claim alone is below the 512 MiB limit; only their sum, 600 MiB, is above it. The
        // parts themselves are tiny, so the refusal has to come from the announced sizes.
        const quint32 claim = 200u << 20;
        return writeWorkbook(xlsx, headerRow(), {}, "<styleSheet/>", "Arkusz1",
                             {{"xl/worksheets/sheet1.xml", claim},
                              {"xl/sharedStrings.xml", claim},
                              {"xl/styles.xml", claim}})
                   ? xlsx
                   : QString();
    }
    if (kind == u"unclosed quote in row 7 of 30") {
        const QString csv = QDir(dir).filePath("wykaz.csv");
        QByteArray text = "Lp.;Tytuł 1;Punkty\r\n";
        for (int r = 2; r <= 30; ++r)
            text +=
                QByteArray::number(r - 1) + (r == 7 ? ";\"Złamany tytuł;20\r\n" : ";Tytuł;20\r\n");
        QFile f(csv);
        return f.open(QIODevice::WriteOnly) && f.write(text) == text.size() ? csv : QString();
    }
    if (kind == u"date, truth value and words as points") {
        // Style 1 shows its number as a date; 43466 is 2019-01-01.
        const QByteArray styles = "<styleSheet><numFmts count=\"1\"><numFmt numFmtId=\"164\" "
                                  "formatCode=\"dd/mm/yyyy\"/></numFmts><cellXfs count=\"3\">"
                                  "<xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"14\"/>"
                                  "</cellXfs></styleSheet>";
        // String 6 is the title and string 7 is "140 pkt.". Row 2 has proper points and is kept;
        // rows 3 and 4 are dates by a custom and by a built-in format, row 5 is a truth value and
        // row 6 is text. That gives the four rows left out and the one row written that the test
        // expects, with exit code 0.
        QByteArray rows = headerRow();
        const auto row = [](int r, const QByteArray &points) {
            return "<row r=\"" + QByteArray::number(r) + "\">" +
                   numberCell(0, r, QByteArray::number(r)) + sharedCell(1, r, 6) + points +
                   "</row>";
        };
        rows += row(2, numberCell(5, 2, "40"));
        rows += row(3, numberCell(5, 3, "43466", " s=\"1\""));
        rows += row(4, numberCell(5, 4, "43466", " s=\"2\""));
        rows += row(5, numberCell(5, 5, "1", " t=\"b\""));
        rows += row(6, sharedCell(5, 6, 7));
        return writeWorkbook(xlsx, rows, {"Tytuł", "140 pkt."}, styles) ? xlsx : QString();
    }
    // The header is good, but the points in rows 2 to 4 are the text "140,00", so all three rows
    // are left out. Unlike the case above, where one row survives, this has to end as a refused
    // import.
    if (kind == u"every row left out") {
        QByteArray rows = headerRow();
        for (int r = 2; r <= 4; ++r)
            rows += "<row r=\"" + QByteArray::number(r) + "\">" +
                    numberCell(0, r, QByteArray::number(r)) + sharedCell(1, r, 6) +
                    sharedCell(5, r, 7) + "</row>";
        return writeWorkbook(xlsx, rows, {"Tytuł", "140,00"}) ? xlsx : QString();
    }
    if (kind == u"out of memory") {
        // 18 KB of workbook, 400,000 shared strings: their list alone needs some 10 MiB in one
        // piece, and the allocator the test sets refuses anything over 4 MiB.
        QByteArray shared = QByteArray("<sst xmlns=\"") + kMainNs + "\">";
        shared += QByteArray("<si><t>a</t></si>").repeated(400000) + "</sst>";
        // The header row is all the sheet holds; the weight is in the shared strings. The case
        // relies on the allocator options that importIsBounded passes for this kind.
        return writeZip(xlsx, workbookParts(headerRow(), shared)) ? xlsx : QString();
    }
    if (kind == u"control characters in a sheet name") {
        return writeWorkbook(xlsx, "<row r=\"zero\"/>", {}, {}, QStringLiteral("A\u009b2J\u0085"))
                   ? xlsx
                   : QString();
    }
    // The remaining kinds are mostly raw bytes, written together at the end under the chosen name.
    // The two that need an archive or a file of a given size return early.
    QByteArray bytes;
    QString name = "wykaz.xlsx";
    if (kind == u"password-protected workbook") {
        // Begins with the same eight bytes as the old binary workbook below; what sets it apart is
        // the name EncryptionInfo in UTF-16 further on.
        bytes = QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(500, '\0');
        const char16_t info[] = u"EncryptionInfo";
        // Leaves out the terminating null: 15 units of two bytes less 2 is 28 bytes, the 14
        // letters alone.
        bytes += QByteArray(reinterpret_cast<const char *>(info), sizeof(info) - 2);
    } else if (kind == u"old binary workbook") {
        name = "wykaz.xls";
        bytes = QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(2000, '\0');
    } else if (kind == u"OpenDocument spreadsheet") {
        const QString ods = QDir(dir).filePath("wykaz.ods");
        return writeZip(ods, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                              {"content.xml", "<office:document-content/>"}})
                   ? ods
                   : QString();
    } else if (kind == u"neither workbook nor text") {
        name = "wykaz.dat";
        // A lone 0x81 byte is not valid UTF-8. The space after it also ends the hexadecimal escape
        // in the literal.
        bytes = QByteArray("Lp.;Tytu\x81 1;Punkty\r\n");
    } else if (kind == u"source over 64 MiB") {
        const QString path = QDir(dir).filePath("wykaz.csv");
        QFile f(path);
        // Sparse: the size is what matters, never the bytes.
        return f.open(QIODevice::WriteOnly) && f.resize((64 << 20) + (1 << 20)) ? path : QString();
    } else {
        // A kind that matches no case gives an empty path, which importIsBounded rejects, so a
        // misspelt row fails instead of passing untested.
        return {};
    }
    const QString path = QDir(dir).filePath(name);
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() ? path : QString();
}

} // namespace

class TstHostile : public QObject
{
    Q_OBJECT
private slots:
    void importIsBounded_data();
    void importIsBounded();
    void folderThatIsAFile();
};

// The kind must match a text in makeSource letter for letter. Every entry of messages has to occur
// in standard output or standard error, so fragments are enough and their order does not matter.
void TstHostile::importIsBounded_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("messages");
    const QStringList none;
    QTest::newRow("long shared text") << "long shared text in every text cell" << none << 0
                                      << QStringList{"czasopisma.dat (wierszy: 1000)"};
    QTest::newRow("discipline columns")
        << "16,381 long discipline names" << QStringList{"--drop-unknown"} << 1
        << QStringList{"wykaz.xlsx, arkusz „Arkusz1”, wiersz 1: za kolumną punktów jest 16381 "
                       "kolumn, a dyscyplin może być najwyżej 500"};
    QTest::newRow("header search") << "20 wide rows to search for a header" << none << 1
                                   << QStringList{"nie znaleziono czasopism"};
    QTest::newRow("attributes") << "200,000 attributes on one tag" << none << 1
                                << QStringList{"ma element XML z więcej niż 256 atrybutami"};
    QTest::newRow("namespaces") << "20,000 namespace declarations and 2 M elements" << none << 1
                                << QStringList{"deklaruje więcej niż 100 przestrzeni nazw XML"};
    QTest::newRow("elements") << "20 M elements" << none << 1
                              << QStringList{"skoroszyt ma więcej niż 16000000 elementów XML"};
    QTest::newRow("announced size") << "part larger than it announces" << none << 1
                                    << QStringList{"wykaz.xlsx: arkusz „Arkusz1” (część "
                                                   "xl/worksheets/sheet1.xml): po rozpakowaniu "
                                                   "jest większa, niż podaje spis archiwum"};
    QTest::newRow("announced total") << "three parts announcing 200 MiB" << none << 1
                                     << QStringList{"skoroszyt po rozpakowaniu zajmowałby 600,0 "
                                                    "MiB, więcej niż 512 MiB"};
    QTest::newRow("unclosed quote")
        << "unclosed quote in row 7 of 30" << none << 1
        << QStringList{"wykaz.csv: wiersz 7: cudzysłów otwarty w linii 7 nie zamyka się do "
                       "końca pliku"};
    QTest::newRow("date and truth value")
        << "date, truth value and words as points" << none << 0
        << QStringList{"arkusz „Arkusz1”, wiersz 3: w kolumnie „punkty” jest data (43466), a "
                       "nie liczba; wiersz pominięty",
                       "wiersz 4: w kolumnie „punkty” jest data (43466)",
                       "wiersz 5: w kolumnie „punkty” jest wartość logiczna (1)",
                       "wiersz 6: w kolumnie „punkty” jest „140 pkt.”, a nie liczba całkowita",
                       "pominięte wiersze: 4",
                       "czasopisma.dat (wierszy: 1)"};
    QTest::newRow("every row left out")
        << "every row left out" << none << 1
        << QStringList{"arkusz „Arkusz1”: tabela czasopism ma nagłówek w wierszu 1, ale "
                       "wszystkie jej wiersze pominięto (pominiętych wierszy: 3; pierwszy: ",
                       "jest „140,00”, a nie liczba całkowita"};
    QTest::newRow("control characters")
        << "control characters in a sheet name" << none << 1
        << QStringList{"arkusz „A\\x9b2J\\x85”, wiersz 1: numer wiersza „zero”"};
    QTest::newRow("password") << "password-protected workbook" << none << 1
                              << QStringList{"plik jest chroniony hasłem"};
    QTest::newRow("XLS") << "old binary workbook" << none << 1
                         << QStringList{"wykaz.xls: to skoroszyt w starym formacie XLS"};
    QTest::newRow("ODS") << "OpenDocument spreadsheet" << none << 1
                         << QStringList{"wykaz.ods: to skoroszyt OpenDocument (ODS)"};
    QTest::newRow("not a spreadsheet") << "neither workbook nor text" << none << 1
                                       << QStringList{"to nie jest skoroszyt XLSX ani plik CSV"};
    QTest::newRow("source size") << "source over 64 MiB" << none << 1
                                 << QStringList{"wykaz.csv: plik ma 65 MiB, a wykaz może mieć "
                                                "najwyżej 64 MiB"};
    // The allocation limit behind this case is an option of ASan's allocator, so without ASan the
    // tool would have no reason to run out of memory here.
    if (kAsan)
        QTest::newRow("out of memory")
            << "out of memory" << none << 1
            << QStringList{"wykaz.xlsx: zabrakło pamięci na odczytanie pliku"};
}

void TstHostile::importIsBounded()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QStringList, messages);
    QTemporaryDir work;
    QTemporaryDir target;
    QVERIFY(work.isValid() && target.isValid());
    const QString source = makeSource(kind, work.path());
    QVERIFY(!source.isEmpty());
    {
        // The inner scope closes the file and so flushes it; a snapshot taken while the line was
        // still buffered would differ from the folder afterwards even if the import changed
        // nothing.
        QFile old(QDir(target.path()).filePath("czasopisma.dat"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("1;Stary;;;;;;20\r\n");
    }
    const auto before = snapshot(target.path());
    // The tool's output files go to the work folder, since in the target folder they would
    // themselves break the comparison of snapshots.
    const Child c =
        runLimited(QStringList{"import", source, "--into", target.path()} + options, work.path(),
                   kind == u"out of memory"
                       ? QByteArray(":allocator_may_return_null=1:max_allocation_size_mb=4")
                       : QByteArray());
    // Checked before the exit code, so that a child stopped by a limit is reported with its signal
    // and not merely as -1.
    QVERIFY2(c.exited, qPrintable(QStringLiteral("ended by signal %1 (SIGXCPU is the CPU limit); "
                                                 "stderr: %2")
                                      .arg(c.signal)
                                      .arg(c.err.left(2000))));
    QVERIFY2(c.exitCode == exitCode, qPrintable(c.err.left(2000)));
    for (const QString &m : messages)
        QVERIFY2(c.err.contains(m) || c.out.contains(m),
                 qPrintable(QStringLiteral("%1\n--- not in ---\n%2%3")
                                .arg(m, c.err.left(2000), c.out.left(2000))));
    // No control character of the file reaches the terminal as it is.
    for (const QChar ch : c.err + c.out)
        QVERIFY(ch == u'\n' ||
                !(ch.unicode() < 0x20 || (ch.unicode() >= 0x7F && ch.unicode() <= 0x9F)));
    // A successful import writes its files into the folder, so only refused ones are held to the
    // snapshot.
    if (exitCode != 0) QCOMPARE(snapshot(target.path()), before);
}

// The source is a good workbook, so the target is the only thing to object to. The expected code
// is 2, where the refused sources above give 1, and the file named as the folder must still be
// there and empty.
void TstHostile::folderThatIsAFile()
{
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QString file = QDir(work.path()).filePath("plik");
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    const Child c = runLimited(
        {"import", QStringLiteral(OVRIKA_TEST_DATA "/import/layout-a.xlsx"), "--into", file},
        work.path());
    QCOMPARE(c.exitCode, 2);
    QVERIFY2(c.err.contains(QStringLiteral("%1 to plik, a nie folder").arg(file)),
             qPrintable(c.err));
    QCOMPARE(readFile(file), QByteArray());
}

QTEST_GUILESS_MAIN(TstHostile)
#include "tst_hostile.moc"
