// SPDX-License-Identifier: MIT
// Imports that switch editions and carry favourites over, and the tool's editions commands.

#include "tst_editions.h"

#include "import/comparededition.h"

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
    QCOMPARE(QString::fromUtf8(readFile(r.folder + "/ovrika_app_ver.dat")),
             QStringLiteral("Wersja " OVRIKA_VERSION " · drugie"));
    QCOMPARE(catalogueFolder(f.root, f.program), r.folder);
    // Without a pointer (or with the sample named) the program's own folder is read.
    QCOMPARE(catalogueFolder(f.tmp.filePath("elsewhere"), f.program), f.program);
    QCOMPARE(f.store().editions().size(), 2);
    QCOMPARE(f.store().info(r.edition)->numbering, QString(kNumberedByIdentifier));
    QCOMPARE(f.store().info(f.first)->numbering, QString(kNumberedByLp));

    QCOMPARE(favouritesIn(f.favouritesPath()), kCarried);
    QCOMPARE(r.switched.favouritesMoved, 1);
    // Named by title where the entry has one, the key in brackets.
    QCOMPARE(r.switched.favouritesNotFound,
             (QStringList{"Historical Review [Czas.(Id.2, Kol.2)]", "Czas.(Id.99, Kol.1)"}));
    // The file as it was, kept aside under the previous edition's name, byte for byte.
    QCOMPARE(r.switched.favouritesAside, f.favouritesPath() + ".przed-" + f.first);
    QCOMPARE(readFile(r.switched.favouritesAside), encodeListFile(f.favourites));
    QCOMPARE(leftovers(f.store()), QStringList());
}

void TstEditions::favouritesCarriedBothWays()
{
    Fixture f;
    QVERIFY(f.init());
    const ImportOutcome r = f.importSecond();
    QVERIFY(r.ok);
    // Back to the edition numbered by "Lp.": every favourite is there again, the ones the
    // second edition lacked included, in their order.
    const SwitchOutcome back = useEdition(f.store(), f.first, f.place());
    QVERIFY2(back.ok, qPrintable(back.error));
    QCOMPARE(f.store().currentName(), f.first);
    QCOMPARE(favouritesIn(f.favouritesPath()), f.favourites);
    QCOMPARE(back.favouritesAside, f.favouritesPath() + ".przed-" + r.edition);
    QCOMPARE(readFile(back.favouritesAside), encodeListFile(kCarried));
    // Through the sample and back, twice: nothing is lost on the way, whatever the sample has.
    for (int round = 0; round < 2; ++round) {
        QVERIFY(useEdition(f.store(), QString(kSampleEdition), f.place()).ok);
        QVERIFY(useEdition(f.store(), r.edition, f.place()).ok);
        QCOMPARE(favouritesIn(f.favouritesPath()), kCarried);
        QVERIFY(useEdition(f.store(), f.first, f.place()).ok);
        QCOMPARE(favouritesIn(f.favouritesPath()), f.favourites);
    }
    // A favourite removed on one edition is gone on every other; one added comes along.
    QVERIFY(writeListFile(f.favouritesPath(), {f.favourites.at(1), "Czas.(Id.3, Kol.1)"}).ok);
    QVERIFY(useEdition(f.store(), r.edition, f.place()).ok);
    QVERIFY(useEdition(f.store(), f.first, f.place()).ok);
    QCOMPARE(favouritesIn(f.favouritesPath()),
             (QStringList{f.favourites.at(1), "Czas.(Id.3, Kol.1)"}));
}

namespace {

// An edition's folder with one discipline and the given journals and conferences, numbered by
// identifier when byId (as its manifest says).
void catalogueIn(const QString &dir, const QString &journals, const QString &conferences, bool byId)
{
    QDir().mkpath(dir);
    writeFile(dir + "/dyscypliny.dat", "historia;103\r\n");
    writeFile(dir + "/czasopisma.dat", journals.toUtf8());
    writeFile(dir + "/konferencje.dat", conferences.toUtf8());
    writeFile(dir + "/manifest.json",
              byId ? R"({"numbering": "identifier"})" : R"({"numbering": "Lp."})");
}

} // namespace

