// SPDX-License-Identifier: MIT
#include "catalogue/memtable.h"
#include "catalogue/paging.h"
#include "catalogue/recordfilter.h"
#include "catalogue/textutil.h"

#include <QTest>

using namespace ovrika;

namespace {

// The text parameters are views, so their characters must live until the row is appended. A
// temporary such as QString::number(i) does, because it lasts to the end of the full append
// statement. ISSNs and disciplines left out become empty text, which the table keeps apart from
// null.
RecordValues journal(qint32 lp, qint32 column, QStringView title, qint32 points,
                     QStringView disc = u"", QStringView issn = u"", QStringView eissn = u"")
{
    RecordValues v;
    v.Lp = lp;
    v.Typ = u"C";
    v.Tytul = title;
    v.ISSN = issn;
    v.eISSN = eissn;
    v.Kolumna = column;
    v.Ovrika = points;
    v.Dyscypliny = disc;
    return v;
}

// Leaves Kolumna unset, so the appended row has a null column. The null tests depend on that
// difference from journal().
RecordValues conference(qint32 lp, QStringView title, qint32 points, QStringView disc = u"")
{
    RecordValues v;
    v.Lp = lp;
    v.Typ = u"K";
    v.Tytul = title;
    // Assigned although empty: a field that is never assigned reads back as null, and
    // nullsReadAsZeroAndEmpty checks that this one does not.
    v.ISSN = u"";
    v.eISSN = u"";
    v.Ovrika = points;
    v.Dyscypliny = disc;
    return v;
}

// Titles of the visible rows, in order.
QStringList visibleTitles(const MemTable &t)
{
    QStringList out;
    // The index i is a place in the filtered and sorted order; visibleRow turns it into the row
    // number that textValue expects.
    for (qsizetype i = 0; i < t.visibleCount(); ++i)
        out << t.textValue(t.visibleRow(i), Field::Tytul).toString();
    return out;
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot with the same name plus _data first
// to fill its table of cases. The tests build their own MemTable objects, so none depends on rows
// left by another.
class TstTable : public QObject
{
    Q_OBJECT
private slots:
    void detailText_data();
    void detailText();
    void clipboardText_data();
    void clipboardText();
    void limitsCutSilentlyWithoutSplittingCharacters();
    void nullsReadAsZeroAndEmpty();
    void sortKeepsLoadOrderForTies();
    void filter_data();
    void filter();
    void filterSeesInputsCompiledBeforeEachRebuild();
    void batchDefersVisibility();
    void paging();
    void pagingFailedAppendKeepsMarker();
    void lowerCasingIsOneForOne();
};

// The names and types of the columns must match the QFETCH lines in detailText(), which look them
// up by name at run time.
void TstTable::detailText_data()
{
    QTest::addColumn<QString>("typ");
    QTest::addColumn<int>("lp");
    QTest::addColumn<int>("kolumna"); // -1: null
    QTest::addColumn<QString>("issn");
    QTest::addColumn<QString>("eissn");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("key");

    // Without a colon in the detail text, the favourite key is the whole text.
    QTest::newRow("conference 17") << "K" << 17 << -1 << ""
                                   << ""
                                   << "Konf.(Lp.17)"
                                   << "Konf.(Lp.17)";
    // The key is what stands before the colon, so the ISSNs after it play no part: "Czas.(Id.5,
    // Kol.2): 1234-5679/2345-678X" gives "Czas.(Id.5, Kol.2)".
    QTest::newRow("journal column 2") << "C" << 5 << 2 << "1234-5679"
                                      << "2345-678X"
                                      << "Czas.(Id.5, Kol.2): 1234-5679/2345-678X"
                                      << "Czas.(Id.5, Kol.2)";
    // The colon, the space and the slash stay even when both ISSNs are empty, so a journal's
    // detail still has a colon for the key to end at.
    QTest::newRow("journal without ISSNs") << "C" << 9 << 1 << ""
                                           << ""
                                           << "Czas.(Id.9, Kol.1): /"
                                           << "Czas.(Id.9, Kol.1)";
    QTest::newRow("other type takes the journal form") << "X" << 3 << 1 << "a"
                                                       << "b"
                                                       << "Czas.(Id.3, Kol.1): a/b"
                                                       << "Czas.(Id.3, Kol.1)";
    QTest::newRow("null column leaves its place empty") << "C" << -40 << -1 << "x"
                                                        << "y"
                                                        << "Czas.(Id.-40, Kol.): x/y"
                                                        << "Czas.(Id.-40, Kol.)";
    // Column 0 is a real value here and prints as 0, unlike the null column in the case above.
    QTest::newRow("lower-case k is not a conference") << "k" << 1 << 0 << ""
                                                      << ""
                                                      << "Czas.(Id.1, Kol.0): /"
                                                      << "Czas.(Id.1, Kol.0)";
}

void TstTable::detailText()
{
    QFETCH(QString, typ);
    QFETCH(int, lp);
    QFETCH(int, kolumna);
    QFETCH(QString, issn);
    QFETCH(QString, eissn);
    QFETCH(QString, detail);
    QFETCH(QString, key);

    MemTable t;
    RecordValues v;
    v.Lp = lp;
    v.Typ = typ;
    v.Tytul = u"T";
    v.ISSN = issn;
    v.eISSN = eissn;
    // A negative value stands for null by leaving the field unset; writing -1 into it would print
    // "Kol.-1" instead of an empty place.
    if (kolumna >= 0) v.Kolumna = kolumna;
    v.Ovrika = 20;
    QVERIFY(t.append(v));
    QCOMPARE(t.detail(0), detail);
    QCOMPARE(favouriteKey(t.detail(0)).toString(), key);
    // The table's lower-cased texts must equal lowerOneForOne of the originals, because a search
    // text or favourite lowered by another rule could miss them.
    QCOMPARE(t.lowerFavouriteKey(0).toString(), lowerOneForOne(key));
    QCOMPARE(t.lowerDetail(0).toString(), lowerOneForOne(detail));
}

// The copied text is the title, one space, and whatever follows the colon, whose own leading space
// makes the gap two spaces wide. This applies only when the detail holds exactly one colon; with
// none or two, the title is copied alone.
void TstTable::clipboardText_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("copied");
    QTest::newRow("journal") << "Alfa"
                             << "Czas.(Id.1, Kol.1): 1234-5679/2345-678X"
                             << "Alfa  1234-5679/2345-678X";
    QTest::newRow("journal without ISSNs") << "Beta"
                                           << "Czas.(Id.2, Kol.1): /"
                                           << "Beta  /";
    QTest::newRow("conference") << "Delta"
                                << "Konf.(Lp.1)"
                                << "Delta";
    // Nothing follows the colon, so only the joining space is added and "Eta" becomes "Eta " with
    // a trailing space.
    QTest::newRow("colon at the end") << "Eta"
                                      << "Czas.(Id.3, Kol.1):"
                                      << "Eta ";
    // The second colon comes from the ISSN part "1:2/", and it is enough to drop the detail
    // altogether.
    QTest::newRow("two colons") << "Zeta"
                                << "Czas.(Id.4, Kol.1): 1:2/"
                                << "Zeta";
    QTest::newRow("empty detail") << "Theta"
                                  << ""
                                  << "Theta";
}

void TstTable::clipboardText()
{
    QFETCH(QString, title);
    QFETCH(QString, detail);
    QFETCH(QString, copied);
    // The namespace is needed: inside this class the bare name finds the test slot, which takes no
    // arguments.
    QCOMPARE(ovrika::clipboardText(title, detail), copied);
}

// Over-long text is shortened and append still returns true, so a caller gets no sign of the cut.
// The limits seen here are 200 characters for the title, 9 for the ISSN and 250 for the
// disciplines.
void TstTable::limitsCutSilentlyWithoutSplittingCharacters()
{
    MemTable t;
    const QString longTitle(250, u'a');
    // Each smiley takes two UTF-16 units, so this title has 201 characters in 203 units. Cutting
    // at 200 units would keep only half of the first smiley.
    QString emojiTitle = QString(199, u'b') + QString::fromUcs4(U"\U0001F600\U0001F600");
    QVERIFY(t.append(journal(1, 1, longTitle, 20, QString(300, u'd'), u"1234-5678-90")));
    QVERIFY(t.append(journal(2, 1, emojiTitle, 20)));
    QCOMPARE(t.textValue(0, Field::Tytul).size(), 200);
    QCOMPARE(t.textValue(0, Field::ISSN), u"1234-5678");
    QCOMPARE(t.textValue(0, Field::Dyscypliny).size(), 250);
    // 199 letters and one whole smiley: 200 characters, 201 UTF-16 units, no lone surrogate.
    QCOMPARE(t.textValue(1, Field::Tytul), QStringView(emojiTitle).first(201));
    // Ending on a low surrogate shows that the last pair was kept whole; a cut inside it would
    // leave the high surrogate last.
    QVERIFY(t.textValue(1, Field::Tytul).last(1).front().isLowSurrogate());
}

void TstTable::nullsReadAsZeroAndEmpty()
{
    MemTable source, view;
    // A row with no field set is accepted, and its fields are stored as null rather than as zero
    // or empty text.
    QVERIFY(source.append(RecordValues{}));
    QVERIFY(source.append(conference(17, u"Konf", 70)));
    for (int f = 0; f < kStoredFieldCount; ++f)
        QVERIFY(source.isNull(0, Field(f)));
    // readInt and readText take no row number; they read the current row, so the table must be
    // placed on row 0 first.
    source.first();
    QCOMPARE(source.readInt(Field::Ovrika), 0);
    QCOMPARE(source.readText(Field::Tytul), QString());
    QCOMPARE(source.readText(Field::Lp), QString());
    QVERIFY(source.isNull(1, Field::Kolumna));
    QVERIFY(!source.isNull(1, Field::ISSN)); // empty, not null

    qint32 marker = kRestartPaging;
    QCOMPARE(transferPage(source, view, marker), std::optional<int>(2));
    // The typed reads turn a conference's null column into 0 in the view table.
    QVERIFY(!view.isNull(1, Field::Kolumna));
    QCOMPARE(view.intValue(1, Field::Kolumna), 0);
    QCOMPARE(view.detail(1), QStringLiteral("Konf.(Lp.17)"));
    // Row 0 had a null title in the source; copied through the typed reads, it arrives as empty
    // text.
    QVERIFY(!view.isNull(0, Field::Tytul));
}

// Rows with equal points must stay in load order in both directions. A descending sort made by
// reversing the ascending one would give D, B, C, A instead of B, D, A, C.
void TstTable::sortKeepsLoadOrderForTies()
{
    MemTable t;
    t.append(journal(1, 1, u"A", 40));
    t.append(journal(2, 1, u"B", 70));
    t.append(journal(3, 1, u"C", 40));
    t.append(journal(4, 1, u"D", 70));

    QVERIFY(t.setIndexFieldNames(sortIndexFieldNames(sortOrderAt(1))));
    t.rebuild();
    QCOMPARE(visibleTitles(t), QStringList({"A", "C", "B", "D"}));
    QVERIFY(t.setIndexFieldNames(sortIndexFieldNames(sortOrderAt(2))));
    t.rebuild();
    QCOMPARE(visibleTitles(t), QStringList({"B", "D", "A", "C"}));
    QVERIFY(t.setIndexFieldNames(
        sortIndexFieldNames(sortOrderAt(7)))); // any other position: descending
    t.rebuild();
    QCOMPARE(visibleTitles(t), QStringList({"B", "D", "A", "C"}));
    // Position 0 returns to load order, which shows that the earlier sorts changed only the view
    // of the rows, not the rows themselves.
    QVERIFY(t.setIndexFieldNames(sortIndexFieldNames(sortOrderAt(0))));
    t.rebuild();
    QCOMPARE(visibleTitles(t), QStringList({"A", "B", "C", "D"}));
    // An unknown direction after the colon is refused with false.
    QVERIFY(!t.setIndexFieldNames(u"Tytul:X"));

    // A row appended later joins the cached order at its place.
    t.setIndexFieldNames(u"Ovrika");
    // E has 40 points, so it lands after A and C, which tie with it and were loaded earlier, and
    // before B with 70.
    t.append(journal(5, 1, u"E", 40));
    QCOMPARE(visibleTitles(t), QStringList({"A", "C", "E", "B", "D"}));
}

// The cases select from the six rows that filter() appends, and the expected titles are in load
// order. Type 0 means journals, 1 conferences, 2 both and 3 favourites. An empty list of codes or
// an empty search text switches that test off, while an empty list of favourites under type 3
// selects nothing.
void TstTable::filter_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("od");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<bool>("andMode");
    QTest::addColumn<QStringList>("favourites");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("expected");

