// SPDX-License-Identifier: MIT
#include "xlsxpart.h"

namespace ovrika::xlsx {

namespace {

// Unpacks the XML parts of a workbook piece by piece and parses them under the import's limits.
// ZipArchive opens the bytes and finds parts by name; a PartReader then pulls one part through
// next(), which calls feed() for another chunk whenever the parser runs dry. The parts read with
// one Budget draw on the same allowance of unpacked bytes. The first failure is kept as the error
// and ends the reading, so a caller loops on next() and then asks error() whether the part ended
// or failed. readRelationships() works this way.
constexpr qint64 kChunkBytes = 64 * 1024;

// Where a part is named in a message: its name in the archive, as any text from the file.
QString partName(const QString &name)
{
    return QStringLiteral("część %1").arg(shownText(name, 120));
}

// A file that libzip cannot open and that is of no kind the import knows by its first bytes
// (those are told before the archive is opened).
const QString kNotAWorkbook =
    QStringLiteral("to nie jest skoroszyt XLSX ani plik CSV (archiwum ZIP jest uszkodzone, "
                   "niepełne albo to inny rodzaj pliku)");

// Resolves a relationship target against the folder of the part that names it.
QString resolvePart(const QString &base, QStringView target)
{
    // From "xl/workbook.xml" the target "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml",
    // and "../a.xml" gives "a.xml". A target with a leading slash starts from the archive's root,
    // so the base is left out.
    QStringList parts;
    if (!target.startsWith(u'/')) {
        parts = base.split(u'/');
        parts.removeLast(); // the file name of the naming part
    }
    for (const auto seg : target.split(u'/')) {
        if (seg.isEmpty() || seg == u".") continue;
        if (seg == u"..") {
            // A ".." above the root is dropped, so the path cannot climb out of the archive.
            if (!parts.isEmpty()) parts.removeLast();
            continue;
        }
        parts.append(seg.toString());
    }
    return parts.join(u'/');
}

QString relsOf(const QString &part)
{
    // "xl/workbook.xml" becomes "xl/_rels/workbook.xml.rels". For a part at the root lastIndexOf()
    // gives -1, so the folder is empty and the whole name follows "_rels/".
    const qsizetype slash = part.lastIndexOf(u'/');
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) +
           QStringLiteral(".rels");
}

const QString kCutShort =
    QStringLiteral("urywa się w środku XML (plik jest niepełny albo uszkodzony)");

} // namespace

QString mib(qint64 bytes)
{
    return mibText(bytes);
}

ZipArchive::~ZipArchive()
{
    // Discarding closes the archive without trying to write anything back.
    if (m_zip) zip_discard(m_zip);
}

bool ZipArchive::open(QByteArrayView bytes, QString &error)
{
    zip_error_t ze;
    zip_error_init(&ze);
    // The 0 leaves the bytes with the caller: libzip reads from them without a copy, so they must
    // outlive the archive.
    zip_source_t *src = zip_source_buffer_create(bytes.data(), zip_uint64_t(bytes.size()), 0, &ze);
    if (src) m_zip = zip_open_from_source(src, ZIP_RDONLY, &ze);
    if (!m_zip) {
        error = kNotAWorkbook;
        // An opened archive takes over the source; only after a failed opening is it still ours to
        // free.
        if (src) zip_source_free(src);
    }
    zip_error_fini(&ze);
    return m_zip != nullptr;
}

std::optional<zip_uint64_t> ZipArchive::find(const QString &name) const
{
    // Part names are matched without regard to case. The archive must have been opened first.
    const zip_int64_t i = zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE);
    return i < 0 ? std::nullopt : std::optional<zip_uint64_t>(zip_uint64_t(i));
}

// Adds up what the archive's directory claims for its XML parts, without unpacking them; entries
// that state no size are left out, so the sum is an estimate and not a limit.
qint64 ZipArchive::announcedXmlBytes() const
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
        if (!name.endsWith(".xml") && !name.endsWith(".rels") && !name.endsWith(".XML")) continue;
        // The cap keeps one absurd claim from turning negative in the cast to a signed number.
        sum += qint64(std::min<zip_uint64_t>(st.size, zip_uint64_t(1) << 50));
    }
    return sum;
}

