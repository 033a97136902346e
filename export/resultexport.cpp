// SPDX-License-Identifier: MIT
#include "resultexport.h"

#include "catalogue/catalogueformat.h"
#include "zipwriter.h"

#include <QSaveFile>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace ovrika {

namespace {

// How often the writers report progress (and can be stopped): often enough for a smooth bar,
// rarely enough to cost nothing.
constexpr qsizetype kProgressStep = 512;

const QString kNamesColumn = QStringLiteral("Nazwy dyscyplin");

bool isControl(char16_t u)
{
    return u < 0x20 || (u >= 0x7F && u <= 0x9F);
}

// What a column of the file holds for a row.
enum class Cell {
    Stored,    // a stored field as the table holds it
    Detail,    // the detail text ("2ISSN")
    TypeWord,  // "czasopismo" or "konferencja" for the type letter
    CodesList, // the discipline codes without the stored text's trailing comma
    Names,     // the discipline names
};

struct Column
{
    QString header;
    Cell cell = Cell::Stored;
    Field field = Field::Lp; // for Cell::Stored
};

// The program's own field names suit scripts that read the files back; a reader in a
// spreadsheet gets words, and one separator for codes and names, so that the n-th code and the
// n-th name are the same discipline. The detail text only repeats the number, the title column
// and the ISSNs, and a workbook leaves it out.
std::vector<Column> columnsOf(ExportColumns columns, ExportFormat format)
{
    if (columns == ExportColumns::Reader)
        return {{QStringLiteral("Lp."), Cell::Stored, Field::Lp},
                {QStringLiteral("Typ"), Cell::TypeWord},
                {QStringLiteral("Tytuł"), Cell::Stored, Field::Tytul},
                {QStringLiteral("ISSN"), Cell::Stored, Field::ISSN},
                {QStringLiteral("eISSN"), Cell::Stored, Field::eISSN},
                {QStringLiteral("Kolumna"), Cell::Stored, Field::Kolumna},
                {QStringLiteral("Punkty"), Cell::Stored, Field::Ovrika},
                {QStringLiteral("Dyscypliny"), Cell::CodesList},
                {kNamesColumn, Cell::Names}};
    std::vector<Column> out;
    for (int f = 0; f < kStoredFieldCount; ++f)
        out.push_back({fieldName(Field(f)), Cell::Stored, Field(f)});
    if (format == ExportFormat::Csv) out.push_back({fieldName(Field::Detail), Cell::Detail});
    out.push_back({kNamesColumn, Cell::Names});
    return out;
}

// The CSV encoder, below: a field at d, which has room for csvFieldRoom(text) bytes.
template <bool Quote> char *encodeCsv(char *d, QStringView text, bool *special);
qsizetype csvFieldRoom(QStringView text);

// The texts made of each distinct disciplines text, made on first use: rows share a few
// hundred such texts, so a row's names cost a lookup rather than a split and a join.
class DisciplinesCache
{
public:
    explicit DisciplinesCache(const ExportRows &rows)
        : m_rows(rows), m_names(size_t(rows.table->disciplinesCount())),
          m_codes(size_t(rows.table->disciplinesCount()))
    {
    }
    // The codes' names joined, a code without a name standing for itself.
    const QString &namesOf(qsizetype row)
    {
        return cached(m_names, row, [this](QStringView text) {
            return joined(text, [this](QStringView code) { return nameOf(code); });
        });
    }
    const QString &codesOf(qsizetype row)
    {
        return cached(m_codes, row, [this](QStringView text) {
            return joined(text, [](QStringView code) { return code; });
        });
    }
    // The same texts as CSV fields in UTF-8, so that the CSV writer copies the long names
    // column rather than encoding it again on every row.
    const QByteArray &csvNamesOf(qsizetype row)
    {
        return encoded(m_csvNames, row, true, [this, row] { return namesOf(row); });
    }
    const QByteArray &csvCodesOf(qsizetype row)
    {
        return encoded(m_csvCodes, row, false, [this, row] { return codesOf(row); });
    }

private:
    static constexpr QStringView kSeparator = u"; ";

