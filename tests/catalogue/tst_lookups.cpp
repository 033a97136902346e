// SPDX-License-Identifier: MIT
// The table's lookups (favourite keys by hash, ISSN-like search texts by their runs of digits)
// only name candidates; a pass that uses them must select exactly what the single-row test
// selects, in the index's order.
#include "../common/seeded.h"
#include "catalogue/memtable.h"
#include "catalogue/recordfilter.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

using namespace ovrika;
using namespace ovrika::testing;

namespace {

struct Journal
{
    qint32 lp;
    const char16_t *title;
    const char16_t *issn;
    const char16_t *eissn;
    qint32 points;
};

// Titles with and without digits, ISSNs that share their first digits, a number as long as an
// ISSN, and capitals that the search must fold.
const Journal kJournals[] = {
    {1, u"Alfa", u"1234-5678", u"8765-432X", 40},
    {2, u"Rocznik 1234-5678 i dalej", u"", u"", 70},
    {3, u"Beta", u"1234-5679", u"1234-5678", 40},
    {123456789, u"Gamma", u"0000-0000", u"", 100},
    {5, u"Delta 8765-432x", u"9999-9999", u"1234-567", 20},
    {6, u"Epsilon 1234-56789", u"1234-56789", u"x1234-5678", 200},
    {7, u"Zeta", u"8765-432X", u"", 40},
    {-1234567, u"Eta", u"", u"2345-6789", 70},
};

QStringView s(const char16_t *text)
{
    return QStringView(text);
}

void fill(MemTable &t)
{
    t.beginBatch();
    for (int copy = 0; copy < 3; ++copy) {
        for (const Journal &j : kJournals) {
            for (qint32 column = 1; column <= 2; ++column) {
                QVERIFY(t.append({j.lp + copy, u"C", s(j.title), s(j.issn), s(j.eissn), column,
                                  j.points, u"101,"}));
            }
        }
        QVERIFY(t.append(
            {copy + 1, u"K", u"Konferencja 1234-5678", u"", u"", std::nullopt, 40, u"203,"}));
    }
    t.endBatch();
}

std::vector<quint32> visibleRows(const MemTable &t)
{
    std::vector<quint32> out;
    for (qsizetype i = 0; i < t.visibleCount(); ++i)
        out.push_back(quint32(t.visibleRow(i)));
    return out;
}

// What the single-row test accepts, in the order of the index names.
std::vector<quint32> expectedRows(const MemTable &t, const RecordFilter &f, QStringView index)
{
    std::vector<quint32> rows;
    for (qsizetype row = 0; row < t.rowCount(); ++row) {
        if (f.accepts(t, row)) rows.push_back(quint32(row));
    }
    if (!index.isEmpty()) {
        const bool descending = index.endsWith(u":D");
        const Field field = index.startsWith(u"Lp") ? Field::Lp : Field::Ovrika;
        std::stable_sort(rows.begin(), rows.end(), [&](quint32 a, quint32 b) {
            const qint32 x = t.intValue(a, field);
            const qint32 y = t.intValue(b, field);
            return descending ? x > y : x < y;
        });
    }
    return rows;
}

} // namespace

class TstLookups : public QObject
{
    Q_OBJECT
private slots:
    void passAgreesWithSingleRowTest_data();
    void passAgreesWithSingleRowTest();
    void lookupsFollowNewRows();
    void randomRunsAgree_data();
    void randomRunsAgree();
};

void TstLookups::passAgreesWithSingleRowTest_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("favourites");
    QTest::addColumn<QString>("search");
    QTest::addColumn<qint64>("minimum"); // rows that must be found, so the case tests something
    const QStringList none;
    QTest::newRow("ISSN in ISSN, eISSN and titles")
        << int(TypeAll) << none << "1234-5678" << qint64(20);
    QTest::newRow("ISSN in capitals") << int(TypeAll) << none << "8765-432X" << qint64(12);
    QTest::newRow("ISSN, conferences") << int(TypeConferences) << none << "1234-5678" << qint64(3);
    QTest::newRow("number as long as an ISSN") << int(TypeAll) << none << "123456789" << qint64(2);
    QTest::newRow("longer than an ISSN") << int(TypeAll) << none << "1234-56789" << qint64(6);
    QTest::newRow("negative number") << int(TypeAll) << none << "-1234567," << qint64(0);
    QTest::newRow("digits of a negative number")
        << int(TypeAll) << none << "-12345670" << qint64(0);
    QTest::newRow("found nowhere") << int(TypeAll) << none << "5555-5555" << qint64(0);
    QTest::newRow("x and dashes") << int(TypeAll) << none << "x1234-567" << qint64(2);
    QTest::newRow("favourites") << int(TypeFavourites)
                                << QStringList{"Czas.(Id.1, Kol.2)",  "CZAS.(ID.3, KOL.1)",
                                               "czas.(id.3, kol.1)",  "Konf.(Lp.2)",
                                               "Czas.(Id.99, Kol.1)", "Czas.(Id.1, Kol.2) "}
                                << "" << qint64(3);
    QTest::newRow("favourites and a search")
        << int(TypeFavourites) << QStringList{"Czas.(Id.1, Kol.1)", "Czas.(Id.3, Kol.2)"}
        << "1234-5678" << qint64(2);
}

