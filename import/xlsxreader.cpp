// SPDX-License-Identifier: MIT
#include "xlsxreader.h"

#include <QHash>
#include <QXmlStreamReader>

#include <zip.h>

#include <memory>
#include <optional>

namespace ovrika {

namespace {

constexpr qint64 kChunkBytes = 64 * 1024;

QString mib(qint64 bytes)
{
    return mibText(bytes);
}

// Where a part is named in a message: its name in the archive, as any text from the file.
QString partName(const QString &name)
{
    return QStringLiteral("część %1").arg(shownText(name, 120));
}

// What a file that is not a workbook is, for a message that says what to do with it.
QString notAWorkbook(QByteArrayView bytes)
{
    static const char ole2[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    if (bytes.startsWith(QByteArrayView(ole2, 8))) {
        // An encrypted workbook is an OLE2 file with an EncryptionInfo stream; any other OLE2
        // file is a workbook of the old binary format.
        static const char16_t info[] = u"EncryptionInfo";
        const QByteArrayView name(reinterpret_cast<const char *>(info), sizeof(info) - 2);
        if (bytes.indexOf(name) >= 0)
            return QStringLiteral("plik jest chroniony hasłem; otwórz go w arkuszu "
                                  "kalkulacyjnym, usuń hasło i zapisz jako XLSX");
        return QStringLiteral("to skoroszyt w starym formacie XLS; otwórz go w arkuszu "
                              "kalkulacyjnym i zapisz jako XLSX albo CSV");
    }
    return QStringLiteral("to nie jest skoroszyt XLSX ani plik CSV (archiwum ZIP jest "
                          "uszkodzone, niepełne albo to inny rodzaj pliku)");
}

// Counts, in the raw bytes of a part before the XML reader sees them, what makes that reader
// slow out of proportion to the bytes: elements, attributes of one start tag (its check for
// duplicates grows with the square of their number) and namespace declarations (each name is
// looked up among all those in scope). A few states suffice: text, tags with quoted values,
// comments, CDATA sections and processing instructions, where none of it counts.
class XmlGuard
{
public:
    enum class Fault { None, Elements, Attributes, Namespaces };

    XmlGuard(qint64 &elementsLeft, int attributes, int namespaces)
        : m_elementsLeft(elementsLeft), m_attributes(attributes), m_namespacesLeft(namespaces)
    {
    }

    Fault scan(const char *p, qint64 n)
    {
        for (qint64 i = 0; i < n; ++i) {
            const char c = p[i];
            switch (m_state) {
            case State::Text:
                if (c == '<') m_state = State::Open;
                break;
            case State::Open:
                if (c == '!') {
                    m_state = State::Bang;
                } else if (c == '?') {
                    m_state = State::Pi;
                    m_mark = 0;
                } else if (c == '/') {
                    startTag(false);
                } else {
                    startTag(true);
                    if (--m_elementsLeft < 0) return Fault::Elements;
                    if (const Fault f = inTag(c); f != Fault::None) return f;
                }
                break;
            case State::Bang:
                m_mark = 0;
                m_state = c == '-' ? State::BangDash : c == '[' ? State::Cdata : State::Tag;
                break;
            case State::BangDash:
                m_state = c == '-' ? State::Comment : State::Tag;
                break;
            case State::Comment:
            case State::Cdata: {
                const char close = m_state == State::Comment ? '-' : ']';
                if (c == close)
                    ++m_mark;
                else if (c == '>' && m_mark >= 2)
                    m_state = State::Text;
                else
                    m_mark = 0;
                break;
            }
            case State::Pi:
                if (c == '>' && m_mark)
                    m_state = State::Text;
                else
                    m_mark = c == '?';
                break;
            case State::Tag:
                if (const Fault f = inTag(c); f != Fault::None) return f;
                break;
            case State::Quoted:
                if (c == m_quote) {
                    m_state = State::Tag;
                    m_ns = -1;
                }
                break;
            }
        }
        return Fault::None;
    }

private:
    enum class State { Text, Open, Bang, BangDash, Comment, Cdata, Pi, Tag, Quoted };

    void startTag(bool counts)
    {
        m_state = State::Tag;
        m_attrsHere = 0;
        m_counts = counts;
        m_ns = -1;
    }

    Fault inTag(char c)
    {
        static constexpr char xmlns[] = "xmlns";
        if (c == '"' || c == '\'') {
            m_state = State::Quoted;
            m_quote = c;
            return Fault::None;
        }
        if (c == '>') {
            m_state = State::Text;
            return Fault::None;
        }
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (m_ns != 5) m_ns = 0; // an attribute name may start here
            return Fault::None;
        }
        if (m_ns >= 0 && m_ns < 5 && c == xmlns[m_ns]) {
            ++m_ns;
            return Fault::None;
        }
        if (m_ns == 5 && (c == ':' || c == '=')) {
            if (--m_namespacesLeft < 0) return Fault::Namespaces;
        }
        m_ns = -1;
        if (c == '=' && m_counts && ++m_attrsHere > m_attributes) return Fault::Attributes;
        return Fault::None;
    }

    qint64 &m_elementsLeft;
    int m_attributes;
    int m_namespacesLeft;
    State m_state = State::Text;
    int m_mark = 0;
    int m_attrsHere = 0;
    int m_ns = -1; // how much of "xmlns" an attribute name matched so far, -1 none
    bool m_counts = false;
    char m_quote = 0;
};

// The archive over the caller's bytes; libzip reads them in place.
class ZipArchive
{
public:
    ~ZipArchive()
    {
        if (m_zip) zip_discard(m_zip);
    }