    // The stored text's codes (between commas, empty ones skipped), each as part() makes it,
    // joined by the separator: without a list or a string made for each code, since a large
    // catalogue holds thousands of distinct texts.
    template <typename Part> static QString joined(QStringView text, Part part)
    {
        QString out;
        out.reserve(text.size() * 2);
        bool first = true;
        qsizetype from = 0;
        while (from < text.size()) {
            qsizetype comma = text.indexOf(u',', from);
            if (comma < 0) comma = text.size();
            if (comma > from) {
                if (!first) out += kSeparator;
                out += part(text.sliced(from, comma - from));
                first = false;
            }
            from = comma + 1;
        }
        return out;
    }

    // A code's name, looked up once per code of the export.
    QStringView nameOf(QStringView code)
    {
        const std::u16string_view key(code.utf16(), size_t(code.size()));
        auto it = m_codeNames.find(key);
        if (it == m_codeNames.end())
            it = m_codeNames.emplace(key, m_rows.names.namesOf(code).value(0, code.toString()))
                     .first;
        return it->second;
    }

    template <typename Make>
    const QString &cached(std::vector<std::optional<QString>> &cache, qsizetype row, Make make)
    {
        const quint32 id = m_rows.table->disciplinesId(row);
        if (id >= cache.size()) cache.resize(size_t(id) + 1);
        std::optional<QString> &text = cache[id];
        if (!text) text = make(m_rows.table->disciplinesText(id));
        return *text;
    }

    // A part of a joined field, encoded once per code: its bytes without the field's quotes,
    // and whether the field must be quoted for it. Empty bytes and no flag for a part the
    // encoder leaves to Qt (outside the basic plane).
    struct CsvPart
    {
        QByteArray bytes;
        bool special = false;
        bool plain = true;
    };

    const CsvPart &csvPart(QStringView code, bool name)
    {
        auto &parts = name ? m_nameParts : m_codeParts;
        const std::u16string_view key(code.utf16(), size_t(code.size()));
        auto it = parts.find(key);
        if (it != parts.end()) return it->second;
        const QStringView text = name ? nameOf(code) : code;
        CsvPart part;
        part.bytes.resize(csvFieldRoom(text));
        char *end = encodeCsv<false>(part.bytes.data(), text, &part.special);
        part.plain = end != nullptr;
        part.bytes.resize(end ? end - part.bytes.constData() : 0);
        return parts.emplace(key, std::move(part)).first->second;
    }

    // The CSV field of a row's codes or names, once per distinct disciplines text: the parts'
    // bytes joined, quoted when a part needs it; through the text when a part was left to Qt.
    template <typename Text>
    const QByteArray &encoded(std::vector<std::optional<QByteArray>> &cache, qsizetype row,
                              bool names, Text text)
    {
        const quint32 id = m_rows.table->disciplinesId(row);
        if (id >= cache.size()) cache.resize(size_t(id) + 1);
        std::optional<QByteArray> &bytes = cache[id];
        if (bytes) return *bytes;
        std::vector<const CsvPart *> parts;
        bool special = false;
        bool plain = true;
        qsizetype size = 2;
        const QStringView stored = m_rows.table->disciplinesText(id);
        qsizetype from = 0;
        while (from < stored.size()) {
            qsizetype comma = stored.indexOf(u',', from);
            if (comma < 0) comma = stored.size();
            if (comma > from) {
                const CsvPart &part = csvPart(stored.sliced(from, comma - from), names);
                parts.push_back(&part);
                special = special || part.special;
                plain = plain && part.plain;
                size += part.bytes.size() + kSeparator.size();
            }
            from = comma + 1;
        }
        bytes.emplace();
        if (!plain) {
            appendCsvFieldUtf8(*bytes, text());
            return *bytes;
        }
        bytes->reserve(size);
        if (special) bytes->append('"');
        for (size_t i = 0; i < parts.size(); ++i) {
            if (i > 0) bytes->append("; ", 2);
            bytes->append(parts[i]->bytes);
        }
        if (special) bytes->append('"');
        return *bytes;
    }