    const QStringList none;
    QTest::newRow("everything 20..200") << 2 << 20 << 200 << none << false << none << ""
                                        << QStringList{"Ala", "Łódź", "Beta", "Konf", "Gamma"};
    QTest::newRow("inclusive bounds 40..100")
        << 2 << 40 << 100 << none << false << none << "" << QStringList{"Łódź", "Beta", "Konf"};
    // Reversed bounds are not swapped: no value is both at least 140 and at most 70, so nothing is
    // selected.
    QTest::newRow("lower above upper")
        << 2 << 140 << 70 << none << false << none << "" << QStringList{};
    QTest::newRow("journals") << 0 << 20 << 200 << none << false << none << ""
                              << QStringList{"Ala", "Łódź", "Beta", "Gamma"};
    QTest::newRow("conferences") << 1 << 20 << 200 << none << false << none << ""
                                 << QStringList{"Konf"};
    QTest::newRow("favourites empty")
        << 3 << 20 << 200 << none << false << none << "" << QStringList{};
    QTest::newRow("favourite conference 17")
        << 3 << 20 << 200 << none << false << QStringList{"Konf.(Lp.17)"} << ""
        << QStringList{"Konf"};
    // Łódź and Beta share Lp 2, so only the column in the key tells them apart.
    QTest::newRow("favourite in another case, second column")
        << 3 << 20 << 200 << none << false << QStringList{"CZAS.(ID.2, KOL.2)"} << ""
        << QStringList{"Beta"};
    // Keys end before the colon, so a favourite that includes it equals no key.
    QTest::newRow("favourite with a colon never matches")
        << 3 << 20 << 200 << none << false << QStringList{"Czas.(Id.1, Kol.1):"} << ""
        << QStringList{};
    QTest::newRow("OR of two codes") << 2 << 20 << 200 << QStringList{"101", "305"} << false << none
                                     << "" << QStringList{"Ala", "Gamma"};
    QTest::newRow("AND of two codes")
        << 2 << 20 << 200 << QStringList{"101", "305"} << true << none << "" << QStringList{"Ala"};
    // "01" is found inside "101," and "201,", so codes are not compared as whole items of the
    // list.
    QTest::newRow("code is a plain substring")
        << 2 << 20 << 200 << QStringList{"01"} << false << none << "" << QStringList{"Ala", "Łódź"};
    QTest::newRow("search ignores case")
        << 2 << 20 << 200 << none << false << none << "ŁÓ" << QStringList{"Łódź"};
    QTest::newRow("search is accent-sensitive")
        << 2 << 20 << 200 << none << false << none << "lo" << QStringList{};
    QTest::newRow("search finds the detail text")
        << 2 << 20 << 200 << none << false << none << "czas.(id."
        << QStringList{"Ala", "Łódź", "Beta", "Gamma"};
    QTest::newRow("kol.2 finds second-column rows")
        << 2 << 20 << 200 << none << false << none << "Kol.2" << QStringList{"Beta"};
    QTest::newRow("full ISSN") << 2 << 20 << 200 << none << false << none << "0317-847X"
                               << QStringList{"Gamma"};
    // The search text is not trimmed: "Ala" contains "ala" but not "ala " with its space.
    QTest::newRow("trailing space is kept")
        << 2 << 20 << 200 << none << false << none << "ala " << QStringList{};
    // The letter "a" occurs in "Czas.", so the search passes all the journals here. Code 305 is
    // what removes Łódź and Beta, type 0 removes Konf, and the upper bound removes Delta.
    QTest::newRow("all tests together") << 0 << 20 << 100 << QStringList{"305"} << false << none
                                        << "a" << QStringList{"Ala", "Gamma"};
}

