// SPDX-License-Identifier: MIT
// The user's files as the window reads and writes them, a failing disk among them.

#include "tst_mainwindow.h"

using namespace ovrika;
using namespace ovrika::testing;
using namespace ovrika::testing::mainwindow;

// Three windows run one after another in the same folder: the first starts with no user files and
// leaves defaults, the second reads hand-written files and saves a change, the third only reads
// the settings.
void TstMainWindow::userFilesFirstRunAndRoundTrip()
{
    WindowFixture f;
    // Every journal in both disciplines: with both checked and AND, the list still shows them.
    f.catalogue(kDisc, journals(3).replace(";x\r\n", ";x;x\r\n"), "");
    {
        f.open();
        QVERIFY(f.waitForLoad());
        QVERIFY(f.dialogs.messages.isEmpty());
        // Closing is what writes the user's files, so the checks on disk have to come after it.
        f.close();
    }
    // An empty list is still saved as a file, holding just the three bytes of the UTF-8 byte order
    // mark.
    QCOMPARE(readFile(f.doc("ovrika_fav20.dat")), QByteArray("\xEF\xBB\xBF"));
    QCOMPARE(readFile(f.doc("ovrika_checked20.dat")), QByteArray("\xEF\xBB\xBF"));
    QVERIFY(readFile(f.doc("ovrika.ini")).contains("andor=OR"));

    // No byte order mark, bare line feeds and no final line break: reading must accept all of
    // this, while the next save writes the mark and CRLF.
    writeFile(f.doc("ovrika_fav20.dat"), "Czas.(Id.2, Kol.1)\nKonf.(Lp.1)");
    // 102 stands before 101, the reverse of the catalogue, so the checks show that the file's own
    // order is kept.
    writeFile(f.doc("ovrika_checked20.dat"), "\xEF\xBB\xBF"
                                             "102\r\n101\r\n");
    writeFile(f.doc("ovrika.ini"), "[Other]\r\nx=1\r\n[General]\r\nandor=AND\r\n");
    {
        TFOvrikaMain &w = f.open();
        // Checked before the load is waited for: the lists and the switch come from the user's
        // files on opening, not from the catalogue.
        QCOMPARE(w.favourites(), QStringList({"Czas.(Id.2, Kol.1)", "Konf.(Lp.1)"}));
        QCOMPARE(w.checked(), QStringList({"102", "101"}));
        QVERIFY(SwitchAndOr(w)->isChecked());
        QCOMPARE(LabelAndOr(w)->text(), "AND");
        QVERIFY(f.waitForLoad());
        QCOMPARE(ButtonDyscypliny(w)->text(), "(2) dyscypliny");
        // Space on entry 2 takes it out of the favourites.
        const QModelIndexList second =
            w.resultModel()->match(w.resultModel()->index(0), ResultListModel::TitleRole,
                                   QStringLiteral("TYTUŁ 2"), 1, Qt::MatchExactly);
        QCOMPARE(second.size(), 1);
        QVERIFY(second.first().data(ResultListModel::FavouriteRole).toBool());
        ListViewItems(w)->setFocus();
        ListViewItems(w)->setCurrentIndex(second.first());
        // Space acts on the current row, so the index is set first.
        QTest::keyClick(ListViewItems(w), Qt::Key_Space);
        f.close();
    }
    QCOMPARE(readFile(f.doc("ovrika_fav20.dat")), QByteArray("\xEF\xBB\xBF"
                                                             "Konf.(Lp.1)\r\n"));
    QCOMPARE(readFile(f.doc("ovrika_checked20.dat")), QByteArray("\xEF\xBB\xBF"
                                                                 "102\r\n101\r\n"));
    const QByteArray ini = readFile(f.doc("ovrika.ini"));
    // Saving replaces only the program's own key; a foreign section and its value survive.
    QVERIFY(ini.contains("[Other]"));
    QVERIFY(ini.contains("x=1"));
    QVERIFY(ini.contains("andor=AND"));

    // The value is compared with its case: "and" is not "AND", so the switch stays at OR.
    writeFile(f.doc("ovrika.ini"), "[General]\r\nandor=and\r\n");
    TFOvrikaMain &w = f.open(false);
    QVERIFY(!SwitchAndOr(w)->isChecked());
    QCOMPARE(LabelAndOr(w)->text(), "OR");
}

void TstMainWindow::versionFileReplacesHeader()
{
    WindowFixture f;
    writeFile(f.prog("ovrika_app_ver.dat"), "\xEF\xBB\xBF"
                                            "Wersja 2.0\r\n");
    TFOvrikaMain &w = f.open(false);
    // The byte order mark is dropped, but the line break at the end stays in the version and in
    // the header.
    QCOMPARE(w.appVersion(), "Wersja 2.0\r\n");
    QCOMPARE(ToolBarLabel(w)->text(), "Wersja 2.0\r\n");
}

void TstMainWindow::oldFavouritesNoticeUntilFirstClose()
{
    WindowFixture f;
    writeFile(f.doc("ovrika_fav.dat"), "old");
    f.open(false);
    QCOMPARE(f.dialogs.messages,
             QStringList{"Z powodu zmiany kodowania czasopism ulubione trzeba dodać od nowa!"});
    QVERIFY(f.waitForLoad());
    f.close();
    // The fixture gathers messages across its windows, so the first window's notice must go before
    // the second one opens.
    f.dialogs.messages.clear();
    f.open(false);
    QVERIFY(!f.dialogs.messages.contains(
        "Z powodu zmiany kodowania czasopism ulubione trzeba dodać od nowa!"));
    // The old file is neither converted nor removed, so its presence alone does not bring the
    // notice back.
    QCOMPARE(readFile(f.doc("ovrika_fav.dat")), QByteArray("old"));
}