// A failure here is only recorded: the object still exists, and its first next() returns false
// with the reason in error().
PartReader::PartReader(const ZipArchive &zip, const QString &name, Budget &budget,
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

PartReader::~PartReader()
{
    if (m_file) zip_fclose(m_file);
}

// Moves to the next XML token; false means either the end of the document or a failure.
bool PartReader::next()
{
    if (!m_error.isEmpty() || m_done) return false;
    for (;;) {
        const auto type = m_xml.readNext();
        // Running out of input is no final error for QXmlStreamReader: after addData() it goes on
        // where it stopped, so the loop feeds it and asks again.
        if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
            if (!feed()) return false;
            continue;
        }
        if (m_xml.hasError())
            return fail(QStringLiteral("jest uszkodzona: błąd XML w linii %1 (%2)")
                            .arg(m_xml.lineNumber())
                            .arg(shownText(m_xml.errorString(), 120)));
        // A complete token has come out, so the count of bytes fed without one starts anew.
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

bool PartReader::fail(const QString &why)
{
    // The first reason wins, since later failures may only follow from it. Returning false lets
    // callers write "return fail(...)".
    if (m_error.isEmpty())
        m_error = m_sheet.isEmpty()
                      ? QStringLiteral("%1: %2").arg(partName(m_name), why)
                      : QStringLiteral("%1 (%2): %3").arg(m_sheet, partName(m_name), why);
    return false;
}

// Like fail(), but points to a row, naming the sheet when it is known and the part otherwise.
bool PartReader::failInRow(qint64 row, const QString &why)
{
    if (m_error.isEmpty())
        m_error = QStringLiteral("%1, wiersz %2: %3")
                      .arg(m_sheet.isEmpty() ? partName(m_name) : m_sheet)
                      .arg(row)
                      .arg(why);
    return false;
}

bool PartReader::failTooLarge()
{
    return fail(
        QStringLiteral("po rozpakowaniu zajmuje więcej niż %1").arg(mib(m_limits.entryBytes)));
}

bool PartReader::feed()
{
    if (!m_file) return fail(QStringLiteral("brakuje jej w skoroszycie"));
    if (m_eof) return fail(kCutShort);
    // Checked before reading, so a token may pass the limit by up to one chunk before it is
    // refused.
    if (m_sinceToken > m_limits.tokenBytes)
        return fail(QStringLiteral("zawiera jeden element XML dłuższy niż %1")
                        .arg(mib(m_limits.tokenBytes)));
    QByteArray chunk(kChunkBytes, Qt::Uninitialized);
    const zip_int64_t n = zip_fread(m_file, chunk.data(), zip_uint64_t(chunk.size()));
    if (n < 0)
        return fail(QStringLiteral("nie da się jej rozpakować (%1); plik jest uszkodzony")
                        .arg(QString::fromUtf8(zip_error_strerror(zip_file_get_error(m_file)))));
    if (n == 0) {
        m_eof = true;
        // Let the reader see that nothing more comes; it then reports what is missing.
        return fail(kCutShort);
    }
    m_read += n;
    m_sinceToken += n;
    // Taken from the shared budget, so many parts that each keep within entryBytes still cannot
    // exceed the workbook's total together.
    m_budget.left -= n;
    if (m_announced >= 0 && m_read > m_announced)
        return fail(QStringLiteral("po rozpakowaniu jest większa, niż podaje spis archiwum "
                                   "(%1 bajtów); plik jest uszkodzony")
                        .arg(m_announced));
    // Needed for a part whose directory entry states no size, which the check above lets through.
    if (m_read > m_limits.entryBytes) return failTooLarge();
    if (m_budget.left < 0)
        return fail(QStringLiteral("skoroszyt po rozpakowaniu zajmuje więcej niż %1")
                        .arg(mib(m_limits.totalBytes)));
    // The guard sees the raw bytes before the parser does, so a chunk that breaks a limit is never
    // parsed.
    switch (m_guard.scan(chunk.constData(), n)) {
    case XmlGuard::Fault::None:
        break;
    case XmlGuard::Fault::Elements:
        return fail(
            QStringLiteral("skoroszyt ma więcej niż %1 elementów XML").arg(m_limits.elements));
    case XmlGuard::Fault::Attributes:
        return fail(
            QStringLiteral("ma element XML z więcej niż %1 atrybutami").arg(m_limits.attributes));
    case XmlGuard::Fault::Namespaces:
        return fail(QStringLiteral("deklaruje więcej niż %1 przestrzeni nazw XML")
                        .arg(m_limits.namespaces));
    }
    // A read may fill less than the chunk, and the rest of the buffer is uninitialised.
    chunk.truncate(qsizetype(n));
    m_xml.addData(chunk);
    return true;
}

std::optional<QHash<QString, Relationship>> readRelationships(const ZipArchive &zip,
                                                              const QString &part, Budget &budget,
                                                              const ImportLimits &limits,
                                                              QString &error)
{
    QHash<QString, Relationship> rels;
    const QString name = relsOf(part);
    // A part without a relationships file simply has none: the result is empty, not an error.
    if (!zip.find(name)) return rels;
    PartReader r(zip, name, budget, limits);
    while (r.next()) {
        if (!r.xml().isStartElement() || r.xml().name() != u"Relationship") continue;
        // With the default 256 sheets this allows 1024 different Ids; a repeated Id replaces its
        // earlier entry and does not add to the size.
        if (rels.size() >= limits.sheets * 4) {
            r.fail(QStringLiteral("ma więcej niż %1 powiązań").arg(limits.sheets * 4));
            break;
        }
        const auto a = r.xml().attributes();
        rels.insert(a.value(QLatin1String("Id")).toString(),
                    {a.value(QLatin1String("Type")).toString(),
                     resolvePart(part, a.value(QLatin1String("Target")))});
    }
    // Reached both when next() failed and when the loop broke off, so relationships read halfway
    // are never returned.
    if (!r.error().isEmpty()) {
        error = r.error();
        return std::nullopt;
    }
    return rels;
}

} // namespace ovrika::xlsx
