// SPDX-License-Identifier: MIT
// Imports that switch editions and carry favourites over, and the tool's editions commands.

#include "tst_editions.h"

using namespace ovrika;
using namespace ovrika::testing;
using namespace ovrika::testing::editions;

void TstEditions::importSwitchesAndCarriesFavourites()
{
    Fixture f;
    QVERIFY(f.init());
    // As root's sessions often have it: the edition must still be readable by the user.
    const mode_t oldMask = ::umask(077);
    const ImportOutcome r = f.importSecond();
    ::umask(oldMask);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(f.store().currentName(), r.edition);
    verifyWhole(f.store());
    QCOMPARE(QString::fromUtf8(bytesOf(r.folder + "/ovrika_app_ver.dat")),
             QStringLiteral("Wersja " OVRIKA_VERSION " · drugie"));
    QCOMPARE(catalogueFolder(f.root, f.program), r.folder);
    // Without a pointer (or with the sample named) the program's own folder is read.
    QCOMPARE(catalogueFolder(f.tmp.filePath("elsewhere"), f.program), f.program);
    QCOMPARE(f.store().editions().size(), 2);
    QCOMPARE(f.store().info(r.edition)->numbering, QString(kNumberedByIdentifier));
    QCOMPARE(f.store().info(f.first)->numbering, QString(kNumberedByLp));

    QCOMPARE(favouritesIn(f.favouritesPath()), kCarried);
    QCOMPARE(r.switched.favouritesMoved, 1);
    QCOMPARE(r.switched.favouritesNotFound,
             (QStringList{"Czas.(Id.2, Kol.2)", "Czas.(Id.99, Kol.1)"}));
    // The file as it was, kept aside under the previous edition's name, byte for byte.
    QCOMPARE(r.switched.favouritesAside, f.favouritesPath() + "." + f.first);
    QCOMPARE(bytesOf(r.switched.favouritesAside), encodeListFile(f.favourites));
    QCOMPARE(leftovers(f.store()), QStringList());
}

void TstEditions::favouritesCarriedBothWays()
{
    Fixture f;
    QVERIFY(f.init());
    const ImportOutcome r = f.importSecond();
    QVERIFY(r.ok);
    // Back to the edition numbered by "Lp.": the journal found by its ISSN gets its old key.
    const SwitchOutcome back = useEdition(f.store(), f.first, f.place());
    QVERIFY2(back.ok, qPrintable(back.error));
    QCOMPARE(f.store().currentName(), f.first);
    QCOMPARE(favouritesIn(f.favouritesPath()), f.favourites);
    QCOMPARE(back.favouritesAside, f.favouritesPath() + "." + r.edition);
    QCOMPARE(bytesOf(back.favouritesAside), encodeListFile(kCarried));
    // Again forward: an aside file of the same name is never written over.
    QVERIFY(useEdition(f.store(), r.edition, f.place()).ok);
    const SwitchOutcome again = useEdition(f.store(), f.first, f.place());
    QCOMPARE(again.favouritesAside, f.favouritesPath() + "." + r.edition + ".2");
    QCOMPARE(bytesOf(f.favouritesPath() + "." + r.edition), encodeListFile(kCarried));

    // A title found by case and spacing alone, and a conference by its title.
    QTemporaryDir a;
    QTemporaryDir b;
    put(a.filePath("dyscypliny.dat"), "historia;103\r\n");
    put(a.filePath("czasopisma.dat"), "5;Dawne  Dzieje;;;;;;20;x\r\n");
    put(a.filePath("konferencje.dat"), "3;Zjazd Historyków;20;;\r\n");
    put(b.filePath("dyscypliny.dat"), "historia;103\r\n");
    put(b.filePath("czasopisma.dat"), "8;dawne dzieje;;;;;;40;x\r\n");
    put(b.filePath("konferencje.dat"), "1;zjazd  historyków;20;;\r\n");
    const QString favs = a.filePath("fav.dat");
    QVERIFY(writeListFile(favs, {"Czas.(Id.5, Kol.1)", "Konf.(Lp.3)"}).ok);
    const CarryOutcome c = carryFavourites(favs, a.path(), false, b.path(), false, "x");
    QVERIFY2(c.ok, qPrintable(c.error));
    QCOMPARE(favouritesIn(favs), (QStringList{"Czas.(Id.8, Kol.1)", "Konf.(Lp.1)"}));

    // Numbered by "Lp.", a journal gone from the later list leaves its number to another one:
    // its key leaves the list rather than make that one a favourite, and stays in the copy.
    // A key that named nothing before still stays, as it did.
    QTemporaryDir c1;
    QTemporaryDir c2;
    put(c1.filePath("dyscypliny.dat"), "historia;103\r\n");
    put(c1.filePath("czasopisma.dat"),
        "1;Alfa;1111-1111;;;;;20;x\r\n2;Beta;2222-2222;;;;;40;x\r\n");
    put(c2.filePath("dyscypliny.dat"), "historia;103\r\n");
    put(c2.filePath("czasopisma.dat"), "1;Beta;2222-2222;;;;;40;x\r\n");
    const QString gone = c1.filePath("fav.dat");
    const QStringList before{"Czas.(Id.1, Kol.1)", "Czas.(Id.7, Kol.1)"};
    QVERIFY(writeListFile(gone, before).ok);
    const CarryOutcome d = carryFavourites(gone, c1.path(), false, c2.path(), false, "x");
    QVERIFY2(d.ok, qPrintable(d.error));
    QCOMPARE(d.takenOff, QStringList{"Czas.(Id.1, Kol.1)"});
    QCOMPARE(d.notFound, QStringList{"Czas.(Id.7, Kol.1)"});
    QCOMPARE(favouritesIn(gone), QStringList{"Czas.(Id.7, Kol.1)"});
    QCOMPARE(favouritesIn(d.aside), before);
}

