// SPDX-License-Identifier: MIT
#include "../common/seeded.h"

#include "catalogue/textfile.h"

#include <QTest>

using namespace ovrika;
using namespace ovrika::testing;

namespace {

// Units of every class the fast paths treat apart: line breaks and the units just around them
// (the line search takes every unit up to CR as a candidate), CR and LF in the high byte,
// delimiters and quotes, a letter beyond Latin-1, both halves of a surrogate pair.
const char16_t kUnits[] = {u'a',   u';',   u'"',   u'\r',  u'\n', 0x0000, 0x000C, 0x000E, 0x010A,
                           0x0D00, 0x0A0D, 0x013B, 0x223B, u'Ł',  0xD83D, 0xDE00, 0xFFFF};

// Lengths around the widths of the vector steps (8 and 16 units), and a few far past them.
QString randomUnits(QRandomGenerator &rng, qsizetype length,
                    std::initializer_list<char16_t> skip = {})
{
    QString out;
    while (out.size() < length) {
        const char16_t u = kUnits[rng.bounded(int(std::size(kUnits)))];
        if (std::find(skip.begin(), skip.end(), u) == skip.end()) out += QChar(u);
    }
    return out;
}

// Lines the plain way: every CR LF, then every CR left, made one LF; a break at the very end
// ends the last line rather than starting one.
QStringList plainLines(QString text)
{
    if (text.isEmpty()) return {};
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    if (text.endsWith(u'\n')) lines.removeLast();
    return lines;
}

// Fields the plain way, as the splitting rules read: a field that opens with a quote runs to the
// next lone quote, with doubled quotes standing for one, and whatever follows the closing quote
// other than a semicolon starts the next field; any other field runs to the next semicolon.
QStringList plainFields(const QString &line)
{
    QStringList fields;
    qsizetype at = 0;
    while (at < line.size()) {
        if (line.at(at) == u'"') {
            QString value;
            qsizetype close = line.indexOf(u'"', at + 1);
            qsizetype from = at + 1;
            while (close >= 0 && line.mid(close, 2) == QStringLiteral("\"\"")) {
                value += line.mid(from, close - from + 1);
                from = close + 2;
                close = line.indexOf(u'"', from);
            }
            value += line.mid(from, close < 0 ? -1 : close - from);
            fields << value;
            if (close < 0) return fields;
            at = close + 1;
            if (at < line.size() && line.at(at) != u';') continue;
        } else {
            const qsizetype semicolon = line.indexOf(u';', at);
            fields << line.mid(at, semicolon < 0 ? -1 : semicolon - at);
            if (semicolon < 0) return fields;
            at = semicolon;
        }
        if (at < line.size() && ++at == line.size())
            fields << QString(); // the semicolon ends the line: one empty field after it
    }
    return fields;
}

} // namespace

class TstTextFile : public QObject
{
    Q_OBJECT
private slots:
    void split_data();
    void split();
    void fieldArrayFollowsFieldsNotLength_data();
    void fieldArrayFollowsFieldsNotLength();
    void parseInt_data();
    void parseInt();
    void utf8_data();
    void utf8();
    void invalidUtf8Line_data();
    void invalidUtf8Line();
    void lines_data();
    void lines();
    void linesAgreeWithPlainSplitting_data();
    void linesAgreeWithPlainSplitting();
    void blockwiseDecodingAgreesWithWhole_data();
    void blockwiseDecodingAgreesWithWhole();
    void fieldsAgreeWithPlainSplitting_data();
    void fieldsAgreeWithPlainSplitting();
};

