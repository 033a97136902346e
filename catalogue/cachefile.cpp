// SPDX-License-Identifier: MIT
#include "cachefile.h"

#include "safefile.h"

#include <QDir>
#include <QSysInfo>
#include <QtEndian>

#include <zlib.h>

#include <array>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

namespace ovrika {

// The cache format, version 2. All integers are little-endian.
//
//   offset  size  content
//   0       8     magic "OVRKADB\x1A"
//   8       4     format version (2)
//   12      4     number of stored fields per row (8)
//   16      8     row count R
//   24      8     payload size in bytes
//   32      ...   payload:
//                   u32 number D of distinct disciplines texts
//                   u32 number U of UTF-16 units of the rows' texts
//                   R rows of 28 bytes, in load order:
//                     i32 Lp, i32 Kolumna, i32 Ovrika (0 when null),
//                     u32 disciplines text number (< D),
//                     u16 lengths in UTF-16 units of Typ, Tytul, ISSN, eISSN,
//                     u8 null mask, bit k set when stored field k is null (field order),
//                     3 zero bytes
//                   D u16 lengths of the distinct disciplines texts, then their UTF-16LE units
//                   U UTF-16LE units: every row's Typ, Tytul, ISSN and eISSN, end to end
//   end-4   4     CRC-32 (IEEE, zlib's) of every byte before it
//
// Version 1 stored each row's texts behind their lengths and the disciplines text in every row;
// reading it took a decoding step per field and a byte-at-a-time checksum. Here the fixed-size
// rows give every text's place by adding lengths, the texts are used where they lie in the file
// and the two rows of a journal line share one disciplines text.
//
// A reader checks the size, magic, version, field count, payload size and checksum before it
// parses a single row, then that the counts, lengths and text numbers add up to the payload's
// size exactly and that every length is within its field's limit, so a damaged or foreign file
// is refused before anything is allocated for it.

namespace {

constexpr char kMagic[8] = {'O', 'V', 'R', 'K', 'A', 'D', 'B', '\x1A'};
constexpr quint32 kVersion = 2;
constexpr qsizetype kHeaderSize = 32;
constexpr qsizetype kRowSize = 28;
constexpr qsizetype kMinRowSize = kRowSize;
// Today's catalogue makes a cache of about 7 MB; one a hundred times larger still fits. The header
// tells the size before anything else is read, so a larger or foreign file costs a few bytes.
constexpr qint64 kMaxFileSize = qint64(1) << 30;

// A row's own texts, in the order of their lengths and units in the file.
constexpr std::array<Field, 4> kTextFields{Field::Typ, Field::Tytul, Field::ISSN, Field::eISSN};

qsizetype limitOf(Field f)
{
    switch (f) {
    case Field::Typ:
        return maxUnits(kTypLimit);
    case Field::Tytul:
        return maxUnits(kTytulLimit);
    case Field::ISSN:
    case Field::eISSN:
        return maxUnits(kIssnLimit);
    default:
        return maxUnits(kDyscyplinyLimit);
    }
}

quint32 crc32(QByteArrayView data)
{
    return quint32(::crc32_z(0, reinterpret_cast<const Bytef *>(data.data()), size_t(data.size())));
}

template <typename T> void put(QByteArray &out, T value)
{
    char buf[sizeof(T)];
    qToLittleEndian(value, buf);
    out.append(buf, sizeof(T));
}

class Reader
{
public:
    explicit Reader(QByteArrayView data) : m_data(data) {}
    template <typename T> bool get(T &value)
    {
        if (m_data.size() - m_pos < qsizetype(sizeof(T))) return false;
        value = qFromLittleEndian<T>(m_data.data() + m_pos);
        m_pos += sizeof(T);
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

// One stored row: its fixed-size part, read where it lies.
struct StoredRow
{
    qint32 lp, kolumna, ovrika;
    quint32 disciplines;
    std::array<quint16, kTextFields.size()> lengths;
    quint8 nulls;
};

StoredRow storedRowAt(const char *at)
{
    StoredRow r;
    r.lp = qFromLittleEndian<qint32>(at);
    r.kolumna = qFromLittleEndian<qint32>(at + 4);
    r.ovrika = qFromLittleEndian<qint32>(at + 8);
    r.disciplines = qFromLittleEndian<quint32>(at + 12);
    for (size_t t = 0; t < kTextFields.size(); ++t)
        r.lengths[t] = qFromLittleEndian<quint16>(at + 16 + 2 * t);
    r.nulls = quint8(at[24]);
    return r;
}

// The UTF-16 units of count units from at: the file's own bytes where they can be read as
// units in place (a little-endian machine and an even address), else a converted copy.
const char16_t *unitsIn(const char *at, qsizetype count, std::vector<char16_t> &copy)
{
    if (QSysInfo::ByteOrder == QSysInfo::LittleEndian &&
        reinterpret_cast<quintptr>(at) % alignof(char16_t) == 0)
        return reinterpret_cast<const char16_t *>(at);
    copy.resize(size_t(count));
    for (qsizetype i = 0; i < count; ++i)
        copy[size_t(i)] = qFromLittleEndian<quint16>(at + 2 * i);
    return copy.data();
}

CacheResult loadRows(QByteArrayView bytes, quint64 rows, MemTable &table)
{
    const qsizetype crcAt = bytes.size() - 4;
    if (qFromLittleEndian<quint32>(bytes.data() + crcAt) != crc32(bytes.first(crcAt)))
        return fail(QStringLiteral("checksum mismatch"));

    // The layout first: the counts, the lengths and the text numbers must add up to the
    // payload's size exactly before a single row is made. The header has already bounded the
    // row count by the payload's size, so none of these sums can overflow.
    const QByteArrayView payload = bytes.sliced(kHeaderSize, crcAt - kHeaderSize);
    if (payload.size() < 8) return fail(QStringLiteral("payload cut short"));
    const quint32 distinct = qFromLittleEndian<quint32>(payload.data());
    const quint32 textUnits = qFromLittleEndian<quint32>(payload.data() + 4);
    const qsizetype rowsAt = 8;
    const qint64 lengthsAt = rowsAt + qint64(rows) * kRowSize;
    if (distinct > rows || lengthsAt + 2 * qint64(distinct) > payload.size())
        return fail(QStringLiteral("impossible number of disciplines texts"));
    qint64 disciplineUnits = 0;
    for (quint32 d = 0; d < distinct; ++d) {
        const quint16 length = qFromLittleEndian<quint16>(payload.data() + lengthsAt + 2 * d);
        if (length > limitOf(Field::Dyscypliny))
            return fail(QStringLiteral("disciplines text %1 is too long").arg(d));
        disciplineUnits += length;
    }
    const qint64 unitsAt = lengthsAt + 2 * qint64(distinct);
    if (unitsAt + 2 * (disciplineUnits + qint64(textUnits)) != payload.size())
        return fail(QStringLiteral("size does not add up"));
    qint64 rowUnits = 0;
    for (quint64 r = 0; r < rows; ++r) {
        const StoredRow row = storedRowAt(payload.data() + rowsAt + qsizetype(r) * kRowSize);
        if (row.disciplines >= distinct)
            return fail(QStringLiteral("row %1 has no disciplines text").arg(r));
        for (size_t t = 0; t < kTextFields.size(); ++t) {
            if (row.lengths[t] > limitOf(kTextFields[t]))
                return fail(QStringLiteral("row %1 has a bad text").arg(r));
            rowUnits += row.lengths[t];
        }
    }
    if (rowUnits != qint64(textUnits)) return fail(QStringLiteral("the rows' texts do not add up"));

    std::vector<char16_t> copy;
    const char16_t *units =
        unitsIn(payload.data() + unitsAt, qsizetype(disciplineUnits + textUnits), copy);
    std::vector<QStringView> disciplines(distinct);
    for (quint32 d = 0; d < distinct; ++d) {
        const quint16 length = qFromLittleEndian<quint16>(payload.data() + lengthsAt + 2 * d);
        disciplines[d] = QStringView(units, length);
        units += length;
    }
    MemTable loaded;
    loaded.beginBatch();
    for (quint64 r = 0; r < rows; ++r) {
        const StoredRow row = storedRowAt(payload.data() + rowsAt + qsizetype(r) * kRowSize);
        auto isNull = [&row](Field f) { return (row.nulls & (1u << int(f))) != 0; };
        auto intOf = [&](Field f, qint32 v) {
            return isNull(f) ? std::nullopt : std::optional<qint32>(v);
        };
        std::array<std::optional<QStringView>, kTextFields.size()> texts;
        for (size_t t = 0; t < kTextFields.size(); ++t) {
            if (!isNull(kTextFields[t])) texts[t] = QStringView(units, row.lengths[t]);
            units += row.lengths[t];
        }
        const auto disciplinesText = isNull(Field::Dyscypliny)
                                         ? std::nullopt
                                         : std::optional<QStringView>(disciplines[row.disciplines]);
        RecordValues v{intOf(Field::Lp, row.lp),
                       texts[0],
                       texts[1],
                       texts[2],
                       texts[3],
                       intOf(Field::Kolumna, row.kolumna),
                       intOf(Field::Ovrika, row.ovrika),
                       disciplinesText};
        if (!loaded.append(v)) return fail(QStringLiteral("too many rows"));
    }
    table.swapRows(loaded);
    return {true, {}};
}

// Appends the units of text as UTF-16LE.
void putUnits(QByteArray &out, QStringView text)
{
    if (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        out.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        return;
    }
    for (const QChar c : text)
        put<quint16>(out, c.unicode());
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
    const qsizetype rows = table.rowCount();
    const auto distinct = quint32(table.disciplinesCount());
    qint64 disciplineUnits = 0;
    for (quint32 d = 0; d < distinct; ++d)
        disciplineUnits += table.disciplinesText(d).size();
    qint64 textUnits = 0;
    for (qsizetype row = 0; row < rows; ++row) {
        for (const Field f : kTextFields)
            textUnits += table.textValue(row, f).size();
    }
    QByteArray payload;
    payload.reserve(8 + rows * kRowSize + 2 * distinct + 2 * (disciplineUnits + textUnits));
    put<quint32>(payload, distinct);
    put<quint32>(payload, quint32(textUnits));
    for (qsizetype row = 0; row < rows; ++row) {
        put<qint32>(payload, table.intValue(row, Field::Lp));
        put<qint32>(payload, table.intValue(row, Field::Kolumna));
        put<qint32>(payload, table.intValue(row, Field::Ovrika));
        put<quint32>(payload, table.disciplinesId(row));
        for (const Field f : kTextFields)
            put<quint16>(payload, quint16(table.textValue(row, f).size()));
        quint8 nulls = 0;
        for (int f = 0; f < kStoredFieldCount; ++f) {
            if (table.isNull(row, Field(f))) nulls |= quint8(1u << f);
        }
        put<quint8>(payload, nulls);
        payload.append(3, '\0');
    }
    for (quint32 d = 0; d < distinct; ++d)
        put<quint16>(payload, quint16(table.disciplinesText(d).size()));
    for (quint32 d = 0; d < distinct; ++d)
        putUnits(payload, table.disciplinesText(d));
    for (qsizetype row = 0; row < rows; ++row) {
        for (const Field f : kTextFields)
            putUnits(payload, table.textValue(row, f));
    }
    const QByteArray file = sealCachePayload(quint64(rows), payload);
    const FileWriteResult written = writeFileAtomically(path, file);
    if (!written.ok) return fail(written.error);
    return {true, {}};
}

CacheResult loadCacheBytes(QByteArrayView bytes, MemTable &table)
{
    const Header header = readHeader(bytes);
    if (!header.error.isEmpty()) return fail(header.error);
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
    if (!head.ok) return fail(head.error);
    const Header header = readHeader(head.bytes);
    if (!header.error.isEmpty()) return fail(header.error);
    // Then no more than the header announced: a longer file is refused unread.
    const FileReadResult file = readRegularFile(path, kHeaderSize + qint64(header.payloadSize) + 4);
    if (!file.ok) return fail(file.error);
    return loadCacheBytes(file.bytes, table);
}

QString defaultCacheTarget(const QString &documentsDir)
{
#ifdef OVRIKA_CACHE_TARGET
    if (QStringLiteral(OVRIKA_CACHE_TARGET).size() > 0) return QStringLiteral(OVRIKA_CACHE_TARGET);
#endif
#ifdef Q_OS_WIN
    Q_UNUSED(documentsDir);
    return QStringLiteral("e:\\baza.adb");
#else
    return QDir(documentsDir).filePath(QString::fromLatin1(kCacheFileName));
#endif
}

} // namespace ovrika
