// SPDX-License-Identifier: MIT
#include "userstate/listfile.h"
#include "userstate/settingsfile.h"
#include "userstate/userfiles.h"
#include "userstate/versionfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace ovrika;

namespace {

const QByteArray kBom("\xEF\xBB\xBF");
// In a fixture table: put a folder where the file would be.
const QByteArray kFolder("<folder>");

// Creates what a fixture asks for at path: nothing for a null array, a folder for kFolder,
// a file with those bytes otherwise.
void place(const QString &path, const QByteArray &content)
{
    if (content.isNull()) return;
    if (content == kFolder) {
        QVERIFY(QDir().mkpath(path));
        QVERIFY(QFile(path + QStringLiteral("/inside.txt")).open(QIODevice::WriteOnly));
        return;
    }
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(content), content.size());
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray();
    return file.readAll();
}

QByteArray utf16le(const QString &text)
{
    QByteArray out("\xFF\xFE");
    for (const QChar c : text) {
        out += char(c.unicode() & 0xFF);
        out += char(c.unicode() >> 8);
    }
    return out;
}

// Permissions do not stop root, so a read-only folder only makes a write fail for other users.
bool readOnlyFolderBites(const QString &dir)
{
    QFile probe(dir + QStringLiteral("/probe"));
    if (probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        return false;
    }
    return true;
}

const QFileDevice::Permissions kReadOnlyDir = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
const QFileDevice::Permissions kWritableDir =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

} // namespace

class TstUserState : public QObject
{
    Q_OBJECT

private slots:
    void listRoundTrip_data();
    void listRoundTrip();
    void listRead_data();
    void listRead();
    void listReadRefusesNonFiles_data();
    void listReadRefusesNonFiles();
    void failedListWriteKeepsOldFile_data();
    void failedListWriteKeepsOldFile();
    void entryEditing_data();
    void entryEditing();
    void entryToggling_data();
    void entryToggling();

    void andOrRead_data();
    void andOrRead();
    void andOrWrite_data();
    void andOrWrite();
    void andOrWriteFailure_data();
    void andOrWriteFailure();

    void versionRead_data();
    void versionRead();

    void startup_data();
    void startup();
    void save_data();
    void save();
    void unreadListFilesAreNeverWrittenOver_data();
    void unreadListFilesAreNeverWrittenOver();
    void savesMergeWithAnotherCopy();
    void staleTemporariesAreRemovedAtStartup();
};

// ---- list files ------------------------------------------------------------------------------

void TstUserState::listRoundTrip_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty list is the BOM alone") << QStringList() << kBom;
    QTest::newRow("every entry ends with CR LF")
        << QStringList{QStringLiteral("1234-5678"), QStringLiteral("abc")}
        << kBom + "1234-5678\r\nabc\r\n";
    QTest::newRow("Polish letters in UTF-8")
        << QStringList{QStringLiteral("Łódź"), QStringLiteral("zażółć")}
        << kBom + "\xC5\x81\xC3\xB3"
                  "d\xC5\xBA\r\nza\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87\r\n";
    QTest::newRow("empty entries inside and at the end")
        << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b"), QString()}
        << kBom + "a\r\n\r\nb\r\n\r\n";
    QTest::newRow("one empty entry") << QStringList{QString()} << kBom + "\r\n";
    QTest::newRow("blanks are kept") << QStringList{QStringLiteral(" a\t")} << kBom + " a\t\r\n";
}

