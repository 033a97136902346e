// SPDX-License-Identifier: MIT
// The published 2019 journals list, imported as an edition, then a copy of it in the later
// layout (numbered by identifier, some points changed) made here: favourites follow their own
// journal and title column through ISSNs that several journals share and the placeholder
// 0000-0000, the comparison reports exactly the changed points, and a round trip through the
// sample gives every favourite back.

#include "../common/testfiles.h"

#include "catalogue/editiondiff.h"
#include "catalogue/memtable.h"
#include "catalogue/reader.h"
#include "import/catalogueimport.h"
#include "import/comparededition.h"
#include "import/editions.h"
#include "userstate/listfile.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace ovrika;
using namespace ovrika::testing;

namespace {

QString published(const QString &name)
{
    return QStringLiteral(OVRIKA_TEST_DATA "/published/") + name;
}

// The journals whose points the later copy changes: a spread over the whole list, and Lp. 28070,
// which shares the placeholder 0000-0000 with Lp. 28138.
bool pointsChange(int lp)
{
    return lp % 997 == 0 || lp == 28070;
}

// The next value on the ministry's scale; the top one goes down a step.
int raised(int points)
{
    switch (points) {
    case 20:
        return 40;
    case 40:
        return 70;
    case 70:
        return 100;
    case 100:
        return 140;
    case 140:
        return 200;
    default:
        return 140;
    }
}

QStringList favouritesIn(const QString &path)
{
    const ListReadResult r = readListFile(path);
    return r.ok ? r.entries : QStringList{QStringLiteral("<unreadable>")};
}

// The list as a later edition prints it: "Lp.", "Unikatowy Identyfikator Czasopisma" (50000 +
// the old number), then the titles and ISSNs, "Punktacja", the disciplines with their names one
// row above.
QByteArray laterLayoutCopy(const QByteArray &list)
{
    QList<QByteArray> lines = list.split('\n');
    QByteArray out;
    int row = 0;
    for (QByteArray line : lines) {
        if (line.isEmpty()) continue;
        if (line.endsWith('\r')) line.chop(1);
        if (row == 0 && line.startsWith("\xEF\xBB\xBF")) line.remove(0, 3);
        QList<QByteArray> cells = line.split(';');
        if (row == 3) {
            cells.insert(1, " Unikatowy Identyfikator Czasopisma");
            cells[8] = "Punktacja";
        } else if (row > 3) {
            const int lp = cells.at(0).toInt();
            cells.insert(1, QByteArray::number(50000 + lp));
            if (pointsChange(lp)) cells[8] = QByteArray::number(raised(cells.at(8).toInt()));
        } else {
            cells.insert(1, QByteArray());
        }
        out += cells.join(';') + "\r\n";
        ++row;
    }
    return out;
}

struct Edition
{
    MemTable table;
    DiffEdition diff;
    void load(const QString &folder)
    {
        table.setFiltered(false);
        readCatalogue(folder, table, {});
        diff = diffEdition(table);
    }
};

} // namespace

class TstPublished : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void favouritesFollowTheirJournals();
    void comparisonReportsExactlyTheChangedPoints();
    void roundTripThroughTheSample();

private:
    QTemporaryDir m_tmp;
    QString m_documents;
    QString m_program;
    QString m_first;
    QString m_second;
    ImportOutcome m_import;
    EditionStore store() const { return EditionStore(m_tmp.filePath("data/ovrika")); }
    FavouritesPlace place() const { return {m_documents, m_program}; }
    QString favouritesPath() const { return m_documents + "/ovrika_fav20.dat"; }
};

// Lp. 27452 shares both ISSNs with 23563; 27694 shares one with 28467; 28713 shares its eISSN
// with three more journals; 28138 has the placeholder; the second column of Lp. 1 carries only
// the eISSN of its first.
const QStringList kFavourites{"Czas.(Id.27452, Kol.1)", "Czas.(Id.27694, Kol.1)",
                              "Czas.(Id.28713, Kol.1)", "Czas.(Id.28138, Kol.1)",
                              "Czas.(Id.1, Kol.2)",     "Czas.(Id.23563, Kol.2)",
                              "Czas.(Id.28070, Kol.1)"};