    const ExportRows &m_rows;
    std::vector<std::optional<QString>> m_names;
    std::vector<std::optional<QString>> m_codes;
    std::vector<std::optional<QByteArray>> m_csvNames;
    std::vector<std::optional<QByteArray>> m_csvCodes;
    // Keys are views of the table's texts, which outlive the export.
    std::unordered_map<std::u16string_view, QString> m_codeNames;
    std::unordered_map<std::u16string_view, CsvPart> m_nameParts;
    std::unordered_map<std::u16string_view, CsvPart> m_codeParts;
};

// Hands one row's cells to out, left to right: text(QStringView), number(qint32), empty() for
// a null number, codes() and names() for the disciplines (from the cache), then endRow(); each
// returns false to stop.
template <typename Out>
bool emitRow(Out &out, const std::vector<Column> &columns, const MemTable &t, qsizetype row,
             DisciplinesCache &disciplines)
{
    for (const Column &c : columns) {
        bool ok = true;
        switch (c.cell) {
        case Cell::Stored:
            if (isTextField(c.field))
                ok = out.text(t.textValue(row, c.field));
            else
                ok = t.isNull(row, c.field) ? out.empty() : out.number(t.intValue(row, c.field));
            break;
        case Cell::Detail:
            ok = out.text(t.detail(row));
            break;
        case Cell::TypeWord:
            ok = out.text(t.typeIs(row, u'C')   ? QStringView(u"czasopismo")
                          : t.typeIs(row, u'K') ? QStringView(u"konferencja")
                                                : t.textValue(row, Field::Typ));
            break;
        case Cell::CodesList:
            ok = out.codes(disciplines, row);
            break;
        case Cell::Names:
            ok = out.names(disciplines, row);
            break;
        }
        if (!ok) return false;
    }
    return out.endRow();
}

bool report(const ExportProgress &progress, qsizetype done)
{
    return !progress || progress(done);
}

ExportResult failed(const QString &why)
{
    return {ExportResult::Status::WriteFailed, why};
}

// ---- CSV ----------------------------------------------------------------------------------

void appendCsvField(QString &out, QStringView text)
{
    const bool quote = text.contains(u',') || text.contains(u'"');
    if (quote) out += u'"';
    for (const QChar c : text) {
        if (c == u'"') out += u'"';
        out += isControl(c.unicode()) ? QChar(QChar::ReplacementCharacter) : c;
    }
    if (quote) out += u'"';
}

// The replacement character in UTF-8.
char *putReplacement(char *d)
{
    *d++ = char(0xEF);
    *d++ = char(0xBF);
    *d++ = char(0xBD);
    return d;
}

// Copies the longest run of printable ASCII without A, B or C from p as bytes to d, eight
// units at a time where SSE2 is there, and returns where it stopped (without SSE2, at p): most
// of a title is such a run, and the units after it take a look of their own.
template <char16_t A, char16_t B, char16_t C>
const char16_t *copyPlainAscii(const char16_t *p, const char16_t *end, char *&d)
{
#if defined(__SSE2__)
    const __m128i low = _mm_set1_epi16(0x20);
    const __m128i high = _mm_set1_epi16(0x7E);
    const __m128i a = _mm_set1_epi16(short(A));
    const __m128i b = _mm_set1_epi16(short(B));
    const __m128i c = _mm_set1_epi16(short(C));
    while (end - p >= 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        // Signed: a unit from 0x8000 up compares below 0x20 and takes the slow way too.
        const __m128i odd =
            _mm_or_si128(_mm_or_si128(_mm_cmplt_epi16(v, low), _mm_cmpgt_epi16(v, high)),
                         _mm_or_si128(_mm_cmpeq_epi16(v, a),
                                      _mm_or_si128(_mm_cmpeq_epi16(v, b), _mm_cmpeq_epi16(v, c))));
        if (_mm_movemask_epi8(odd) != 0) break;
        _mm_storel_epi64(reinterpret_cast<__m128i *>(d), _mm_packus_epi16(v, v));
        d += 8;
        p += 8;
    }
#else
    Q_UNUSED(end);
    Q_UNUSED(d);
#endif
    return p;
}

// Writes text as one CSV field in UTF-8 at d, which has room for csvFieldRoom(text) bytes, in
// one pass: control characters as U+FFFD, quotes doubled, and the whole field quoted once a
// comma or a quote is met (the bytes written so far move by one, which is rare). Returns the
// end, or null for a field outside the basic plane (or a broken surrogate pair): those are
// rare in a list of titles, and Qt's own conversion decides them, as it did for every field.
// With Quote false it writes the text without the quotes around it (quotes still doubled) and
// sets *special when the field holding it must be quoted: a part of a joined field.
template <bool Quote> char *encodeCsv(char *d, QStringView text, bool *special)
{
    char *const start = d;
    bool quoted = false;
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    p = copyPlainAscii<u',', u'"', u'"'>(p, end, d);
    for (; p != end; ++p) {
        const char16_t c = *p;
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7F) {
                d = putReplacement(d);
                continue;
            }
            if ((c == u',' || c == u'"') && !quoted) {
                if constexpr (Quote) {
                    std::memmove(start + 1, start, size_t(d - start));
                    *start = '"';
                    ++d;
                } else {
                    *special = true;
                }
                quoted = true;
            }
            if (c == u'"') *d++ = '"';
            *d++ = char(c);
        } else if (c < 0x800) {
            if (c <= 0x9F) {
                d = putReplacement(d);
                continue;
            }
            *d++ = char(0xC0 | (c >> 6));
            *d++ = char(0x80 | (c & 0x3F));
        } else if (QChar::isSurrogate(c)) {
            return nullptr;
        } else {
            *d++ = char(0xE0 | (c >> 12));
            *d++ = char(0x80 | ((c >> 6) & 0x3F));
            *d++ = char(0x80 | (c & 0x3F));
        }
    }
    if (Quote && quoted) *d++ = '"';
    return d;
}

