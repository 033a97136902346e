// SPDX-License-Identifier: MIT
// The list files of favourites and checked disciplines: reading, writing, editing.

#include "tst_userstate.h"

using namespace ovrika;
using namespace ovrika::testing::userstate;

// ---- list files ------------------------------------------------------------------------------

void TstUserState::listRoundTrip_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QByteArray>("bytes");

    // An empty list and a list holding one empty entry must stay distinct on disk: the first is
    // just the three BOM bytes, the second (the "one empty entry" row) is the BOM plus CR LF, five
    // bytes.
    QTest::newRow("empty list is the BOM alone") << QStringList() << kBom;
    QTest::newRow("every entry ends with CR LF")
        << QStringList{QStringLiteral("1234-5678"), QStringLiteral("abc")}
        << kBom + "1234-5678\r\nabc\r\n";
    // The byte literal is split before the "d" because a hex escape takes in every hex digit that
    // follows; unsplit, \xB3 and the letter would be read as one escape that is too large.
    QTest::newRow("Polish letters in UTF-8")
        << QStringList{QStringLiteral("Łódź"), QStringLiteral("zażółć")}
        << kBom + "\xC5\x81\xC3\xB3"
                  "d\xC5\xBA\r\nza\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87\r\n";
    // Four entries give exactly four line ends, so the empty entry after "b" shows up as one more
    // CR LF. The reader has to count terminators, not drop a blank last line, to get it back.
    QTest::newRow("empty entries inside and at the end")
        << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b"), QString()}
        << kBom + "a\r\n\r\nb\r\n\r\n";
    QTest::newRow("one empty entry") << QStringList{QString()} << kBom + "\r\n";
    QTest::newRow("blanks are kept") << QStringList{QStringLiteral(" a\t")} << kBom + " a\t\r\n";
}

// Compares the bytes on disk with the table before reading them back. A writer and a reader that
// shared the same mistake would pass a pure round trip, but not this.
void TstUserState::listRoundTrip()
{
    QFETCH(QStringList, entries);
    QFETCH(QByteArray, bytes);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("list.dat"));
    // A longer old file must be replaced, not overwritten in place.
    place(path, QByteArray(200, 'x'));

    const FileWriteResult written = writeListFile(path, entries);
    QVERIFY2(written.ok, qPrintable(written.error));
    QCOMPARE(contentOf(path), bytes);

    const ListReadResult read = readListFile(path);
    QVERIFY2(read.ok, qPrintable(read.error));
    QCOMPARE(read.entries, entries);
}

void TstUserState::listRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("entries");

    const QStringList ab{QStringLiteral("a"), QStringLiteral("b")};
    QTest::newRow("BOM, CR LF") << kBom + "a\r\nb\r\n" << true << ab;
    QTest::newRow("no BOM") << QByteArray("a\r\nb\r\n") << true << ab;
    QTest::newRow("LF") << QByteArray("a\nb\n") << true << ab;
    QTest::newRow("CR") << QByteArray("a\rb\r") << true << ab;
    // The last line counts as an entry even without a terminator, and a terminator at the very end
    // does not start another one, so "a\r\nb" and "a\r\nb\r\n" both give two entries.
    QTest::newRow("no line end at the end") << QByteArray("a\r\nb") << true << ab;
    QTest::newRow("mixed line ends") << QByteArray("a\r\nb\nc\rd") << true
                                     << QStringList{QStringLiteral("a"), QStringLiteral("b"),
                                                    QStringLiteral("c"), QStringLiteral("d")};
    QTest::newRow("empty line inside")
        << QByteArray("a\r\n\r\nb\r\n") << true
        << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")};
    // Only CR followed by LF is one line end. Here LF ends "a", CR then ends an empty line, and
    // "b" runs to the end of the file: three entries.
    QTest::newRow("LF CR is two line ends")
        << QByteArray("a\n\rb") << true
        << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")};
    // An empty array is not a null one, so place() creates a file of zero bytes. That reads
    // successfully as an empty list, unlike a missing file, which listReadRefusesNonFiles expects
    // to fail.
    QTest::newRow("empty file") << QByteArray("") << true << QStringList();
    QTest::newRow("BOM only") << kBom << true << QStringList();
    QTest::newRow("nothing trimmed")
        << QByteArray(" a \t\r\n") << true << QStringList{QStringLiteral(" a \t")};
    // The second BOM is ordinary text and stays in the first entry as the character U+FEFF.
    QTest::newRow("only the first BOM is skipped")
        << kBom + kBom + "a" << true << QStringList{QStringLiteral("\uFEFFa")};
    QTest::newRow("Polish without BOM") << QByteArray("\xC5\x81\xC3\xB3"
                                                      "d\xC5\xBA\n")
                                        << true << QStringList{QStringLiteral("Łódź")};

    // From here on the input is not valid UTF-8. One bad byte refuses the whole file: the good
    // line "a" before it is not returned either, so a caller never gets part of a list.
    QTest::newRow("lone continuation byte")
        << QByteArray("a\r\n\x80\r\n") << false << QStringList();
    QTest::newRow("sequence cut at the end") << kBom + "ok\xC5" << false << QStringList();
    // The bytes E2 82 need a third continuation byte, and the CR stands in its place. Splitting
    // into lines must not hide the cut sequence.
    QTest::newRow("sequence cut by a line end")
        << QByteArray("\xE2\x82\r\nb") << false << QStringList();
    // C0 AF spells "/" in two bytes although it has a one-byte form; UTF-8 forbids such longer
    // spellings.
    QTest::newRow("overlong form") << QByteArray("\xC0\xAF") << false << QStringList();
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80") << false << QStringList();
    // These four bytes would be U+110000, the first value past the end of Unicode.
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false << QStringList();
    QTest::newRow("Windows-1250 text") << QByteArray("\xA3\xF3"
                                                     "d\x9F\r\n")
                                       << false << QStringList();
}