    bool open(QByteArrayView bytes, QString &error)
    {
        zip_error_t ze;
        zip_error_init(&ze);
        zip_source_t *src =
            zip_source_buffer_create(bytes.data(), zip_uint64_t(bytes.size()), 0, &ze);
        if (src) m_zip = zip_open_from_source(src, ZIP_RDONLY, &ze);
        if (!m_zip) {
            error = notAWorkbook(bytes);
            if (src) zip_source_free(src);
        }
        zip_error_fini(&ze);
        return m_zip != nullptr;
    }

    // Part names in a workbook ignore letter case.
    std::optional<zip_uint64_t> find(const QString &name) const
    {
        const zip_int64_t i = zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE);
        return i < 0 ? std::nullopt : std::optional<zip_uint64_t>(zip_uint64_t(i));
    }

    zip_t *handle() const { return m_zip; }

    // What the archive says its XML parts unpack to, all together; a claim over the budget is
    // reason enough to stop before unpacking anything, and each part is then held to its claim.
    qint64 announcedXmlBytes() const
    {
        qint64 sum = 0;
        const zip_int64_t n = zip_get_num_entries(m_zip, 0);
        for (zip_int64_t i = 0; i < n; ++i) {
            zip_stat_t st;
            zip_stat_init(&st);
            if (zip_stat_index(m_zip, zip_uint64_t(i), 0, &st) != 0 || !st.name ||
                !(st.valid & ZIP_STAT_SIZE))
                continue;
            const QByteArrayView name(st.name);
            if (!name.endsWith(".xml") && !name.endsWith(".rels") && !name.endsWith(".XML"))
                continue;
            sum += qint64(std::min<zip_uint64_t>(st.size, zip_uint64_t(1) << 50));
        }
        return sum;
    }

private:
    zip_t *m_zip = nullptr;
};

// What the whole workbook may still unpack; shared by every part read from it.
struct Budget
{
    qint64 left = 0;
    qint64 elementsLeft = 0;
};

// Feeds one part of the archive to a QXmlStreamReader a chunk at a time, so that no part is
// ever unpacked whole, and stops at the first of: a part or the workbook unpacking to more than
// its share, one XML item spanning more than tokenBytes, nesting deeper than depth, a DTD.
class PartReader
{
public:
    PartReader(const ZipArchive &zip, const QString &name, Budget &budget,
               const ImportLimits &limits)
        : m_name(name), m_budget(budget), m_limits(limits),
          m_guard(budget.elementsLeft, limits.attributes, limits.namespaces)
    {
        const auto index = zip.find(name);
        if (!index) {
            fail(QStringLiteral("brakuje jej w skoroszycie (plik jest uszkodzony albo nie jest "
                                "skoroszytem XLSX)"));
            return;
        }
        zip_stat_t st;
        zip_stat_init(&st);
        // The size in the archive's directory is only a claim, but a claim too large is
        // reason enough to stop before unpacking anything, and a part that unpacks to more than
        // it claimed is stopped as soon as it does.
        if (zip_stat_index(zip.handle(), *index, 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
            if (st.size > zip_uint64_t(m_limits.entryBytes)) {
                failTooLarge();
                return;
            }
            m_announced = qint64(st.size);
        }
        m_file = zip_fopen_index(zip.handle(), *index, 0);
        if (!m_file)
            fail(QStringLiteral("nie da się jej rozpakować (%1)")
                     .arg(QString::fromUtf8(zip_error_strerror(zip_get_error(zip.handle())))));
    }

    ~PartReader()
    {
        if (m_file) zip_fclose(m_file);
    }

    PartReader(const PartReader &) = delete;
    PartReader &operator=(const PartReader &) = delete;

    // The next token, or false at the end of the part or at the first problem (error()).
    bool next()
    {
        if (!m_error.isEmpty() || m_done) return false;
        for (;;) {
            const auto type = m_xml.readNext();
            if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
                if (!feed()) return false;
                continue;
            }
            if (m_xml.hasError())
                return fail(QStringLiteral("jest uszkodzona: błąd XML w linii %1 (%2)")
                                .arg(m_xml.lineNumber())
                                .arg(shownText(m_xml.errorString(), 120)));
            m_sinceToken = 0;
            switch (type) {
            case QXmlStreamReader::DTD:
                // Entity declarations are the way to a billion laughs; no workbook needs one.
                return fail(QStringLiteral("zawiera deklarację typu dokumentu (DTD), której "
                                           "żaden skoroszyt nie potrzebuje"));
            case QXmlStreamReader::StartElement:
                if (++m_depth > m_limits.depth)
                    return fail(QStringLiteral("zagnieżdża elementy XML głębiej niż na %1 poziomów")
                                    .arg(m_limits.depth));
                break;
            case QXmlStreamReader::EndElement:
                --m_depth;
                break;
            case QXmlStreamReader::EndDocument:
                m_done = true;
                return false;
            default:
                break;
            }
            return true;
        }
    }

