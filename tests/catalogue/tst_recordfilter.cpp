// SPDX-License-Identifier: MIT
#include "../common/referencefilter.h"
#include "../common/seeded.h"

#include "catalogue/issnsearch.h"
#include "catalogue/memtable.h"
#include "catalogue/recordfilter.h"

#include <QTest>

using namespace ovrika;
using namespace ovrika::testing;

namespace {

// Letters that lower-case differently in every way the search must get right: ASCII, Polish
// capitals, a capital whose full lower-case form is longer (U+0130), Greek sigma, a
// supplementary capital (U+10400) and a lone surrogate.
QString randomText(QRandomGenerator &rng, int maxLength)
{
    static const QString letters = QStringLiteral("aAbBkKlLoO ,.:/-Ł łÓóŹźĄ\u0130iIΣσς") +
                                   QString::fromUcs4(U"\U00010400\U00010428") + QChar(0xD800);
    QString out;
    for (int i = 0, n = int(rng.bounded(maxLength + 1)); i < n; ++i)
        out += letters.at(int(rng.bounded(letters.size())));
    return out;
}

// ISSN-like values in every form a catalogue or a pasted list may hold them: with and without
// the hyphen, with a capital or small X; a few share digits so that lists find several rows.
QString randomIssn(QRandomGenerator &rng)
{
    static const QStringList digits{"0000000", "1234567", "2049363", "0317847"};
    static const QStringList last{"1", "5", "X", "x"};
    const QString issn =
        digits.at(int(rng.bounded(digits.size()))) + last.at(int(rng.bounded(last.size())));
    return rng.bounded(2) ? issn : issn.left(4) + u'-' + issn.mid(4);
}

// A search text made of ISSNs: those of some rows in another form, an unknown one, between
// the separators a pasted column or a typed list has; now and then a word, which makes the
// whole text a plain search text again.
QString randomIssnList(QRandomGenerator &rng, const std::vector<ReferenceRow> &rows)
{
    static const QStringList separators{" ", ",", "; ", "\t", "\n", "\r\n", ", "};
    QString out = rng.bounded(4) == 0 ? QStringLiteral("\n") : QString();
    for (int i = 0, n = 1 + int(rng.bounded(4)); i < n; ++i) {
        const ReferenceRow &row = rows[rng.bounded(quint32(rows.size()))];
        QString issn = rng.bounded(3) == 0 ? randomIssn(rng)
                       : rng.bounded(2)    ? row.issn
                                           : row.eissn;
        if (rng.bounded(2)) issn.remove(u'-');
        if (rng.bounded(2)) issn = issn.toLower();
        if (i > 0) out += separators.at(int(rng.bounded(separators.size())));
        out += issn;
    }
    if (rng.bounded(6) == 0) out += QStringLiteral(" nature");
    return out;
}

// A random catalogue: both types and their near misses, points on and around the bounds,
// codes that are the tails of other codes, favourite keys with and without a colon after them.
struct RandomTable
{
    std::vector<QString> texts; // owns what the appended views point at
    MemTable table;

    explicit RandomTable(QRandomGenerator &rng)
    {
        static const QStringList types{"C", "C", "K", "K", "c", "k", "X", ""};
        static const QStringList codes{"101", "01", "1", "203", "703", "305", "3"};
        static const qint32 points[] = {-20, 0, 19, 20, 40, 70, 100, 140, 200, 201};
        const int rows = 1 + int(rng.bounded(120));
        texts.reserve(size_t(rows) * 4);
        table.beginBatch();
        for (int i = 0; i < rows; ++i) {
            RecordValues v;
            v.Lp = int(rng.bounded(40)) - 5;
            v.Typ = keep(types.at(int(rng.bounded(types.size()))));
            v.Tytul = keep(randomText(rng, 12));
            v.ISSN = keep(rng.bounded(3) ? randomIssn(rng) : randomText(rng, 9));
            v.eISSN = keep(rng.bounded(3) ? randomIssn(rng) : randomText(rng, 9));
            if (rng.bounded(5) != 0) v.Kolumna = 1 + int(rng.bounded(2));
            if (rng.bounded(10) != 0) v.Ovrika = points[rng.bounded(int(std::size(points)))];
            QString disciplines;
            for (int c = 0, n = int(rng.bounded(4)); c < n; ++c)
                disciplines += codes.at(int(rng.bounded(codes.size()))) + u',';
            if (rng.bounded(10) != 0) v.Dyscypliny = keep(disciplines);
            QVERIFY(table.append(v));
        }
        table.endBatch();
    }