void TstMainWindow::brokenFavouritesFileLoadsNothingButSettings()
{
    WindowFixture f;
    // A3 is a UTF-8 continuation byte with no lead byte before it, so the file as a whole is not
    // valid UTF-8.
    writeFile(f.doc("ovrika_fav20.dat"), "\xA3\xF3\x64\x9F\r\n");
    writeFile(f.doc("ovrika_checked20.dat"), "101\r\n");
    writeFile(f.prog("ovrika_app_ver.dat"), "Wersja 2.0");
    writeFile(f.doc("ovrika.ini"), "[General]\r\nandor=AND\r\n");
    TFOvrikaMain &w = f.open(false);
    QVERIFY(w.favourites().isEmpty());
    // The checked list and the version file are well formed, yet they stay unread too: one bad
    // favourites file stops all three. The settings are read regardless.
    QVERIFY(w.checked().isEmpty());
    QCOMPARE(w.appVersion(), QString());
    QCOMPARE(ToolBarLabel(w)->text(), "Ovrika");
    QVERIFY(SwitchAndOr(w)->isChecked());
    QVERIFY(f.dialogs.messages.filter("ovrika").isEmpty());
    // Neither the AND restore nor the close writes the unread lists over the user's files.
    QVERIFY(f.waitForLoad());
    f.close();
    QCOMPARE(readFile(f.doc("ovrika_fav20.dat")), QByteArray("\xA3\xF3\x64\x9F\r\n"));
    QCOMPARE(readFile(f.doc("ovrika_checked20.dat")), QByteArray("101\r\n"));
}

// The settings write fails on each save, once for the key press and once for the close, which
// gives the two messages counted below. The failure must stop neither the list files nor the
// close.
void TstMainWindow::unwritableSettingsIsReportedAndCloseGoesOn()
{
    WindowFixture f;
    f.catalogue(kDisc, journals(3), "");
    QVERIFY(QDir(f.docs.path()).mkdir("ovrika.ini")); // a folder where the file should be
    writeFile(f.doc("ovrika_fav20.dat"), "\xEF\xBB\xBF"
                                         "Konf.(Lp.9)\r\n");
    TFOvrikaMain &w = f.open();
    QVERIFY(f.waitForLoad());
    // Space on the current row adds it to the favourites, and saves.
    ListViewItems(w)->setFocus();
    ListViewItems(w)->setCurrentIndex(w.resultModel()->index(0));
    QTest::keyClick(ListViewItems(w), Qt::Key_Space);
    QCOMPARE(w.favourites().size(), 2);
    // The entry's text is taken from memory, so the file check below does not depend on which
    // journal is in the first row.
    const QByteArray added = w.favourites().last().toUtf8();
    QVERIFY(added.startsWith("Czas.("));
    QCOMPARE(f.dialogs.messages.filter("Unable to write to ").size(), 1);
    QVERIFY(w.close());
    QCOMPARE(f.dialogs.messages.filter("Unable to write to ").size(), 2);
    QVERIFY(f.dialogs.messages.last().endsWith(QDir::toNativeSeparators(f.doc("ovrika.ini"))));
    // The list files were still written.
    QCOMPARE(readFile(f.doc("ovrika_fav20.dat")), QByteArray("\xEF\xBB\xBF"
                                                             "Konf.(Lp.9)\r\n") +
                                                      added + "\r\n");
}

void TstMainWindow::failingDiskKeepsTheFilesAndTheChange()
{
    WindowFixture f;
    f.catalogue(kDisc, journals(10), "");
    const QByteArray favourites = "\xEF\xBB\xBF"
                                  "Czas.(Id.9, Kol.1)\r\n";
    writeFile(f.doc("ovrika_fav20.dat"), favourites);
    writeFile(f.doc("ovrika.ini"), "[General]\r\nandor=OR\r\n");
    TFOvrikaMain &w = f.open();
    QVERIFY(f.waitForLoad());
    // A hook that returns false makes the writes fail.
    setWriteFailureHookForTesting([](const QString &) { return false; });
    w.ToggleFavItem(0);
    SwitchAndOr(w)->toggle();
    // The hook is global and would outlive this test. No check stands between setting and clearing
    // it, because a failed one returns at once and would leave it in force.
    setWriteFailureHookForTesting(nullptr);
    // The failed settings write is reported (the favourite's save found "OR" already there and
    // had nothing to write); nothing on disk changed; memory kept both changes.
    QCOMPARE(f.dialogs.messages.filter("Unable to write to ").size(), 1);
    QCOMPARE(readFile(f.doc("ovrika_fav20.dat")), favourites);
    QCOMPARE(readFile(f.doc("ovrika.ini")), QByteArray("[General]\r\nandor=OR\r\n"));
    // Just the two files written above: the failed saves left no temporary file and created no
    // checked list.
    QCOMPARE(QDir(f.documents()).entryList(QDir::Files).size(), 2);
    QCOMPARE(w.favourites().size(), 2);
    // The disk recovers: the next save writes what the user did.
    QVERIFY(w.close());
    // The entry from the file keeps its place and the toggled one is added behind it.
    QCOMPARE(readListFile(f.doc("ovrika_fav20.dat")).entries,
             (QStringList{"Czas.(Id.9, Kol.1)", "Czas.(Id.1, Kol.1)"}));
    QVERIFY(readFile(f.doc("ovrika.ini")).contains("andor=AND"));
}
