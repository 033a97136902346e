// SPDX-License-Identifier: MIT
// The settings file and the version file.

#include "tst_userstate.h"

using namespace ovrika;
using namespace ovrika::testing::userstate;

// ---- settings --------------------------------------------------------------------------------

void TstUserState::andOrRead_data()
{
    QTest::addColumn<QByteArray>("content");
    // raw is the text that the reader returns and andMode is what isAndMode makes of it. An empty
    // raw matches a null string as well as an empty one, since QString compares them as equal.
    QTest::addColumn<QString>("raw");
    QTest::addColumn<bool>("andMode");

    const QString andText = QStringLiteral("AND");
    QTest::newRow("General/andor=AND") << QByteArray("[General]\nandor=AND\n") << andText << true;
    QTest::newRow("OR, CR LF") << QByteArray("[General]\r\nandor=OR\r\n") << QStringLiteral("OR")
                               << false;
    // The value is returned as it is written, and only the exact upper-case "AND" turns the mode
    // on. Names are treated differently: section and key match in any case.
    QTest::newRow("lower-case value is not AND")
        << QByteArray("[General]\r\nandor=and\r\n") << QStringLiteral("and") << false;
    QTest::newRow("no key") << QByteArray("[General]\r\nzoom=2\r\n") << QString() << false;
    QTest::newRow("key in another section")
        << QByteArray("[Other]\r\nandor=AND\r\n") << QString() << false;
    // A key above the first section header belongs to no section; it is not taken as part of
    // General.
    QTest::newRow("key before any section") << QByteArray("andor=AND\r\n") << QString() << false;
    QTest::newRow("commented out")
        << QByteArray("[General]\r\n;andor=AND\r\n") << QString() << false;
    // Blanks are dropped inside the section brackets, around the key and around the value, so "
    // AND " comes back as "AND".
    QTest::newRow("names ignore case and blanks")
        << QByteArray("[ general ]\r\n  AndOr = AND \r\n") << andText << true;
    QTest::newRow("quotes removed")
        << QByteArray("[General]\r\nandor=\"AND\"\r\n") << andText << true;
    // With the key given twice, the OR in the first line wins and the later AND is ignored.
    QTest::newRow("first key counts")
        << QByteArray("[General]\r\nandor=OR\r\nandor=AND\r\n") << QStringLiteral("OR") << false;
    // The key is on the last line with no line end after it, and the section is neither first in
    // the file nor directly recognisable without skipping the BOM.
    QTest::newRow("after other sections, UTF-8 BOM")
        << kBom + "[Other]\r\nx=C:\\dir\r\n[General]\r\nandor=AND" << andText << true;
    QTest::newRow("UTF-16 file") << utf16le(QStringLiteral("[General]\r\nandor=AND\r\n")) << andText
                                 << true;
    // A null array makes place() create nothing. The missing file and the folder in the next row
    // both read as "no value", which isAndMode takes as OR.
    QTest::newRow("no file") << QByteArray() << QString() << false;
    QTest::newRow("folder in the file's place") << kFolder << QString() << false;
}

void TstUserState::andOrRead()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, raw);
    QFETCH(bool, andMode);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("ovrika.ini"));
    place(path, content);

    const QString value = readAndOrSetting(path);
    QCOMPARE(value, raw);
    QCOMPARE(isAndMode(value), andMode);
}

void TstUserState::andOrWrite_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<bool>("andMode");
    QTest::addColumn<QByteArray>("after");

    // With nothing to copy a style from, the writer uses CR LF and creates the section together
    // with the key.
    QTest::newRow("new file") << QByteArray() << true << QByteArray("[General]\r\nandor=AND\r\n");
    // The comment, the backslashes, the blanks around "=" and the empty line must all survive, so
    // the writer may change only the value and not rebuild the file from parsed settings.
    QTest::newRow("value replaced, the rest kept byte for byte")
        << QByteArray("; notes\r\n[Other]\r\nPath=C:\\Users\\me\r\nMy Key = a, b\r\n\r\n"
                      "[General]\r\nandor=AND\r\nzoom=2\r\n")
        << false
        << QByteArray("; notes\r\n[Other]\r\nPath=C:\\Users\\me\r\nMy Key = a, b\r\n\r\n"
                      "[General]\r\nandor=OR\r\nzoom=2\r\n");
    // Everything up to and including "=" stays, and everything after it is replaced. That is why
    // the blank before "OR" is gone in "AndOr =AND" while the one before "=" remains.
    QTest::newRow("key spelling kept") << QByteArray("[general]\r\n  AndOr = OR\r\n") << true
                                       << QByteArray("[general]\r\n  AndOr =AND\r\n");
    // The new key goes after the last line with content, ahead of the empty line that separates
    // the section from [Other].
    QTest::newRow("key added at the end of its section")
        << QByteArray("[General]\r\nzoom=2\r\n\r\n[Other]\r\nk=v\r\n") << true
        << QByteArray("[General]\r\nzoom=2\r\nandor=AND\r\n\r\n[Other]\r\nk=v\r\n");
    // The last line has no line end, so one is added first; without it the new header would be
    // glued to "k=v".
    QTest::newRow("section added, file's LF line ends")
        << QByteArray("[Other]\nk=v") << false << QByteArray("[Other]\nk=v\n[General]\nandor=OR\n");
    // The value bytes are not valid UTF-8 in spite of the BOM. Decoding and encoding the file
    // again would change them, so they have to pass through untouched.
    QTest::newRow("UTF-8 BOM and Windows-1250 bytes kept")
        << kBom + "[Inne]\r\nmiasto=\xA3\xF3"
                  "d\x9F\r\n"
        << true
        << kBom + "[Inne]\r\nmiasto=\xA3\xF3"
                  "d\x9F\r\n[General]\r\nandor=AND\r\n";
    // The added lines must use two bytes per character as well, and the byte order mark stays at
    // the start only.
    QTest::newRow("UTF-16 stays UTF-16")
        << utf16le(QStringLiteral("[Inne]\r\nmiasto=Łódź\r\n")) << true
        << utf16le(QStringLiteral("[Inne]\r\nmiasto=Łódź\r\n[General]\r\nandor=AND\r\n"));
}