char *encodeCsvField(char *d, QStringView text)
{
    return encodeCsv<true>(d, text, nullptr);
}

// At most three bytes for each unit (a doubled quote takes two, a replacement three), and the
// two quotes.
qsizetype csvFieldRoom(QStringView text)
{
    return 3 * text.size() + 2;
}

// The CSV's bytes between two writes to the file: grown as needed, never shrunk, so that the
// writer asks for memory a few times per export rather than for every field.
class ByteSink
{
public:
    char *room(qsizetype bytes)
    {
        if (m_used + bytes > qsizetype(m_bytes.size()))
            m_bytes.resize(std::max(m_bytes.size() * 2, size_t(m_used + bytes)));
        return m_bytes.data() + m_used;
    }
    void wrote(char *end) { m_used = end - m_bytes.data(); }
    void append(const char *bytes, qsizetype size)
    {
        std::memcpy(room(size), bytes, size_t(size));
        m_used += size;
    }
    void append(const QByteArray &bytes) { append(bytes.constData(), bytes.size()); }
    void append(char c) { append(&c, 1); }
    bool writeTo(QIODevice &out)
    {
        const bool ok = out.write(m_bytes.data(), m_used) == m_used;
        m_used = 0;
        return ok;
    }
    bool writeTo(ZipWriter &zip)
    {
        const bool ok = zip.write(QByteArrayView(m_bytes.data(), m_used));
        m_used = 0;
        return ok;
    }
    QByteArray bytes() const { return QByteArray(m_bytes.data(), m_used); }
    qsizetype size() const { return m_used; }

private:
    std::vector<char> m_bytes;
    qsizetype m_used = 0;
};

// One row's cells onto the CSV bytes.
class CsvRow
{
public:
    explicit CsvRow(ByteSink &out) : m_out(out) {}
    bool text(QStringView value)
    {
        separate();
        char *end = encodeCsvField(m_out.room(csvFieldRoom(value)), value);
        if (end)
            m_out.wrote(end);
        else
            m_out.append(csvField(value).toUtf8());
        return true;
    }
    bool number(qint32 value)
    {
        separate();
        char *digits = m_out.room(16);
        m_out.wrote(std::to_chars(digits, digits + 16, value).ptr);
        return true;
    }
    bool empty()
    {
        separate();
        return true;
    }
    bool codes(DisciplinesCache &d, qsizetype row)
    {
        separate();
        m_out.append(d.csvCodesOf(row));
        return true;
    }
    bool names(DisciplinesCache &d, qsizetype row)
    {
        separate();
        m_out.append(d.csvNamesOf(row));
        return true;
    }
    bool endRow()
    {
        m_out.append("\r\n", 2);
        m_first = true;
        return true;
    }

private:
    void separate()
    {
        if (!m_first) m_out.append(',');
        m_first = false;
    }

    ByteSink &m_out;
    bool m_first = true;
};

// ---- XLSX ----------------------------------------------------------------------------------

