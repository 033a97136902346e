// SPDX-License-Identifier: MIT
#include "../common/referencefilter.h"
#include "../common/seeded.h"

#include "catalogue/textutil.h"

#include <QTest>

using namespace ovrika;
using namespace ovrika::testing;

namespace {

const char16_t *unitsOf(const QString &s)
{
    return reinterpret_cast<const char16_t *>(s.utf16());
}

QString randomText(QRandomGenerator &rng, const QList<char16_t> &units, qsizetype length)
{
    QString out;
    for (qsizetype i = 0; i < length; ++i)
        out += QChar(units.at(rng.bounded(int(units.size()))));
    return out;
}

} // namespace

class TstTextUtil : public QObject
{
    Q_OBJECT
private slots:
    void findAgreesWithIndexOf_data();
    void findAgreesWithIndexOf();
    void lowerAgreesWithQtOnEveryCharacter();
    void lowerAgreesWithQtOnRandomTexts_data();
    void lowerAgreesWithQtOnRandomTexts();
};

void TstTextUtil::findAgreesWithIndexOf_data()
{
    addSeedRows(8);
}

// Few distinct units, so that needles often occur and nearly occur; among them units that share
// a byte with another (a compare of bytes instead of units would take one for the other), both
// halves of a surrogate pair and a line break.
void TstTextUtil::findAgreesWithIndexOf()
{
    QFETCH(quint32, seed);
    QRandomGenerator rng(seed);
    const QList<char16_t> units{u'a', u'b', 0x0161, 0x6100, 0xD83D, 0xDE00, u'\n', 0xFFFF};
    for (int round = 0; round < 400; ++round) {
        const QString haystack = randomText(rng, units, randomLength(rng));
        QString needle;
        if (rng.bounded(4) != 0 && !haystack.isEmpty()) {
            const qsizetype at = rng.bounded(haystack.size());
            needle = haystack.mid(at, 1 + rng.bounded(12));
            if (rng.bounded(3) == 0) // a near miss: one unit changed
                needle[rng.bounded(needle.size())] =
                    QChar(units.at(rng.bounded(int(units.size()))));
        } else {
            needle = randomText(rng, units, rng.bounded(4));
        }
        for (qsizetype from = 0; from <= haystack.size() + 1; ++from) {
            QCOMPARE(
                findUnits(unitsOf(haystack), haystack.size(), from, unitsOf(needle), needle.size()),
                QStringView(haystack).indexOf(needle, from));
        }
    }
}

// Every code point, and every surrogate alone, lower-cased at once; the one-for-one rule must
// keep the length and agree with Qt wherever Qt's mapping is one for one too.
void TstTextUtil::lowerAgreesWithQtOnEveryCharacter()
{
    QString all;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (QChar::isSurrogate(c)) {
            all += u'x';
            all += QChar(char16_t(c));
            all += u'x';
        } else {
            all += QString::fromUcs4(&c, 1);
        }
    }
    QString lowered(all.size(), Qt::Uninitialized);
    const bool changed =
        lowerUnits(unitsOf(all), all.size(), reinterpret_cast<char16_t *>(lowered.data()));
    QVERIFY(changed);
    const QString expected = referenceLower(all);
    QCOMPARE(expected.size(), all.size());
    QCOMPARE(lowered, expected);
}

void TstTextUtil::lowerAgreesWithQtOnRandomTexts_data()
{
    addSeedRows(8);
}

// ASCII letters and the units just outside A..Z, Latin-1 and Polish letters, the edge of the
// lookup table (U+02FF, U+0300), Greek and Cyrillic capitals, a capital whose full lower-case
// form is longer, a supplementary capital as a pair and its halves alone, and units that share
// their low byte with an ASCII capital. Texts of every length around the vector width, since
// the last block of a text is done over again.
void TstTextUtil::lowerAgreesWithQtOnRandomTexts()
{
    QFETCH(quint32, seed);
    QRandomGenerator rng(seed);
    const QList<char16_t> ascii{u'A', u'Z', u'a', u'z', u'@', u'[', u'`', u'{', u'0', u' ', 0x7F};
    const QList<char16_t> all =
        ascii + QList<char16_t>{0x80,  0xC0,  0xDF,  0xFF,  u'Ł',  u'ł',   u'Ź',   0x130,  0x2FF,
                                0x300, 0x391, 0x3A3, 0x414, 0x141, 0x4100, 0xFFFF, 0xD801, 0xDC00};
    QString lowered;
    for (int round = 0; round < 1500; ++round) {
        // A third of the texts all ASCII, which the vector path takes whole.
        const QString text = randomText(rng, round % 3 ? all : ascii, randomLength(rng));
        lowered.resize(text.size());
        const bool changed =
            lowerUnits(unitsOf(text), text.size(), reinterpret_cast<char16_t *>(lowered.data()));
        QCOMPARE(lowered, referenceLower(text));
        QCOMPARE(changed, lowered != text);
        QCOMPARE(lowerOneForOne(text), lowered);
    }
}

QTEST_GUILESS_MAIN(TstTextUtil)
#include "tst_textutil.moc"
