// SPDX-License-Identifier: MIT
#include "../common/clirun.h"
#include "../common/testfiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using ovrika::testing::writeFile;

namespace {

using Run = ovrika::testing::CliRun;

// helpAndVersion doesn't go through this: it starts its own QProcess, since it has to change the
// environment and can run a second program.
Run cli(const QStringList &args)
{
    return ovrika::testing::runCli(args);
}

// Tests read these folders in place. One that adds, changes or removes a file works on copies in a
// QTemporaryDir, so runs can't affect each other.
QString fixture(const char *name)
{
    return ovrika::testing::testData(QStringLiteral("cli/") + QString::fromLatin1(name));
}

// The titles (third column) of query output.
QStringList titles(const QString &out)
{
    QStringList t;
    // Skipping empty parts drops the piece after the final line break. value(2) gives an empty
    // string for a row with fewer than three columns, where at(2) would be out of range.
    for (const QString &line : out.split(u'\n', Qt::SkipEmptyParts))
        t << line.split(u'\t').value(2);
    return t;
}

} // namespace

// Qt Test pairs each slot with the slot of the same name plus _data, calls that one first, then
// runs the test once per row. The two names must therefore stay in step, and the column names and
// types must match the QFETCH calls.
class TstCli : public QObject
{
    Q_OBJECT
private slots:
    void queryRowFormat();
    void queryOptions_data();
    void queryOptions();
    void queryFavouritesFile();
    void queryReportsFailedFilesAndGoesOn();
    void queryEscapesControlCharacters_data();
    void queryEscapesControlCharacters();
    void queryRefusesPipesAndDevices_data();
    void queryRefusesPipesAndDevices();
    void badArguments_data();
    void badArguments();
    void helpAndVersion_data();
    void helpAndVersion();
    void check();
    void checkFindsTheLineOfInvalidUtf8_data();
    void checkFindsTheLineOfInvalidUtf8();
    void buildCacheGivesTheSameRows();
};