// Writes text as XML character data in UTF-8 at d, which has room for xmlTextRoom(text) bytes:
// "&", "<" and ">" as entities, and as U+FFFD what a spreadsheet cannot show or XML 1.0 cannot
// hold (control characters, a broken surrogate pair, U+FFFE and U+FFFF). Returns the end.
char *encodeXmlText(char *d, QStringView text)
{
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    p = copyPlainAscii<u'&', u'<', u'>'>(p, end, d);
    for (; p != end; ++p) {
        const char16_t c = *p;
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7F) {
                d = putReplacement(d);
            } else if (c == u'&') {
                std::memcpy(d, "&amp;", 5);
                d += 5;
            } else if (c == u'<') {
                std::memcpy(d, "&lt;", 4);
                d += 4;
            } else if (c == u'>') {
                std::memcpy(d, "&gt;", 4);
                d += 4;
            } else {
                *d++ = char(c);
            }
        } else if (c < 0x800) {
            if (c <= 0x9F) {
                d = putReplacement(d);
                continue;
            }
            *d++ = char(0xC0 | (c >> 6));
            *d++ = char(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c) && end - p >= 2 && QChar::isLowSurrogate(p[1])) {
            const char32_t u = QChar::surrogateToUcs4(c, p[1]);
            ++p;
            *d++ = char(0xF0 | (u >> 18));
            *d++ = char(0x80 | ((u >> 12) & 0x3F));
            *d++ = char(0x80 | ((u >> 6) & 0x3F));
            *d++ = char(0x80 | (u & 0x3F));
        } else if (QChar::isSurrogate(c) || c >= 0xFFFE) {
            d = putReplacement(d);
        } else {
            *d++ = char(0xE0 | (c >> 12));
            *d++ = char(0x80 | ((c >> 6) & 0x3F));
            *d++ = char(0x80 | (c & 0x3F));
        }
    }
    return d;
}

// At most five bytes for each unit ("&amp;"); a replacement takes three, a pair four for two.
qsizetype xmlTextRoom(QStringView text)
{
    return 5 * text.size();
}

// The letters of a column, from 0 for "A".
void appendColumnName(ByteSink &out, qsizetype column)
{
    char letters[4];
    int n = 0;
    for (qsizetype c = column + 1; c > 0; c = (c - 1) / 26)
        letters[n++] = char('A' + (c - 1) % 26);
    while (n > 0)
        out.append(letters[--n]);
}

void appendNumber(ByteSink &out, qint64 value)
{
    char *digits = out.room(24);
    out.wrote(std::to_chars(digits, digits + 24, value).ptr);
}

// A cell reference such as "I5", from 0-based column and 1-based row.
void appendCell(ByteSink &out, qsizetype column, qsizetype row)
{
    appendColumnName(out, column);
    appendNumber(out, row);
}

qsizetype digitsOf(qint32 value)
{
    char digits[16];
    return std::to_chars(digits, digits + 16, value).ptr - digits;
}

// A sheet's widest text per column, in characters (UTF-16 units, as a spreadsheet counts them):
// the columns are sized before the rows are written, since a sheet's file names its columns'
// widths before its rows. Only lengths are read here, so the pass costs little.
class ColumnWidths
{
public:
    explicit ColumnWidths(size_t columns) : m_widths(columns) {}
    void startRow() { m_col = 0; }
    bool text(QStringView value) { return widen(value.size()); }
    bool number(qint32 value) { return widen(digitsOf(value)); }
    bool empty()
    {
        ++m_col;
        return true;
    }
    bool codes(DisciplinesCache &d, qsizetype row) { return text(d.codesOf(row)); }
    bool names(DisciplinesCache &d, qsizetype row) { return text(d.namesOf(row)); }
    bool endRow() { return true; }
    const std::vector<qsizetype> &widths() const { return m_widths; }

private:
    bool widen(qsizetype chars)
    {
        m_widths[m_col] = qMax(m_widths[m_col], chars);
        ++m_col;
        return true;
    }
    std::vector<qsizetype> m_widths;
    size_t m_col = 0;
};

// Excel's longest cell text.
constexpr qsizetype kMaxCellChars = 32767;

// One row of the sheet's XML onto the bytes: every text inline (a shared-strings table would
// have to hold every distinct text of the export in memory until the end), numbers as numbers,
// empty cells left out.
class XlsxRow
{
public:
    explicit XlsxRow(ByteSink &out) : m_out(out) {}