void TstUserState::listRoundTrip()
{
    QFETCH(QStringList, entries);
    QFETCH(QByteArray, bytes);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("list.dat"));
    // A longer old file must be replaced, not overwritten in place.
    place(path, QByteArray(200, 'x'));

    const WriteResult written = writeListFile(path, entries);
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
    QTest::newRow("no line end at the end") << QByteArray("a\r\nb") << true << ab;
    QTest::newRow("mixed line ends") << QByteArray("a\r\nb\nc\rd") << true
                                     << QStringList{QStringLiteral("a"), QStringLiteral("b"),
                                                    QStringLiteral("c"), QStringLiteral("d")};
    QTest::newRow("empty line inside")
        << QByteArray("a\r\n\r\nb\r\n") << true
        << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")};
    QTest::newRow("LF CR is two line ends")
        << QByteArray("a\n\rb") << true
        << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")};
    QTest::newRow("empty file") << QByteArray("") << true << QStringList();
    QTest::newRow("BOM only") << kBom << true << QStringList();
    QTest::newRow("nothing trimmed")
        << QByteArray(" a \t\r\n") << true << QStringList{QStringLiteral(" a \t")};
    QTest::newRow("only the first BOM is skipped")
        << kBom + kBom + "a" << true << QStringList{QStringLiteral("\uFEFFa")};
    QTest::newRow("Polish without BOM") << QByteArray("\xC5\x81\xC3\xB3"
                                                      "d\xC5\xBA\n")
                                        << true << QStringList{QStringLiteral("Łódź")};

    QTest::newRow("lone continuation byte")
        << QByteArray("a\r\n\x80\r\n") << false << QStringList();
    QTest::newRow("sequence cut at the end") << kBom + "ok\xC5" << false << QStringList();
    QTest::newRow("sequence cut by a line end")
        << QByteArray("\xE2\x82\r\nb") << false << QStringList();
    QTest::newRow("overlong form") << QByteArray("\xC0\xAF") << false << QStringList();
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80") << false << QStringList();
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
    if (setup == QLatin1String("folder")) {
        place(path, kFolder);
    } else if (setup == QLatin1String("oversized")) {
        // Sparse, so the test costs no disk space.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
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
        place(target, kFolder);
        kept = target + QStringLiteral("/inside.txt");
        place(kept, old);
    } else if (setup == QLatin1String("parentFile")) {
        kept = dir.filePath(QStringLiteral("notAFolder"));
        place(kept, old);
        target = kept + QStringLiteral("/ovrika_fav20.dat");
    } else if (setup == QLatin1String("longName")) {
        target = dir.filePath(QString(250, u'f'));
        kept = target;
        place(kept, old);
    } else {
        const QString sub = dir.filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkpath(sub));
        target = sub + QStringLiteral("/ovrika_fav20.dat");
        kept = target;
        place(kept, old);
        QVERIFY(QFile::setPermissions(sub, kReadOnlyDir));
        const bool bites = readOnlyFolderBites(sub);
        if (!bites) {
            QFile::setPermissions(sub, kWritableDir);
            QSKIP("permissions do not stop this user from writing");
        }
    }

    const WriteResult written = writeListFile(target, {QStringLiteral("new")});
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

    const QStringList base{QStringLiteral("Łódź"), QStringLiteral("abc"), QStringLiteral("ABC")};
    QTest::newRow("add a new entry")
        << base << true << QStringLiteral("ab") << true << base + QStringList{QStringLiteral("ab")};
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

    QCOMPARE(toggleEntry(list, entry), appended);
    QCOMPARE(list, after);
}

// ---- settings --------------------------------------------------------------------------------

