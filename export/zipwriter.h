// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

class QIODevice;

namespace ovrika {

// Writes a zip archive (the container of a workbook) to a device, one entry at a time, each
// deflated as its bytes come: an entry of any size passes through a fixed amount of memory, and
// the device is only ever appended to, so that a QSaveFile can take the archive directly. Each
// entry's checksum and sizes follow its data (a data descriptor), as the format allows for
// writers that cannot seek back.
//
// There is no zip64: an archive that would reach 4 GiB fails instead (a sheet holds at most a
// million rows, and a result set's sheet stays far below that).
class ZipWriter
{
public:
    // modified: the time every entry carries, to two seconds (the format's resolution).
    explicit ZipWriter(QIODevice &out, const QDateTime &modified = QDateTime::currentDateTime());
    ~ZipWriter();
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    // Each returns false once anything failed; error() then says what, and nothing more is
    // written. name is the entry's path in the archive, in ASCII.
    bool beginEntry(const QByteArray &name);
    bool write(QByteArrayView bytes);
    bool endEntry();
    // Writes the directory of the entries; the archive is complete once this returned true.
    bool finish();
    QString error() const { return m_error; }

private:
    struct Entry
    {
        QByteArray name;
        quint32 crc = 0;
        quint64 compressed = 0;
        quint64 size = 0;
        quint64 offset = 0;
    };
    struct Stream;

    bool deflateInto(QByteArrayView bytes, bool last);
    bool put(QByteArrayView bytes);
    bool fail(const QString &why);

    QIODevice &m_out;
    std::unique_ptr<Stream> m_stream; // the deflate state of the open entry
    std::vector<Entry> m_entries;
    std::vector<char> m_buffer; // deflate's output on its way to the device
    quint16 m_dosTime = 0;
    quint16 m_dosDate = 0;
    quint64 m_offset = 0; // bytes written to the device so far
    bool m_inEntry = false;
    QString m_error;
};

} // namespace ovrika