void TstUserState::listRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, ok);
    QFETCH(QStringList, entries);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("list.dat"));
    place(path, bytes);

    const ListReadResult read = readListFile(path);
    QCOMPARE(read.ok, ok);
    QCOMPARE(read.entries, entries);
    // The error text is set exactly when the read fails, so this checks both directions: no
    // message on success, and never a silent failure.
    QCOMPARE(read.error.isEmpty(), ok);
}

void TstUserState::listReadRefusesNonFiles_data()
{
    QTest::addColumn<QString>("setup");
    QTest::newRow("missing") << QStringLiteral("missing");
    QTest::newRow("folder in the file's place") << QStringLiteral("folder");
    QTest::newRow("over the size limit") << QStringLiteral("oversized");
}

void TstUserState::listReadRefusesNonFiles()
{
    QFETCH(QString, setup);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("list.dat"));
    // The "missing" setup matches neither branch, so nothing is created at path.
    if (setup == QLatin1String("folder")) {
        place(path, kFolder);
    } else if (setup == QLatin1String("oversized")) {
        // Sparse, so the test costs no disk space.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One byte over the limit is the smallest size that must be refused.
        QVERIFY(file.resize(kMaxUserFileBytes + 1));
    }

    const ListReadResult read = readListFile(path);
    QVERIFY(!read.ok);
    QVERIFY(read.entries.isEmpty());
    QVERIFY(!read.error.isEmpty());
}

void TstUserState::failedListWriteKeepsOldFile_data()
{
    QTest::addColumn<QString>("setup");
    QTest::newRow("folder in the file's place") << QStringLiteral("folder");
    QTest::newRow("parent is a file") << QStringLiteral("parentFile");
    // The name leaves no room for a temporary name beside it, so only an in-place write
    // could succeed.
    QTest::newRow("no room for a temporary file") << QStringLiteral("longName");
    QTest::newRow("read-only folder") << QStringLiteral("readOnly");
}

