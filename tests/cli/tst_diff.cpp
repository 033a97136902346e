// SPDX-License-Identifier: MIT
// ovrika-cli diff end to end: two catalogue folders written by the test, the lines and counts
// it prints, the CSV form read back, the favourites filter and an edition that cannot be read.
#include "../common/clirun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace ovrika::testing;

namespace {

const QByteArray kDisciplines = "Matematyka;101\r\nFizyka;102\r\nChemia;103\r\n";

// A catalogue folder: the disciplines above, the given journal and conference lines.
bool writeEdition(const QString &dir, const QByteArray &journals, const QByteArray &conferences)
{
    const std::pair<const char *, QByteArray> files[] = {{"dyscypliny.dat", kDisciplines},
                                                         {"czasopisma.dat", journals},
                                                         {"konferencje.dat", conferences}};
    for (const auto &[name, bytes] : files) {
        QFile f(QDir(dir).filePath(QString::fromLatin1(name)));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return false;
    }
    return true;
}

// Splits RFC 4180 CSV (as the tool writes it: CR LF, quotes doubled) into records of fields.
QList<QStringList> parseCsv(QString text)
{
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    QList<QStringList> records;
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            fields << field;
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            fields << field;
            records << fields;
            fields.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    return records;
}

} // namespace

class TstDiff : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void linesCountsAndCsv();
    void favouritesOnly();
    void editionThatCannotBeRead();

private:
    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_before;
    QString m_after;
};

void TstDiff::init()
{
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
    m_before = m_tmp->filePath(QStringLiteral("2019"));
    m_after = m_tmp->filePath(QStringLiteral("2024"));
    QVERIFY(QDir().mkpath(m_before) && QDir().mkpath(m_after));
    // 2019, numbered by Lp.: Alfa (two title columns), Beta, Gamma, Delta; a conference.
    QVERIFY(writeEdition(m_before,
                         "1;Alfa Journal;1234-5679;;Alfa, Seria \"B\";2345-678X;;100;x;x;\r\n"
                         "2;Beta Review;1111-2220;;;;;40;x;;\r\n"
                         "3;Gamma Letters;3333-4447;;;;;70;;x;\r\n"
                         "4;Delta;5555-6663;;;;;20;x;;\r\n",
                         "1;Konferencja Epsilon;20;203;\r\n"));
    // 2024, numbered by identifier: Alfa up, Beta's disciplines changed, Gamma renamed, Delta
    // gone, Zeta new, the conference up.
    QVERIFY(writeEdition(m_after,
                         "900;Alfa Journal;1234-5679;;Alfa, Seria \"B\";2345-678X;;140;x;x;\r\n"
                         "901;Beta Review;11112220;;;;;40;;x;x\r\n"
                         "902;Gamma Letters\tNew;3333-4447;;;;;70;;x;\r\n"
                         "903;Zeta;7777-888X;;;;;100;x;;\r\n",
                         "1;Konferencja  epsilon;40;203;\r\n"));
}

void TstDiff::linesCountsAndCsv()
{
    const CliRun tsv = runCli({"diff", m_before, m_after});
    QCOMPARE(tsv.exitCode, 0);
    const QStringList lines = tsv.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.value(0), "zmiana\ttyp\tnumer_przed\tnumer_po\ttytul\tissn\teissn\tpunkty_przed"
                             "\tpunkty_po\tdyscypliny_dodane\tdyscypliny_usuniete\ttytul_przed");
    const QStringList expected{
        "punkty\tC\t1\t900\tAlfa Journal\t1234-5679\t\t100\t140\t\t\t",
        "dyscypliny\tC\t2\t901\tBeta Review\t11112220\t\t40\t40\tFizyka; Chemia\tMatematyka\t",
        // A control character from a file is escaped as query escapes it.
        "tytul\tC\t3\t902\tGamma Letters\\tNew\t3333-4447\t\t70\t70\t\t\tGamma Letters",
        "usunieta\tC\t4\t\tDelta\t5555-6663\t\t20\t\t\t\t",
        "punkty\tK\t1\t1\tKonferencja  epsilon\t\t\t20\t40\t\t\t",
        "tytul\tK\t1\t1\tKonferencja  epsilon\t\t\t20\t40\t\t\tKonferencja Epsilon",
        "dodana\tC\t\t903\tZeta\t7777-888X\t\t\t100\t\t\t"};
    QCOMPARE(lines.mid(1), expected);
    QCOMPARE(tsv.err.trimmed(), "dodane: 1, usunięte: 1, punkty: 2, dyscypliny: 1, tytuły: 2, "
                                "niejednoznaczne: 0");

    // The CSV holds the same fields, the control character replaced rather than escaped.
    const CliRun csv = runCli({"diff", m_before, m_after, "--format", "csv"});
    QCOMPARE(csv.exitCode, 0);
    QProcess raw; // the text read back above has lost its byte-order mark
    raw.start(QStringLiteral(OVRIKA_CLI), {"diff", m_before, m_after, "--format", "csv"});
    QVERIFY(raw.waitForFinished(60000));
    QVERIFY(raw.readAllStandardOutput().startsWith("\xEF\xBB\xBF"));
    const QList<QStringList> records = parseCsv(csv.out);
    QCOMPARE(records.size(), lines.size());
    for (qsizetype i = 0; i < records.size(); ++i) {
        QString tsvLine = lines.at(i);
        tsvLine.replace(QStringLiteral("\\t"), QString(QChar(QChar::ReplacementCharacter)));
        QCOMPARE(records.at(i).join(u'\t'), tsvLine);
    }
}

void TstDiff::favouritesOnly()
{
    // The favourites as the window keeps them after the update: Beta under its new number, and
    // Delta, which could not be carried over, under its old one.
    const QString favs = m_tmp->filePath(QStringLiteral("ovrika_fav20.dat"));
    QFile f(favs);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("\xEF\xBB\xBF"
            "czas.(id.901, kol.1)\r\nCzas.(Id.4, Kol.1)\r\n");
    f.close();
    const CliRun r = runCli({"diff", m_before, m_after, "--favourites", favs});
    QCOMPARE(r.exitCode, 0);
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines.at(1).startsWith(u"dyscypliny\tC\t2\t901\t"));
    QVERIFY(lines.at(2).startsWith(u"usunieta\tC\t4\t"));
}

void TstDiff::editionThatCannotBeRead()
{
    QVERIFY(QFile::remove(QDir(m_after).filePath(QStringLiteral("czasopisma.dat"))));
    const CliRun r = runCli({"diff", m_before, m_after});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out, QString()); // never every journal reported as removed
    QVERIFY2(r.err.contains(u"Brak pliku z czasopismami!"), qPrintable(r.err));

    const CliRun usage = runCli({"diff", m_before});
    QCOMPARE(usage.exitCode, 2);
}

QTEST_GUILESS_MAIN(TstDiff)
#include "tst_diff.moc"
