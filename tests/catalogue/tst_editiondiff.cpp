// SPDX-License-Identifier: MIT
#include "catalogue/editionchanges.h"
#include "catalogue/editiondiff.h"
#include "catalogue/memtable.h"
#include "catalogue/record.h"

#include <QTest>

using namespace ovrika;

namespace {

// Fills t with an edition written compactly, one entry a text: "C 7 100 101,102 | Title | issn |
// eissn" for a journal line with its first title column, "| Title 2 | issn | eissn" more for its
// second; "K 3 20 | Title" for a conference.
void fill(MemTable &t, const QStringList &entries)
{
    // The fields of RecordValues are views, so the strings behind them are held here until all
    // entries are appended. When the vector grows, the QString objects move but their character
    // buffers stay where they are.
    std::vector<QString> keep;
    keep.reserve(size_t(entries.size()) * 8);
    for (const QString &text : entries) {
        const QStringList parts = text.split(u'|');
        const QStringList head = parts.at(0).trimmed().split(u' ');
        // Codes are stored with a closing comma, so "101,102" becomes "101,102,"; a head without a
        // fourth word gives an empty string.
        const QString codes = head.value(3).isEmpty() ? QString() : head.value(3) + u',';
        // A title column takes three parts, so the first title is part 1 and the second is part 4.
        // A closing bar starts no further column: "C 2 40 | Beta | 1111-2220 |" splits into 4
        // parts, and 4 < 4 ends the loop after one row.
        for (int column = 0; 1 + 3 * column < parts.size(); ++column) {
            RecordValues v;
            keep.push_back(head.at(0));
            v.Typ = keep.back();
            v.Lp = head.at(1).toInt();
            v.Ovrika = head.at(2).toInt();
            keep.push_back(codes);
            v.Dyscypliny = keep.back();
            keep.push_back(parts.at(1 + 3 * column).trimmed());
            v.Tytul = keep.back();
            // A conference keeps the defaults of RecordValues for its column and ISSNs. For a
            // journal, value() gives an empty string where the entry stops before its ISSN parts.
            if (head.at(0) == u"C") {
                v.Kolumna = column + 1;
                keep.push_back(parts.value(2 + 3 * column).trimmed());
                v.ISSN = keep.back();
                keep.push_back(parts.value(3 + 3 * column).trimmed());
                v.eISSN = keep.back();
            }
            // A row that cannot be stored ends the program, because a table short of a row would
            // show up as a misleading difference between editions.
            if (!t.append(v)) qFatal("append failed");
        }
    }
}

// The switch has no default, so a compiler that warns of unhandled enumerators can point out a new
// kind. A kind without a case would print as an empty name.
QString kindName(ChangeKind k)
{
    switch (k) {
    case ChangeKind::Added:
        return QStringLiteral("added");
    case ChangeKind::Removed:
        return QStringLiteral("removed");
    case ChangeKind::Points:
        return QStringLiteral("points");
    case ChangeKind::Disciplines:
        return QStringLiteral("disciplines");
    case ChangeKind::Title:
        return QStringLiteral("title");
    case ChangeKind::Ambiguous:
        return QStringLiteral("ambiguous");
    }
    return {};
}

// Each change as "kind before->after" by the entries' numbers, with what it says besides.
QStringList describe(const DiffEdition &before, const DiffEdition &after,
                     const std::vector<EntryChange> &changes)
{
    QStringList out;
    for (const EntryChange &c : changes) {
        // The change holds indexes into the entries of the two editions, negative where that side
        // has none; the text shows the entry's number instead. A removal reads "4->-" and an
        // addition "-->5".
        const QString b = c.before < 0 ? QStringLiteral("-")
                                       : QString::number(before.entries[size_t(c.before)].number);
        QString a = c.after < 0 ? QStringLiteral("-")
                                : QString::number(after.entries[size_t(c.after)].number);
        // An ambiguous change has several candidates on its later side, so they replace the single
        // number: candidates 5 and 6 for entry 1 read "1->5|6".
        if (c.kind == ChangeKind::Ambiguous) {
            QStringList possible;
            for (const int j : c.possible)
                possible << QString::number(after.entries[size_t(j)].number);
            a = possible.join(u'|');
        }
        QString line = kindName(c.kind) + u' ' + b + QStringLiteral("->") + a;
        // Codes 101,102 turning into 101,103 add " +103 -102" to the line.
        if (c.kind == ChangeKind::Disciplines)
            line +=
                QStringLiteral(" +%1 -%2").arg(c.codesAdded.join(u','), c.codesRemoved.join(u','));
        out << line;
    }
    return out;
}

} // namespace