void TstCli::queryRowFormat()
{
    const Run r = cli({"query", fixture("good")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, QString());
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    // The folder holds eight rows, six of journals and two of conferences, as check() counts them.
    // The journal "Out of range" is absent here and appears once --to is raised to 300. The size
    // is compared before the at() calls because a failed QCOMPARE returns from the test, so at()
    // can't run past the end.
    QCOMPARE(lines.size(), 7);
    QCOMPARE(lines.at(0), "1\tC\tACTA MATHEMATICA\t0001-5962\t1871-2509\t1\t140\t101,\t"
                          "Czas.(Id.1, Kol.1): 0001-5962/1871-2509");
    // With no second number, its column is empty and the key in the last column still keeps the
    // slash: "1234-5679/".
    QCOMPARE(lines.at(2), "2\tC\tHistorical Review\t1234-5679\t\t2\t40\t201,\t"
                          "Czas.(Id.2, Kol.2): 1234-5679/");
    // The C++ literal's four backslashes are two in the output, which stand for one in the title.
    // Doubling keeps a real backslash followed by t apart from an escaped tab.
    QCOMPARE(lines.at(3), "3\tC\tBack\\\\slash; and quote \"q\"\t\t\t1\t20\t101,102,\t"
                          "Czas.(Id.3, Kol.1): /");
    // The tab has to come out as a backslash and a t. A raw one would split the title, and section
    // 2 would be just "Tab".
    QCOMPARE(lines.at(4).section(u'\t', 2, 2), "Tab\\there");
    // A conference's column is null: an empty field.
    QCOMPARE(lines.at(5), "1\tK\tKonferencja Łódzka\t\t\t\t70\t203,\tKonf.(Lp.1)");
}

void TstCli::queryOptions_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("titles");
    // Both bounds are inclusive: ACTA MATHEMATICA has exactly 140 and Historical Review exactly
    // 40. "Back\slash" with 20 falls out.
    QTest::newRow("journals, 40..140, descending")
        << QStringList{"--type", "czasopisma", "--from", "40", "--to", "140", "--sort", "desc"}
        << QStringList{"ACTA MATHEMATICA", "Tab\\there", "Przegląd Historyczny",
                       "Historical Review"};
    // Przegląd Historyczny precedes Historical Review in this row and in the descending one, so a
    // tie keeps load order whichever way the sort runs. The limit applies after sorting: the first
    // four rows in load order would include ACTA MATHEMATICA.
    QTest::newRow("ascending keeps load order for ties")
        << QStringList{"--sort", "asc", "--limit", "4"}
        << QStringList{"Back\\\\slash; and quote \"q\"", "Przegląd Historyczny",
                       "Historical Review", "Tab\\there"};
    QTest::newRow("conferences") << QStringList{"--type", "konferencje"}
                                 << QStringList{"Konferencja Łódzka", "ICSE"};
    QTest::newRow("disciplines OR") << QStringList{"--discipline", "201", "--discipline", "102"}
                                    << QStringList{"Przegląd Historyczny", "Historical Review",
                                                   "Back\\\\slash; and quote \"q\"", "Tab\\there"};
    // Only this journal carries both codes ("101,102,"). With OR, ACTA MATHEMATICA would match
    // through 101 as well.
    QTest::newRow("disciplines AND")
        << QStringList{"--discipline", "101", "--discipline", "102", "--and"}
        << QStringList{"Back\\\\slash; and quote \"q\""};
    // The capitals Ł and Ó are outside ASCII, so folding only A to Z would miss "Łódzka".
    QTest::newRow("search ignores case")
        << QStringList{"--search", "ŁÓDZ"} << QStringList{"Konferencja Łódzka"};
    QTest::newRow("search by ISSN")
        << QStringList{"--search", "1234-5679"} << QStringList{"Historical Review"};
    // 18712509 has to match 1871-2509, which is the second number of ACTA MATHEMATICA, so both
    // number columns are searched. A line break separates the entries.
    QTest::newRow("a list of ISSNs, one without its hyphen")
        << QStringList{"--search", "18712509\n1234-5679"}
        << QStringList{"ACTA MATHEMATICA", "Historical Review"};
    // The word turns the whole input into one search text, which no row contains, although
    // 18712509 alone would find ACTA MATHEMATICA.
    QTest::newRow("a list with a word is text")
        << QStringList{"--search", "18712509 ACTA"} << QStringList{};
    // This row needs --to 300, because the default upper bound leaves the journal out.
    QTest::newRow("upper bound") << QStringList{"--to",       "300",      "--type",
                                                "czasopisma", "--search", "range"}
                                 << QStringList{"Out of range"};
    // Zero means no rows, not an absent limit.
    QTest::newRow("limit 0") << QStringList{"--limit", "0"} << QStringList{};
}

void TstCli::queryOptions()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, titles);
    const Run r = cli(QStringList{"query", fixture("good")} + args);
    QCOMPARE(r.exitCode, 0);
    // The fetched variable hides the function of the same name, hence the leading colons.
    QCOMPARE(::titles(r.out), titles);

    // The same filters are run again with --count, whose number must equal the rows listed. For
    // rows with --limit only the exit code is compared.
    const Run c = cli(QStringList{"query", fixture("good"), "--count"} + args);
    QCOMPARE(c.exitCode, 0);
    if (!args.contains("--limit")) QCOMPARE(c.out.trimmed().toInt(), titles.size());
}