void TstUserState::andOrRead_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("raw");
    QTest::addColumn<bool>("andMode");

    const QString andText = QStringLiteral("AND");
    QTest::newRow("General/andor=AND") << QByteArray("[General]\nandor=AND\n") << andText << true;
    QTest::newRow("OR, CR LF") << QByteArray("[General]\r\nandor=OR\r\n") << QStringLiteral("OR")
                               << false;
    QTest::newRow("lower-case value is not AND")
        << QByteArray("[General]\r\nandor=and\r\n") << QStringLiteral("and") << false;
    QTest::newRow("no key") << QByteArray("[General]\r\nzoom=2\r\n") << QString() << false;
    QTest::newRow("key in another section")
        << QByteArray("[Other]\r\nandor=AND\r\n") << QString() << false;
    QTest::newRow("key before any section") << QByteArray("andor=AND\r\n") << QString() << false;
    QTest::newRow("commented out")
        << QByteArray("[General]\r\n;andor=AND\r\n") << QString() << false;
    QTest::newRow("names ignore case and blanks")
        << QByteArray("[ general ]\r\n  AndOr = AND \r\n") << andText << true;
    QTest::newRow("quotes removed")
        << QByteArray("[General]\r\nandor=\"AND\"\r\n") << andText << true;
    QTest::newRow("first key counts")
        << QByteArray("[General]\r\nandor=OR\r\nandor=AND\r\n") << QStringLiteral("OR") << false;
    QTest::newRow("after other sections, UTF-8 BOM")
        << kBom + "[Other]\r\nx=C:\\dir\r\n[General]\r\nandor=AND" << andText << true;
    QTest::newRow("UTF-16 file") << utf16le(QStringLiteral("[General]\r\nandor=AND\r\n")) << andText
                                 << true;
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

    QTest::newRow("new file") << QByteArray() << true << QByteArray("[General]\r\nandor=AND\r\n");
    QTest::newRow("value replaced, the rest kept byte for byte")
        << QByteArray("; notes\r\n[Other]\r\nPath=C:\\Users\\me\r\nMy Key = a, b\r\n\r\n"
                      "[General]\r\nandor=AND\r\nzoom=2\r\n")
        << false
        << QByteArray("; notes\r\n[Other]\r\nPath=C:\\Users\\me\r\nMy Key = a, b\r\n\r\n"
                      "[General]\r\nandor=OR\r\nzoom=2\r\n");
    QTest::newRow("key spelling kept") << QByteArray("[general]\r\n  AndOr = OR\r\n") << true
                                       << QByteArray("[general]\r\n  AndOr =AND\r\n");
    QTest::newRow("key added at the end of its section")
        << QByteArray("[General]\r\nzoom=2\r\n\r\n[Other]\r\nk=v\r\n") << true
        << QByteArray("[General]\r\nzoom=2\r\nandor=AND\r\n\r\n[Other]\r\nk=v\r\n");
    QTest::newRow("section added, file's LF line ends")
        << QByteArray("[Other]\nk=v") << false << QByteArray("[Other]\nk=v\n[General]\nandor=OR\n");
    QTest::newRow("UTF-8 BOM and Windows-1250 bytes kept")
        << kBom + "[Inne]\r\nmiasto=\xA3\xF3"
                  "d\x9F\r\n"
        << true
        << kBom + "[Inne]\r\nmiasto=\xA3\xF3"
                  "d\x9F\r\n[General]\r\nandor=AND\r\n";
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

    const WriteResult written = writeAndOrSetting(path, andMode);
    QVERIFY2(written.ok, qPrintable(written.error));
    QCOMPARE(contentOf(path), after);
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
        place(dir.filePath(QStringLiteral("Documents")), "x");
        path = dir.filePath(QStringLiteral("Documents/ovrika.ini"));
    } else {
        const QString sub = dir.filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkpath(sub));
        QVERIFY(QFile::setPermissions(sub, kReadOnlyDir));
        const bool bites = readOnlyFolderBites(sub);
        if (!bites) {
            QFile::setPermissions(sub, kWritableDir);
            QSKIP("permissions do not stop this user from writing");
        }
        path = sub + QStringLiteral("/ovrika.ini");
    }

    const WriteResult written = writeAndOrSetting(path, true);
    if (setup == QLatin1String("readOnly"))
        QFile::setPermissions(QFileInfo(path).absolutePath(), kWritableDir);
    QVERIFY(!written.ok);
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

    QTest::newRow("trailing line break kept")
        << QByteArray("2.0.1\r\n") << true << QStringLiteral("2.0.1\r\n");
    QTest::newRow("BOM skipped") << kBom + "2.0.1" << true << QStringLiteral("2.0.1");
    QTest::newRow("lines and blanks kept") << kBom + " 2.0\n\nwersja pr\xC3\xB3"
                                                     "bna \n"
                                           << true << QStringLiteral(" 2.0\n\nwersja próbna \n");
    QTest::newRow("empty") << QByteArray("") << true << QString();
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

// ---- start-up and saving ---------------------------------------------------------------------