// Tests the comparison of two editions at two levels: changes() checks the list of changes between
// entries, case by case, and rowMarks() checks what is derived from it for the rows of the later
// table. Qt Test calls changes_data() first and then runs changes() once for each row it made.
class TstEditionDiff : public QObject
{
    Q_OBJECT
private slots:
    void changes_data();
    void changes();
    void rowMarks();
};

// The expected lists are compared in order, so they also fix the sequence of the changes: several
// changes of one entry stand together, points before disciplines or title, and additions come
// after the entries of the earlier edition.
void TstEditionDiff::changes_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<bool>("byIdentifier");
    QTest::addColumn<QStringList>("expected");

    // Beta gives two changes, since both its points (40 to 70) and its codes differ. The
    // conference is the same in both editions and gives none.
    QTest::newRow("every kind of change")
        << QStringList{"C 1 100 101 | Alfa | 1234-5679 | 2345-678X",
                       "C 2 40 101,102 | Beta | 1111-2220 |", "C 3 70 102 | Gamma | 3333-4447 |",
                       "C 4 20 101 | Delta | 5555-6663 |", "K 1 20 | Konferencja Epsilon"}
        << QStringList{"C 1 140 101 | Alfa | 1234-5679 | 2345-678X",
                       "C 2 70 101,103 | Beta | 1111-2220 |",
                       "C 3 70 102 | Gamma Letters | 3333-4447 |",
                       "C 5 100 201 | Zeta | 7777-888X |", "K 1 20 | Konferencja Epsilon"}
        << false << QStringList{"points 1->1", "points 2->2",  "disciplines 2->2 +103 -102",
                                "title 3->3",  "removed 4->-", "added -->5"};
    // Beta is found although its number was eISSN before, is ISSN now and has lost its hyphen. The
    // new entry numbers alone are no change, so Alfa and Gamma do not appear.
    QTest::newRow("numbered by Lp., then by identifier: paired by ISSN or eISSN")
        << QStringList{"C 1 100 | Alfa | 1234-5679 |", "C 2 40 | Beta | | 1111-2220",
                       "C 3 70 | Gamma | 3333-4447 |"}
        << QStringList{"C 90210 100 | Beta | 11112220 |", "C 777 100 | Alfa | 1234-5679 |",
                       "C 5 70 | Gamma | 3333-4447 |"}
        << false << QStringList{"points 2->90210"};
    QTest::newRow("the second title column's ISSN pairs the line")
        << QStringList{"C 1 100 | Alfa | | | Alpha | 9999-0008 |"}
        << QStringList{"C 2 100 | Alfa (nowa) | | | Alpha | 9999-0008 |"} << false
        << QStringList{"title 1->2"};
    // 9999-0008 belongs to the second column before and to the first column after, so it does not
    // link the two lines.
    QTest::newRow("an ISSN pairs title columns of the same place only")
        << QStringList{"C 1 100 | Alfa | | | Alpha | 9999-0008 |"}
        << QStringList{"C 2 100 | Alfa (nowa) | 9999-0008 |"} << false
        << QStringList{"removed 1->-", "added -->2"};
    // As the 2019 list prints them: both ISSNs of one journal for another as well.
    QTest::newRow("one ISSN, two journals: the title decides")
        << QStringList{"C 23563 40 | Iranian Journal of Microbiology | 2008-3289 | 2008-4447",
                       "C 27452 20 | Mathematical Foundations of Computing | 2008-3289 | 2008-4447"}
        << QStringList{"C 50001 40 | IRANIAN JOURNAL  OF MICROBIOLOGY | 2008-3289 | 2008-4447",
                       "C 50002 40 | Mathematical Foundations of Computing | 2008-3289 | 2008-4447"}
        << false << QStringList{"title 23563->50001", "points 27452->50002"};
    // 0000-0000 satisfies the check digit rule (the weighted sum is 0), so that rule alone would
    // let it pair unrelated journals. Zeszyty Naukowe has no other ISSN and is paired by title.
    QTest::newRow("the placeholder 0000-0000 pairs nothing")
        << QStringList{"C 28070 20 | Zeszyty Naukowe | | 0000-0000",
                       "C 28138 20 | Quaestiones Oralitatis | 2449-8181 | 0000-0000"}
        << QStringList{"C 1 40 | Zeszyty Naukowe | | 0000-0000",
                       "C 2 20 | Quaestiones Oralitatis | 2449-8181 | 0000-0000"}
        << false << QStringList{"points 28070->1"};
    // The weights 8 down to 2 give 8+56+6+35+16+12+4 = 137 for 1817-442, which leaves 5 modulo 11,
    // so the check digit would have to be 6 and not 8.
    QTest::newRow("an ISSN failing its check digit pairs nothing")
        << QStringList{"C 1 20 | Alfa | 1817-4428 |"} << QStringList{"C 2 20 | Beta | 1817-4428 |"}
        << false << QStringList{"removed 1->-", "added -->2"};
    // Equal titles do not outweigh valid ISSNs that differ; a title can pair lines where ISSNs are
    // lacking, as the next case shows.
    QTest::newRow("the same title with other ISSNs is another journal")
        << QStringList{"C 1 20 | Acta Historica | 1234-5679 |"}
        << QStringList{"C 2 20 | Acta Historica | 1111-2220 |"} << false
        << QStringList{"removed 1->-", "added -->2"};
    QTest::newRow("one title, two journals without ISSN: reported")
        << QStringList{"C 1 20 | Acta |"} << QStringList{"C 5 20 | Acta |", "C 6 40 | Acta |"}
        << false << QStringList{"ambiguous 1->5|6"};
    // Both later lines carry the title Educational Forum, but 0867-0323 and the first title lead
    // to 78492. That pair has no differences, so only the other line is reported.
    QTest::newRow("a title two journals share, settled by the line's other column")
        << QStringList{"C 28492 20 | Forum Oświatowe | 0867-0323 | | Educational Forum | |"}
        << QStringList{"C 5452 40 | Educational Forum | 0013-1733 | 1938-8098 | Educational Forum "
                       "| 0013-1725 | 1938-8098",
                       "C 78492 20 | Forum Oświatowe | 0867-0323 | | Educational Forum | |"}
        << false << QStringList{"added -->5452"};
    QTest::newRow("disciplines in another order are no change")
        << QStringList{"C 1 100 101,102,103 | Alfa | 1234-5679 |"}
        << QStringList{"C 1 100 103,101,102 | Alfa | 1234-5679 |"} << false << QStringList{};
    // The two ISSNs are swapped between the editions, so pairing by ISSN would cross the journals.
    // Pairing by number keeps them apart, and a changed ISSN is not itself reported.
    QTest::newRow("by identifier: the same number is the same journal")
        << QStringList{"C 10 100 | Alfa | 1234-5679 |", "C 11 40 | Beta | 1111-2220 |"}
        << QStringList{"C 10 100 | Alfa | 1111-2220 |", "C 11 40 | Beta | 1234-5679 |"} << true
        << QStringList{};
    QTest::newRow("without identifiers equal numbers mean nothing")
        << QStringList{"C 10 100 | Alfa | 1234-5679 |"}
        << QStringList{"C 10 100 | Omega | 4444-5555 |"} << false
        << QStringList{"removed 10->-", "added -->10"};
    // Pairing folds case and runs of spaces, while the title change is decided on the text as
    // written; an entry can therefore pair by title and still report a new one.
    QTest::newRow("title ignoring case and spacing, then reported as changed")
        << QStringList{"C 1 100 | Journal  of Alfa |", "K 4 20 | Konferencja  Beta"}
        << QStringList{"C 8 100 | journal of alfa |", "K 9 40 | KONFERENCJA BETA"} << false
        << QStringList{"title 1->8", "points 4->9", "title 4->9"};
    // Neither later title equals Alfa, so nothing settles the choice. The two candidates are named
    // in the ambiguous change and are not reported as added.
    QTest::newRow("one ISSN, two journals later: reported, not guessed")
        << QStringList{"C 1 100 | Alfa | 1234-5679 |"}
        << QStringList{"C 7 100 | Alfa A | 1234-5679 |", "C 8 100 | Alfa B | | 1234-5679"} << false
        << QStringList{"ambiguous 1->7|8"};
    // The equal title does not give the later entry to the first journal, because the second has a
    // claim to it through the same ISSN. Entry 7 is not reported as added either.
    QTest::newRow("two journals, one later: both reported")
        << QStringList{"C 1 100 | Alfa | 1234-5679 |", "C 2 100 | Alfa bis | | 1234-5679"}
        << QStringList{"C 7 100 | Alfa | 1234-5679 |"} << false
        << QStringList{"ambiguous 1->7", "ambiguous 2->7"};
    QTest::newRow("a conference is never paired with a journal")
        << QStringList{"K 1 20 | Alfa"} << QStringList{"C 1 20 | Alfa |"} << false
        << QStringList{"removed 1->-", "added -->1"};
}