    QXmlStreamReader &xml() { return m_xml; }
    const QString &error() const { return m_error; }
    bool fail(const QString &why)
    {
        if (m_error.isEmpty())
            m_error = m_sheet.isEmpty()
                          ? QStringLiteral("%1: %2").arg(partName(m_name), why)
                          : QStringLiteral("%1 (%2): %3").arg(m_sheet, partName(m_name), why);
        return false;
    }
    // A problem of one row of a sheet, named as the spreadsheet shows it.
    bool failInRow(qint64 row, const QString &why)
    {
        if (m_error.isEmpty())
            m_error = QStringLiteral("%1, wiersz %2: %3")
                          .arg(m_sheet.isEmpty() ? partName(m_name) : m_sheet)
                          .arg(row)
                          .arg(why);
        return false;
    }
    void setSheet(const QString &sheet) { m_sheet = sheet; }

private:
    bool failTooLarge()
    {
        return fail(
            QStringLiteral("po rozpakowaniu zajmuje więcej niż %1").arg(mib(m_limits.entryBytes)));
    }

    bool feed()
    {
        if (!m_file) return fail(QStringLiteral("brakuje jej w skoroszycie"));
        if (m_eof) return fail(kCutShort);
        if (m_sinceToken > m_limits.tokenBytes)
            return fail(QStringLiteral("zawiera jeden element XML dłuższy niż %1")
                            .arg(mib(m_limits.tokenBytes)));
        QByteArray chunk(kChunkBytes, Qt::Uninitialized);
        const zip_int64_t n = zip_fread(m_file, chunk.data(), zip_uint64_t(chunk.size()));
        if (n < 0)
            return fail(
                QStringLiteral("nie da się jej rozpakować (%1); plik jest uszkodzony")
                    .arg(QString::fromUtf8(zip_error_strerror(zip_file_get_error(m_file)))));
        if (n == 0) {
            m_eof = true;
            // Let the reader see that nothing more comes; it then reports what is missing.
            return fail(kCutShort);
        }
        m_read += n;
        m_sinceToken += n;
        m_budget.left -= n;
        if (m_announced >= 0 && m_read > m_announced)
            return fail(QStringLiteral("po rozpakowaniu jest większa, niż podaje spis archiwum "
                                       "(%1 bajtów); plik jest uszkodzony")
                            .arg(m_announced));
        if (m_read > m_limits.entryBytes) return failTooLarge();
        if (m_budget.left < 0)
            return fail(QStringLiteral("skoroszyt po rozpakowaniu zajmuje więcej niż %1")
                            .arg(mib(m_limits.totalBytes)));
        switch (m_guard.scan(chunk.constData(), n)) {
        case XmlGuard::Fault::None:
            break;
        case XmlGuard::Fault::Elements:
            return fail(
                QStringLiteral("skoroszyt ma więcej niż %1 elementów XML").arg(m_limits.elements));
        case XmlGuard::Fault::Attributes:
            return fail(QStringLiteral("ma element XML z więcej niż %1 atrybutami")
                            .arg(m_limits.attributes));
        case XmlGuard::Fault::Namespaces:
            return fail(QStringLiteral("deklaruje więcej niż %1 przestrzeni nazw XML")
                            .arg(m_limits.namespaces));
        }
        chunk.truncate(qsizetype(n));
        m_xml.addData(chunk);
        return true;
    }

