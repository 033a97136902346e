// SPDX-License-Identifier: MIT
#include "cataloguefolder.h"

#include "catalogue/cachefile.h"
#include "catalogue/memtable.h"
#include "catalogue/reader.h"
#include "catalogue/recordfilter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace ovrika;
using namespace ovrika::testing;

// The cases go from a sound cache to ever subtler damage: first saving and loading, then the
// choice between cache and text files, then files refused by header, length or checksum, and last
// damage under a valid checksum that only the row parser can notice. Throughout, a refused cache
// must leave the table as it was.
class TstCache : public QObject
{
    Q_OBJECT
private slots:
    void cacheRoundTrip();
    void cacheReplacesTextFiles();
    void damagedCacheFallsBackToTextFiles_data();
    void damagedCacheFallsBackToTextFiles();
    void cacheHeaderIsCheckedBeforeTheRest_data();
    void cacheHeaderIsCheckedBeforeTheRest();
    void cacheTruncatedAtEveryLength();
    void cacheRowsDamagedPastTheChecksum();
};

void TstCache::cacheRoundTrip()
{
    MemTable t;
    // The title mixes two-byte letters, a symbol and a character that takes a surrogate pair in
    // UTF-16, so a length counted in the wrong unit would show.
    t.append({1, u"C", u"Łódź ☃ \U0001F600", u"1234-5679", u"", 1, 20, u"101,"});
    t.append({2, u"K", u"Konf", u"", u"", std::nullopt, 70, u"203,"});
    t.append(RecordValues{}); // every field null
    // Empty texts stand beside null ones here, and the number is negative, so neither difference
    // may be lost on the way.
    t.append({-5, u"C", u"", std::nullopt, u"x", 2, std::nullopt, u""});
    QTemporaryDir dir;
    const QString path = dir.filePath("baza.adb");
    QVERIFY(saveCache(t, path).ok);

    MemTable back;
    // A row already in the target shows that loading replaces the content instead of adding to it.
    back.append({9, u"C", u"old", u"", u"", 1, 20, u""});
    const CacheResult r = loadCache(path, back);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(back.rowCount(), t.rowCount());
    for (qsizetype row = 0; row < t.rowCount(); ++row) {
        for (int f = 0; f <= int(Field::Detail); ++f) {
            // Nullness is compared on its own because Qt treats a null and an empty string as
            // equal.
            QCOMPARE(back.isNull(row, Field(f)), t.isNull(row, Field(f)));
            QCOMPARE(back.text(row, Field(f)), t.text(row, Field(f)));
        }
    }
}

// The disciplines file is left out by the null array, and its failure is the only one expected:
// disciplines are still read from their text file when a cache supplies the rows. The filter set
// before reading must still be in force afterwards, with no batch left open.
void TstCache::cacheReplacesTextFiles()
{
    // Broken journals and conferences files are neither read nor reported when a cache exists.
    Folder f(QByteArray(), "broken", "also broken");
    MemTable t;
    t.append({1, u"C", u"Z cache", u"", u"", 1, 20, u""});
    QVERIFY(saveCache(t, f.path("baza.adb")).ok);
    MemTable loaded;
    RecordFilter filter(FilterInputs{});
    loaded.setFilter(&filter);
    Recorder rec;
    readCatalogue(f.dir(), loaded, rec.callbacks());
    QCOMPARE(rec.failures, QStringList{disciplinesFailureMessage()});
    QCOMPARE(rec.progress, QList<int>{});
    QCOMPARE(rowsOf(loaded), QStringList{"Z cache|20||1|Czas.(Id.1, Kol.1): /"});
    QVERIFY(loaded.isFiltered());
    QVERIFY(!loaded.inBatch());
}

