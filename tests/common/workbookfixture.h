// SPDX-License-Identifier: MIT
#pragma once

// Small workbooks made on the spot for the import's tests: a zip archive of the parts a
// spreadsheet writes, with the size an entry announces changed afterwards when a test needs an
// archive that lies about it.

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>

#include <zip.h>

#include <cstring>
#include <vector>

namespace ovrika::testing {

// Builds spreadsheet archives in two steps: workbookParts assembles the XML parts in memory, and
// writeZip packs them into a file. Cell helpers produce the row XML that goes into the sheet, and
// sharedStrings produces the text table their indices point into. When a test claims a false size,
// writeZip reopens the finished archive and patches the headers through the little-endian helpers,
// because libzip itself would write the true size. The steps share no state, so a test may change
// or add parts between them.
struct ZipPart
{
    QString name;
    QByteArray bytes;
};

// Starts at the highest byte and shifts down, so the bytes 78 56 34 12 give 0x12345678. The cast
// to quint8 stops a byte above 0x7F from being sign-extended over the others. The caller must make
// sure that four bytes exist from at.
inline quint32 le32(const QByteArray &b, qsizetype at)
{
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

inline quint16 le16(const QByteArray &b, qsizetype at)
{
    return quint16(quint8(b[at]) | (quint8(b[at + 1]) << 8));
}

// Overwrites four existing bytes, lowest first: 0x1000 becomes 00 10 00 00. The array keeps its
// length, so offsets stored elsewhere in the archive stay valid.
inline void putLe32(QByteArray &b, qsizetype at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

// Writes parts as a deflated zip archive; claims gives entries whose announced unpacked size
// is to be replaced, in the central directory and the local header alike.
inline bool writeZip(const QString &path, const std::vector<ZipPart> &parts,
                     const QHash<QString, quint32> &claims = {})
{
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) return false;
    for (const ZipPart &p : parts) {
        // The last argument 0 leaves the bytes owned by parts. libzip reads them at zip_close, so
        // they have to stay alive and unchanged until then.
        zip_source_t *src =
            zip_source_buffer(z, p.bytes.constData(), zip_uint64_t(p.bytes.size()), 0);
        const zip_int64_t i = src ? zip_file_add(z, p.name.toUtf8().constData(), src, 0) : -1;
        if (i < 0) {
            // A successful zip_file_add takes over the source; after a failed one it still belongs
            // to the caller and is freed here.
            if (src) zip_source_free(src);
            zip_discard(z);
            return false;
        }
        zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_DEFLATE, 1);
    }
    // A failed zip_close leaves the archive open, so it still has to be discarded.
    if (zip_close(z) != 0) {
        zip_discard(z);
        return false;
    }
    if (claims.isEmpty()) return true;
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite)) return false;
    QByteArray b = f.readAll();
    // The end-of-central-directory record sits at the end of the archive, so the search runs
    // backwards; the same four bytes could also occur earlier, inside packed data.
    const qsizetype eocd = b.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (eocd < 0) return false;
    const int count = le16(b, eocd + 10);
    qsizetype at = le32(b, eocd + 16);
    for (int i = 0; i < count; ++i) {
        const int nameLen = le16(b, at + 28);
        const QString name = QString::fromUtf8(b.mid(at + 46, nameLen));
        if (const auto it = claims.constFind(name); it != claims.cend()) {
            // The central entry holds the unpacked size at offset 24 and, at 42, the position of
            // the local header, which has its own copy at offset 22. Checksum and packed size stay
            // true.
            putLe32(b, at + 24, *it);
            putLe32(b, qsizetype(le32(b, at + 42)) + 22, *it);
        }
        // A central entry is 46 fixed bytes followed by name, extra field and comment, all of
        // variable length.
        at += 46 + nameLen + le16(b, at + 30) + le16(b, at + 32);
    }
    f.seek(0);
    return f.write(b) == b.size();
}

inline const char *kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// The parts of a workbook with one sheet named sheetName, its XML given whole (sheetXml), or
// as the rows inside <sheetData> when it does not start with '<?' or '<worksheet'.
inline std::vector<ZipPart> workbookParts(const QByteArray &sheetXml, const QByteArray &shared = {},
                                          const QByteArray &styles = {},
                                          const QString &sheetName = QStringLiteral("Arkusz1"))
{
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    QByteArray rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                      "relationships\"><Relationship Id=\"rId1\" Type=\"" +
                      rel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>";
    // Tied to the same condition as the part added at the end, so a relationship does not point at
    // an absent part.
    if (!shared.isEmpty())
        rels += "<Relationship Id=\"rId2\" Type=\"" + rel +
                "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
    if (!styles.isEmpty())
        rels += "<Relationship Id=\"rId3\" Type=\"" + rel + "/styles\" Target=\"styles.xml\"/>";
    rels += "</Relationships>";
    QByteArray name = sheetName.toUtf8();
    // The ampersand goes first; otherwise the & of a fresh &lt; would be escaped again.
    name.replace("&", "&amp;").replace("\"", "&quot;").replace("<", "&lt;");
    std::vector<ZipPart> parts{
        {"[Content_Types].xml",
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {"_rels/.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" +
             rel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", QByteArray("<workbook xmlns=\"") + kMainNs + "\" xmlns:r=\"" + rel +
                                "\"><sheets><sheet name=\"" + name +
                                "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels", rels},
        {"xl/worksheets/sheet1.xml", sheetXml.startsWith("<worksheet") || sheetXml.startsWith("<?")
                                         ? sheetXml
                                         : QByteArray("<worksheet xmlns=\"") + kMainNs +
                                               "\"><sheetData>" + sheetXml +
                                               "</sheetData></worksheet>"},
    };
    if (!shared.isEmpty()) parts.push_back({"xl/sharedStrings.xml", shared});
    if (!styles.isEmpty()) parts.push_back({"xl/styles.xml", styles});
    return parts;
}

// A shared-strings part of the given texts (escaped for XML).
inline QByteArray sharedStrings(const QStringList &texts)
{
    QByteArray out = QByteArray("<sst xmlns=\"") + kMainNs + "\">";
    // A text's position in the list is the index that sharedCell refers to.
    for (const QString &t : texts)
        out += "<si><t>" + t.toHtmlEscaped().toUtf8() + "</t></si>";
    return out + "</sst>";
}

// "A", "B", ..., "Z", "AA", ...
inline QByteArray columnName(int column)
{
    QByteArray name;
    // Letters have no zero digit, hence the shift by one in both places. Column 27: c is 28,
    // giving 'B', then 27 / 26 = 1, giving 'A' in front: "AB".
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.prepend(char('A' + (c - 1) % 26));
    return name;
}

// The column counts from 0 but the row is written as given: sharedCell(1, 3, 0) is cell B3 showing
// the first shared text.
inline QByteArray sharedCell(int column, int row, int index)
{
    return "<c r=\"" + columnName(column) + QByteArray::number(row) + "\" t=\"s\"><v>" +
           QByteArray::number(index) + "</v></c>";
}

// The value goes in unescaped, so a test can write any number form. extra lands inside the opening
// tag and must bring its own leading space, as in ' s="1"'.
inline QByteArray numberCell(int column, int row, const QByteArray &value,
                             const QByteArray &extra = {})
{
    return "<c r=\"" + columnName(column) + QByteArray::number(row) + "\"" + extra + "><v>" +
           value + "</v></c>";
}

} // namespace ovrika::testing