    static inline const QString kCutShort =
        QStringLiteral("urywa się w środku XML (plik jest niepełny albo uszkodzony)");

    QString m_name;
    QString m_sheet;
    Budget &m_budget;
    const ImportLimits &m_limits;
    XmlGuard m_guard;
    zip_file_t *m_file = nullptr;
    qint64 m_announced = -1;
    QXmlStreamReader m_xml;
    QString m_error;
    qint64 m_read = 0;
    qint64 m_sinceToken = 0;
    int m_depth = 0;
    bool m_eof = false;
    bool m_done = false;
};

// Resolves a relationship target against the folder of the part that names it.
QString resolvePart(const QString &base, QStringView target)
{
    QStringList parts;
    if (!target.startsWith(u'/')) {
        parts = base.split(u'/');
        parts.removeLast(); // the file name of the naming part
    }
    for (const auto seg : target.split(u'/')) {
        if (seg.isEmpty() || seg == u".") continue;
        if (seg == u"..") {
            if (!parts.isEmpty()) parts.removeLast();
            continue;
        }
        parts.append(seg.toString());
    }
    return parts.join(u'/');
}

QString relsOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) +
           QStringLiteral(".rels");
}

struct Relationship
{
    QString type;
    QString target;
};

// The relationships of a part by id; an absent relationships part is simply empty.
std::optional<QHash<QString, Relationship>> readRelationships(const ZipArchive &zip,
                                                              const QString &part, Budget &budget,
                                                              const ImportLimits &limits,
                                                              QString &error)
{
    QHash<QString, Relationship> rels;
    const QString name = relsOf(part);
    if (!zip.find(name)) return rels;
    PartReader r(zip, name, budget, limits);
    while (r.next()) {
        if (!r.xml().isStartElement() || r.xml().name() != u"Relationship") continue;
        if (rels.size() >= limits.sheets * 4) {
            r.fail(QStringLiteral("ma więcej niż %1 powiązań").arg(limits.sheets * 4));
            break;
        }
        const auto a = r.xml().attributes();
        rels.insert(a.value(QLatin1String("Id")).toString(),
                    {a.value(QLatin1String("Type")).toString(),
                     resolvePart(part, a.value(QLatin1String("Target")))});
    }
    if (!r.error().isEmpty()) {
        error = r.error();
        return std::nullopt;
    }
    return rels;
}

// Keeps at most cap UTF-16 units of a text, never half of a surrogate pair; the rest is read
// and dropped.
void appendKept(QString &out, QStringView text, qint64 cap)
{
    if (out.size() >= cap) return;
    if (out.size() + text.size() > cap) {
        text = text.first(qsizetype(cap - out.size()));
        if (!text.isEmpty() && text.back().isHighSurrogate()) text.chop(1);
    }
    out += text;
}

// A text as kept from a workbook: _xHHHH_ escapes decoded, then cut to cap units. The raw text
// was kept a little longer than cap so that an escape at the end is decoded whole.
QString keptText(const QString &raw, qint64 cap)
{
    QString s = decodeOoxmlEscapes(raw);
    if (s.size() > cap) {
        s.truncate(qsizetype(cap));
        if (s.back().isHighSurrogate()) s.chop(1);
    }
    return s;
}