void TstUserState::failedListWriteKeepsOldFile()
{
    QFETCH(QString, setup);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray old = kBom + "old\r\n";
    QString target;
    QString kept; // the file whose bytes must survive
    if (setup == QLatin1String("folder")) {
        target = dir.filePath(QStringLiteral("ovrika_fav20.dat"));
        // place() puts an empty inside.txt into the folder, and the second call gives it the old
        // bytes. Their survival shows that the failed write neither removed nor emptied the
        // folder.
        place(target, kFolder);
        kept = target + QStringLiteral("/inside.txt");
        place(kept, old);
    } else if (setup == QLatin1String("parentFile")) {
        kept = dir.filePath(QStringLiteral("notAFolder"));
        place(kept, old);
        target = kept + QStringLiteral("/ovrika_fav20.dat");
    } else if (setup == QLatin1String("longName")) {
        // 250 characters fit the usual limit of 255 bytes for a file name. A suffix of seven, as
        // in the temporary names that staleTemporariesAreRemovedAtStartup uses, would make 257.
        target = dir.filePath(QString(250, u'f'));
        kept = target;
        place(kept, old);
    } else {
        const QString sub = dir.filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkpath(sub));
        target = sub + QStringLiteral("/ovrika_fav20.dat");
        kept = target;
        place(kept, old);
        // The folder is locked only after the old file is in it, since creating that file needs
        // write permission on the folder.
        QVERIFY(QFile::setPermissions(sub, kReadOnlyDir));
        const bool bites = readOnlyFolderBites(sub);
        if (!bites) {
            // QSKIP returns from the function at once, so the permissions go back first; otherwise
            // the temporary folder might not be removable.
            QFile::setPermissions(sub, kWritableDir);
            QSKIP("permissions do not stop this user from writing");
        }
    }

    const FileWriteResult written = writeListFile(target, {QStringLiteral("new")});
    // Unlocked before the checks, because a failing QVERIFY also returns at once and would leave a
    // locked folder behind for QTemporaryDir to remove.
    if (setup == QLatin1String("readOnly"))
        QFile::setPermissions(QFileInfo(target).absolutePath(), kWritableDir);
    QVERIFY(!written.ok);
    QVERIFY(!written.error.isEmpty());
    QCOMPARE(contentOf(kept), old);
}

void TstUserState::entryEditing_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<bool>("add");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QStringList>("after");

    // "abc" and "ABC" differ only in case, so the rows can tell which of two matching entries an
    // edit touches.
    const QStringList base{QStringLiteral("Łódź"), QStringLiteral("abc"), QStringLiteral("ABC")};
    // "ab" is the beginning of "abc" yet counts as new: entries are compared whole.
    QTest::newRow("add a new entry")
        << base << true << QStringLiteral("ab") << true << base + QStringList{QStringLiteral("ab")};
    // Ignoring case has to work for Polish letters too, not only for ASCII.
    QTest::newRow("add one differing in case only")
        << base << true << QStringLiteral("ŁÓDŹ") << false << base;
    QTest::newRow("remove takes the first match ignoring case")
        << base << false << QStringLiteral("Abc") << true
        << QStringList{QStringLiteral("Łódź"), QStringLiteral("ABC")};
    QTest::newRow("remove a missing entry")
        << base << false << QStringLiteral("abcd") << false << base;
}

void TstUserState::entryEditing()
{
    QFETCH(QStringList, list);
    QFETCH(bool, add);
    QFETCH(QString, entry);
    QFETCH(bool, changed);
    QFETCH(QStringList, after);

    // Both functions edit the list in place and return whether it changed, so a refused add must
    // also leave the list as it was.
    QCOMPARE(add ? addEntry(list, entry) : removeEntry(list, entry), changed);
    QCOMPARE(list, after);
}

void TstUserState::entryToggling_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("appended");
    QTest::addColumn<QStringList>("after");

    const QStringList base{QStringLiteral("Łódź"), QStringLiteral("abc"), QStringLiteral("ABC")};
    QTest::newRow("missing: appended")
        << base << QStringLiteral("ab") << true << base + QStringList{QStringLiteral("ab")};
    // Only the first match goes, so an entry listed twice stays in the list.
    QTest::newRow("present twice: first match removed ignoring case")
        << base << QStringLiteral("Abc") << false
        << QStringList{QStringLiteral("Łódź"), QStringLiteral("ABC")};
    QTest::newRow("present once: gone")
        << base << QStringLiteral("łódź") << false
        << QStringList{QStringLiteral("abc"), QStringLiteral("ABC")};
}

void TstUserState::entryToggling()
{
    QFETCH(QStringList, list);
    QFETCH(QString, entry);
    QFETCH(bool, appended);
    QFETCH(QStringList, after);

    // The result is true for an append and false for a removal. After a removal it does not
    // promise that the entry is gone: toggling "Abc" off still leaves "ABC".
    QCOMPARE(toggleEntry(list, entry), appended);
    QCOMPARE(list, after);
}

// The application object is made without a GUI, so the tests need no display. This main runs the
// slots defined in the other tst_userstate*.cpp files as well, as they belong to the same class.
QTEST_GUILESS_MAIN(TstUserState)