    void startRow(qsizetype number, bool header = false)
    {
        m_row = number;
        m_col = 0;
        m_header = header;
        m_out.append("<row r=\"", 8);
        appendNumber(m_out, number);
        m_out.append("\">", 2);
    }
    bool text(QStringView value)
    {
        const qsizetype col = m_col++;
        if (value.isEmpty()) return true;
        if (value.size() > kMaxCellChars) return tooLong();
        startCell(col);
        m_out.append(m_header ? " s=\"1\" t=\"inlineStr\"><is><t" : " t=\"inlineStr\"><is><t",
                     m_header ? 27 : 21);
        // A spreadsheet drops spaces at either end of a text unless told to keep them.
        if (value.front() == u' ' || value.back() == u' ')
            m_out.append(" xml:space=\"preserve\"", 21);
        m_out.append('>');
        m_out.wrote(encodeXmlText(m_out.room(xmlTextRoom(value)), value));
        m_out.append("</t></is></c>", 13);
        return true;
    }
    bool number(qint32 value)
    {
        startCell(m_col++);
        m_out.append("><v>", 4);
        appendNumber(m_out, value);
        m_out.append("</v></c>", 8);
        return true;
    }
    bool empty()
    {
        ++m_col;
        return true;
    }
    bool codes(DisciplinesCache &d, qsizetype row) { return text(d.codesOf(row)); }
    bool names(DisciplinesCache &d, qsizetype row) { return text(d.namesOf(row)); }
    bool endRow()
    {
        m_out.append("</row>", 6);
        return true;
    }
    QString error() const { return m_error; }

private:
    void startCell(qsizetype col)
    {
        m_out.append("<c r=\"", 6);
        appendCell(m_out, col, m_row);
        m_out.append('"');
    }
    bool tooLong()
    {
        m_error = QStringLiteral("tekst dłuższy niż %1 znaków, najwięcej, ile mieści komórka")
                      .arg(kMaxCellChars);
        return false;
    }

    ByteSink &m_out;
    qsizetype m_row = 0;
    qsizetype m_col = 0;
    bool m_header = false;
    QString m_error;
};

QByteArray xmlEscaped(const QString &text)
{
    QByteArray out(xmlTextRoom(text), Qt::Uninitialized);
    out.resize(encodeXmlText(out.data(), text) - out.constData());
    return out;
}

// The parts of the package around the sheet: which part is what, and the one bold style.
constexpr const char *kXmlDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr const char *kMainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char *kRelationships =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

QByteArray contentTypesXml()
{
    return QByteArray(kXmlDeclaration) +
           "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Default Extension=\"rels\" "
           "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
           "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
           "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
           "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
           "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/"
           "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
           "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/"
           "vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
           "</Types>";
}

QByteArray packageRelsXml()
{
    return QByteArray(kXmlDeclaration) +
           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" Type=\"" +
           kRelationships + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
}

QByteArray workbookRelsXml()
{
    return QByteArray(kXmlDeclaration) +
           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" Type=\"" +
           kRelationships +
           "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
           "<Relationship Id=\"rId2\" Type=\"" +
           kRelationships + "/styles\" Target=\"styles.xml\"/></Relationships>";
}

// A name a spreadsheet takes for a sheet (see xlsxSheetName()), else a plain one.
QString validSheetName(const QString &name)
{
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    const bool valid = !name.isEmpty() && name.size() <= 31 && !name.startsWith(u'\'') &&
                       !name.endsWith(u'\'') && std::none_of(name.begin(), name.end(), [](QChar c) {
                           return forbidden.contains(c) || isControl(c.unicode());
                       });
    return valid ? name : QStringLiteral("Sheet1");
}

// The sheet's name, and the range of its auto-filter, which a spreadsheet also keeps as a
// hidden name of the workbook.
QByteArray workbookXml(const QString &sheetName, const QByteArray &filterRange)
{
    QString quoted = sheetName;
    quoted.replace(u'\'', QStringLiteral("''"));
    return QByteArray(kXmlDeclaration) + "<workbook xmlns=\"" + kMainNamespace + "\" xmlns:r=\"" +
           kRelationships + "\"><bookViews><workbookView/></bookViews><sheets><sheet name=\"" +
           xmlEscaped(sheetName).replace('"', "&quot;") +
           "\" sheetId=\"1\" r:id=\"rId1\"/></sheets><definedNames><definedName "
           "name=\"_xlnm._FilterDatabase\" localSheetId=\"0\" hidden=\"1\">'" +
           xmlEscaped(quoted) + "'!" + filterRange + "</definedName></definedNames></workbook>";
}

QByteArray stylesXml()
{
    return QByteArray(kXmlDeclaration) + "<styleSheet xmlns=\"" + kMainNamespace +
           "\"><fonts count=\"2\">"
           "<font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
           "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
           "</fonts><fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
           "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
           "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border>"
           "</borders><cellStyleXfs count=\"1\">"
           "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
           "<cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" "
           "xfId=\"0\"/><xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
           "applyFont=\"1\"/></cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" "
           "xfId=\"0\" builtinId=\"0\"/></cellStyles></styleSheet>";
}