void TstTextFile::split_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("empty line has no fields") << "" << QStringList{};
    QTest::newRow("plain") << "a;b;c" << QStringList{"a", "b", "c"};
    QTest::newRow("nothing trimmed") << " a ;\tb" << QStringList{" a ", "\tb"};
    QTest::newRow("leading semicolon") << ";a" << QStringList{"", "a"};
    QTest::newRow("trailing semicolon") << "a;" << QStringList{"a", ""};
    QTest::newRow("lone semicolon") << ";" << QStringList{"", ""};
    QTest::newRow("two semicolons") << "a;;b" << QStringList{"a", "", "b"};
    QTest::newRow("quoted with semicolon") << "\"a;b\";c" << QStringList{"a;b", "c"};
    QTest::newRow("doubled quotes") << "\"say \"\"hi\"\"\";x" << QStringList{"say \"hi\"", "x"};
    QTest::newRow("quote inside unquoted field") << "ab\"c;d" << QStringList{"ab\"c", "d"};
    QTest::newRow("text after closing quote is a new field")
        << "\"Acta\" Polonica;1;2" << QStringList{"Acta", " Polonica", "1", "2"};
    QTest::newRow("unclosed quote takes the rest")
        << "1;\"abc;def;g" << QStringList{"1", "abc;def;g"};
    QTest::newRow("quoted then end") << "\"a\"" << QStringList{"a"};
    QTest::newRow("quoted then semicolon at end") << "\"a\";" << QStringList{"a", ""};
    QTest::newRow("empty quoted") << "\"\";x" << QStringList{"", "x"};
    QTest::newRow("quote right after quoted field") << "\"a\"\"" << QStringList{"a\""};
    // Past the room of earlier lines, in the fast and in the quoted splitting.
    QStringList many;
    for (int i = 0; i < 300; ++i)
        many << QString::number(i);
    QTest::newRow("300 fields") << many.join(u';') << many;
    QTest::newRow("300 fields, one quoted") << "\"0\";" + many.mid(1).join(u';') << many;
}

void TstTextFile::split()
{
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    LineFields f;
    f.split(u"warm-up;\"with \"\" quotes\""); // buffers are reused from line to line
    f.split(line);
    QStringList got;
    for (qsizetype i = 0; i < f.size(); ++i)
        got << f[i].toString();
    QCOMPARE(got, fields);
}

void TstTextFile::fieldArrayFollowsFieldsNotLength_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("fields");
    const QString longText(1 << 20, u'a');
    QTest::newRow("a megabyte in one field") << longText << 1;
    QTest::newRow("a megabyte in three fields") << "1;" + longText + ";2" << 3;
    QTest::newRow("a quoted megabyte") << "1;\"" + longText + "\";2" << 3;
}

void TstTextFile::fieldArrayFollowsFieldsNotLength()
{
    QFETCH(QString, line);
    QFETCH(int, fields);
    LineFields f;
    f.split(line);
    QCOMPARE(f.size(), fields);
    QVERIFY2(f.capacity() <= 2 * fields, qPrintable(QString::number(f.capacity())));
}

void TstTextFile::parseInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "140" << true << 140;
    QTest::newRow("leading blanks and sign") << "  -7" << true << -7;
    QTest::newRow("plus") << "+5" << true << 5;
    QTest::newRow("max") << "2147483647" << true << 2147483647;
    QTest::newRow("min") << "-2147483648" << true << int(-2147483648LL);
    QTest::newRow("overflow") << "2147483648" << false << 0;
    QTest::newRow("long overflow") << "99999999999999999999" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("blank") << "  " << false << 0;
    QTest::newRow("sign only") << "-" << false << 0;
    QTest::newRow("two signs") << "--1" << false << 0;
    QTest::newRow("trailing blank") << "1 " << false << 0;
    QTest::newRow("blank after sign") << "- 1" << false << 0;
    QTest::newRow("hex") << "$1F" << false << 0;
    QTest::newRow("0x") << "0x10" << false << 0;
    QTest::newRow("arabic-indic digit") << QString::fromUtf8("\u0661") << false << 0;
}

void TstTextFile::parseInt()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    const auto got = parseInt32(text);
    QCOMPARE(got.has_value(), ok);
    if (ok) QCOMPARE(*got, value);
}