void TstEditions::favouritesFollowTheirJournal_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("byId");
    QTest::addColumn<QStringList>("favourites");
    QTest::addColumn<QStringList>("carried");
    QTest::addColumn<QStringList>("notFound");
    QTest::addColumn<QStringList>("ambiguous");

    QTest::newRow("a journal that keeps only its eISSN")
        << "1;Alfa;1234-5679;2345-6787;;;;20;x\r\n"
        << "7;Alfa Nowa;;2345-6787;;;;20;x\r\n"
        << false << QStringList{"Czas.(Id.1, Kol.1)"} << QStringList{"Czas.(Id.7, Kol.1)"}
        << QStringList{} << QStringList{};
    QTest::newRow("by identifier, each title column stays itself")
        << "10;Alfa;1234-5679;;Alpha;;2345-6787;20;x\r\n"
        << "10;Omega;1111-2220;;Omikron;;9999-0008;40;x\r\n"
        << true << QStringList{"Czas.(Id.10, Kol.2)", "Czas.(Id.10, Kol.1)"}
        << QStringList{"Czas.(Id.10, Kol.2)", "Czas.(Id.10, Kol.1)"} << QStringList{}
        << QStringList{};
    QTest::newRow("a second column with the first column's eISSN")
        << "1;2D Materials;2053-1583;2053-1583;2D Materials;;2053-1583;140;x\r\n"
        << "50001;2D Materials;2053-1583;2053-1583;2D Materials;;2053-1583;140;x\r\n"
        << false << QStringList{"Czas.(Id.1, Kol.2)"} << QStringList{"Czas.(Id.50001, Kol.2)"}
        << QStringList{} << QStringList{};
    QTest::newRow("one ISSN, two journals: the title decides")
        << "27694;Images (Poland);1731-450X;;;;;20;x\r\n"
           "28467;Images. The International Journal;1731-450X;;;;;20;x\r\n"
        << "78467;Images. The International Journal;1731-450X;;;;;40;x\r\n"
           "77694;Images  (POLAND);1731-450X;;;;;20;x\r\n"
        << false << QStringList{"Czas.(Id.27694, Kol.1)"} << QStringList{"Czas.(Id.77694, Kol.1)"}
        << QStringList{} << QStringList{};
    QTest::newRow("the placeholder finds nothing, the title does")
        << "28070;Zeszyty Naukowe;;0000-0000;;;;20;x\r\n28138;Quaestiones;;0000-0000;;;;20;x\r\n"
        << "1;Quaestiones;;0000-0000;;;;20;x\r\n2;Zeszyty  naukowe;;0000-0000;;;;40;x\r\n"
        << false << QStringList{"Czas.(Id.28138, Kol.1)"} << QStringList{"Czas.(Id.1, Kol.1)"}
        << QStringList{} << QStringList{};
    QTest::newRow("a title two journals share: marks neither")
        << "1;Acta;;;;;;20;x\r\n"
        << "5;Acta;;;;;;20;x\r\n6;acta;;;;;;40;x\r\n"
        << false << QStringList{"Czas.(Id.1, Kol.1)"} << QStringList{} << QStringList{}
        << QStringList{"Acta [Czas.(Id.1, Kol.1)]"};
    // Numbered by "Lp.", the later list gives a gone journal's number to another one.
    QTest::newRow("a journal gone, its number taken")
        << "1;Alfa;1234-5679;;;;;20;x\r\n2;Beta;1111-2220;;;;;40;x\r\n"
        << "1;Beta;1111-2220;;;;;40;x\r\n"
        << false << QStringList{"Czas.(Id.1, Kol.1)", "Czas.(Id.7, Kol.1)"} << QStringList{}
        << QStringList{"Alfa [Czas.(Id.1, Kol.1)]", "Czas.(Id.7, Kol.1)"} << QStringList{};
}

void TstEditions::favouritesFollowTheirJournal()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(bool, byId);
    QFETCH(QStringList, favourites);
    QFETCH(QStringList, carried);
    QFETCH(QStringList, notFound);
    QFETCH(QStringList, ambiguous);
    QTemporaryDir tmp;
    const EditionStore store(tmp.filePath("store"));
    const QString a = store.editionsDir() + "/a";
    const QString b = store.editionsDir() + "/b";
    catalogueIn(a, before, "3;Zjazd Historyków;20;;\r\n", byId);
    catalogueIn(b, after, "1;zjazd  historyków;20;;\r\n", byId);
    const QString favs = tmp.filePath("fav.dat");
    QVERIFY(writeListFile(favs, favourites + QStringList{"Konf.(Lp.3)"}).ok);
    const CarryOutcome c = followFavourites(store, "a", a, "b", b, favs);
    QVERIFY2(c.ok, qPrintable(c.error));
    QCOMPARE(favouritesIn(favs), carried + QStringList{"Konf.(Lp.1)"});
    QCOMPARE(c.notFound, notFound);
    QCOMPARE(c.ambiguous, ambiguous);
    QCOMPARE(favouritesIn(c.aside), favourites + QStringList{"Konf.(Lp.3)"});
    // And back: exactly what there was.
    const CarryOutcome back = followFavourites(store, "b", b, "a", a, favs);
    QVERIFY2(back.ok, qPrintable(back.error));
    QCOMPARE(favouritesIn(favs), favourites + QStringList{"Konf.(Lp.3)"});
}

