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
    return QStringLiteral("%1 MiB").arg(double(bytes) / (1 << 20), 0, 'f',
                                        bytes < (1 << 20) ? 2 : 0);
}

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
            error = QStringLiteral("not a workbook (not a readable zip archive: %1)")
                        .arg(QString::fromUtf8(zip_error_strerror(&ze)));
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

private:
    zip_t *m_zip = nullptr;
};

// What the whole workbook may still unpack; shared by every part read from it.
struct Budget
{
    qint64 left = 0;
};

// Feeds one part of the archive to a QXmlStreamReader a chunk at a time, so that no part is
// ever unpacked whole, and stops at the first of: a part or the workbook unpacking to more than
// its share, one XML item spanning more than tokenBytes, nesting deeper than depth, a DTD.
class PartReader
{
public:
    PartReader(const ZipArchive &zip, const QString &name, Budget &budget,
               const ImportLimits &limits)
        : m_name(name), m_budget(budget), m_limits(limits)
    {
        const auto index = zip.find(name);
        if (!index) {
            fail(QStringLiteral("missing"));
            return;
        }
        zip_stat_t st;
        zip_stat_init(&st);
        // The size in the archive's directory is only a claim, but a claim too large is
        // reason enough to stop before unpacking anything.
        if (zip_stat_index(zip.handle(), *index, 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) &&
            st.size > zip_uint64_t(m_limits.entryBytes)) {
            failTooLarge();
            return;
        }
        m_file = zip_fopen_index(zip.handle(), *index, 0);
        if (!m_file) fail(QString::fromUtf8(zip_error_strerror(zip_get_error(zip.handle()))));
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
                return fail(QStringLiteral("broken XML at line %1: %2")
                                .arg(m_xml.lineNumber())
                                .arg(m_xml.errorString()));
            m_sinceToken = 0;
            switch (type) {
            case QXmlStreamReader::DTD:
                // Entity declarations are the way to a billion laughs; no workbook needs one.
                return fail(QStringLiteral("has a document type declaration"));
            case QXmlStreamReader::StartElement:
                if (++m_depth > m_limits.depth)
                    return fail(
                        QStringLiteral("nests elements more than %1 deep").arg(m_limits.depth));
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
        if (m_error.isEmpty()) m_error = QStringLiteral("%1: %2").arg(m_name, why);
        return false;
    }

private:
    bool failTooLarge()
    {
        return fail(QStringLiteral("unpacks to more than %1").arg(mib(m_limits.entryBytes)));
    }

    bool feed()
    {
        if (!m_file) return fail(QStringLiteral("missing"));
        if (m_eof) return fail(QStringLiteral("ends in the middle of the XML"));
        if (m_sinceToken > m_limits.tokenBytes)
            return fail(
                QStringLiteral("has one XML item longer than %1").arg(mib(m_limits.tokenBytes)));
        QByteArray chunk(kChunkBytes, Qt::Uninitialized);
        const zip_int64_t n = zip_fread(m_file, chunk.data(), zip_uint64_t(chunk.size()));
        if (n < 0)
            return fail(
                QStringLiteral("cannot be unpacked: %1")
                    .arg(QString::fromUtf8(zip_error_strerror(zip_file_get_error(m_file)))));
        if (n == 0) {
            m_eof = true;
            // Let the reader see that nothing more comes; it then reports what is missing.
            return fail(QStringLiteral("ends in the middle of the XML"));
        }
        m_read += n;
        m_sinceToken += n;
        m_budget.left -= n;
        if (m_read > m_limits.entryBytes) return failTooLarge();
        if (m_budget.left < 0)
            return fail(QStringLiteral("the workbook unpacks to more than %1")
                            .arg(mib(m_limits.totalBytes)));
        chunk.truncate(qsizetype(n));
        m_xml.addData(chunk);
        return true;
    }

    QString m_name;
    Budget &m_budget;
    const ImportLimits &m_limits;
    zip_file_t *m_file = nullptr;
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
            r.fail(QStringLiteral("too many relationships"));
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

// Collects the text of <t> elements inside the current element (a shared string or an
// inline string), leaving out phonetic runs, until the element ends.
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
            if (out.size() + x.text().size() > cap)
                return r.fail(QStringLiteral("a text longer than %1 characters").arg(cap));
            out += x.text();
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
            r.fail(QStringLiteral("more than %1 shared strings").arg(limits.sharedStrings));
            break;
        }
        QString s;
        if (!readRichText(r, s, limits.cellUnits)) break;
        units += s.size();
        if (units > limits.sharedUnits) {
            r.fail(QStringLiteral("shared strings longer than %1 characters in all")
                       .arg(limits.sharedUnits));
            break;
        }
        strings.append(decodeOoxmlEscapes(s));
    }
    if (!r.error().isEmpty()) {
        error = r.error();
        return std::nullopt;
    }
    return strings;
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
    SheetParser(PartReader &r, const QStringList &shared, const ImportLimits &limits,
                qint64 &rowsLeft, qint64 &cellsLeft)
        : m_r(r), m_shared(shared), m_limits(limits), m_rowsLeft(rowsLeft), m_cellsLeft(cellsLeft)
    {
    }

    const SheetRow &row() const { return m_row; }

    // beginRow() and readCell() end with false on a problem, which the reader then holds.
    bool beginRow()
    {
        if (--m_rowsLeft < 0)
            return m_r.fail(QStringLiteral("more than %1 rows").arg(m_limits.rows));
        const auto r = m_r.xml().attributes().value(QLatin1String("r"));
        qint64 number = m_row.number + 1;
        if (!r.isEmpty()) {
            bool ok = false;
            number = r.toLongLong(&ok);
            if (!ok || number <= m_row.number || number > kMaxRowNumber)
                return m_r.fail(QStringLiteral("row number \"%1\" out of order or range").arg(r));
        }
        if (number > kMaxRowNumber)
            return m_r.fail(QStringLiteral("more than %1 rows").arg(kMaxRowNumber));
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
                return m_r.fail(QStringLiteral("row %1: cell \"%2\" out of order or range")
                                    .arg(m_row.number)
                                    .arg(ref));
            column = *c;
        }
        if (column >= kMaxColumns)
            return m_r.fail(
                QStringLiteral("row %1: more than %2 columns").arg(m_row.number).arg(kMaxColumns));
        m_lastColumn = column;
        const QString type = a.value(QLatin1String("t")).toString();
        QString value;
        bool inValue = false;
        while (m_r.next()) {
            auto &x = m_r.xml();
            if (x.isStartElement()) {
                if (x.name() == u"v") {
                    inValue = true;
                } else if (x.name() == u"is") {
                    if (!readRichText(m_r, value, m_limits.cellUnits)) return false;
                    value = decodeOoxmlEscapes(value);
                }
            } else if (x.isEndElement()) {
                if (x.name() == u"v")
                    inValue = false;
                else if (x.name() == u"c")
                    return store(column, type, std::move(value));
            } else if (inValue && x.isCharacters()) {
                if (value.size() + x.text().size() > m_limits.cellUnits)
                    return m_r.fail(QStringLiteral("row %1: a cell longer than %2 characters")
                                        .arg(m_row.number)
                                        .arg(m_limits.cellUnits));
                value += x.text();
            }
        }
        return false;
    }

