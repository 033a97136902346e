// SPDX-License-Identifier: MIT
#include "catalogue/disciplinenames.h"
#include "catalogue/memtable.h"

#include <QTest>

using namespace ovrika;

// Checks how the codes stored with an entry, a list in which each code ends in a comma, become
// names, and how those names end up in the tooltip of a result row.
class TstDisciplineNames : public QObject
{
    Q_OBJECT
private slots:
    void namesOf_data();
    void namesOf();
    void toolTip_data();
    void toolTip();
};

void TstDisciplineNames::namesOf_data()
{
    QTest::addColumn<QString>("codes");
    QTest::addColumn<QStringList>("names");
    // The comma after the last code must not yield an empty name, and no codes at all give an
    // empty list.
    QTest::newRow("none") << "" << QStringList();
    QTest::newRow("in the entry's order")
        << "703,101," << QStringList{"informatyka", "archeologia"};
    // The first line of a code listed twice is the one a user checks.
    QTest::newRow("code listed twice") << "101," << QStringList{"archeologia"};
    // A code without a name is shown as it is, in its place, so that nothing drops out unnoticed.
    QTest::newRow("unknown code stays") << "999,101," << QStringList{"999", "archeologia"};
}

void TstDisciplineNames::namesOf()
{
    QFETCH(QString, codes);
    QFETCH(QStringList, names);
    // Code 101 is listed twice with different names, so the result tells which line won.
    const DisciplineNames lookup({{"archeologia", "101"}, {"informatyka", "703"}, {"inna", "101"}});
    QCOMPARE(lookup.namesOf(codes), names);
}

// The title with markup must come out escaped, since the tooltip is rich text. A journal's missing
// number is shown as "brak", while a conference has no ISSN lines at all.
void TstDisciplineNames::toolTip_data()
{
    QTest::addColumn<QString>("typ");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("issn");
    QTest::addColumn<QString>("disciplines");
    QTest::addColumn<QString>("tip");
    QTest::newRow("journal")
        << "C"
        << "Acta <b>Mathematica</b> & Co"
        << "0001-5962"
        << "703,101,"
        << "<qt><b>Acta &lt;b&gt;Mathematica&lt;/b&gt; &amp; Co</b><br/>ISSN: 0001-5962<br/>"
           "e-ISSN: brak<br/>Punkty: 140<br/>Dyscypliny: informatyka; archeologia</qt>";
    QTest::newRow("conference without disciplines")
        << "K"
        << "Konferencja Łódzka"
        << ""
        << ""
        << "<qt><b>Konferencja Łódzka</b><br/>Punkty: 140<br/>Dyscypliny: brak</qt>";
}

void TstDisciplineNames::toolTip()
{
    QFETCH(QString, typ);
    QFETCH(QString, title);
    QFETCH(QString, issn);
    QFETCH(QString, disciplines);
    QFETCH(QString, tip);
    MemTable table;
    table.setFiltered(false);
    RecordValues v;
    v.Lp = 7;
    // The record takes views of these strings, which therefore have to live until append() has
    // returned.
    v.Typ = typ;
    v.Tytul = title;
    v.ISSN = issn;
    v.eISSN = QStringView();
    // The points and the missing e-ISSN are the same for both rows, so the expected texts differ
    // only through the columns.
    v.Ovrika = 140;
    v.Dyscypliny = disciplines;
    QVERIFY(table.append(v));
    const DisciplineNames names({{"archeologia", "101"}, {"informatyka", "703"}});
    QCOMPARE(resultRowToolTip(table, 0, names), tip);
}

QTEST_GUILESS_MAIN(TstDisciplineNames)
#include "tst_disciplinenames.moc"