// A column's width as a spreadsheet stores it: characters of the widest digit of its default
// font (Calibri 11: 7 pixels) with 5 pixels of padding, to 1/256 of a character.
double storedWidth(qsizetype chars)
{
    const double width = double(qMin<qsizetype>(chars + 2, 80));
    return std::floor((width * 7 + 5) / 7 * 256) / 256;
}

// How much of the sheet's XML is gathered before it goes to the compressor.
constexpr qsizetype kSheetChunkBytes = qsizetype(1) << 16;

ExportResult writeXlsx(const ExportRows &rows, QIODevice &out, const ExportProgress &progress)
{
    const std::vector<Column> columns = columnsOf(rows.columns, ExportFormat::Xlsx);
    DisciplinesCache disciplines(rows);
    const qsizetype n = qsizetype(rows.rows.size());

    ColumnWidths widths(columns.size());
    for (const Column &c : columns)
        widths.text(c.header);
    for (qsizetype i = 0; i < n; ++i) {
        widths.startRow();
        emitRow(widths, columns, *rows.table, rows.rows[size_t(i)], disciplines);
    }

    ZipWriter zip(out);
    auto part = [&zip](const char *name, const QByteArray &xml) {
        return zip.beginEntry(name) && zip.write(xml) && zip.endEntry();
    };
    ByteSink range;
    range.append("A1:", 3);
    appendCell(range, qsizetype(columns.size()) - 1, n + 1);
    const QByteArray ref = range.bytes();
    ByteSink absolute;
    absolute.append("$A$1:$", 6);
    appendColumnName(absolute, qsizetype(columns.size()) - 1);
    absolute.append('$');
    appendNumber(absolute, n + 1);
    if (!part("[Content_Types].xml", contentTypesXml()) || !part("_rels/.rels", packageRelsXml()) ||
        !part("xl/workbook.xml", workbookXml(validSheetName(rows.sheetName), absolute.bytes())) ||
        !part("xl/_rels/workbook.xml.rels", workbookRelsXml()) ||
        !part("xl/styles.xml", stylesXml()) || !zip.beginEntry("xl/worksheets/sheet1.xml"))
        return failed(zip.error());

    ByteSink xml;
    xml.append(QByteArray(kXmlDeclaration) + "<worksheet xmlns=\"" + kMainNamespace +
               "\" xmlns:r=\"" + kRelationships + "\"><dimension ref=\"" + ref +
               "\"/><sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\">"
               "<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" "
               "state=\"frozen\"/><selection pane=\"bottomLeft\"/></sheetView></sheetViews>"
               "<sheetFormatPr defaultRowHeight=\"15\"/><cols>");
    for (size_t c = 0; c < columns.size(); ++c) {
        xml.append("<col min=\"", 10);
        appendNumber(xml, qint64(c) + 1);
        xml.append("\" max=\"", 7);
        appendNumber(xml, qint64(c) + 1);
        xml.append("\" width=\"", 9);
        char *digits = xml.room(32);
        xml.wrote(std::to_chars(digits, digits + 32, storedWidth(widths.widths()[c])).ptr);
        xml.append("\" customWidth=\"1\"/>", 19);
    }
    xml.append("</cols><sheetData>", 18);

    XlsxRow w(xml);
    w.startRow(1, true);
    for (const Column &c : columns)
        if (!w.text(c.header)) return failed(w.error());
    w.endRow();
    for (qsizetype i = 0; i < n; ++i) {
        if (i % kProgressStep == 0 && !report(progress, i))
            return {ExportResult::Status::Cancelled, {}};
        w.startRow(i + 2);
        if (!emitRow(w, columns, *rows.table, rows.rows[size_t(i)], disciplines))
            return failed(w.error());
        if (xml.size() >= kSheetChunkBytes && !xml.writeTo(zip)) return failed(zip.error());
    }
    xml.append("</sheetData><autoFilter ref=\"" + ref +
               "\"/><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
               "header=\"0.3\" footer=\"0.3\"/></worksheet>");
    if (!xml.writeTo(zip) || !zip.endEntry() || !zip.finish()) return failed(zip.error());
    report(progress, n);
    return {};
}

} // namespace