void TstTable::filter()
{
    QFETCH(int, type);
    QFETCH(int, od);
    QFETCH(int, to);
    QFETCH(QStringList, checked);
    QFETCH(bool, andMode);
    QFETCH(QStringList, favourites);
    QFETCH(QString, search);
    QFETCH(QStringList, expected);

    MemTable t;
    // The inputs are given by position, so their order must follow the declaration of
    // FilterInputs; type, od and to are all integers and could be swapped without a compile error.
    RecordFilter f(FilterInputs{type, od, to, checked, andMode, favourites, search});
    t.setFilter(&f);
    t.beginBatch();
    t.append(journal(1, 1, u"Ala", 20, u"101,305,"));
    t.append(journal(2, 1, u"Łódź", 40, u"201,"));
    t.append(journal(2, 2, u"Beta", 100, u"202,"));
    t.append(conference(17, u"Konf", 70, u"203,703,"));
    t.append(journal(3, 1, u"Gamma", 20, u"305,", u"0317-847X", u""));
    t.append(journal(4, 1, u"Delta", 140 + 200, u"101,")); // 340: never within the bounds
    t.endBatch();
    QCOMPARE(visibleTitles(t), expected);
}

void TstTable::filterSeesInputsCompiledBeforeEachRebuild()
{
    MemTable t;
    FilterInputs in;
    RecordFilter f(in);
    t.setFilter(&f);
    t.append(journal(1, 1, u"Ala", 20));
    t.append(conference(2, u"Konf", 70));
    // Outside a batch, appended rows are visible at once without a rebuild.
    QCOMPARE(t.visibleCount(), 2);
    in.type = TypeConferences;
    f.compile(in);
    QCOMPARE(t.visibleCount(), 2); // new inputs wait for the next rebuild
    t.rebuild();
    QCOMPARE(visibleTitles(t), QStringList{"Konf"});
    // Switching the filter off and on takes effect without a call to rebuild; switching it on
    // again applies the conference inputs compiled above.
    t.setFiltered(false);
    QCOMPARE(t.visibleCount(), 2);
    t.setFiltered(true);
    QCOMPARE(t.visibleCount(), 1);
}