void TstUserState::startup_data()
{
    // Files: null = absent, kFolder = a folder in the file's place.
    QTest::addColumn<QByteArray>("fav");
    QTest::addColumn<QByteArray>("checked");
    QTest::addColumn<QByteArray>("oldFav");
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<QByteArray>("ini");
    // What the window gets.
    QTest::addColumn<QStringList>("favourites");
    QTest::addColumn<QStringList>("checkedCodes");
    QTest::addColumn<bool>("hasVersion");
    QTest::addColumn<QString>("appVersion");
    QTest::addColumn<bool>("oldNotice");
    QTest::addColumn<QString>("andor");
    QTest::addColumn<bool>("settingsExist");
    QTest::addColumn<bool>("failed");

    const QByteArray none;
    const QByteArray favBytes = kBom + "k1\r\nk2\r\n";
    const QByteArray checkedBytes = kBom + "D1\r\n";
    const QByteArray versionBytes = "2.0\r\n";
    const QByteArray broken = "\xC5";
    const QByteArray iniOr = "[General]\r\nandor=OR\r\n";
    const QStringList favs{QStringLiteral("k1"), QStringLiteral("k2")};
    const QStringList codes{QStringLiteral("D1")};
    const QString version = QStringLiteral("2.0\r\n");
    const QString orText = QStringLiteral("OR");

    QTest::newRow("everything present")
        << favBytes << checkedBytes << none << versionBytes << iniOr << favs << codes << true
        << version << false << orText << true << false;
    QTest::newRow("nothing present")
        << none << none << none << none << none << QStringList() << QStringList() << false
        << QString() << false << QString() << false << false;
    QTest::newRow("only the old favourites")
        << none << none << QByteArray("x") << none << none << QStringList() << QStringList()
        << false << QString() << true << QString() << false << false;
    QTest::newRow("old favourites beside the new ones")
        << favBytes << none << QByteArray("x") << none << none << favs << QStringList() << false
        << QString() << false << QString() << false << false;
    QTest::newRow("broken favourites stop the guarded reads, not the settings")
        << broken << checkedBytes << QByteArray("x") << versionBytes << iniOr << QStringList()
        << QStringList() << false << QString() << false << orText << true << true;
    QTest::newRow("folder in the favourites' place reads as no file")
        << kFolder << checkedBytes << QByteArray("x") << versionBytes << iniOr << QStringList()
        << codes << true << version << true << orText << true << false;
    QTest::newRow("broken checked list")
        << favBytes << broken << none << versionBytes << none << favs << QStringList() << false
        << QString() << false << QString() << false << true;
    QTest::newRow("broken version")
        << favBytes << checkedBytes << none << broken << iniOr << favs << codes << false
        << QString() << false << orText << true << true;
    QTest::newRow("settings without the key")
        << none << none << none << none << QByteArray("[Other]\r\nandor=AND\r\n") << QStringList()
        << QStringList() << false << QString() << false << QString() << true << false;
}

void TstUserState::startup()
{
    QFETCH(QByteArray, fav);
    QFETCH(QByteArray, checked);
    QFETCH(QByteArray, oldFav);
    QFETCH(QByteArray, version);
    QFETCH(QByteArray, ini);

    QTemporaryDir documents;
    QTemporaryDir program;
    QVERIFY(documents.isValid() && program.isValid());
    place(documents.filePath(QStringLiteral("ovrika_fav20.dat")), fav);
    place(documents.filePath(QStringLiteral("ovrika_checked20.dat")), checked);
    place(documents.filePath(QStringLiteral("ovrika_fav.dat")), oldFav);
    place(documents.filePath(QStringLiteral("ovrika.ini")), ini);
    place(program.filePath(QStringLiteral("ovrika_app_ver.dat")), version);

    const StartupUserState state = readStartupUserState(documents.path(), program.path());
    QTEST(state.favourites, "favourites");
    QTEST(state.checked, "checkedCodes");
    QTEST(state.hasVersion, "hasVersion");
    QTEST(state.appVersion, "appVersion");
    QTEST(state.showOldFavouritesNotice, "oldNotice");
    QTEST(state.andor, "andor");
    QTEST(state.settingsFileExists, "settingsExist");
    QTEST(!state.loadError.isEmpty(), "failed");
}

void TstUserState::save_data()
{
    QTest::addColumn<QString>("blocked"); // file name with a folder in its place, or empty
    QTest::newRow("all written") << QString();
    QTest::newRow("favourites blocked") << QStringLiteral("ovrika_fav20.dat");
    QTest::newRow("checked blocked") << QStringLiteral("ovrika_checked20.dat");
    QTest::newRow("settings blocked") << QStringLiteral("ovrika.ini");
}

