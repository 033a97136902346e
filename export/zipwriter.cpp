// SPDX-License-Identifier: MIT
#include "zipwriter.h"

#include <QIODevice>

#include <zlib.h>

#include <cstring>
#include <limits>

namespace ovrika {

namespace {

// What deflate fills before it goes to the device: large enough that a write is rare.
constexpr size_t kBufferBytes = size_t(1) << 18;
constexpr quint64 kLimit = std::numeric_limits<quint32>::max();

// The fields of the format, little-endian whatever the machine.
class Record
{
public:
    Record &u16(quint16 v)
    {
        m_bytes.append(char(v & 0xFF)).append(char(v >> 8));
        return *this;
    }
    Record &u32(quint32 v) { return u16(quint16(v & 0xFFFF)).u16(quint16(v >> 16)); }
    Record &bytes(const QByteArray &b)
    {
        m_bytes.append(b);
        return *this;
    }
    const QByteArray &data() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

constexpr quint32 kLocalHeader = 0x04034b50;
constexpr quint32 kDescriptor = 0x08074b50;
constexpr quint32 kCentralHeader = 0x02014b50;
constexpr quint32 kDirectoryEnd = 0x06054b50;
constexpr quint16 kVersion = 20;            // 2.0: deflate
constexpr quint16 kFlagDescriptor = 0x0008; // sizes and checksum after the data
constexpr quint16 kDeflated = 8;

} // namespace

struct ZipWriter::Stream
{
    z_stream z{};
    quint32 crc = 0;
    quint64 size = 0;
    quint64 compressed = 0;
    ~Stream() { deflateEnd(&z); }
};

ZipWriter::ZipWriter(QIODevice &out, const QDateTime &modified) : m_out(out), m_buffer(kBufferBytes)
{
    // The format's time: local, to two seconds, from 1980.
    const QDate d = modified.date();
    const QTime t = modified.time();
    if (d.isValid() && d.year() >= 1980 && d.year() <= 2107) {
        m_dosDate = quint16(((d.year() - 1980) << 9) | (d.month() << 5) | d.day());
        m_dosTime = quint16((t.hour() << 11) | (t.minute() << 5) | (t.second() / 2));
    } else {
        m_dosDate = quint16((1 << 5) | 1); // 1980-01-01
    }
}

ZipWriter::~ZipWriter() = default;

bool ZipWriter::fail(const QString &why)
{
    if (m_error.isEmpty()) m_error = why;
    m_stream.reset();
    m_inEntry = false;
    return false;
}

bool ZipWriter::put(QByteArrayView bytes)
{
    if (m_offset + quint64(bytes.size()) > kLimit)
        return fail(QStringLiteral("plik byłby większy niż 4 GB"));
    if (m_out.write(bytes.data(), bytes.size()) != bytes.size()) return fail(m_out.errorString());
    m_offset += quint64(bytes.size());
    return true;
}

bool ZipWriter::beginEntry(const QByteArray &name)
{
    if (!m_error.isEmpty()) return false;
    if (m_inEntry && !endEntry()) return false;
    auto stream = std::make_unique<Stream>();
    // Raw deflate (no zlib header), at zlib's default level: what every zip tool writes.
    if (deflateInit2(&stream->z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        return fail(QStringLiteral("zabrakło pamięci na kompresję"));
    stream->crc = quint32(crc32(0, nullptr, 0));
    m_entries.push_back({name, 0, 0, 0, m_offset});
    Record header;
    header.u32(kLocalHeader)
        .u16(kVersion)
        .u16(kFlagDescriptor)
        .u16(kDeflated)
        .u16(m_dosTime)
        .u16(m_dosDate)
        .u32(0) // checksum and sizes: in the descriptor
        .u32(0)
        .u32(0)
        .u16(quint16(name.size()))
        .u16(0)
        .bytes(name);
    m_stream = std::move(stream);
    m_inEntry = true;
    return put(header.data());
}

bool ZipWriter::deflateInto(QByteArrayView bytes, bool last)
{
    z_stream &z = m_stream->z;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
    z.avail_in = uInt(bytes.size());
    for (;;) {
        z.next_out = reinterpret_cast<Bytef *>(m_buffer.data());
        z.avail_out = uInt(m_buffer.size());
        const int r = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
        if (r == Z_STREAM_ERROR) return fail(QStringLiteral("błąd kompresji"));
        const qsizetype made = qsizetype(m_buffer.size() - z.avail_out);
        if (made > 0) {
            m_stream->compressed += quint64(made);
            if (!put(QByteArrayView(m_buffer.data(), made))) return false;
        }
        // Done when deflate has taken all the input and, at the end, closed the stream; a full
        // buffer means it may have more to give.
        if (last ? r == Z_STREAM_END : (z.avail_in == 0 && z.avail_out != 0)) return true;
    }
}

bool ZipWriter::write(QByteArrayView bytes)
{
    if (!m_inEntry || !m_error.isEmpty()) return false;
    // deflate takes at most 4 GiB a call; an entry that large fails on its size anyway.
    m_stream->size += quint64(bytes.size());
    if (m_stream->size > kLimit) return fail(QStringLiteral("plik byłby większy niż 4 GB"));
    m_stream->crc = quint32(crc32_z(m_stream->crc, reinterpret_cast<const Bytef *>(bytes.data()),
                                    size_t(bytes.size())));
    return bytes.isEmpty() || deflateInto(bytes, false);
}

bool ZipWriter::endEntry()
{
    if (!m_inEntry || !m_error.isEmpty()) return false;
    if (!deflateInto({}, true)) return false;
    Entry &e = m_entries.back();
    e.crc = m_stream->crc;
    e.size = m_stream->size;
    e.compressed = m_stream->compressed;
    m_stream.reset();
    m_inEntry = false;
    Record descriptor;
    descriptor.u32(kDescriptor).u32(e.crc).u32(quint32(e.compressed)).u32(quint32(e.size));
    return put(descriptor.data());
}

bool ZipWriter::finish()
{
    if (!m_error.isEmpty()) return false;
    if (m_inEntry && !endEntry()) return false;
    const quint64 start = m_offset;
    Record directory;
    for (const Entry &e : m_entries)
        directory.u32(kCentralHeader)
            .u16(kVersion) // made by: MS-DOS attributes, version 2.0
            .u16(kVersion)
            .u16(kFlagDescriptor)
            .u16(kDeflated)
            .u16(m_dosTime)
            .u16(m_dosDate)
            .u32(e.crc)
            .u32(quint32(e.compressed))
            .u32(quint32(e.size))
            .u16(quint16(e.name.size()))
            .u16(0) // extra field
            .u16(0) // comment
            .u16(0) // disk
            .u16(0) // internal attributes
            .u32(0) // external attributes
            .u32(quint32(e.offset))
            .bytes(e.name);
    if (!put(directory.data())) return false;
    Record end;
    end.u32(kDirectoryEnd)
        .u16(0)
        .u16(0)
        .u16(quint16(m_entries.size()))
        .u16(quint16(m_entries.size()))
        .u32(quint32(m_offset - start))
        .u32(quint32(start))
        .u16(0);
    return put(end.data());
}

} // namespace ovrika