constexpr qint64 kEscapeUnits = 7; // "_xHHHH_"

// Collects the text of <t> elements inside the current element (a shared string or an
// inline string), leaving out phonetic runs, until the element ends. Keeps at most cap units.
bool readRichText(PartReader &r, QString &out, qint64 cap)
{
    const auto outer = r.xml().name().toString();
    int phonetic = 0;
    bool inText = false;
    while (r.next()) {
        auto &x = r.xml();
        if (x.isStartElement()) {
            if (x.name() == u"rPh")
                ++phonetic;
            else if (x.name() == u"t")
                inText = phonetic == 0;
        } else if (x.isEndElement()) {
            if (x.name() == u"rPh")
                --phonetic;
            else if (x.name() == u"t")
                inText = false;
            else if (x.name() == outer)
                return true;
        } else if (inText && x.isCharacters()) {
            appendKept(out, x.text(), cap + kEscapeUnits);
        }
    }
    return false;
}

std::optional<QStringList> readSharedStrings(const ZipArchive &zip, const QString &name,
                                             Budget &budget, const ImportLimits &limits,
                                             QString &error)
{
    QStringList strings;
    qint64 units = 0;
    PartReader r(zip, name, budget, limits);
    while (r.next()) {
        if (!r.xml().isStartElement() || r.xml().name() != u"si") continue;
        // The count the file declares is not trusted for reserving: only what is read counts.
        if (strings.size() >= limits.sharedStrings) {
            r.fail(QStringLiteral("ma więcej niż %1 wspólnych tekstów").arg(limits.sharedStrings));
            break;
        }
        QString s;
        if (!readRichText(r, s, limits.keptUnits)) break;
        s = keptText(s, limits.keptUnits);
        units += s.size();
        if (units > limits.sharedUnits) {
            r.fail(QStringLiteral("wspólne teksty mają razem więcej niż %1 znaków")
                       .arg(limits.sharedUnits));
            break;
        }
        strings.append(s);
    }
    if (!r.error().isEmpty()) {
        error = r.error();
        return std::nullopt;
    }
    return strings;
}

// Whether a number format shows a date or a time: the built-in ones by number, a format of the
// workbook's own by its day, month, year, hour or second codes outside quoted text, escaped
// characters and [colour] sections.
bool isDateFormatId(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
           (id >= 50 && id <= 58);
}

bool isDateFormatCode(QStringView code)
{
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (quoted) {
            quoted = c != u'"';
            continue;
        }
        if (c == u'"') {
            quoted = true;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i; // the next character is shown as it is
        } else if (c == u'[') {
            const qsizetype end = code.indexOf(u']', i);
            if (end < 0) return false;
            const QStringView inner = code.sliced(i + 1, end - i - 1);
            // [h], [mm], [ss]: elapsed time, which is a time too.
            if (!inner.isEmpty() && (inner[0] == u'h' || inner[0] == u'H' || inner[0] == u'm' ||
                                     inner[0] == u'M' || inner[0] == u's' || inner[0] == u'S'))
                return true;
            i = end;
        } else {
            switch (c.toLower().unicode()) {
            case u'd':
            case u'm':
            case u'y':
            case u'h':
            case u's':
                return true;
            default:
                break;
            }
        }
    }
    return false;
}

// Which cell styles of a workbook show their number as a date; empty without a styles part.
std::optional<std::vector<bool>> readDateStyles(const ZipArchive &zip, const QString &name,
                                                Budget &budget, const ImportLimits &limits,
                                                QString &error)
{
    constexpr qsizetype kMaxStyles = 65536; // what a spreadsheet allows
    std::vector<bool> dates;
    QHash<int, bool> custom;
    bool inCellXfs = false;
    PartReader r(zip, name, budget, limits);
    while (r.next()) {
        auto &x = r.xml();
        if (x.isEndElement() && x.name() == u"cellXfs") inCellXfs = false;
        if (!x.isStartElement()) continue;
        const auto a = x.attributes();
        if (x.name() == u"numFmt") {
            if (custom.size() >= kMaxStyles) continue;
            custom.insert(a.value(QLatin1String("numFmtId")).toInt(),
                          isDateFormatCode(a.value(QLatin1String("formatCode"))));
        } else if (x.name() == u"cellXfs") {
            inCellXfs = true;
        } else if (x.name() == u"xf" && inCellXfs) {
            if (qsizetype(dates.size()) >= kMaxStyles) {
                r.fail(QStringLiteral("ma więcej niż %1 stylów komórek").arg(kMaxStyles));
                break;
            }
            const int id = a.value(QLatin1String("numFmtId")).toInt();
            const auto it = custom.constFind(id);
            dates.push_back(it != custom.cend() ? *it : isDateFormatId(id));
        }
    }
    if (!r.error().isEmpty()) {
        error = r.error();
        return std::nullopt;
    }
    return dates;
}

