// SPDX-License-Identifier: MIT
// Reading every user file at start-up and saving them again.

#include "tst_userstate.h"

using namespace ovrika;
using namespace ovrika::testing::userstate;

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
    // Kept apart from the text because an absent version file, a broken one and one that was never
    // reached all leave the text empty.
    QTest::addColumn<bool>("hasVersion");
    QTest::addColumn<QString>("appVersion");
    QTest::addColumn<bool>("oldNotice");
    QTest::addColumn<QString>("andor");
    // Tells whether the file is there, whatever it holds; the last row has a settings file but no
    // usable key.
    QTest::addColumn<bool>("settingsExist");
    QTest::addColumn<bool>("failed");

    // A null array, which place() takes as "create nothing".
    const QByteArray none;
    const QByteArray favBytes = kBom + "k1\r\nk2\r\n";
    const QByteArray checkedBytes = kBom + "D1\r\n";
    const QByteArray versionBytes = "2.0\r\n";
    // The first byte of a two-byte sequence with nothing after it, so every UTF-8 reader here must
    // refuse the file.
    const QByteArray broken = "\xC5";
    const QByteArray iniOr = "[General]\r\nandor=OR\r\n";
    const QStringList favs{QStringLiteral("k1"), QStringLiteral("k2")};
    const QStringList codes{QStringLiteral("D1")};
    const QString version = QStringLiteral("2.0\r\n");
    const QString orText = QStringLiteral("OR");

    // Each row gives the five files in column order, then the eight expected results.
    QTest::newRow("everything present")
        << favBytes << checkedBytes << none << versionBytes << iniOr << favs << codes << true
        << version << false << orText << true << false;
    QTest::newRow("nothing present")
        << none << none << none << none << none << QStringList() << QStringList() << false
        << QString() << false << QString() << false << false;
    // The content of the old file plays no part in the result: its presence without a newer list
    // only raises the notice.
    QTest::newRow("only the old favourites")
        << none << none << QByteArray("x") << none << none << QStringList() << QStringList()
        << false << QString() << true << QString() << false << false;
    QTest::newRow("old favourites beside the new ones")
        << favBytes << none << QByteArray("x") << none << none << favs << QStringList() << false
        << QString() << false << QString() << false << false;
    // Favourites, checked codes and version are read one after another, and the first failure
    // stops the rest. The checked and version files are good here, yet both results stay empty.
    // The notice stays off as well, because a broken new list is not a missing one. The settings
    // are read regardless.
    QTest::newRow("broken favourites stop the guarded reads, not the settings")
        << broken << checkedBytes << QByteArray("x") << versionBytes << iniOr << QStringList()
        << QStringList() << false << QString() << false << orText << true << true;
    // Unlike broken content, a folder sets no error: the later reads go on, and the old file
    // raises the notice as if there were no new list.
    QTest::newRow("folder in the favourites' place reads as no file")
        << kFolder << checkedBytes << QByteArray("x") << versionBytes << iniOr << QStringList()
        << codes << true << version << true << orText << true << false;
    // The favourites were read before the failure and are kept; the version comes after it and is
    // skipped although its file is good.
    QTest::newRow("broken checked list")
        << favBytes << broken << none << versionBytes << none << favs << QStringList() << false
        << QString() << false << QString() << false << true;
    // The version is the last guarded read, so its failure costs neither of the lists.
    QTest::newRow("broken version")
        << favBytes << checkedBytes << none << broken << iniOr << favs << codes << false
        << QString() << false << orText << true << true;
    // The key sits in another section, so andor is empty while settingsExist is still true.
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
    // The version file belongs to the program folder; the other four belong to Documents.
    place(program.filePath(QStringLiteral("ovrika_app_ver.dat")), version);

    const StartupUserState state = readStartupUserState(documents.path(), program.path());
    // QTEST fetches the expected value from the named column itself, which is why only the file
    // columns are fetched above.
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
    // place() also puts inside.txt into the folder, and the check further down uses it to show
    // that a blocked save left the folder alone.
    if (!blocked.isEmpty()) place(documents.filePath(blocked), kFolder);

    // The empty entry in the middle has to survive saving and reading without shifting the entries
    // after it.
    const QStringList favs{QStringLiteral("Łódź"), QString(), QStringLiteral("k2")};
    const QStringList codes{QStringLiteral("D1"), QStringLiteral("D2")};
    UserStateStore store(documents.path(), program.path());
    // save() compares the lists with what was read at start-up, so this call has to come first.
    store.readStartup();
    // save() may rewrite the lists and the flag it is given, as savesMergeWithAnotherCopy shows.
    // It gets copies, so that favs and codes stay usable as the expected values.
    QStringList favsNow = favs;
    QStringList codesNow = codes;
    bool andMode = true;
    const SaveResult saved = store.save(favsNow, codesNow, andMode);

    const bool favBlocked = blocked == QLatin1String("ovrika_fav20.dat");
    const bool checkedBlocked = blocked == QLatin1String("ovrika_checked20.dat");
    const bool iniBlocked = blocked == QLatin1String("ovrika.ini");
    // Each file succeeds or fails by itself: one blocked file must not keep the other two from
    // being written, and its error must not appear under theirs.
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
        // With the checked list or the settings blocked, the favourites must really be on disk,
        // not just be reported as saved.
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
    // Opening a pipe for reading normally blocks until someone writes to it, so a reader that
    // simply opened this file would hang here.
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
    // C5 starts a two-byte sequence, but a CR follows, so the file is not valid UTF-8 although its
    // first line reads well.
    QByteArray favBytes = kBom + "Czas.(Id.1, Kol.1)\r\n\xC5\r\n";
    if (kind == QLatin1String("large")) {
        QFile big(fav);
        QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(kMaxUserFileBytes + 1)); // sparse
        // Cleared because this kind is recognised by its size, and the pipe by its file type; only
        // the other two kinds compare bytes.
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
    // Checks the file without opening the pipe or loading the large one. For the other kinds it
    // first gives the owner access, since a file with no permissions could not be compared. This
    // changes the file's mode, so the unreadable case has to be set up again after each call.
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
    // The checked file itself is valid; it counts as unread because the failed favourites stopped
    // the reading before it. Without this state its empty list would look like the user's own
    // choice and could be written over the two codes on disk.
    QCOMPARE(state.checkedFile, ListFileState::Unread);

    // Saves without a change of the user's (the AND/OR restore, a close) leave both alone.
    QStringList favourites, codes;
    bool andMode = true;
    SaveResult saved = store.save(favourites, codes, andMode);
    // Empty lists equal to what start-up returned are no change, so neither list is written and
    // both are reported as not saved. The settings do not depend on the lists and are saved all
    // the same.
    QVERIFY(!saved.favouritesSaved && !saved.checkedSaved && saved.settingsSaved);
    QCOMPARE(contentOf(checked), checkedBytes);
    QVERIFY(favUntouched());
    // favUntouched() made the file readable; the next save has to meet it without permissions
    // again.
    if (kind == QLatin1String("mode000")) QVERIFY(QFile::setPermissions(fav, {}));

    // The user adds a favourite: the unread file moves aside first, whole, then the new list.
    favourites << QStringLiteral("Czas.(Id.7, Kol.1)");
    // The list now differs from the empty one given at start-up, and that is what allows this save
    // to replace the unread file.
    saved = store.save(favourites, codes, andMode);
    QVERIFY(saved.favouritesSaved);
    QCOMPARE(readListFile(fav).entries, favourites);
    const QString aside = fav + QStringLiteral(".nieczytelny");
    const QFileInfo asideInfo(aside);
    QVERIFY(asideInfo.exists());
    // The file is expected under the new name with its full size or bytes. It may still have no
    // permissions there, so reading is allowed before the comparison. For the pipe, existence is
    // all that is checked.
    if (kind == QLatin1String("large"))
        QCOMPARE(asideInfo.size(), kMaxUserFileBytes + 1);
    else if (kind != QLatin1String("fifo"))
        QVERIFY(
            (QFile::setPermissions(aside, QFileDevice::ReadOwner), contentOf(aside) == favBytes));
    QCOMPARE(contentOf(checked), checkedBytes); // that list is still unchanged by the user

    // A second unreadable file later never replaces the first one kept aside.
    place(fav, "\xFF");
    // A new store is needed because whether a file counts as unread is settled when it is read at
    // start-up.
    UserStateStore again(documents.path(), program.path());
    again.readStartup();
    QStringList more{QStringLiteral("Konf.(Lp.3)")};
    QVERIFY(again.save(more, codes, andMode).favouritesSaved);
    // The plain name is already taken by the first file, so the second gets a number, starting at
    // 2.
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
    // Both copies read k1 and k2 before either one saves; that common starting point is what the
    // later merge measures changes against.
    QStringList favA = a.readStartup().favourites;
    QStringList favB = b.readStartup().favourites;
    QStringList codesA, codesB;
    bool andA = false, andB = false;

    favA.removeOne(QStringLiteral("k1"));
    favA << QStringLiteral("a1");
    QVERIFY(a.save(favA, codesA, andA).ok());
    // The file still held what A had read, so nothing is merged and A's order stays.
    QCOMPARE(favA, (QStringList{"k2", "a1"})); // no one else wrote: exactly the list in memory

    favB << QStringLiteral("b1"); // B still shows k1, which A removed
    codesB << QStringLiteral("101");
    andB = true;
    // B started from k1, k2 and now has k1, k2, b1, so its only change is the added b1. Applied to
    // the k2, a1 on disk, this gives k2, a1, b1. k1 does not return, because B merely still had it
    // and did not add it.
    const SaveResult saved = b.save(favB, codesB, andB);
    // Only the favourites were changed by the other copy, so the checked codes are saved without
    // being reported as merged.
    QVERIFY(saved.ok() && saved.favouritesMerged && !saved.checkedMerged);
    QCOMPARE(favB, (QStringList{"k2", "a1", "b1"}));
    QCOMPARE(readListFile(fav).entries, favB);

    // A saves again without touching AND/OR or the codes: B's choices stay.
    QVERIFY(a.save(favA, codesA, andA).ok());
    // A never changed the flag or the codes, so save() brings A's variables up to what B wrote. A
    // caller has to go on with the values as they are after the call, not with those it passed in.
    QVERIFY(andA);
    QCOMPARE(codesA, QStringList{"101"});
    QCOMPARE(readAndOrSetting(documents.filePath(QStringLiteral("ovrika.ini"))),
             QStringLiteral("AND"));
}

void TstUserState::staleTemporariesAreRemovedAtStartup()
{
    QTemporaryDir documents;
    // Leftovers of the three user files: the full file name, a dot and exactly six letters or
    // digits.
    const QStringList left{QStringLiteral("ovrika_fav20.dat.aB3dE9"),
                           QStringLiteral("ovrika.ini.Zz0000"),
                           QStringLiteral("ovrika_checked20.dat.q1w2e3")};
    // Each name misses that pattern in one way: no suffix, a suffix of eleven letters, six
    // characters with a hyphen among them, and a fitting suffix on a file that is not the
    // program's.
    const QStringList kept{
        QStringLiteral("ovrika_fav20.dat"), QStringLiteral("ovrika_fav20.dat.nieczytelny"),
        QStringLiteral("ovrika_fav20.dat.old-01"), QStringLiteral("notes.txt.aB3dE9")};
    for (const QString &name : left + kept)
        place(documents.filePath(name), "x");
    UserStateStore(documents.path(), {}).readStartup();
    QStringList expected = kept;
    expected.sort();
    // Comparing the whole listing also shows that start-up creates no files of its own.
    QCOMPARE(QDir(documents.path()).entryList(QDir::Files, QDir::Name), expected);
}