void TstCli::queryFavouritesFile()
{
    QTemporaryDir dir;
    QFile f(dir.filePath("fav.dat"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The list starts with a byte-order mark, spells the first key in lower case and ends its
    // lines with CR LF. The first row is found only if the mark is dropped, the case ignored and
    // the CR not taken as part of the key.
    f.write("\xEF\xBB\xBF"
            "czas.(id.2, kol.2)\r\nKonf.(Lp.2)\r\n");
    // Closing flushes the buffered text to disk before the tool, a separate process, opens the
    // file.
    f.close();
    const Run r =
        cli({"query", fixture("good"), "--type", "ulubione", "--favourites", f.fileName()});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(titles(r.out), QStringList({"Historical Review", "ICSE"}));

    // With no list given, the favourites type selects nothing rather than everything.
    const Run none = cli({"query", fixture("good"), "--type", "ulubione"});
    QCOMPARE(none.out, QString());
}

void TstCli::queryReportsFailedFilesAndGoesOn()
{
    // A file that fails part way still contributes the rows read before the failure, and the exit
    // code stays 0. Messages go to standard error, so standard output holds the bare number.
    const Run r = cli({"query", fixture("broken"), "--count"});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out.trimmed(), "2"); // A, then K from the conferences file
    QCOMPARE(r.err.split(u'\n', Qt::SkipEmptyParts),
             QStringList({"Brak pliku z czasopismami!", "Brak pliku z konferencjami!"}));

    QTemporaryDir empty;
    const Run e = cli({"query", empty.path(), "--count"});
    QCOMPARE(e.exitCode, 0);
    QCOMPARE(e.out.trimmed(), "0");
    // One message for each of the three text files. An absent baza.adb adds none, as the
    // czasopisma.dat rows of queryRefusesPipesAndDevices show with their single message.
    QCOMPARE(e.err.split(u'\n', Qt::SkipEmptyParts).size(), 3);
}

void TstCli::queryEscapesControlCharacters_data()
{
    QTest::addColumn<QByteArray>("title"); // as written in the journals file
    QTest::addColumn<QString>("shown");
    // The title is quoted because it contains a semicolon, which would otherwise end the field
    // after "]0".
    QTest::newRow("terminal title and clear screen")
        << QByteArray("\"\x1B]0;owned\x07\x1B[2J\"") << "\\x1b]0;owned\\x07\\x1b[2J";
    // The length 7 is needed because the text would otherwise end at its NUL. The literal is cut
    // after \x1F and \x7F since the c and d that follow are hex digits and would be read into the
    // escape.
    QTest::newRow("NUL, unit separator, DEL") << QByteArray("a\0b\x1F"
                                                            "c\x7F"
                                                            "d",
                                                            7)
                                              << "a\\x00b\\x1fc\\x7fd";
    // Each control is two bytes in UTF-8 but one code point, U+0085 or U+009B, and is escaped once
    // by its code point, not byte by byte.
    QTest::newRow("C1 controls: next line, CSI") << QByteArray("a\xC2\x85"
                                                               "b\xC2\x9B"
                                                               "2J")
                                                 << "a\\x85b\\x9b2J";
    // These sit at the edges of the escaped ranges: ~ is just below DEL and U+00A0 just above the
    // last C1 control. The backslash is printable but is doubled all the same.
    QTest::newRow("printable neighbours stay")
        << QByteArray("~\xC2\xA0\xC5\x81 \\") << QString::fromUtf8("~\u00A0\u0141 \\\\");
}

void TstCli::queryEscapesControlCharacters()
{
    QFETCH(QByteArray, title);
    QFETCH(QString, shown);
    QTemporaryDir dir;
    writeFile(dir.filePath("dyscypliny.dat"), "Matematyka;101\n");
    writeFile(dir.filePath("czasopisma.dat"), "1;" + title + ";;;;;;20\n");
    // With no conferences the output is a single row, so section 2 of the whole output is the
    // title under test.
    writeFile(dir.filePath("konferencje.dat"), "");
    QProcess p;
    p.start(QStringLiteral(OVRIKA_CLI), {"query", dir.path()});
    QVERIFY(p.waitForFinished(60000));
    const QByteArray out = p.readAllStandardOutput();
    QCOMPARE(QString::fromUtf8(out).section(u'\t', 2, 2), shown);
    // Nothing that a terminal would act on: tabs between fields and one line break at the end.
    for (const QChar c : QString::fromUtf8(out))
        QVERIFY2(c == u'\t' || c == u'\n' ||
                     (c >= u' ' && c != u'\x7F' && (c < u'\x80' || c > u'\x9F')),
                 qPrintable(QString::number(c.unicode(), 16)));
}

void TstCli::queryRefusesPipesAndDevices_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind"); // "fifo", or the device a link points to
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("count");
    for (const QString kind : {"fifo", "/dev/zero", "/dev/urandom"}) {
        // An unusable cache falls back to the text files, so the count is the 7 rows of a plain
        // query.
        QTest::addRow("baza.adb, %s", qPrintable(kind))
            << "baza.adb" << kind << "Nie można odczytać pliku baza.adb!" << 7;
        // Without the journals the two conferences are left.
        QTest::addRow("czasopisma.dat, %s", qPrintable(kind))
            << "czasopisma.dat" << kind << "Brak pliku z czasopismami!" << 2;
    }
}