void TstLookups::passAgreesWithSingleRowTest()
{
    QFETCH(int, type);
    QFETCH(QStringList, favourites);
    QFETCH(QString, search);
    QFETCH(qint64, minimum);
    MemTable t;
    fill(t);
    FilterInputs in;
    in.type = type;
    in.favourites = favourites;
    in.search = search;
    RecordFilter filter(in);
    t.setFilter(&filter);
    for (const QStringView index : {u"", u"Ovrika", u"Ovrika:D", u"Lp:D"}) {
        QVERIFY(t.setIndexFieldNames(index));
        t.rebuild();
        const std::vector<quint32> expected = expectedRows(t, filter, index);
        QCOMPARE(visibleRows(t), expected);
        QVERIFY(qint64(expected.size()) >= minimum);
    }
}

void TstLookups::lookupsFollowNewRows()
{
    MemTable t;
    fill(t);
    RecordFilter filter(FilterInputs{TypeAll, 20, 200, {}, false, {}, QStringLiteral("4444-4444")});
    t.setFilter(&filter);
    t.rebuild();
    QCOMPARE(t.visibleCount(), 0);
    QVERIFY(t.append({50, u"C", u"Nowy", u"4444-4444", u"", 1, 40, u""}));
    t.rebuild();
    QCOMPARE(visibleRows(t), std::vector<quint32>{quint32(t.rowCount() - 1)});

    filter.compile(FilterInputs{TypeFavourites, 20, 200, {}, false, {"czas.(id.51, kol.1)"}, {}});
    t.rebuild();
    QCOMPARE(t.visibleCount(), 0);
    QVERIFY(t.append({51, u"C", u"Nowszy", u"", u"", 1, 40, u""}));
    t.rebuild();
    QCOMPARE(visibleRows(t), std::vector<quint32>{quint32(t.rowCount() - 1)});
}

void TstLookups::randomRunsAgree_data()
{
    addSeedRows(20);
}

// Titles and ISSNs made mostly of run units, with letters and spaces between runs of every length
// around the lookup's window, at the start, the end and next to each other: wherever the scan
// that makes the lookup skips ahead, a run it misses shows as a row the pass loses.
void TstLookups::randomRunsAgree()
{
    QFETCH(quint32, seed);
    QRandomGenerator rng(seed);
    const QString units = QStringLiteral("0123456789xX--ab ");
    auto randomText = [&](qsizetype length) {
        QString text;
        for (qsizetype i = 0; i < length; ++i)
            text += units[rng.bounded(units.size())];
        return text;
    };
    // A run of run units only, from 7 to 12 long.
    auto randomRun = [&] {
        QString run;
        const int length = 7 + rng.bounded(6);
        for (int i = 0; i < length; ++i)
            run += units[rng.bounded(13)];
        return run;
    };
    MemTable t;
    t.beginBatch();
    QStringList texts;
    for (int row = 0; row < 200; ++row) {
        QString title = randomText(rng.bounded(4)) + randomRun();
        if (rng.bounded(2)) title += QLatin1Char(' ') + randomText(randomLength(rng));
        if (rng.bounded(3) == 0) title += randomRun();
        const QString issn = rng.bounded(2) ? randomRun() : randomText(rng.bounded(12));
        texts << title << issn;
        QVERIFY(t.append({row + 1, u"C", title, issn, u"", 1, 40, u"101,"}));
    }
    t.endBatch();
    for (int probe = 0; probe < 40; ++probe) {
        // A piece of a text, lower-cased as the filter lowers the search text; most are runs.
        const QString text = texts[rng.bounded(texts.size())];
        const qsizetype length = 9 + rng.bounded(3);
        if (text.size() < length) continue;
        const QString search = text.mid(rng.bounded(text.size() - length + 1), length);
        RecordFilter filter(FilterInputs{TypeAll, 20, 200, {}, false, {}, search});
        t.setFilter(&filter);
        t.rebuild();
        QCOMPARE(visibleRows(t), expectedRows(t, filter, u""));
    }
}

QTEST_GUILESS_MAIN(TstLookups)
#include "tst_lookups.moc"