// describe() must get the same two DiffEdition objects as compareEditions(), in the same order,
// because the changes refer to their entries by index.
void TstEditionDiff::changes()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(bool, byIdentifier);
    QFETCH(QStringList, expected);
    MemTable older;
    MemTable newer;
    fill(older, before);
    fill(newer, after);
    const DiffEdition b = diffEdition(older);
    const DiffEdition a = diffEdition(newer);
    QCOMPARE(describe(b, a, compareEditions(b, a, byIdentifier)), expected);
}

// What the list shows for each row of the later edition: its mark, and what its change says.
void TstEditionDiff::rowMarks()
{
    MemTable older;
    MemTable newer;
    // Delta has no later counterpart, and Eta has two that share its ISSN. Gamma has two title
    // columns, of which only the second changes its title.
    fill(older,
         {"C 1 100 101 | Alfa | 1234-5679 |", "C 2 40 101,102 | Beta | 1111-2220 |",
          "C 3 70 | Gamma | 3333-4447 | | Gamma B | 5555-6663 |", "C 4 20 | Delta | 6666-7771 |",
          "C 6 20 | Eta | 8888-9998 |", "C 9 20 | Theta | 9999-111X |", "K 1 20 | Konferencja"});
    fill(newer,
         {"C 1 70 101 | Alfa | 1234-5679 |", "C 2 140 101,103 | Beta | 1111-2220 |",
          "C 3 70 | Gamma | 3333-4447 | | Gamma Bis | 5555-6663 |", "C 5 100 | Zeta | 7777-888X |",
          "C 7 20 | Eta A | 8888-9998 |", "C 8 20 | Eta B | | 8888-9998",
          "C 9 20 | Theta | 9999-111X |", "K 1 20 | Konferencja"});
    // Code 101 needs no name here, as it stays with its journals and appears in no line of text.
    const DisciplineNames names({{QStringLiteral("Historia"), QStringLiteral("102")},
                                 {QStringLiteral("Informatyka"), QStringLiteral("103")}});
    const EditionChanges changes = changesSince(older, newer, false);
    QStringList shown;
    for (qsizetype row = 0; row < newer.rowCount(); ++row) {
        // The lookup key is that of a single title column, so the two Gamma rows can get different
        // answers. A null result means the row has no change.
        const RowChange *c = changes.find(favouriteKey(newer.detail(row)));
        // The current points are passed in because both the arrow and the text need them: 70 now
        // against 100 earlier gives a down arrow.
        const qint32 points = newer.intValue(row, Field::Ovrika);
        shown << newer.text(row, Field::Tytul) + u' ' +
                     (c ? changeMark(*c, points) + u' ' + changeLines(*c, points, names).join(u'|')
                        : QStringLiteral("-"));
    }
    const QStringList expected{
        "Alfa ↓ punkty: 70, wcześniej 100",
        "Beta ↑ punkty: 140, wcześniej 40|dyscypliny dodane: Informatyka|dyscypliny usunięte: "
        "Historia",
        // Only the title column whose title changed is marked.
        "Gamma -",
        "Gamma Bis zm. tytuł wcześniej: Gamma B",
        "Zeta nowa nowa pozycja",
        "Eta A ? niejednoznaczna: pasuje do kilku pozycji wcześniejszego wydania",
        "Eta B ? niejednoznaczna: pasuje do kilku pozycji wcześniejszego wydania",
        "Theta -",
        "Konferencja -",
    };
    QCOMPARE(shown, expected);
    const std::vector<quint8> changedRows = *changes.changedRows();
    // One flag for each row of the later table, in table order. The removed Delta has no row there
    // and so no flag.
    QCOMPARE(changedRows, std::vector<quint8>({1, 1, 0, 1, 1, 1, 1, 0, 0}));
    // The six are Alfa, Beta, Gamma, Zeta and the two Eta lines. The counts by kind below add up
    // to 7, since Beta counts under both points and disciplines, Delta counts as removed, and the
    // earlier Eta counts once as ambiguous though it marks two rows.
    QCOMPARE(changes.changedEntries, 6);
    QCOMPARE(changes.added, 1);
    QCOMPARE(changes.removed, 1);
    QCOMPARE(changes.points, 2);
    QCOMPARE(changes.disciplines, 1);
    QCOMPARE(changes.titles, 1);
    QCOMPARE(changes.ambiguous, 1);
    // An edition compared with itself must yield nothing, even with Beta's several codes and
    // Gamma's second column.
    QVERIFY(changesSince(older, older, false).isEmpty());
}

QTEST_GUILESS_MAIN(TstEditionDiff)
#include "tst_editiondiff.moc"