void TstCli::queryRefusesPipesAndDevices()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QFETCH(int, count);
    QTemporaryDir dir;
    for (const char *file : {"dyscypliny.dat", "czasopisma.dat", "konferencje.dat"}) {
        // The name under test is left free, since mkfifo and QFile::link both fail on an existing
        // path. For baza.adb all three text files are copied.
        if (name != QLatin1String(file))
            QVERIFY(QFile::copy(fixture("good") + "/" + file, dir.filePath(file)));
    }
    const QString path = dir.filePath(name);
    if (kind == u"fifo")
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    else
        QVERIFY(QFile::link(kind, path));
    // A pipe without a writer would keep the tool waiting; a device would fill its memory.
    const Run r = cli({"query", dir.path(), "--count"});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, message + "\n");
    QCOMPARE(r.out.trimmed().toInt(), count);
}

void TstCli::badArguments_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("no command") << QStringList{} << "missing command";
    QTest::newRow("unknown command") << QStringList{"list"} << "unknown command";
    QTest::newRow("unknown option")
        << QStringList{"query", fixture("good"), "--colour"} << "unknown option";
    QTest::newRow("bad type") << QStringList{"query", fixture("good"), "--type", "ksiazki"}
                              << "unknown type";
    QTest::newRow("bad number") << QStringList{"query", fixture("good"), "--from", "abc"}
                                << "integer";
    QTest::newRow("missing value")
        << QStringList{"query", fixture("good"), "--search"} << "needs a value";
    QTest::newRow("missing folder")
        << QStringList{"query", "/nonexistent/ovrika"} << "no such folder";
    QTest::newRow("unreadable favourites")
        << QStringList{"query", fixture("good"), "--favourites", "/nonexistent/fav.dat"}
        << "nie można odczytać pliku ulubionych";
    QTest::newRow("check with two folders")
        << QStringList{"check", fixture("good"), fixture("good")} << "exactly one folder";
}

void TstCli::badArguments()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Run r = cli(args);
    // Code 2 marks a wrong call, while check returns 1 for problems found in the data. Several
    // rows name a good folder, so the empty output also shows that no row is printed before the
    // arguments are refused.
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QCOMPARE(r.out, QString());
}