std::vector<quint32> visibleRows(const MemTable &table, qsizetype limit)
{
    const qsizetype n = limit < 0 ? table.visibleCount() : qMin(limit, table.visibleCount());
    std::vector<quint32> rows;
    rows.reserve(size_t(n));
    for (qsizetype i = 0; i < n; ++i)
        rows.push_back(quint32(table.visibleRow(i)));
    return rows;
}

QString withoutControls(QStringView text)
{
    QString s = text.toString();
    for (QChar &c : s)
        if (isControl(c.unicode())) c = QChar(QChar::ReplacementCharacter);
    return s;
}

QString csvField(QStringView text)
{
    QString out;
    appendCsvField(out, text);
    return out;
}

void appendCsvFieldUtf8(QByteArray &out, QStringView text)
{
    const qsizetype at = out.size();
    out.resize(at + csvFieldRoom(text));
    char *end = encodeCsvField(out.data() + at, text);
    if (end) {
        out.resize(end - out.constData());
    } else {
        out.resize(at);
        out += csvField(text).toUtf8();
    }
}

QString xlsxSheetName(const QString &versionText, QDate date)
{
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    const QString dateText = date.toString(Qt::ISODate);
    const QString separator =
        QString::fromUtf8(kVersionLabelSeparator.data(), qsizetype(kVersionLabelSeparator.size()));
    const qsizetype sep = versionText.lastIndexOf(separator);
    QString edition = sep < 0 ? versionText : versionText.mid(sep + separator.size());
    for (QChar &ch : edition)
        if (forbidden.contains(ch) || isControl(ch.unicode())) ch = u'_';
    edition = edition.simplified();
    while (edition.startsWith(u'\''))
        edition.remove(0, 1);
    if (edition.isEmpty()) edition = QStringLiteral("Ovrika");
    const qsizetype room = 31 - 1 - dateText.size();
    if (edition.size() > room) {
        // At a space, so that no word is cut, and without a separator that led to the words
        // left out. A first word too long for the name leaves the edition out altogether.
        static const QString separators = QStringLiteral(",;:-–—·");
        const qsizetype space = edition.lastIndexOf(u' ', room);
        edition = space < 0 ? QString() : edition.left(space);
        while (!edition.isEmpty() &&
               (edition.back().isSpace() || separators.contains(edition.back())))
            edition.chop(1);
        if (edition.isEmpty()) edition = QStringLiteral("Ovrika");
    }
    return edition + u' ' + dateText;
}

ExportResult writeCsv(const ExportRows &rows, QIODevice &out, const ExportProgress &progress)
{
    const std::vector<Column> columns = columnsOf(rows.columns, ExportFormat::Csv);
    // The byte order mark tells a spreadsheet the file is UTF-8.
    ByteSink text;
    text.append("\xEF\xBB\xBF", 3);
    CsvRow csv(text);
    for (const Column &c : columns)
        csv.text(c.header);
    csv.endRow();
    DisciplinesCache disciplines(rows);
    const qsizetype n = qsizetype(rows.rows.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (i % kProgressStep == 0) {
            if (!text.writeTo(out)) return failed(out.errorString());
            if (!report(progress, i)) return {ExportResult::Status::Cancelled, {}};
        }
        emitRow(csv, columns, *rows.table, rows.rows[size_t(i)], disciplines);
    }
    if (!text.writeTo(out)) return failed(out.errorString());
    report(progress, n);
    return {};
}

ExportResult exportToFile(const ExportRows &rows, ExportFormat format, const QString &path,
                          const ExportProgress &progress)
{
    if (format == ExportFormat::Xlsx && qsizetype(rows.rows.size()) > kMaxXlsxRows)
        return {ExportResult::Status::TooManyRows, {}};
    // Not through writeFileAtomically(), which takes a file's whole bytes: an export of any size
    // is streamed, to keep memory flat. QSaveFile gives the same rule (a temporary file beside
    // the target, synced and renamed over it at commit, removed on cancel), and the flush
    // checked below mends its one fault, a short file renamed into place after a failed write.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return failed(file.errorString());
    ExportResult result;
    if (format == ExportFormat::Csv) {
        result = writeCsv(rows, file, progress);
    } else {
        result = writeXlsx(rows, file, progress);
    }
    if (!result.ok()) {
        file.cancelWriting();
        return result;
    }
    // A buffered write that failed is seen only here; commit() would rename the short file
    // into place regardless.
    if (!file.flush() || !file.commit()) return failed(file.errorString());
    return {};
}

} // namespace ovrika