private:
    bool store(int column, const QString &type, QString value)
    {
        if (type == u"s") {
            bool ok = false;
            const qint64 i = value.trimmed().toLongLong(&ok);
            if (!ok || i < 0 || i >= m_shared.size())
                return m_r.fail(QStringLiteral("row %1: no shared string \"%2\"")
                                    .arg(m_row.number)
                                    .arg(value.left(20)));
            value = m_shared.at(qsizetype(i)); // shares the table's text, no copy
        } else if (type == u"str") {
            value = decodeOoxmlEscapes(value);
        }
        if (value.isEmpty()) return true;
        if (--m_cellsLeft < 0)
            return m_r.fail(QStringLiteral("more than %1 filled cells").arg(m_limits.cells));
        m_row.cells.push_back({column, std::move(value), type.isEmpty() || type == u"n"});
        return true;
    }

    PartReader &m_r;
    const QStringList &m_shared;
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
        m_rowsLeft = limits.rows;
        m_cellsLeft = limits.cells;
    }

    ReadResult read(QByteArrayView bytes, RowSink &sink)
    {
        QString error;
        if (!m_zip.open(bytes, error)) return ReadResult::failure(error);
        const QString workbook = workbookPart(error);
        if (!error.isEmpty()) return ReadResult::failure(error);
        const auto rels = readRelationships(m_zip, workbook, m_budget, m_limits, error);
        if (!rels) return ReadResult::failure(error);
        const auto sheets = readSheetList(workbook, *rels, error);
        if (!sheets) return ReadResult::failure(error);
        QStringList shared;
        for (const Relationship &rel : *rels) {
            if (!rel.type.endsWith(u"/sharedStrings")) continue;
            auto s = readSharedStrings(m_zip, rel.target, m_budget, m_limits, error);
            if (!s) return ReadResult::failure(error);
            shared = std::move(*s);
            break;
        }
        for (const SheetRef &sheet : *sheets) {
            if (!sink.beginSheet(sheet.name)) continue;
            const bool ok = readSheet(sheet, shared, sink, error);
            sink.endSheet();
            if (!ok) return ReadResult::failure(error);
        }
        return {};
    }

private:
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
                r.fail(QStringLiteral("more than %1 sheets").arg(m_limits.sheets));
                break;
            }
            QString id;
            // r:id, whatever prefix the writer gave the relationships namespace.
            for (const auto &attr : x.attributes())
                if (attr.name() == u"id") id = attr.value().toString();
            const auto rel = rels.constFind(id);
            if (rel == rels.cend()) {
                r.fail(QStringLiteral("sheet \"%1\" has no part")
                           .arg(x.attributes().value(QLatin1String("name"))));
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

    bool readSheet(const SheetRef &sheet, const QStringList &shared, RowSink &sink, QString &error)
    {
        PartReader r(m_zip, sheet.part, m_budget, m_limits);
        SheetParser parser(r, shared, m_limits, m_rowsLeft, m_cellsLeft);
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
            error = QStringLiteral("sheet \"%1\", %2").arg(sheet.name, r.error());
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