void TstTextFile::utf8_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::newRow("ascii") << QByteArray("abc") << true;
    QTest::newRow("polish") << QByteArray("\xC5\x81\xC3\xB3\x64\xC5\xBA") << true;
    QTest::newRow("4-byte") << QByteArray("\xF0\x9F\x98\x80") << true;
    QTest::newRow("nul byte") << QByteArray("a\0b", 3) << true;
    QTest::newRow("cp1250 l-stroke") << QByteArray("\xA3\xF3\x64\x9F") << false;
    QTest::newRow("overlong") << QByteArray("\xC0\x80") << false;
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false;
    QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
    QTest::newRow("cut sequence at end") << QByteArray("ab\xC5") << false;
    QTest::newRow("lone continuation") << QByteArray("\x80") << false;
}

void TstTextFile::utf8()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QCOMPARE(decodeUtf8Strict(bytes).has_value(), valid);
    QCOMPARE(decodeUtf8Strict("\xEF\xBB\xBF" + bytes).has_value(), valid);
    QCOMPARE(decodeUtf8Block(bytes).has_value(), valid);
    QCOMPARE(QByteArrayView(bytes).isValidUtf8(), valid); // the load's check before decoding
}

void TstTextFile::invalidUtf8Line_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line");
    QTest::newRow("first line of three") << QByteArray("a\xA3\nb\nc\n") << 1;
    QTest::newRow("CR LF is one break") << QByteArray("a\r\nb\r\n\xA3\r\nd\r\n") << 3;
    QTest::newRow("CR alone") << QByteArray("a\rb\r\xA3") << 3;
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\r\xA3") << 3;
    QTest::newRow("after a byte-order mark") << QByteArray("\xEF\xBB\xBF"
                                                           "a\n\xC5\x81\xC5")
                                             << 2;
    QTest::newRow("sequence cut by a line break") << QByteArray("ok\nab\xC5\ncd") << 2;
    QTest::newRow("last line without a break") << QByteArray("a\n\n\n\xED\xA0\x80") << 4;
}

void TstTextFile::invalidUtf8Line()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    int got = 0;
    QVERIFY(!decodeUtf8Strict(bytes, &got));
    QCOMPARE(got, line);
}

void TstTextFile::lines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty text") << "" << QStringList{};
    QTest::newRow("no break at end") << "a\nb" << QStringList{"a", "b"};
    QTest::newRow("break at end adds nothing") << "a\r\nb\r\n" << QStringList{"a", "b"};
    QTest::newRow("two breaks add one empty line") << "a\n\n" << QStringList{"a", ""};
    QTest::newRow("break at start") << "\nx" << QStringList{"", "x"};
    QTest::newRow("mixed ends") << "a\rb\nc\r\nd" << QStringList{"a", "b", "c", "d"};
    QTest::newRow("lf cr is two breaks") << "a\n\rb" << QStringList{"a", "", "b"};
}

void TstTextFile::lines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QStringList got;
    forEachLine(text, [&](QStringView l) {
        got << l.toString();
        return true;
    });
    QCOMPARE(got, lines);
}

void TstTextFile::linesAgreeWithPlainSplitting_data()
{
    addSeedRows(8);
}

void TstTextFile::linesAgreeWithPlainSplitting()
{
    QFETCH(quint32, seed);
    QRandomGenerator rng(seed);
    for (int round = 0; round < 300; ++round) {
        const QString text = randomUnits(rng, randomLength(rng));
        QStringList got;
        forEachLine(text, [&](QStringView line) {
            got << line.toString();
            return true;
        });
        QCOMPARE(got, plainLines(text));

        const auto *d = reinterpret_cast<const char16_t *>(text.utf16());
        for (qsizetype from = 0; from <= text.size(); ++from) {
            const qsizetype cr = text.indexOf(u'\r', from);
            const qsizetype lf = text.indexOf(u'\n', from);
            const qsizetype expected =
                cr < 0 ? (lf < 0 ? text.size() : lf) : (lf < 0 ? cr : std::min(cr, lf));
            QCOMPARE(findLineBreak(d, from, text.size()), expected);
        }
    }
}

void TstTextFile::blockwiseDecodingAgreesWithWhole_data()
{
    addSeedRows(12);
}