void TstTable::batchDefersVisibility()
{
    MemTable t;
    RecordFilter f(FilterInputs{});
    t.setFilter(&f);
    t.beginBatch();
    t.append(journal(1, 1, u"A", 20));
    // 500 points lie outside the default bounds, so of the two rows only A appears once the batch
    // ends.
    t.append(journal(2, 1, u"B", 500));
    QCOMPARE(t.visibleCount(), 0);
    t.endBatch();
    QCOMPARE(t.visibleCount(), 1);
    t.clear();
    QCOMPARE(t.rowCount(), 0);
    QCOMPARE(t.visibleCount(), 0);
    QVERIFY(t.eof());
}

void TstTable::paging()
{
    MemTable source, view;
    RecordFilter f(FilterInputs{});
    source.setFilter(&f);
    source.beginBatch();
    // Rows 120 to 129 have 10 points, below the default lower bound, so paging must stop at 120
    // although the source holds 130 rows.
    for (int i = 0; i < 130; ++i)
        source.append(journal(i, 1, QString::number(i), i < 120 ? 20 : 10)); // 120 visible
    source.endBatch();

    qint32 marker = kRestartPaging;
    // The 120 visible rows arrive as 50, 50 and 20. After that a call returns 0, which means the
    // end was reached; a failure returns no value instead.
    QCOMPARE(transferPage(source, view, marker), std::optional<int>(50));
    QCOMPARE(marker, kContinuePaging);
    QCOMPARE(transferPage(source, view, marker), std::optional<int>(50));
    QCOMPARE(transferPage(source, view, marker), std::optional<int>(20));
    QCOMPARE(transferPage(source, view, marker), std::optional<int>(0));
    QCOMPARE(view.rowCount(), 120);
    QCOMPARE(view.textValue(119, Field::Tytul), u"119");

    // A restart empties the view and starts at the first visible row of the current order.
    source.setIndexFieldNames(u"Lp:D");
    source.rebuild();
    marker = kRestartPaging;
    QCOMPARE(transferPage(source, view, marker), std::optional<int>(50));
    QCOMPARE(view.rowCount(), 50);
    QCOMPARE(view.textValue(0, Field::Tytul), u"119");

    MemTable empty;
    marker = kRestartPaging;
    // Restarting on an empty source still clears the 50 rows left in the view and moves the marker
    // on.
    QCOMPARE(transferPage(empty, view, marker), std::optional<int>(0));
    QCOMPARE(view.rowCount(), 0);
    QCOMPARE(marker, kContinuePaging);
}