void TstUserState::save()
{
    QFETCH(QString, blocked);

    QTemporaryDir documents;
    QTemporaryDir program;
    QVERIFY(documents.isValid() && program.isValid());
    if (!blocked.isEmpty()) place(documents.filePath(blocked), kFolder);

    const QStringList favs{QStringLiteral("Łódź"), QString(), QStringLiteral("k2")};
    const QStringList codes{QStringLiteral("D1"), QStringLiteral("D2")};
    UserStateStore store(documents.path(), program.path());
    store.readStartup();
    QStringList favsNow = favs;
    QStringList codesNow = codes;
    bool andMode = true;
    const SaveResult saved = store.save(favsNow, codesNow, andMode);

    const bool favBlocked = blocked == QLatin1String("ovrika_fav20.dat");
    const bool checkedBlocked = blocked == QLatin1String("ovrika_checked20.dat");
    const bool iniBlocked = blocked == QLatin1String("ovrika.ini");
    QCOMPARE(saved.favouritesSaved, !favBlocked);
    QCOMPARE(saved.favouritesError.isEmpty(), !favBlocked);
    QCOMPARE(saved.checkedSaved, !checkedBlocked);
    QCOMPARE(saved.checkedError.isEmpty(), !checkedBlocked);
    QCOMPARE(saved.settingsSaved, !iniBlocked);
    QCOMPARE(saved.settingsError,
             iniBlocked ? settingsWriteErrorText(documents.filePath(QStringLiteral("ovrika.ini")))
                        : QString());
    QCOMPARE(saved.ok(), blocked.isEmpty());
    if (!blocked.isEmpty())
        QVERIFY(QFileInfo::exists(documents.filePath(blocked) + QStringLiteral("/inside.txt")));

    if (blocked.isEmpty()) {
        const StartupUserState state = readStartupUserState(documents.path(), program.path());
        QCOMPARE(state.favourites, favs);
        QCOMPARE(state.checked, codes);
        QCOMPARE(state.andor, QStringLiteral("AND"));
    } else if (!favBlocked) {
        QCOMPARE(readListFile(documents.filePath(QStringLiteral("ovrika_fav20.dat"))).entries,
                 favs);
    }
}

void TstUserState::unreadListFilesAreNeverWrittenOver_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("not UTF-8") << QStringLiteral("utf8");
    QTest::newRow("larger than the read limit") << QStringLiteral("large");
    QTest::newRow("unreadable") << QStringLiteral("mode000");
    QTest::newRow("a pipe") << QStringLiteral("fifo");
}

void TstUserState::unreadListFilesAreNeverWrittenOver()
{
    QFETCH(QString, kind);
    QTemporaryDir documents;
    QTemporaryDir program;
    const QString fav = documents.filePath(QStringLiteral("ovrika_fav20.dat"));
    const QString checked = documents.filePath(QStringLiteral("ovrika_checked20.dat"));
    const QByteArray checkedBytes = kBom + "101\r\n203\r\n";
    place(checked, checkedBytes);
    QByteArray favBytes = kBom + "Czas.(Id.1, Kol.1)\r\n\xC5\r\n";
    if (kind == QLatin1String("large")) {
        QFile big(fav);
        QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(kMaxUserFileBytes + 1)); // sparse
        favBytes.clear();
    } else if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(fav).constData(), 0600), 0);
        favBytes.clear();
    } else {
        place(fav, favBytes);
    }
    if (kind == QLatin1String("mode000")) {
        QVERIFY(QFile::setPermissions(fav, {}));
        if (QFile(fav).open(QIODevice::ReadOnly))
            QSKIP("Permissions do not stop this user from reading (root)");
    }
    const auto favUntouched = [&] {
        const QFileInfo info(fav);
        return kind == QLatin1String("fifo") ? info.exists() && !info.isFile()
               : kind == QLatin1String("large")
                   ? info.size() == kMaxUserFileBytes + 1
                   : (QFile::setPermissions(fav, QFileDevice::ReadOwner | QFileDevice::WriteOwner),
                      contentOf(fav) == favBytes);
    };

    UserStateStore store(documents.path(), program.path());
    const StartupUserState state = store.readStartup();
    QVERIFY(state.favourites.isEmpty());
    QVERIFY(state.checked.isEmpty()); // the guard skipped it
    QCOMPARE(state.checkedFile, ListFileState::Unread);

    // Saves without a change of the user's (the AND/OR restore, a close) leave both alone.
    QStringList favourites, codes;
    bool andMode = true;
    SaveResult saved = store.save(favourites, codes, andMode);
    QVERIFY(!saved.favouritesSaved && !saved.checkedSaved && saved.settingsSaved);
    QCOMPARE(contentOf(checked), checkedBytes);
    QVERIFY(favUntouched());
    if (kind == QLatin1String("mode000")) QVERIFY(QFile::setPermissions(fav, {}));

    // The user adds a favourite: the unread file moves aside first, whole, then the new list.
    favourites << QStringLiteral("Czas.(Id.7, Kol.1)");
    saved = store.save(favourites, codes, andMode);
    QVERIFY(saved.favouritesSaved);
    QCOMPARE(readListFile(fav).entries, favourites);
    const QString aside = fav + QStringLiteral(".nieczytelny");
    const QFileInfo asideInfo(aside);
    QVERIFY(asideInfo.exists());
    if (kind == QLatin1String("large"))
        QCOMPARE(asideInfo.size(), kMaxUserFileBytes + 1);
    else if (kind != QLatin1String("fifo"))
        QVERIFY(
            (QFile::setPermissions(aside, QFileDevice::ReadOwner), contentOf(aside) == favBytes));
    QCOMPARE(contentOf(checked), checkedBytes); // that list is still unchanged by the user

    // A second unreadable file later never replaces the first one kept aside.
    place(fav, "\xFF");
    UserStateStore again(documents.path(), program.path());
    again.readStartup();
    QStringList more{QStringLiteral("Konf.(Lp.3)")};
    QVERIFY(again.save(more, codes, andMode).favouritesSaved);
    QCOMPARE(contentOf(fav + QStringLiteral(".nieczytelny.2")), QByteArray("\xFF"));
    QVERIFY(QFileInfo::exists(aside));
}