    QStringView keep(const QString &text)
    {
        texts.push_back(text);
        return texts.back();
    }
};

// Flips the case of some characters of text; at most its length changes (U+0130 is not made).
QString mixCase(QRandomGenerator &rng, const QString &text)
{
    QString out;
    for (const QChar c : text)
        out += rng.bounded(2) ? QString(c).toUpper() : QString(c);
    return out;
}

FilterInputs randomInputs(QRandomGenerator &rng, const std::vector<ReferenceRow> &rows)
{
    static const QStringList codes{"101", "01", "1", "203", "703", "305", "3", "", "9"};
    static const qint32 bounds[] = {-20, 0, 20, 40, 70, 100, 140, 200};
    FilterInputs in;
    in.type = int(rng.bounded(7)); // 6: a position past the list, no type test
    in.ovrOd = bounds[rng.bounded(int(std::size(bounds)))];
    in.ovrDo = bounds[rng.bounded(int(std::size(bounds)))];
    for (int i = 0, n = int(rng.bounded(4)); i < n; ++i)
        in.checked << codes.at(int(rng.bounded(codes.size())));
    in.andMode = rng.bounded(2);
    const auto rowText = [&](bool title) {
        const ReferenceRow &row = rows[rng.bounded(quint32(rows.size()))];
        return title ? row.title : row.detail;
    };
    for (int i = 0, n = int(rng.bounded(6)); i < n; ++i) {
        const QString detail = rowText(false);
        const QString key = detail.left(detail.indexOf(u':'));
        in.favourites << (rng.bounded(4) ? mixCase(rng, key) : randomText(rng, 8));
    }
    // Changed rows as the comparison hands them over: none, a few, or many.
    if (rng.bounded(4) != 0) {
        auto changed = std::make_shared<std::vector<quint8>>(rows.size(), 0);
        const quint32 share = rng.bounded(3) == 0 ? 2 : 20;
        for (quint8 &bit : *changed)
            bit = rng.bounded(share) == 0 ? quint8(1 + rng.bounded(30)) : 0;
        in.changed = std::move(changed);
    }
    switch (rng.bounded(5)) {
    case 0:
        break;
    case 4:
        in.search = randomIssnList(rng, rows);
        break;
    case 1:
        in.search = randomText(rng, 3);
        break;
    default: {
        const QString text = rowText(rng.bounded(2));
        const auto from = qsizetype(rng.bounded(qsizetype(text.size()) + 1));
        in.search = mixCase(rng, text.mid(from, qsizetype(rng.bounded(5))));
        break;
    }
    }
    return in;
}

QByteArray describe(const FilterInputs &in)
{
    return QStringLiteral(
               "type %1, %2..%3, codes [%4] %5, favourites [%6], search \"%7\", changed rows %8")
        .arg(in.type)
        .arg(in.ovrOd)
        .arg(in.ovrDo)
        .arg(in.checked.join(u'|'), in.andMode ? QStringLiteral("AND") : QStringLiteral("OR"),
             in.favourites.join(u'|'), in.search,
             QString::number(in.changed ? std::count_if(in.changed->begin(), in.changed->end(),
                                                        [](quint8 b) { return b != 0; })
                                        : -1))
        .toUtf8();
}

std::vector<quint32> visibleRows(const MemTable &t)
{
    std::vector<quint32> out;
    for (qsizetype i = 0; i < t.visibleCount(); ++i)
        out.push_back(quint32(t.visibleRow(i)));
    return out;
}

} // namespace