void TstCli::helpAndVersion_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("expected");
    const QString cli = QStringLiteral(OVRIKA_CLI);
    const QStringList commands{"query [DIR|EDITION]",
                               "check [DIR|EDITION]",
                               "build-cache DIR OUT",
                               "import SOURCE...",
                               "editions [list]",
                               "editions use NAME",
                               "diff OLD NEW",
                               "--help",
                               "--version"};
    QTest::newRow("--help") << cli << QStringList{"--help"} << commands;
    QTest::newRow("-h") << cli << QStringList{"-h"} << commands;
    // After a command, as one asks about it; the command's other arguments do not matter.
    QTest::newRow("import --help") << cli << QStringList{"import", "--help"} << commands;
    QTest::newRow("query -h") << cli << QStringList{"query", "--limit", "1", "-h"} << commands;
    QTest::newRow("diff --help") << cli << QStringList{"diff", "--help"} << commands;
    QTest::newRow("editions use --help")
        << cli << QStringList{"editions", "use", "--help"} << commands;
    // A lone text that ends in a line break is compared with the entire output; the lists above
    // are pieces that must each occur somewhere in it.
    QTest::newRow("--version") << cli << QStringList{"--version"}
                               << QStringList{"ovrika-cli " OVRIKA_VERSION "\n"};
    QTest::newRow("-V") << cli << QStringList{"-V"}
                        << QStringList{"ovrika-cli " OVRIKA_VERSION "\n"};
#ifdef OVRIKA_APP
    // The window's program answers without a display: it must not open a window first.
    const QString app = QStringLiteral(OVRIKA_APP);
    QTest::newRow("ovrika --help")
        << app << QStringList{"--help"}
        << QStringList{"Usage: ovrika", "--version", "Ctrl+F", "Wczytaj wykaz...", "Eksportuj..."};
    QTest::newRow("ovrika --version, other arguments ignored")
        << app << QStringList{"--unknown", "--version"}
        << QStringList{"ovrika " OVRIKA_VERSION "\n"};
#endif
}

void TstCli::helpAndVersion()
{
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QFETCH(QStringList, expected);
    QProcess p;
    // Without either display variable and with the xcb platform forced, creating a GUI application
    // object would abort the program. The exit status and the empty standard error below therefore
    // show that the answer came before that.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.readAllStandardError(), QByteArray());
    QCOMPARE(p.exitCode(), 0);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    if (expected.size() == 1 && expected.first().endsWith(u'\n')) {
        QCOMPARE(out, expected.first());
        return;
    }
    for (const QString &text : expected)
        QVERIFY2(out.contains(text), qPrintable(text));
    // The manual page is this text: what it says twice, the page says twice. Eight words in a
    // row are never repeated on purpose.
    const QStringList words = out.simplified().split(u' ');
    QSet<QString> seen;
    // The window moves one word at a time: ten words give runs starting at 0, 1 and 2, and fewer
    // than eight give none. A repeat of seven words passes.
    for (qsizetype i = 0; i + 8 <= words.size(); ++i) {
        const QString run = words.mid(i, 8).join(u' ');
        QVERIFY2(!seen.contains(run), qPrintable(run));
        seen.insert(run);
    }
}

void TstCli::check()
{
    const Run bad = cli({"check", fixture("broken")});
    QCOMPARE(bad.exitCode, 1);
    const QStringList lines = bad.out.split(u'\n', Qt::SkipEmptyParts);
    // Four problems and the summary. Both bad journal lines are reported, so checking goes on
    // after the first, and the good lines still count: one journal and one conference, the 2 that
    // query counts for this folder.
    QCOMPARE(lines.size(), 5);
    QVERIFY(lines.at(0).startsWith("dyscypliny.dat:2: "));
    QVERIFY(lines.at(1).startsWith("czasopisma.dat:2: "));
    QVERIFY(lines.at(2).startsWith("czasopisma.dat:3: "));
    QVERIFY(lines.at(3).startsWith("konferencje.dat:2: "));
    QCOMPARE(lines.at(4),
             "dyscypliny: 1, wiersze czasopism: 1, wiersze konferencji: 1, problemy: 4");

    // A reason quotes the field it could not read, control characters escaped.
    QTemporaryDir dir;
    // The bad number is the eighth field, after the 1, the A and five empty fields. The message
    // calls it 7 because it counts from 0, while lines count from 1.
    writeFile(dir.filePath("czasopisma.dat"), "1;A;;;;;;2\x1B[2J0\n");
    const Run quoted = cli({"check", dir.path()});
    // The other files are absent from this folder, so the output is searched for this one line
    // rather than compared whole.
    QVERIFY2(quoted.out.contains(
                 "czasopisma.dat:1: pole 7 nie jest 32-bitową liczbą całkowitą: \"2\\x1b[2J0\"\n"),
             qPrintable(quoted.out));

    const Run good = cli({"check", fixture("good")});
    QCOMPARE(good.exitCode, 0);
    QCOMPARE(good.out,
             "dyscypliny: 3, wiersze czasopism: 6, wiersze konferencji: 2, problemy: 0\n");
}