void TstUserState::savesMergeWithAnotherCopy()
{
    QTemporaryDir documents;
    const QString fav = documents.filePath(QStringLiteral("ovrika_fav20.dat"));
    place(fav, kBom + "k1\r\nk2\r\n");
    UserStateStore a(documents.path(), {});
    UserStateStore b(documents.path(), {});
    QStringList favA = a.readStartup().favourites;
    QStringList favB = b.readStartup().favourites;
    QStringList codesA, codesB;
    bool andA = false, andB = false;

    favA.removeOne(QStringLiteral("k1"));
    favA << QStringLiteral("a1");
    QVERIFY(a.save(favA, codesA, andA).ok());
    QCOMPARE(favA, (QStringList{"k2", "a1"})); // no one else wrote: exactly the list in memory

    favB << QStringLiteral("b1"); // B still shows k1, which A removed
    codesB << QStringLiteral("101");
    andB = true;
    const SaveResult saved = b.save(favB, codesB, andB);
    QVERIFY(saved.ok() && saved.favouritesMerged && !saved.checkedMerged);
    QCOMPARE(favB, (QStringList{"k2", "a1", "b1"}));
    QCOMPARE(readListFile(fav).entries, favB);

    // A saves again without touching AND/OR or the codes: B's choices stay.
    QVERIFY(a.save(favA, codesA, andA).ok());
    QVERIFY(andA);
    QCOMPARE(codesA, QStringList{"101"});
    QCOMPARE(readAndOrSetting(documents.filePath(QStringLiteral("ovrika.ini"))),
             QStringLiteral("AND"));
}

void TstUserState::staleTemporariesAreRemovedAtStartup()
{
    QTemporaryDir documents;
    const QStringList left{QStringLiteral("ovrika_fav20.dat.aB3dE9"),
                           QStringLiteral("ovrika.ini.Zz0000"),
                           QStringLiteral("ovrika_checked20.dat.q1w2e3")};
    const QStringList kept{
        QStringLiteral("ovrika_fav20.dat"), QStringLiteral("ovrika_fav20.dat.nieczytelny"),
        QStringLiteral("ovrika_fav20.dat.old-01"), QStringLiteral("notes.txt.aB3dE9")};
    for (const QString &name : left + kept)
        place(documents.filePath(name), "x");
    UserStateStore(documents.path(), {}).readStartup();
    QStringList expected = kept;
    expected.sort();
    QCOMPARE(QDir(documents.path()).entryList(QDir::Files, QDir::Name), expected);
}

QTEST_GUILESS_MAIN(TstUserState)
#include "tst_userstate.moc"