// Bytes of every kind a strict decoder treats apart (ASCII, line breaks, lead and continuation
// bytes, the leads of surrogates, of code points past U+10FFFF and of overlong forms, the byte-
// order mark and noncharacters), mostly valid, delivered a few bytes at a time: the blocks of
// whole lines, checked without decoding, must be refused exactly when the decoder refuses the
// whole, and their lines decoded block by block must be those of the whole text, wherever a
// block boundary or a read falls (inside a CR LF, inside a long line).
void TstTextFile::blockwiseDecodingAgreesWithWhole()
{
    QFETCH(quint32, seed);
    QRandomGenerator rng(seed);
    const QByteArray pieces[] = {
        "a", "b;", "\r", "\n", "\r\n", "\xC5\x81", "\xC3\xB3", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
        "\xEF\xBB\xBF", "\xEF\xBF\xBE", "\xEF\xBF\xBF", "\xF4\x8F\xBF\xBF", "\xED\x9F\xBF",
        // Invalid: a lone continuation, a cut sequence, a surrogate, past U+10FFFF, overlong forms.
        "\x80", "\xC5", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xC0\x80", "\xE0\x80\xAF",
        "\xF5\x80\x80\x80", "\xFF"};
    const int validPieces = 14;
    auto body = [](QByteArrayView block, bool first) {
        return first && block.startsWith("\xEF\xBB\xBF") ? block.sliced(3) : block;
    };
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes = rng.bounded(4) == 0 ? QByteArray("\xEF\xBB\xBF") : QByteArray();
        const qsizetype length = randomLength(rng);
        // One text in two is valid; the rest have a bad piece now and then.
        const bool onlyValid = rng.bounded(2) == 0;
        for (qsizetype i = 0; i < length; ++i) {
            const int pick = onlyValid || rng.bounded(8) != 0 ? rng.bounded(validPieces)
                                                              : rng.bounded(int(std::size(pieces)));
            bytes += pieces[pick];
        }
        const std::optional<QString> whole = decodeUtf8Strict(bytes);
        QStringList expected;
        if (whole) {
            forEachLine(*whole, [&](QStringView line) {
                expected << line.toString();
                return true;
            });
        }
        for (const qsizetype blockBytes : {1, 2, 3, 7, 64}) {
            // Reads of one to five bytes, as a pipe-like file might give them.
            qsizetype at = 0;
            auto read = [&](QByteArray &buffer, qint64 n) -> qint64 {
                const qsizetype take =
                    std::min<qsizetype>({qsizetype(n), 1 + rng.bounded(5), bytes.size() - at});
                buffer += bytes.mid(at, take);
                at += take;
                return take;
            };
            QStringList got;
            bool valid = true;
            const bool completed =
                forEachLineBlock(read, blockBytes, [&](QByteArrayView block, bool first) {
                    const QByteArrayView text = body(block, first);
                    valid = valid && text.isValidUtf8();
                    const std::optional<QString> decoded = decodeUtf8Block(text);
                    if (decoded.has_value() != text.isValidUtf8()) return false;
                    if (decoded) {
                        forEachLine(*decoded, [&](QStringView line) {
                            got << line.toString();
                            return true;
                        });
                    }
                    return true;
                });
            QVERIFY(completed);
            QCOMPARE(at, bytes.size());
            QCOMPARE(valid, whole.has_value());
            if (whole) QCOMPARE(got, expected);
        }
    }
}

void TstTextFile::fieldsAgreeWithPlainSplitting_data()
{
    addSeedRows(8);
}

void TstTextFile::fieldsAgreeWithPlainSplitting()
{
    QFETCH(quint32, seed);
    QRandomGenerator rng(seed);
    LineFields fields; // reused, as the reader reuses it from line to line
    for (int round = 0; round < 2000; ++round) {
        // Half the lines without quotes, which take the vector path to its end.
        const QString line = round % 2 ? randomUnits(rng, randomLength(rng), {u'\r', u'\n', u'"'})
                                       : randomUnits(rng, randomLength(rng), {u'\r', u'\n'});
        fields.split(line);
        QStringList got;
        for (qsizetype i = 0; i < fields.size(); ++i)
            got << fields[i].toString();
        QCOMPARE(got, plainFields(line));
    }
}

QTEST_GUILESS_MAIN(TstTextFile)
#include "tst_textfile.moc"