void TstPublished::initTestCase()
{
    QVERIFY(m_tmp.isValid());
    m_documents = m_tmp.filePath("Documents");
    m_program = m_tmp.filePath("program");
    QDir().mkpath(m_documents);
    QDir().mkpath(m_program);
    // A sample of its own whose numbers are the list's: its keys name other journals.
    writeFile(m_program + "/dyscypliny.dat", "historia;103\r\n");
    writeFile(m_program + "/czasopisma.dat",
              "27452;Przykładowe Czasopismo;1234-5679;;;;;20;x\r\n1;Inne;;;Inne 2;;;40;x\r\n");
    writeFile(m_program + "/konferencje.dat", "");

    ImportOptions o;
    o.sources = {published("wykaz-czasopism-2019.csv")};
    o.dir = m_program;
    o.builtinDisciplines = true;
    const ImportOutcome first = importEdition(o, store(), place());
    QVERIFY2(first.ok, qPrintable(first.error));
    QCOMPARE(first.journals, 29037);
    m_first = first.edition;
    QVERIFY(writeListFile(favouritesPath(), kFavourites).ok);

    const QString copy = m_tmp.filePath("wykaz-2021-kopia.csv");
    writeFile(copy, "\xEF\xBB\xBF" + laterLayoutCopy(readFile(o.sources.first())));
    o.sources = {copy};
    o.dir = store().currentFolder();
    o.builtinDisciplines = false;
    m_import = importEdition(o, store(), place());
    QVERIFY2(m_import.ok, qPrintable(m_import.error));
    QCOMPARE(m_import.journals, 29037);
    m_second = m_import.edition;
    QCOMPARE(store().info(m_second)->numbering, QString(kNumberedByIdentifier));
    // The import compares the new edition with the one it replaced.
    QCOMPARE(comparedEdition(store()), m_first);
}

void TstPublished::favouritesFollowTheirJournals()
{
    QStringList expected;
    for (const QString &key : kFavourites) {
        const int open = int(key.indexOf(u"Id.")) + 3;
        const int comma = int(key.indexOf(u','));
        const int lp = key.mid(open, comma - open).toInt();
        expected << QStringLiteral("Czas.(Id.%1%2").arg(50000 + lp).arg(key.mid(comma));
    }
    QCOMPARE(favouritesIn(favouritesPath()), expected);
    QCOMPARE(m_import.switched.favouritesMoved, kFavourites.size());
    QCOMPARE(m_import.switched.favouritesNotFound, QStringList());
    QCOMPARE(m_import.switched.favouritesAmbiguous, QStringList());
}

void TstPublished::comparisonReportsExactlyTheChangedPoints()
{
    Edition before;
    Edition after;
    before.load(store().folderOf(m_first));
    after.load(store().folderOf(m_second));
    QCOMPARE(before.diff.entries.size(), size_t(29037));
    QSet<int> changed;
    QSet<int> expected;
    for (const DiffEntry &e : before.diff.entries) {
        if (pointsChange(e.number)) expected.insert(e.number);
    }
    for (const EntryChange &c : compareEditions(before.diff, after.diff, false)) {
        const DiffEntry *b = c.before < 0 ? nullptr : &before.diff.entries[size_t(c.before)];
        switch (c.kind) {
        case ChangeKind::Points:
            QCOMPARE(after.diff.entries[size_t(c.after)].number, 50000 + b->number);
            changed.insert(b->number);
            break;
        case ChangeKind::Ambiguous: {
            // Only where the title cannot decide: every candidate has the entry's title.
            const QStringView title = before.diff.firstTitle(*b);
            for (const int j : c.possible)
                QVERIFY2(sameTitle(after.diff.firstTitle(after.diff.entries[size_t(j)]), title),
                         qPrintable(QStringLiteral("Lp. %1 reported ambiguous").arg(b->number)));
            QVERIFY(!pointsChange(b->number));
            break;
        }
        default:
            QFAIL(qPrintable(QStringLiteral("unexpected change of Lp. %1, kind %2")
                                 .arg(b ? b->number : -1)
                                 .arg(int(c.kind))));
        }
    }
    QCOMPARE(changed, expected);
    QVERIFY(changed.contains(28070));
}

void TstPublished::roundTripThroughTheSample()
{
    const QStringList before = favouritesIn(favouritesPath());
    const SwitchOutcome toSample = useEdition(store(), QString(kSampleEdition), place());
    QVERIFY2(toSample.ok, qPrintable(toSample.error));
    // The sample's entries under the same numbers are other journals: none is marked.
    QCOMPARE(favouritesIn(favouritesPath()), QStringList());
    QCOMPARE(toSample.favouritesNotFound.size(), before.size());
    QVERIFY(toSample.favouritesNotFound.contains(
        "Mathematical Foundations of Computing [Czas.(Id.77452, Kol.1)]"));
    QVERIFY(QFileInfo::exists(toSample.favouritesAside));
    const SwitchOutcome toFirst = useEdition(store(), m_first, place());
    QVERIFY2(toFirst.ok, qPrintable(toFirst.error));
    QCOMPARE(favouritesIn(favouritesPath()), kFavourites);
    QVERIFY(useEdition(store(), m_second, place()).ok);
    QCOMPARE(favouritesIn(favouritesPath()), before);
}

QTEST_GUILESS_MAIN(TstPublished)
#include "tst_published.moc"