void TstTable::pagingFailedAppendKeepsMarker()
{
    MemTable source, view;
    // No filter is set, so all 60 rows are visible and the first page wants 50, more than the
    // view's limit of 10 allows.
    for (int i = 0; i < 60; ++i)
        source.append(journal(i, 1, QString::number(i), 20));
    view.setRowLimit(10);
    qint32 marker = kRestartPaging;
    QCOMPARE(transferPage(source, view, marker), std::nullopt);
    // The marker changes only after a page succeeds. Had it moved on here, the next call would add
    // to the ten rows of the broken page instead of starting again.
    QCOMPARE(marker, kRestartPaging);
    // The batch must be closed on the failure path too, since rows appended in an open batch stay
    // out of sight.
    QVERIFY(!view.inBatch());
    QCOMPARE(view.rowCount(), 10);

    view.setRowLimit(1000);
    QCOMPARE(transferPage(source, view, marker), std::optional<int>(50)); // retries the restart
    QCOMPARE(view.textValue(0, Field::Tytul), u"0");
}

void TstTable::lowerCasingIsOneForOne()
{
    // U+0130 lower-cases to two characters under full case mapping; here it must stay one.
    const QString text = QStringLiteral("İSTANBUL ŁÓDŹ Σ") + QString::fromUcs4(U"\U00010400");
    const QString low = lowerOneForOne(text);
    // Equal length keeps positions in the lower-cased text valid in the original text.
    QCOMPARE(low.size(), text.size());
    QVERIFY(low.startsWith(QStringLiteral("i")));
    QVERIFY(low.contains(QStringLiteral("łódź")));
    // U+10428 takes two UTF-16 units, so the last character is compared as the last two units.
    // Lower-casing unit by unit would leave the capital unchanged.
    QCOMPARE(low.right(2), QString::fromUcs4(U"\U00010428"));
    // Both the second and third entries match, and the first match wins. The next check shows that
    // whole strings are compared, since "ab" does not find "abc".
    QCOMPARE(findIgnoringCase({"abc", "ŁÓDŹ", "łódź"}, u"łódź"), 1);
    QCOMPARE(findIgnoringCase({"abc"}, u"ab"), -1);
}

// The tests need no window system, so this main creates only a QCoreApplication. The moc include
// must follow the class, because Q_OBJECT is used in a source file.
QTEST_GUILESS_MAIN(TstTable)
#include "tst_table.moc"