class TstRecordFilter : public QObject
{
    Q_OBJECT
private slots:
    void bothPathsAgreeWithTheReference_data();
    void bothPathsAgreeWithTheReference();
    void issnListRule_data();
    void issnListRule();
};

void TstRecordFilter::bothPathsAgreeWithTheReference_data()
{
    addSeedRows(24);
}

// The single-row test, the whole pass in load order and the whole pass in an index's order all
// select what the rules written out plainly select.
void TstRecordFilter::bothPathsAgreeWithTheReference()
{
    QFETCH(quint32, seed);
    QRandomGenerator rng(seed);
    RandomTable random(rng);
    MemTable &t = random.table;
    const std::vector<ReferenceRow> rows = referenceRows(t);
    RecordFilter filter;
    t.setFilter(&filter);
    for (int state = 0; state < 60; ++state) {
        const FilterInputs in = randomInputs(rng, rows);
        const std::vector<quint32> expected = referenceSelect(in, rows);
        filter.compile(in);

        std::vector<quint32> single;
        for (qsizetype row = 0; row < t.rowCount(); ++row) {
            if (filter.accepts(t, row)) single.push_back(quint32(row));
        }
        QVERIFY2(single == expected, describe(in));

        QVERIFY(t.setIndexFieldNames(u""));
        t.rebuild();
        QVERIFY2(visibleRows(t) == expected, describe(in));

        QVERIFY(t.setIndexFieldNames(u"Ovrika:D"));
        t.rebuild();
        std::vector<quint32> ordered = expected;
        std::stable_sort(ordered.begin(), ordered.end(),
                         [&](quint32 a, quint32 b) { return rows[a].points > rows[b].points; });
        QVERIFY2(visibleRows(t) == ordered, describe(in));
    }
}

void TstRecordFilter::issnListRule_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("issns");
    const QStringList two{"0317-8471", "2049-3630"};
    QTest::newRow("spaces") << "0317-8471 2049-3630" << two;
    QTest::newRow("commas and semicolons") << "0317-8471,2049-3630;" << two;
    QTest::newRow("a column pasted from a spreadsheet") << "0317-8471\r\n2049-3630\r\n" << two;
    QTest::newRow("tabs") << "\t0317-8471\t\t2049-3630" << two;
    QTest::newRow("without hyphens") << "03178471 20493630" << two;
    QTest::newRow("small and capital x") << "1234-567x 1234567X" << QStringList{"1234-567x"};
    QTest::newRow("one ISSN without its hyphen") << "03178471" << QStringList{"0317-8471"};
    QTest::newRow("one ISSN with it") << "0317-8471" << QStringList{"0317-8471"};
    QTest::newRow("a word makes it text") << "0317-8471 nature" << QStringList{};
    QTest::newRow("seven digits") << "0317847 2049-3630" << QStringList{};
    QTest::newRow("nine digits") << "031784712" << QStringList{};
    QTest::newRow("hyphen in another place") << "031-78471" << QStringList{};
    QTest::newRow("X before the end") << "0317-X471" << QStringList{};
    QTest::newRow("other digits than ASCII") << QString::fromUtf8("٠٣١٧٨٤٧١") << QStringList{};
    QTest::newRow("separators alone") << " ,;\n" << QStringList{};
    QTest::newRow("a slash is no separator") << "0317-8471/2049-3630" << QStringList{};
}

// Which search texts are lists of ISSNs, and the canonical form of each listed ISSN.
void TstRecordFilter::issnListRule()
{
    QFETCH(QString, search);
    QFETCH(QStringList, issns);
    const std::vector<QString> list = issnSearchList(search);
    QCOMPARE(QStringList(list.begin(), list.end()), issns);
}

QTEST_GUILESS_MAIN(TstRecordFilter)
#include "tst_recordfilter.moc"