void TstUserState::andOrWrite()
{
    QFETCH(QByteArray, before);
    QFETCH(bool, andMode);
    QFETCH(QByteArray, after);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("ovrika.ini"));
    place(path, before);

    const FileWriteResult written = writeAndOrSetting(path, andMode);
    QVERIFY2(written.ok, qPrintable(written.error));
    QCOMPARE(contentOf(path), after);
    // The exact bytes are checked first, then the project's own reader has to find the new value
    // in them.
    QCOMPARE(isAndMode(readAndOrSetting(path)), andMode);
}

void TstUserState::andOrWriteFailure_data()
{
    QTest::addColumn<QString>("setup");
    QTest::newRow("folder in the file's place") << QStringLiteral("folder");
    QTest::newRow("parent is a file") << QStringLiteral("parentFile");
    QTest::newRow("read-only folder") << QStringLiteral("readOnly");
}

void TstUserState::andOrWriteFailure()
{
    QFETCH(QString, setup);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path;
    if (setup == QLatin1String("folder")) {
        path = dir.filePath(QStringLiteral("ovrika.ini"));
        place(path, kFolder);
    } else if (setup == QLatin1String("parentFile")) {
        // "Documents" is a regular file here, so no path below it can be created.
        place(dir.filePath(QStringLiteral("Documents")), "x");
        path = dir.filePath(QStringLiteral("Documents/ovrika.ini"));
    } else {
        const QString sub = dir.filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkpath(sub));
        // No settings file is placed before the folder is locked, so this case is about creating
        // one, not replacing one.
        QVERIFY(QFile::setPermissions(sub, kReadOnlyDir));
        const bool bites = readOnlyFolderBites(sub);
        if (!bites) {
            // QSKIP leaves the function at once, so the folder is unlocked first.
            QFile::setPermissions(sub, kWritableDir);
            QSKIP("permissions do not stop this user from writing");
        }
        path = sub + QStringLiteral("/ovrika.ini");
    }

    const FileWriteResult written = writeAndOrSetting(path, true);
    if (setup == QLatin1String("readOnly"))
        QFile::setPermissions(QFileInfo(path).absolutePath(), kWritableDir);
    QVERIFY(!written.ok);
    // The message is compared word for word and with the platform's separators. The save() test
    // takes its expected text from settingsWriteErrorText, so this is the place that pins the
    // wording.
    const QString expected = QStringLiteral("Unable to write to ") + QDir::toNativeSeparators(path);
    QCOMPARE(written.error, expected);
    QCOMPARE(settingsWriteErrorText(path), expected);
}

// ---- version file ----------------------------------------------------------------------------

void TstUserState::versionRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("text");

    // The text is handed over untrimmed; whoever shows or compares the version has to deal with
    // the line break.
    QTest::newRow("trailing line break kept")
        << QByteArray("2.0.1\r\n") << true << QStringLiteral("2.0.1\r\n");
    QTest::newRow("BOM skipped") << kBom + "2.0.1" << true << QStringLiteral("2.0.1");
    // The literal is split because "b" is a hex digit and would otherwise be read as part of the
    // escape before it.
    QTest::newRow("lines and blanks kept") << kBom + " 2.0\n\nwersja pr\xC3\xB3"
                                                     "bna \n"
                                           << true << QStringLiteral(" 2.0\n\nwersja próbna \n");
    // An empty file and a missing one both give empty text; only ok tells them apart.
    QTest::newRow("empty") << QByteArray("") << true << QString();
    // The byte FF never occurs in UTF-8. The readable "2.0" before it is dropped too, so a failed
    // read gives no partial version.
    QTest::newRow("invalid UTF-8") << QByteArray("2.0\xFF") << false << QString();
    QTest::newRow("missing") << QByteArray() << false << QString();
}

void TstUserState::versionRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, ok);
    QFETCH(QString, text);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("ovrika_app_ver.dat"));
    place(path, bytes);

    const TextReadResult read = readVersionFile(path);
    QCOMPARE(read.ok, ok);
    QCOMPARE(read.text, text);
}