// "AB12" -> column 27 (0-based); nullopt for anything that is not a cell reference.
std::optional<int> columnOf(QStringView ref)
{
    int col = 0;
    qsizetype i = 0;
    for (; i < ref.size() && i < 4; ++i) {
        const char16_t c = ref[i].unicode();
        if (c >= u'a' && c <= u'z')
            col = col * 26 + (c - u'a' + 1);
        else if (c >= u'A' && c <= u'Z')
            col = col * 26 + (c - u'A' + 1);
        else
            break;
    }
    if (i == 0 || col > kMaxColumns) return std::nullopt;
    return col - 1;
}

class SheetParser
{
public:
    SheetParser(PartReader &r, const QStringList &shared, const std::vector<bool> &dateStyles,
                const ImportLimits &limits, qint64 &rowsLeft, qint64 &cellsLeft)
        : m_r(r), m_shared(shared), m_dateStyles(dateStyles), m_limits(limits),
          m_rowsLeft(rowsLeft), m_cellsLeft(cellsLeft)
    {
    }

    const SheetRow &row() const { return m_row; }

    // beginRow() and readCell() end with false on a problem, which the reader then holds.
    bool beginRow()
    {
        if (--m_rowsLeft < 0)
            return m_r.fail(QStringLiteral("plik ma więcej niż %1 wierszy").arg(m_limits.rows));
        const auto r = m_r.xml().attributes().value(QLatin1String("r"));
        qint64 number = m_row.number + 1;
        if (!r.isEmpty()) {
            bool ok = false;
            number = r.toLongLong(&ok);
            if (!ok || number <= m_row.number || number > kMaxRowNumber)
                return m_r.failInRow(m_row.number + 1,
                                     QStringLiteral("numer wiersza „%1” jest poza kolejnością "
                                                    "albo zakresem")
                                         .arg(shownText(r.toString(), 20)));
        }
        if (number > kMaxRowNumber)
            return m_r.fail(QStringLiteral("arkusz ma więcej niż %1 wierszy").arg(kMaxRowNumber));
        m_row.number = number;
        m_row.cells.clear();
        m_lastColumn = -1;
        return true;
    }