void TstEditions::removeAndUseFromTheTool()
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    auto cli = [&](const QStringList &args) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(OVRIKA_CLI), args);
        p.waitForFinished(60000);
        return std::tuple(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                          QString::fromUtf8(p.readAllStandardError()));
    };
    const auto [rc1, out1, err1] = cli({"import", fixture("layout-a.xlsx"), "--label", "A"});
    QVERIFY2(rc1 == 0, qPrintable(err1));
    const EditionStore store(home.filePath("data/ovrika"));
    const QString first = store.currentName();
    QVERIFY(!first.isEmpty());
    const auto [rc2, out2, err2] = cli({"import", fixture("layout-b.xlsx"), "--label", "B"});
    QCOMPARE(rc2, 0);
    const QString second = store.currentName();
    QVERIFY(second != first);
    // query and check with no folder, or with an edition's name, read the same edition.
    QVERIFY(std::get<1>(cli({"query", "--limit", "1"})).startsWith("200001\t"));
    QVERIFY(std::get<1>(cli({"query", first, "--limit", "1"})).startsWith("1\t"));
    QCOMPARE(std::get<0>(cli({"check"})), 0);
    const auto [rc3, list, err3] = cli({"editions", "list"});
    QCOMPARE(rc3, 0);
    QVERIFY(list.contains("* " + second + "\tB\t"));
    QVERIFY(list.contains("  " + first + "\tA\t"));
    const auto [rc4, out4, refused] = cli({"editions", "remove", second});
    QCOMPARE(rc4, 1);
    QVERIFY(refused.contains("current edition"));
    QCOMPARE(std::get<0>(cli({"editions", "use", first})), 0);
    QCOMPARE(store.currentName(), first);
    QCOMPARE(std::get<0>(cli({"editions", "remove", second})), 0);
    QCOMPARE(store.editions().size(), 1);
    QCOMPARE(std::get<0>(cli({"editions", "use", "sample"})), 0);
    QCOMPARE(store.currentName(), QString(kSampleEdition));
    QCOMPARE(std::get<0>(cli({"editions", "use", "nieistniejace"})), 1);
}

// An edition numbered by "Lp." against one numbered by identifiers: the journal whose number
// changed from 1 to 200001 is the same journal to diff, found by its ISSN, and the journal the
// favourites could not follow is reported as gone.
void TstEditions::diffPairsAcrossNumberings()
{
    Fixture f;
    QVERIFY(f.init());
    const ImportOutcome r = f.importSecond();
    QVERIFY2(r.ok, qPrintable(r.error));
    const QString before = f.store().folderOf(f.first);
    const ovrika::testing::CliRun d = ovrika::testing::runCli({"diff", before, r.folder});
    QCOMPARE(d.exitCode, 0);
    const QStringList lines = d.out.split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(lines.value(0).startsWith(u"zmiana\ttyp\tnumer_przed\tnumer_po\t"));
    for (const QString &line : lines.mid(1)) {
        const QStringList fields = line.split(u'\t');
        if (fields.at(1) != u"C") continue;
        QVERIFY2(!(fields.at(0) == u"usunieta" && fields.at(2) == u"1"), qPrintable(line));
        QVERIFY2(!(fields.at(0) == u"dodana" && fields.at(3) == u"200001"), qPrintable(line));
        // Numbers that differ between the editions never pair journals by themselves.
        if (fields.at(2) == u"1" && !fields.at(3).isEmpty()) QCOMPARE(fields.at(3), "200001");
    }
    QVERIFY2(d.err.contains(u"niejednoznaczne: 0"), qPrintable(d.err));
}
QTEST_GUILESS_MAIN(TstEditions)
