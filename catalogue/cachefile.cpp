#include "cachefile.h"

#include "safefile.h"

#include <QDir>
#include <QtEndian>

#include <array>
#include <cstring>
#include <new>

namespace ovrika {

// The cache format, version 1. All integers are little-endian.
//
//   offset  size  content
//   0       8     magic "OVRKADB\x1A"
//   8       4     format version (1)
//   12      4     number of stored fields per row (8)
//   16      8     row count
//   24      8     payload size in bytes
//   32      ...   payload: the rows in load order, each:
//                   u8  null mask, bit k set when stored field k is null (field order)
//                   i32 Lp, i32 Kolumna, i32 Ovrika (0 when null)
//                   for Typ, Tytul, ISSN, eISSN, Dyscypliny:
//                     u16 length in UTF-16 units, then that many UTF-16LE units
//   end-4   4     CRC-32 (IEEE) of every byte before it
//
// A reader checks the size, magic, version, field count, payload size and checksum before it
// parses a single row, and every length against its field's limit, so a damaged or foreign
// file is refused before anything is allocated for it.

namespace {

constexpr char kMagic[8] = {'O', 'V', 'R', 'K', 'A', 'D', 'B', '\x1A'};
constexpr quint32 kVersion = 1;
constexpr qsizetype kHeaderSize = 32;
constexpr qsizetype kMinRowSize = 1 + 3 * 4 + 5 * 2;
// Today's catalogue makes a cache of about 9 MB; one a hundred times larger still fits. The header
// tells the size before anything else is read, so a larger or foreign file costs a few bytes.
constexpr qint64 kMaxFileSize = qint64(1) << 30;

constexpr std::array<Field, 5> kTextFields{Field::Typ, Field::Tytul, Field::ISSN, Field::eISSN,
                                           Field::Dyscypliny};

qsizetype limitOf(Field f)
{
    switch (f) {
    case Field::Typ: return maxUnits(kTypLimit);
    case Field::Tytul: return maxUnits(kTytulLimit);
    case Field::ISSN:
    case Field::eISSN: return maxUnits(kIssnLimit);
    default: return maxUnits(kDyscyplinyLimit);
    }
}

std::array<quint32, 256> makeCrcTable()
{
    std::array<quint32, 256> t{};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[i] = c;
    }
    return t;
}

quint32 crc32(QByteArrayView data)
{
    static const std::array<quint32, 256> table = makeCrcTable();
    quint32 c = 0xFFFFFFFFu;
    for (const char ch : data)
        c = table[(c ^ quint8(ch)) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

template<typename T>
void put(QByteArray &out, T value)
{
    char buf[sizeof(T)];
    qToLittleEndian(value, buf);
    out.append(buf, sizeof(T));
}

class Reader
{
public:
    explicit Reader(QByteArrayView data) : m_data(data) {}
    template<typename T>
    bool get(T &value)
    {
        if (m_data.size() - m_pos < qsizetype(sizeof(T)))
            return false;
        value = qFromLittleEndian<T>(m_data.data() + m_pos);
        m_pos += sizeof(T);
        return true;
    }
    bool text(qsizetype maxUnits, QString &out)
    {
        quint16 units = 0;
        if (!get(units) || units > maxUnits || m_data.size() - m_pos < qsizetype(units) * 2)
            return false;
        out.resize(units);
        char16_t *dst = reinterpret_cast<char16_t *>(out.data());
        for (quint16 i = 0; i < units; ++i)
            dst[i] = qFromLittleEndian<quint16>(m_data.data() + m_pos + 2 * i);
        m_pos += qsizetype(units) * 2;
        return true;
    }
    qsizetype remaining() const { return m_data.size() - m_pos; }

private:
    QByteArrayView m_data;
    qsizetype m_pos = 0;
};

CacheResult fail(const QString &why)
{
    return {false, why};
}

struct Header
{
    quint64 rows = 0;
    quint64 payloadSize = 0;
    QString error; // empty when the header is sound
};

// Checks what the first kHeaderSize bytes can tell: that this is our format, and that the sizes
// it announces are possible. Needs no more than the header, so a file can be refused before the
// rest of it is read.
Header readHeader(QByteArrayView bytes)
{
    Header h;
    if (bytes.size() < kHeaderSize + 4) {
        h.error = QStringLiteral("file too short");
        return h;
    }
    if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        h.error = QStringLiteral("not a catalogue cache");
        return h;
    }
    Reader in(bytes.sliced(8, kHeaderSize - 8));
    quint32 version = 0, fields = 0;
    in.get(version);
    in.get(fields);
    in.get(h.rows);
    in.get(h.payloadSize);
    if (version != kVersion)
        h.error = QStringLiteral("unsupported cache version %1").arg(version);
    else if (fields != quint32(kStoredFieldCount))
        h.error = QStringLiteral("unexpected field count %1").arg(fields);
    else if (h.payloadSize > quint64(kMaxFileSize - kHeaderSize - 4))
        h.error = QStringLiteral("larger than %1 bytes").arg(kMaxFileSize);
    else if (h.rows > h.payloadSize / kMinRowSize || h.rows > quint64(kMaxCatalogueRows))
        h.error = QStringLiteral("impossible row count");
    return h;
}

CacheResult loadRows(QByteArrayView bytes, quint64 rows, MemTable &table)
{
    const qsizetype crcAt = bytes.size() - 4;
    if (qFromLittleEndian<quint32>(bytes.data() + crcAt) != crc32(bytes.first(crcAt)))
        return fail(QStringLiteral("checksum mismatch"));

    MemTable loaded;
    loaded.beginBatch();
    Reader in(bytes.sliced(kHeaderSize, crcAt - kHeaderSize));
    std::array<QString, kTextFields.size()> texts;
    for (quint64 r = 0; r < rows; ++r) {
        quint8 nulls = 0;
        qint32 lp = 0, kolumna = 0, ovrika = 0;
        if (!in.get(nulls) || !in.get(lp) || !in.get(kolumna) || !in.get(ovrika))
            return fail(QStringLiteral("row %1 is cut short").arg(r));
        for (size_t t = 0; t < kTextFields.size(); ++t) {
            if (!in.text(limitOf(kTextFields[t]), texts[t]))
                return fail(QStringLiteral("row %1 has a bad text").arg(r));
        }
        auto isNull = [nulls](Field f) { return (nulls & (1u << int(f))) != 0; };
        auto intOf = [&](Field f, qint32 v) {
            return isNull(f) ? std::nullopt : std::optional<qint32>(v);
        };
        auto textOf = [&](size_t t) {
            return isNull(kTextFields[t]) ? std::nullopt
                                          : std::optional<QStringView>(texts[t]);
        };
        RecordValues v{intOf(Field::Lp, lp), textOf(0), textOf(1), textOf(2), textOf(3),
                       intOf(Field::Kolumna, kolumna), intOf(Field::Ovrika, ovrika), textOf(4)};
        if (!loaded.append(v))
            return fail(QStringLiteral("too many rows"));
    }
    if (in.remaining() != 0)
        return fail(QStringLiteral("unexpected bytes after the last row"));
    table.swapRows(loaded);
    return {true, {}};
}

} // namespace

QByteArray sealCachePayload(quint64 rowCount, QByteArrayView payload)
{
    QByteArray file;
    file.reserve(kHeaderSize + payload.size() + 4);
    file.append(kMagic, sizeof kMagic);
    put<quint32>(file, kVersion);
    put<quint32>(file, quint32(kStoredFieldCount));
    put<quint64>(file, rowCount);
    put<quint64>(file, quint64(payload.size()));
    file.append(payload);
    put<quint32>(file, crc32(file));
    return file;
}

CacheResult saveCache(const MemTable &table, const QString &path)
{
    QByteArray payload;
    payload.reserve(table.rowCount() * 96);
    for (qsizetype row = 0; row < table.rowCount(); ++row) {
        quint8 nulls = 0;
        for (int f = 0; f < kStoredFieldCount; ++f) {
            if (table.isNull(row, Field(f)))
                nulls |= quint8(1u << f);
        }
        put<quint8>(payload, nulls);
        put<qint32>(payload, table.intValue(row, Field::Lp));
        put<qint32>(payload, table.intValue(row, Field::Kolumna));
        put<qint32>(payload, table.intValue(row, Field::Ovrika));
        for (const Field f : kTextFields) {
            const QStringView text = table.textValue(row, f);
            put<quint16>(payload, quint16(text.size()));
            for (const QChar c : text)
                put<quint16>(payload, c.unicode());
        }
    }
    const QByteArray file = sealCachePayload(quint64(table.rowCount()), payload);
    const FileWriteResult written = writeFileAtomically(path, file);
    if (!written.ok)
        return fail(written.error);
    return {true, {}};
}

CacheResult loadCacheBytes(QByteArrayView bytes, MemTable &table)
{
    const Header header = readHeader(bytes);
    if (!header.error.isEmpty())
        return fail(header.error);
    if (header.payloadSize != quint64(bytes.size() - kHeaderSize - 4))
        return fail(QStringLiteral("size does not match the header"));
    try {
        return loadRows(bytes, header.rows, table);
    } catch (const std::bad_alloc &) {
        // What was built so far is gone with the exception; the table is as it was.
        return fail(QStringLiteral("not enough memory for %1 rows").arg(header.rows));
    }
}

CacheResult loadCache(const QString &path, MemTable &table)
{
    // The header first: a foreign, damaged or absurdly large file is refused after a few bytes.
    const FileReadResult head = readRegularFileHead(path, kHeaderSize + 4);
    if (!head.ok)
        return fail(head.error);
    const Header header = readHeader(head.bytes);
    if (!header.error.isEmpty())
        return fail(header.error);
    // Then no more than the header announced: a longer file is refused unread.
    const FileReadResult file =
        readRegularFile(path, kHeaderSize + qint64(header.payloadSize) + 4);
    if (!file.ok)
        return fail(file.error);
    return loadCacheBytes(file.bytes, table);
}

QString defaultCacheTarget(const QString &documentsDir)
{
#ifdef OVRIKA_CACHE_TARGET
    if (QStringLiteral(OVRIKA_CACHE_TARGET).size() > 0)
        return QStringLiteral(OVRIKA_CACHE_TARGET);
#endif
#ifdef Q_OS_WIN
    Q_UNUSED(documentsDir);
    return QStringLiteral("e:\\baza.adb");
#else
    return QDir(documentsDir).filePath(QString::fromLatin1(kCacheFileName));
#endif
}

} // namespace ovrika