    bool readCell()
    {
        const auto a = m_r.xml().attributes();
        int column = m_lastColumn + 1;
        if (const auto ref = a.value(QLatin1String("r")); !ref.isEmpty()) {
            const auto c = columnOf(ref);
            if (!c || *c <= m_lastColumn)
                return m_r.failInRow(m_row.number,
                                     QStringLiteral("komórka „%1” jest poza kolejnością albo "
                                                    "zakresem")
                                         .arg(shownText(ref.toString(), 20)));
            column = *c;
        }
        if (column >= kMaxColumns)
            return m_r.failInRow(m_row.number,
                                 QStringLiteral("więcej niż %1 kolumn").arg(kMaxColumns));
        m_lastColumn = column;
        const QString type = a.value(QLatin1String("t")).toString();
        bool dateStyle = false;
        if (const auto style = a.value(QLatin1String("s")); !style.isEmpty()) {
            const int i = style.toInt();
            dateStyle = i >= 0 && size_t(i) < m_dateStyles.size() && m_dateStyles[size_t(i)];
        }
        QString value;
        bool inValue = false;
        while (m_r.next()) {
            auto &x = m_r.xml();
            if (x.isStartElement()) {
                if (x.name() == u"v") {
                    inValue = true;
                } else if (x.name() == u"is") {
                    if (!readRichText(m_r, value, m_limits.keptUnits)) return false;
                }
            } else if (x.isEndElement()) {
                if (x.name() == u"v")
                    inValue = false;
                else if (x.name() == u"c")
                    return store(column, type, dateStyle, value);
            } else if (inValue && x.isCharacters()) {
                appendKept(value, x.text(), m_limits.keptUnits + kEscapeUnits);
            }
        }
        return false;
    }

private:
    bool store(int column, const QString &type, bool dateStyle, const QString &raw)
    {
        QString value;
        CellKind kind = CellKind::Text;
        if (type == u"s") {
            bool ok = false;
            const qint64 i = raw.trimmed().toLongLong(&ok);
            if (!ok || i < 0 || i >= m_shared.size())
                return m_r.failInRow(m_row.number,
                                     QStringLiteral("komórka odwołuje się do wspólnego tekstu "
                                                    "„%1”, którego nie ma; plik jest uszkodzony")
                                         .arg(shownText(raw, 20)));
            value = m_shared.at(qsizetype(i)); // shares the table's text, no copy
        } else if (type == u"str" || type == u"inlineStr") {
            value = keptText(raw, m_limits.keptUnits);
        } else {
            value = raw.left(qsizetype(m_limits.keptUnits));
            if (type == u"b")
                kind = CellKind::Boolean;
            else if (type == u"d")
                kind = CellKind::Date;
            else if (type == u"e")
                kind = CellKind::Error;
            else
                kind = dateStyle ? CellKind::Date : CellKind::Number;
        }
        if (value.isEmpty()) return true;
        if (--m_cellsLeft < 0)
            return m_r.fail(
                QStringLiteral("plik ma więcej niż %1 wypełnionych komórek").arg(m_limits.cells));
        m_row.cells.push_back({column, std::move(value), kind});
        return true;
    }

    PartReader &m_r;
    const QStringList &m_shared;
    const std::vector<bool> &m_dateStyles;
    const ImportLimits &m_limits;
    qint64 &m_rowsLeft;
    qint64 &m_cellsLeft;
    SheetRow m_row;
    int m_lastColumn = -1;
};

struct SheetRef
{
    QString name;
    QString part;
};

class WorkbookReader
{
public:
    WorkbookReader(const ImportLimits &limits) : m_limits(limits)
    {
        m_budget.left = limits.totalBytes;
        m_budget.elementsLeft = limits.elements;
        m_rowsLeft = limits.rows;
        m_cellsLeft = limits.cells;
    }

    ReadResult read(QByteArrayView bytes, RowSink &sink)
    {
        QString error;
        if (!m_zip.open(bytes, error)) return ReadResult::failure(error);
        if (const qint64 announced = m_zip.announcedXmlBytes(); announced > m_limits.totalBytes)
            return ReadResult::failure(
                QStringLiteral("skoroszyt po rozpakowaniu zajmowałby %1, więcej niż %2")
                    .arg(mib(announced), mib(m_limits.totalBytes)));
        if (const QString other = otherFormat(); !other.isEmpty())
            return ReadResult::failure(other);
        const QString workbook = workbookPart(error);
        if (!error.isEmpty()) return ReadResult::failure(error);
        const auto rels = readRelationships(m_zip, workbook, m_budget, m_limits, error);
        if (!rels) return ReadResult::failure(error);
        const auto sheets = readSheetList(workbook, *rels, error);
        if (!sheets) return ReadResult::failure(error);
        QStringList shared;
        std::vector<bool> dateStyles;
        bool sharedRead = false;
        bool stylesRead = false;
        for (const Relationship &rel : *rels) {
            if (rel.type.endsWith(u"/sharedStrings") && !sharedRead) {
                auto s = readSharedStrings(m_zip, rel.target, m_budget, m_limits, error);
                if (!s) return ReadResult::failure(error);
                shared = std::move(*s);
                sharedRead = true;
            } else if (rel.type.endsWith(u"/styles") && !stylesRead) {
                auto d = readDateStyles(m_zip, rel.target, m_budget, m_limits, error);
                if (!d) return ReadResult::failure(error);
                dateStyles = std::move(*d);
                stylesRead = true;
            }
        }
        for (const SheetRef &sheet : *sheets) {
            if (!sink.beginSheet(sheet.name)) continue;
            const bool ok = readSheet(sheet, shared, dateStyles, sink, error);
            sink.endSheet();
            if (!ok) return ReadResult::failure(error);
        }
        return {};
    }

private:
    // A spreadsheet saved as OpenDocument is a zip archive too; it says so in its first member.
    QString otherFormat() const
    {
        if (m_zip.find(QStringLiteral("[Content_Types].xml"))) return {};
        if (m_zip.find(QStringLiteral("content.xml")) || m_zip.find(QStringLiteral("mimetype")))
            return QStringLiteral("to skoroszyt OpenDocument (ODS), a nie XLSX; otwórz go w "
                                  "arkuszu kalkulacyjnym i zapisz jako XLSX albo CSV");
        return {};
    }