// The pointer's replacement is a rename: only a sync of the folder makes it outlast a power cut.
void TstEditions::switchSyncsTheFolderAfterThePointer()
{
    Fixture f;
    QVERIFY(f.init());
    QStringList steps;
    setEditionStepHookForTesting([&](const QString &step, const QString &path) {
        steps << step + u' ' + path;
        return true;
    });
    QVERIFY(useEdition(f.store(), QString(kSampleEdition), f.place()).ok);
    const qsizetype pointer = steps.indexOf("pointer " + f.store().pointerPath());
    QVERIFY2(pointer >= 0, qPrintable(steps.join(u'\n')));
    QVERIFY2(steps.indexOf("sync " + f.root, pointer) > pointer, qPrintable(steps.join(u'\n')));
}

void TstEditions::removeAndUseFromTheTool()
{
    const ToolHome tool;
    const auto cli = [&tool](const QStringList &args) { return tool.run(args); };
    const auto [rc1, out1, err1] = cli({"import", fixture("layout-a.xlsx"), "--label", "A"});
    QVERIFY2(rc1 == 0, qPrintable(err1));
    const EditionStore store = tool.store();
    const QString first = store.currentName();
    QVERIFY(!first.isEmpty());
    QVERIFY2(out1.contains("porównanie: brak"), qPrintable(out1));
    const auto [rc2, out2, err2] = cli({"import", fixture("layout-b.xlsx"), "--label", "B"});
    QCOMPARE(rc2, 0);
    const QString second = store.currentName();
    // The window then marks the changes since the first, as after its own import.
    QVERIFY2(out2.contains("porównanie: z poprzednim wydaniem " + first), qPrintable(out2));
    QCOMPARE(comparedEdition(store), first);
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
    QVERIFY(refused.contains(QStringLiteral("to bieżące wydanie")));
    QCOMPARE(std::get<0>(cli({"editions", "use", first})), 0);
    QCOMPARE(store.currentName(), first);
    QCOMPARE(std::get<0>(cli({"editions", "remove", second})), 0);
    QCOMPARE(store.editions().size(), 1);
    QCOMPARE(std::get<0>(cli({"editions", "use", "sample"})), 0);
    QCOMPARE(store.currentName(), QString(kSampleEdition));
    QCOMPARE(std::get<0>(cli({"editions", "use", "nieistniejace"})), 1);
}

// The same bytes imported again would only copy an edition the user has: nothing is written,
// and the message names that edition and the way back to it. Other bytes still import.
void TstEditions::sameSourcesAreNotImportedTwice()
{
    const ToolHome tool;
    const auto [rc1, out1, err1] = tool.run({"import", fixture("layout-a.xlsx"), "--label", "A"});
    QVERIFY2(rc1 == 0, qPrintable(err1));
    const QString first = tool.store().currentName();
    // Under another name, as a download saved twice is.
    const QString copy = tool.home.filePath("wykaz (1).xlsx");
    QVERIFY(QFile::copy(fixture("layout-a.xlsx"), copy));
    QCOMPARE(editionImportedFrom(tool.store(), {fileSha256(copy)}).value_or(EditionInfo()).name,
             first);

    const auto [rc2, out2, err2] = tool.run({"import", copy, "--label", "A2"});
    QCOMPARE(rc2, 1);
    QCOMPARE(out2, QString());
    QCOMPARE(err2, QStringLiteral("ovrika-cli: ten plik wczytano już jako wydanie %1 („A”); nic "
                                  "nie zapisano.\nTo wydanie jest bieżące.\n")
                       .arg(first));
    QCOMPARE(tool.store().editions().size(), 1);

    const auto [rc3, out3, err3] = tool.run({"import", fixture("layout-b.xlsx"), "--label", "B"});
    QVERIFY2(rc3 == 0, qPrintable(err3));
    const QString second = tool.store().currentName();
    QVERIFY(second != first);
    const auto [rc4, out4, err4] = tool.run({"import", copy});
    QCOMPARE(rc4, 1);
    QVERIFY2(err4.contains(QStringLiteral("jako wydanie %1 („A”)").arg(first)), qPrintable(err4));
    QVERIFY2(err4.endsWith("\nAby było bieżące: ovrika-cli editions use " + first + "\n"),
             qPrintable(err4));
    QCOMPARE(tool.store().editions().size(), 2);
    QCOMPARE(tool.store().currentName(), second);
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
