// SPDX-License-Identifier: MIT
#include "csvreader.h"

#include "listlayouts.h"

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

// Whether the fields are a list's header row: a number column and a points column, as every
// known layout has them.
bool isListHeader(const std::vector<QString> &fields)
{
    bool number = false;
    bool points = false;
    for (const QString &f : fields) {
        const HeaderColumn h = headerColumnOf(f);
        number = number || h == HeaderColumn::Lp || h == HeaderColumn::Identifier;
        points = points || h == HeaderColumn::Points;
    }
    return number && points;
}

// Walks the records of a CSV text. Each call of next() fills fields with the record's fields.
class CsvScanner
{
public:
    CsvScanner(QStringView text, QChar delimiter, qint64 recordCap)
        : m_text(text), m_delimiter(delimiter.unicode()), m_cap(recordCap)
    {
    }

    // False at the end of the text, or at a record longer than the cap (tooLong()) or with a
    // quote that the text never closes (unclosedQuote()).
    bool next(std::vector<QString> &fields)
    {
        fields.clear();
        const qsizetype n = m_text.size();
        if (m_pos >= n) return false;
        const qsizetype start = m_pos;
        m_recordLine = m_line;
        QString field;
        bool quoted = false;
        bool atFieldStart = true;
        // The units from run up to m_pos belong to the field and are appended at once when
        // something other than the field's own text comes: a unit at a time would cost a call
        // (and a check for room) each.
        qsizetype run = m_pos;
        const auto flush = [&] {
            if (m_pos > run) field.append(m_text.constData() + run, m_pos - run);
        };
        while (m_pos < n) {
            if (m_pos - start > m_cap) {
                m_tooLong = true;
                m_tooLongQuoted = quoted;
                return false;
            }
            const char16_t c = m_text[m_pos].unicode();
            if (quoted) {
                if (c == u'"') {
                    flush();
                    ++m_pos;
                    // A doubled quote is one quote of the text: the second starts the next run.
                    if (m_pos < n && m_text[m_pos] == u'"') {
                        run = m_pos++;
                    } else {
                        quoted = false;
                        run = m_pos;
                    }
                } else {
                    ++m_pos;
                    countLine(c);
                }
                continue;
            }
            if (c == u'\r' || c == u'\n') {
                flush();
                ++m_pos;
                if (c == u'\r' && m_pos < n && m_text[m_pos] == u'\n') ++m_pos;
                run = m_pos;
                ++m_line;
                break;
            }
            if (c == m_delimiter) {
                flush();
                run = ++m_pos;
                fields.push_back(std::move(field));
                field = QString();
                atFieldStart = true;
                continue;
            }
            ++m_pos;
            if (c == u'"' && atFieldStart) {
                run = m_pos;
                quoted = true;
                m_quoteLine = m_line;
                atFieldStart = false;
                continue;
            }
            atFieldStart = false;
        }
        if (quoted) {
            // A field that runs to the end of the text would swallow every record after its
            // quote into one title without a word; the file is broken there.
            m_unclosed = true;
            return false;
        }
        flush();
        if (!fields.empty() || !field.isEmpty() || !atFieldStart)
            fields.push_back(std::move(field));
        return true;
    }

    bool tooLong() const { return m_tooLong; }
    bool tooLongQuoted() const { return m_tooLongQuoted; }
    bool unclosedQuote() const { return m_unclosed; }
    // Lines of the file from 1: where the last record began, and where its open quote stands.
    qint64 recordLine() const { return m_recordLine; }
    qint64 quoteLine() const { return m_quoteLine; }

private:
    void countLine(char16_t c)
    {
        // CR LF, LF and CR each end a line, as a text editor counts them.
        if (c == u'\n' || (c == u'\r' && !(m_pos < m_text.size() && m_text[m_pos] == u'\n')))
            ++m_line;
    }

    QStringView m_text;
    char16_t m_delimiter;
    qint64 m_cap;
    qsizetype m_pos = 0;
    qint64 m_line = 1;
    qint64 m_recordLine = 1;
    qint64 m_quoteLine = 1;
    bool m_tooLong = false;
    bool m_tooLongQuoted = false;
    bool m_unclosed = false;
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
    QChar header;
    int headers = 0;
    std::vector<QString> fields;
    for (const QChar candidate : {QChar(u';'), QChar(u','), QChar(u'\t')}) {
        CsvScanner scanner(text, candidate, 1 << 20);
        size_t most = 0;
        bool found = false;
        for (int i = 0; i < kDelimiterProbeRecords && scanner.next(fields); ++i) {
            most = std::max(most, fields.size());
            found = found || isListHeader(fields);
        }
        if (most > bestFields) {
            best = candidate;
            bestFields = most;
        }
        if (found) {
            header = candidate;
            ++headers;
        }
    }
    // A list whose cells hold commas (titles, or a cell of discipline names such as "historia,
    // filozofia" in every row) may split into more fields at its commas than at its own
    // semicolons; only its own delimiter gives its header row.
    return headers == 1 ? header : best;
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
    // A record is numbered as the spreadsheet shows its row; a field with line breaks makes
    // the file's line differ, and then the message gives both.
    const auto where = [&](qint64 record, qint64 line) {
        return record == line ? QStringLiteral("wiersz %1").arg(record)
                              : QStringLiteral("wiersz %1 (linia %2 pliku)").arg(record).arg(line);
    };
    while (scanner.next(fields)) {
        ++row.number;
        if (row.number > limits.rows) {
            result = ReadResult::failure(
                QStringLiteral("plik ma więcej niż %1 wierszy").arg(limits.rows));
            break;
        }
        if (fields.size() > size_t(kMaxColumns)) {
            result = ReadResult::failure(QStringLiteral("%1: więcej niż %2 pól")
                                             .arg(where(row.number, scanner.recordLine()))
                                             .arg(kMaxColumns));
            break;
        }
        row.cells.clear();
        for (size_t i = 0; i < fields.size(); ++i) {
            if (fields[i].isEmpty()) continue;
            // Only what the catalogue can keep of a field is held.
            if (fields[i].size() > limits.keptUnits) {
                fields[i].truncate(qsizetype(limits.keptUnits));
                if (fields[i].back().isHighSurrogate()) fields[i].chop(1);
            }
            row.cells.push_back({int(i), std::move(fields[i])});
        }
        cells += qint64(row.cells.size());
        if (cells > limits.cells) {
            result = ReadResult::failure(
                QStringLiteral("plik ma więcej niż %1 wypełnionych pól").arg(limits.cells));
            break;
        }
        if (!sink.row(row)) break;
    }
    if (scanner.tooLong())
        result = ReadResult::failure(
            scanner.tooLongQuoted()
                ? QStringLiteral("%1: cudzysłów otwarty w linii %2 nie zamyka się przez %3 "
                                 "znaków; sprawdź, czy nie brakuje cudzysłowu zamykającego")
                      .arg(where(row.number + 1, scanner.recordLine()))
                      .arg(scanner.quoteLine())
                      .arg(limits.csvRecordUnits)
                : QStringLiteral("%1 jest dłuższy niż %2 znaków")
                      .arg(where(row.number + 1, scanner.recordLine()))
                      .arg(limits.csvRecordUnits));
    if (scanner.unclosedQuote())
        result = ReadResult::failure(
            QStringLiteral("%1: cudzysłów otwarty w linii %2 nie zamyka się do końca pliku; "
                           "dopisz brakujący cudzysłów albo zapisz plik z arkusza ponownie")
                .arg(where(row.number + 1, scanner.recordLine()))
                .arg(scanner.quoteLine()));
    sink.endSheet();
    return result;
}

} // namespace ovrika