    // The workbook part is named by the package's own relationships; xl/workbook.xml is where
    // every writer puts it, and where we look when the package does not say.
    QString workbookPart(QString &error)
    {
        const auto rels = readRelationships(m_zip, QString(), m_budget, m_limits, error);
        if (!rels) return {};
        for (const Relationship &rel : *rels)
            if (rel.type.endsWith(u"/officeDocument")) return rel.target;
        return QStringLiteral("xl/workbook.xml");
    }

    std::optional<std::vector<SheetRef>>
    readSheetList(const QString &workbook, const QHash<QString, Relationship> &rels, QString &error)
    {
        std::vector<SheetRef> sheets;
        PartReader r(m_zip, workbook, m_budget, m_limits);
        while (r.next()) {
            auto &x = r.xml();
            if (!x.isStartElement() || x.name() != u"sheet") continue;
            if (qsizetype(sheets.size()) >= m_limits.sheets) {
                r.fail(QStringLiteral("skoroszyt ma więcej niż %1 arkuszy").arg(m_limits.sheets));
                break;
            }
            QString id;
            // r:id, whatever prefix the writer gave the relationships namespace.
            for (const auto &attr : x.attributes())
                if (attr.name() == u"id") id = attr.value().toString();
            const auto rel = rels.constFind(id);
            if (rel == rels.cend()) {
                r.fail(QStringLiteral("arkusz „%1” nie ma swojej części; plik jest uszkodzony")
                           .arg(shownText(x.attributes().value(QLatin1String("name")))));
                break;
            }
            sheets.push_back({x.attributes().value(QLatin1String("name")).toString(), rel->target});
        }
        if (!r.error().isEmpty()) {
            error = r.error();
            return std::nullopt;
        }
        return sheets;
    }

    bool readSheet(const SheetRef &sheet, const QStringList &shared,
                   const std::vector<bool> &dateStyles, RowSink &sink, QString &error)
    {
        PartReader r(m_zip, sheet.part, m_budget, m_limits);
        r.setSheet(QStringLiteral("arkusz „%1”").arg(shownText(sheet.name)));
        SheetParser parser(r, shared, dateStyles, m_limits, m_rowsLeft, m_cellsLeft);
        bool wanted = true;
        bool inRow = false;
        while (wanted && r.next()) {
            auto &x = r.xml();
            if (x.isStartElement() && x.name() == u"row") {
                inRow = parser.beginRow();
            } else if (x.isStartElement() && x.name() == u"c" && inRow) {
                if (!parser.readCell()) break;
            } else if (x.isEndElement() && x.name() == u"row" && inRow) {
                inRow = false;
                wanted = sink.row(parser.row());
            }
        }
        if (!r.error().isEmpty()) {
            error = r.error();
            return false;
        }
        return true;
    }

    const ImportLimits &m_limits;
    ZipArchive m_zip;
    Budget m_budget;
    qint64 m_rowsLeft = 0;
    qint64 m_cellsLeft = 0;
};

int hexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

} // namespace

QString decodeOoxmlEscapes(const QString &text)
{
    if (!text.contains(u"_x")) return text;
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (text[i] == u'_' && i + 6 < n && text[i + 1] == u'x' && text[i + 6] == u'_') {
            uint code = 0;
            bool hex = true;
            for (qsizetype k = i + 2; k < i + 6 && hex; ++k) {
                const int d = hexDigit(text[k].unicode());
                hex = d >= 0;
                code = code * 16 + uint(d);
            }
            if (hex) {
                out += QChar(char16_t(code));
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

ReadResult readXlsx(QByteArrayView bytes, const ImportLimits &limits, RowSink &sink)
{
    WorkbookReader reader(limits);
    return reader.read(bytes, sink);
}

} // namespace ovrika
