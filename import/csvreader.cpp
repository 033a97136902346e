// SPDX-License-Identifier: MIT
#include "csvreader.h"

#include "catalogue/textfile.h"

#include <array>

namespace ovrika {

namespace {

// Windows-1250 from 0x80 on; 0 marks the five bytes the code page leaves undefined.
constexpr std::array<char16_t, 128> kWindows1250High = {
    0x20AC, 0,      0x201A, 0,      0x201E, 0x2026, 0x2020, 0x2021, //
    0,      0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179, //
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0,      0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, //
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, //
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, //
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, //
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, //
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, //
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, //
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, //
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, //
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, //
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, //
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, //
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9, //
};

constexpr int kDelimiterProbeRecords = 30;

// Walks the records of a CSV text. Each call of next() fills fields with the record's fields
// (views into the text, or into unquoted copies for fields with doubled quotes).
class CsvScanner
{
public:
    CsvScanner(QStringView text, QChar delimiter, qint64 recordCap)
        : m_text(text), m_delimiter(delimiter.unicode()), m_cap(recordCap)
    {
    }

    // False at the end of the text or when a record is longer than the cap (tooLong()).
    bool next(std::vector<QString> &fields)
    {
        fields.clear();
        const qsizetype n = m_text.size();
        if (m_pos >= n) return false;
        const qsizetype start = m_pos;
        QString field;
        bool quoted = false;
        bool atFieldStart = true;
        while (m_pos < n) {
            if (m_pos - start > m_cap) {
                m_tooLong = true;
                return false;
            }
            const char16_t c = m_text[m_pos].unicode();
            if (quoted) {
                ++m_pos;
                if (c == u'"') {
                    if (m_pos < n && m_text[m_pos] == u'"') {
                        field += u'"';
                        ++m_pos;
                    } else {
                        quoted = false;
                    }
                } else {
                    field += QChar(c);
                }
                continue;
            }
            if (c == u'\r' || c == u'\n') {
                ++m_pos;
                if (c == u'\r' && m_pos < n && m_text[m_pos] == u'\n') ++m_pos;
                break;
            }
            ++m_pos;
            if (c == m_delimiter) {
                fields.push_back(std::move(field));
                field = QString();
                atFieldStart = true;
                continue;
            }
            if (c == u'"' && atFieldStart) {
                quoted = true;
                atFieldStart = false;
                continue;
            }
            atFieldStart = false;
            field += QChar(c);
        }
        if (!fields.empty() || !field.isEmpty() || !atFieldStart)
            fields.push_back(std::move(field));
        return true;
    }

    bool tooLong() const { return m_tooLong; }

private:
    QStringView m_text;
    char16_t m_delimiter;
    qint64 m_cap;
    qsizetype m_pos = 0;
    bool m_tooLong = false;
};

} // namespace

std::optional<QString> decodeWindows1250(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t *d = reinterpret_cast<char16_t *>(out.data());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            d[i] = b;
            continue;
        }
        d[i] = kWindows1250High[b - 0x80];
        if (d[i] == 0) return std::nullopt;
    }
    return out;
}

std::optional<QString> decodeSpreadsheetText(QByteArrayView bytes, QString *encoding)
{
    if (auto text = decodeUtf8Strict(bytes)) {
        if (encoding) *encoding = QStringLiteral("UTF-8");
        return text;
    }
    if (encoding) *encoding = QStringLiteral("Windows-1250");
    return decodeWindows1250(bytes);
}

QChar detectCsvDelimiter(QStringView text)
{
    QChar best = u';';
    size_t bestFields = 0;
    std::vector<QString> fields;
    for (const QChar candidate : {QChar(u';'), QChar(u','), QChar(u'\t')}) {
        CsvScanner scanner(text, candidate, 1 << 20);
        size_t most = 0;
        for (int i = 0; i < kDelimiterProbeRecords && scanner.next(fields); ++i)
            most = std::max(most, fields.size());
        if (most > bestFields) {
            best = candidate;
            bestFields = most;
        }
    }
    return best;
}

ReadResult readCsv(QStringView text, QChar delimiter, const QString &sheetName,
                   const ImportLimits &limits, RowSink &sink)
{
    if (!sink.beginSheet(sheetName)) return {};
    CsvScanner scanner(text, delimiter, limits.csvRecordUnits);
    std::vector<QString> fields;
    SheetRow row;
    qint64 cells = 0;
    ReadResult result;
    while (scanner.next(fields)) {
        ++row.number;
        if (row.number > limits.rows) {
            result = ReadResult::failure(QStringLiteral("more than %1 rows").arg(limits.rows));
            break;
        }
        if (fields.size() > size_t(kMaxColumns)) {
            result = ReadResult::failure(
                QStringLiteral("line %1: more than %2 fields").arg(row.number).arg(kMaxColumns));
            break;
        }
        row.cells.clear();
        for (size_t i = 0; i < fields.size(); ++i)
            if (!fields[i].isEmpty()) row.cells.push_back({int(i), std::move(fields[i])});
        cells += qint64(row.cells.size());
        if (cells > limits.cells) {
            result =
                ReadResult::failure(QStringLiteral("more than %1 filled cells").arg(limits.cells));
            break;
        }
        if (!sink.row(row)) break;
    }
    if (scanner.tooLong())
        result = ReadResult::failure(QStringLiteral("line %1 is longer than %2 characters")
                                         .arg(row.number + 1)
                                         .arg(limits.csvRecordUnits));
    sink.endSheet();
    return result;
}

} // namespace ovrika