void TstCli::checkFindsTheLineOfInvalidUtf8_data()
{
    QTest::addColumn<QByteArray>("journals");
    QTest::addColumn<int>("line");
    // Three lines follow the bad byte, so a count that ran to the end of the text would give 4.
    QTest::newRow("first of four lines")
        << QByteArray("1;\xA3;;;;;;20\n2;B;;;;;;20\n3;C;;;;;;20\n4;D;;;;;;20\n") << 1;
    // CR LF has to count as one break; taken as two, the third line would be reported as the
    // fifth. The lead byte C5 is invalid here because a semicolon follows it.
    QTest::newRow("third of four, CR LF")
        << QByteArray("1;A;;;;;;20\r\n2;B;;;;;;20\r\n3;\xC5;;;;;;20\r\n4;D;;;;;;20\r\n") << 3;
    QTest::newRow("last, CR LF, no break at the end")
        << QByteArray("1;A;;;;;;20\r\n2;B;;;;;;20\r\n3;C\xED\xA0\x80;;;;;;20") << 3;
}

void TstCli::checkFindsTheLineOfInvalidUtf8()
{
    QFETCH(QByteArray, journals);
    QFETCH(int, line);
    QTemporaryDir dir;
    // The other two files are good, so the first line of the output is the journals file's
    // problem.
    QVERIFY(QFile::copy(fixture("good") + "/dyscypliny.dat", dir.filePath("dyscypliny.dat")));
    QVERIFY(QFile::copy(fixture("good") + "/konferencje.dat", dir.filePath("konferencje.dat")));
    writeFile(dir.filePath("czasopisma.dat"), journals);
    const Run r = cli({"check", dir.path()});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out.section(u'\n', 0, 0),
             QStringLiteral("czasopisma.dat:%1: tekst nie jest zapisany w UTF-8").arg(line));
}

void TstCli::buildCacheGivesTheSameRows()
{
    QTemporaryDir dir;
    for (const char *name : {"dyscypliny.dat", "czasopisma.dat", "konferencje.dat"})
        QVERIFY(QFile::copy(fixture("good") + "/" + name, dir.filePath(name)));
    // This runs before the cache exists, so its rows come from the text files. Sorting makes the
    // later comparison cover the order of ties as well as the content.
    const Run fromText = cli({"query", dir.path(), "--sort", "desc"});
    const Run built = cli({"build-cache", dir.path(), dir.filePath("baza.adb")});
    QCOMPARE(built.exitCode, 0);
    // All eight rows are stored, including the one that the default bounds hide from a query.
    QCOMPARE(built.out, "wiersze: 8\n");
    // With the cache present the journals and conferences files are not read at all.
    QFile::remove(dir.filePath("czasopisma.dat"));
    const Run fromCache = cli({"query", dir.path(), "--sort", "desc"});
    // The missing journals file isn't reported once a usable cache stands in for it.
    QCOMPARE(fromCache.err, QString());
    QCOMPARE(fromCache.out, fromText.out);
}

// The guiless main creates a QCoreApplication, so the tests need no display. The .moc include
// after it is required because the Q_OBJECT class is defined in a source file rather than a
// header.
QTEST_GUILESS_MAIN(TstCli)
#include "tst_cli.moc"