// Each row is one way to spoil a sound file. Those passed through withCrc have a matching checksum
// and must be refused for what they say; the others may be refused by length or checksum.
void TstCache::damagedCacheFallsBackToTextFiles_data()
{
    MemTable t;
    t.append({1, u"C", u"Z cache", u"", u"", 1, 20, u""});
    t.append({2, u"C", u"Drugi", u"", u"", 1, 20, u""});
    QTemporaryDir dir;
    QVERIFY(saveCache(t, dir.filePath("c")).ok);
    QFile in(dir.filePath("c"));
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray good = in.readAll();

    auto withCrc = [](QByteArray b) {
        // Re-seal a deliberately inconsistent file so that only the structure checks can refuse it.
        b.chop(4);
        // CRC-32 worked out bit by bit over all but the last four bytes, header included, and
        // appended low byte first.
        quint32 c = 0xFFFFFFFFu;
        for (const char ch : b) {
            c ^= quint8(ch);
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        c ^= 0xFFFFFFFFu;
        for (int i = 0; i < 4; ++i)
            b.append(char((c >> (8 * i)) & 0xFF));
        return b;
    };

    QTest::addColumn<QByteArray>("cache");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("foreign file") << QByteArray(
        "PK\x03\x04 some zip file with enough bytes to pass");
    // An older format, its checksum sound: refused by its version, so the text files are read.
    QByteArray old = good;
    old[8] = 1;
    QTest::newRow("older version") << withCrc(old);
    QByteArray future = good;
    future[8] = 3;
    QTest::newRow("newer version") << withCrc(future);
    QByteArray flipped = good;
    // Not sealed again, so the checksum no longer matches.
    flipped[40] = char(flipped[40] ^ 0x10);
    QTest::newRow("flipped bit") << flipped;
    QByteArray manyRows = good;
    // Both bytes belong to the header's row count, which now announces far more rows than the file
    // could hold.
    manyRows[16] = char(0xFF);
    manyRows[20] = char(0x7F);
    QTest::newRow("impossible row count") << withCrc(manyRows);
    QByteArray longText = good;
    longText[32 + 8 + 16 + 2 + 1] = char(0x7F); // high byte of the first row's title length
    QTest::newRow("text longer than its field") << withCrc(longText);
    // Seven bytes are the four of the checksum and the last three of the rows.
    QTest::newRow("truncated") << good.left(good.size() - 7);
    QTest::newRow("longer than its header says") << good + "x";
}

void TstCache::damagedCacheFallsBackToTextFiles()
{
    QFETCH(QByteArray, cache);
    Folder f(kDisc, "1;Z pliku;;;;;;20\n", "");
    // Folder::put() skips a null array, so the "empty file" row is turned into an empty but
    // non-null one; otherwise there would be no cache at all and no failure to report.
    f.put("baza.adb", cache.isNull() ? QByteArray("") : cache);
    MemTable t;
    RecordFilter filter(FilterInputs{});
    t.setFilter(&filter);
    Recorder rec;
    readCatalogue(f.dir(), t, rec.callbacks());
    // Exactly one message, about the cache: the text files are then read without complaint, and
    // the row comes from them.
    QCOMPARE(rec.failures, QStringList{cacheFailureMessage()});
    QCOMPARE(rowsOf(t), QStringList{"Z pliku|20||1|Czas.(Id.1, Kol.1): /"});
    QVERIFY(t.isFiltered());
    QVERIFY(!t.inBatch());
}

void TstCache::cacheHeaderIsCheckedBeforeTheRest_data()
{
    MemTable t;
    t.append({1, u"C", u"Z cache", u"", u"", 1, 20, u""});
    QTemporaryDir dir;
    QVERIFY(saveCache(t, dir.filePath("c")).ok);
    QFile in(dir.filePath("c"));
    QVERIFY(in.open(QIODevice::ReadOnly));
    QTest::addColumn<QByteArray>("head");
    QTest::newRow("foreign header") << QByteArray("PK\x03\x04 a zip file, long enough to pass");
    // This header is valid in itself, so only its disagreement with the file's real length can
    // give it away.
    QTest::newRow("sound header, longer file") << in.readAll();
}

void TstCache::cacheHeaderIsCheckedBeforeTheRest()
{
    QFETCH(QByteArray, head);
    // Two gigabytes without a single block on the disk: reading it all would take as much memory.
    Folder f(kDisc, "1;Z pliku;;;;;;20\n", "");
    QFile cache(f.path("baza.adb"));
    QVERIFY(cache.open(QIODevice::WriteOnly));
    QCOMPARE(cache.write(head), head.size());
    // The cast matters: 2 << 30 is 2147483648, one more than a 32-bit int can hold.
    QVERIFY(cache.resize(qint64(2) << 30));
    // Closing writes out what is buffered before the reader opens the file by its path.
    cache.close();
    MemTable t;
    Recorder rec;
    readCatalogue(f.dir(), t, rec.callbacks());
    QCOMPARE(rec.failures, QStringList{cacheFailureMessage()});
    QCOMPARE(rowsOf(t), QStringList{"Z pliku|20||1|Czas.(Id.1, Kol.1): /"});
}

void TstCache::cacheTruncatedAtEveryLength()
{
    MemTable t;
    for (int i = 0; i < 3; ++i)
        t.append({i, u"C", u"Tytuł", u"1234-5679", u"", 1, 20, u"101,"});
    QTemporaryDir dir;
    QVERIFY(saveCache(t, dir.filePath("c")).ok);
    QFile in(dir.filePath("c"));
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray good = in.readAll();
    // Every proper prefix is tried, from no bytes at all to all but the last one.
    for (qsizetype n = 0; n < good.size(); ++n) {
        MemTable target;
        target.append({9, u"C", u"kept", u"", u"", 1, 20, u""});
        QVERIFY2(!loadCacheBytes(good.first(n), target).ok, qPrintable(QString::number(n)));
        QCOMPARE(target.rowCount(), 1); // never half-loaded
    }
    // A single changed bit always changes a CRC-32, so a flip in the header, the rows or the
    // checksum itself must be refused.
    for (qsizetype byte = 0; byte < good.size(); ++byte) {
        QByteArray bad = good;
        bad[byte] = char(bad[byte] ^ 0x01);
        MemTable target;
        QVERIFY(!loadCacheBytes(bad, target).ok);
        QCOMPARE(target.rowCount(), 0);
    }
}

void TstCache::cacheRowsDamagedPastTheChecksum()
{
    // Damage sealed with a fresh checksum, so that only the row parser stands in the way.
    // Small, so that every bit is quick to try: a surrogate pair, an empty text, a null row.
    MemTable t;
    t.append({1, u"C", u"Ł\U0001F600", u"1234-5679", u"", 1, 20, u"101,"});
    t.append(RecordValues{});
    QTemporaryDir dir;
    QVERIFY(saveCache(t, dir.filePath("c")).ok);
    QFile in(dir.filePath("c"));
    QVERIFY(in.open(QIODevice::ReadOnly));
    // Drops the 32-byte header and the 4-byte checksum, leaving the rows alone. Sealing them again
    // unchanged must load, or the failures below would prove nothing.
    const QByteArray payload = in.readAll().sliced(32).chopped(4);
    MemTable back;
    QVERIFY(loadCacheBytes(sealCachePayload(2, payload), back).ok);
    QCOMPARE(back.rowCount(), 2);

    // Whole or not at all: either every announced row, or a failure with the table as it was.
    const auto wholeOrNothing = [](const QByteArray &file, bool mustFail) {
        MemTable target;
        target.append({9, u"C", u"kept", u"", u"", 1, 20, u""});
        // A load that succeeds passes only where failure is not demanded and both rows arrived.
        if (loadCacheBytes(file, target).ok) return !mustFail && target.rowCount() == 2;
        return target.rowCount() == 1 && target.textValue(0, Field::Tytul) == u"kept";
    };
    // The header still announces two rows, so a payload cut anywhere must run out while they are
    // parsed.
    for (qsizetype n = 0; n < payload.size(); ++n)
        QVERIFY2(wholeOrNothing(sealCachePayload(2, payload.first(n)), true),
                 qPrintable(QString::number(n)));
    // A flipped bit may still give a valid row, such as another number or letter, so success is
    // allowed here but a partial load is not. Bit 13, for example, is bit 5 of byte 1.
    for (qsizetype bit = 0; bit < payload.size() * 8; ++bit) {
        QByteArray bad = payload;
        bad[bit / 8] = char(bad[bit / 8] ^ (1 << (bit % 8)));
        QVERIFY2(wholeOrNothing(sealCachePayload(2, bad), false), qPrintable(QString::number(bit)));
    }
    // Counts of 0 and 1 leave bytes unread after the last row, and 3 asks for a row that is not
    // there; the parser must use up the payload exactly.
    for (const quint64 rows : {0, 1, 3})
        QVERIFY(wholeOrNothing(sealCachePayload(rows, payload), true));
}

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TstCache)
#include "tst_cache.moc"
