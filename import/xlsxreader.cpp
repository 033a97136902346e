// SPDX-License-Identifier: MIT
// The workbook layer: the package's parts found through their relationships, then every sheet
// handed row by row to the sink.
#include "xlsxreader.h"

#include "sourcekind.h"
#include "xlsxpart.h"
#include "xlsxsheet.h"

#include <QHash>

#include <optional>
#include <vector>

namespace ovrika {

namespace {

using namespace xlsx;

// Turns a workbook's bytes into rows for a sink. Later steps lean on earlier ones: the archive is
// opened and its announced size checked, the package's relationships lead to the workbook part,
// and that part's relationships and sheet list lead to the worksheets. Shared strings and date
// styles are loaded before the first sheet because cells point into them by index. One unpacking
// budget and one pair of row and cell counters run down across all sheets, so a reader object
// serves one workbook. The first error ends the read, but rows handed over before it have already
// reached the sink.
struct SheetRef
{
    QString name;
    QString part;
};

class WorkbookReader
{
public:
    // Keeps a reference to limits, so the caller's object must outlive the reader. The allowances
    // are copied out because they are counted down, while limits keeps the full figures for the
    // messages.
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
        if (!m_zip.open(bytes, error)) {
            // Bytes that do not open as a zip may still be a recognisable kind of file; naming
            // that kind takes precedence over the archive error.
            const QString other = otherKindOfSource(bytes);
            return other.isEmpty() ? ReadResult::failure(error)
                                   : ReadResult::otherKindOfFile(other);
        }
        if (const qint64 announced = m_zip.announcedXmlBytes(); announced > m_limits.totalBytes)
            return ReadResult::failure(
                QStringLiteral("skoroszyt po rozpakowaniu zajmowałby %1, więcej niż %2")
                    .arg(mib(announced), mib(m_limits.totalBytes)));
        if (const QString other = otherFormat(); !other.isEmpty())
            return ReadResult::otherKindOfFile(other);
        // An empty name alone would not tell a failed read from a missing workbook, so error is
        // checked before the name is looked up.
        const QString workbook = workbookPart(error);
        if (!error.isEmpty()) return ReadResult::failure(error);
        if (!m_zip.find(workbook)) return ReadResult::otherKindOfFile(otherArchive());
        const auto rels = readRelationships(m_zip, workbook, m_budget, m_limits, error);
        if (!rels) return ReadResult::failure(error);
        const auto sheets = readSheetList(workbook, *rels, error);
        if (!sheets) return ReadResult::failure(error);
        QStringList shared;
        std::vector<bool> dateStyles;
        bool sharedRead = false;
        bool stylesRead = false;
        // The hash gives its entries in no particular order, so both tables are completed here
        // before any sheet is read. Only the first entry met of each kind is loaded. Without a
        // styles entry dateStyles stays empty and no number is marked as a date by its style.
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
            // A sheet the sink declines is never unpacked, costs nothing from the budget and gets
            // no endSheet().
            if (!sink.beginSheet(sheet.name)) continue;
            const bool ok = readSheet(sheet, shared, dateStyles, sink, error);
            // Called before ok is looked at, so each accepted beginSheet() is paired with an
            // endSheet() even when the sheet fails halfway.
            sink.endSheet();
            if (!ok) return ReadResult::failure(error);
        }
        return {};
    }

private:
    // A spreadsheet saved as OpenDocument is a zip archive too; it says so in its first member.
    QString otherFormat() const
    {
        // The content types part marks an Office package, so its presence settles the question
        // even if a member called content.xml exists too.
        if (m_zip.find(QStringLiteral("[Content_Types].xml"))) return {};
        if (m_zip.find(QStringLiteral("content.xml")) || m_zip.find(QStringLiteral("mimetype")))
            return QStringLiteral("to skoroszyt OpenDocument (ODS), a nie XLSX; otwórz go w "
                                  "arkuszu kalkulacyjnym i zapisz jako XLSX albo CSV");
        return {};
    }

    // A zip archive with no workbook part: another Office document, or a plain archive that
    // may hold the list among its files.
    QString otherArchive() const
    {
        if (m_zip.find(QStringLiteral("word/document.xml")))
            return QStringLiteral("to dokument programu Word (DOCX), a nie skoroszyt; pobierz "
                                  "ze strony ministerstwa wykaz w pliku XLSX i wczytaj ten plik");
        if (m_zip.find(QStringLiteral("ppt/presentation.xml")))
            return QStringLiteral("to prezentacja PowerPoint (PPTX), a nie skoroszyt; pobierz "
                                  "ze strony ministerstwa wykaz w pliku XLSX i wczytaj ten plik");
        return QStringLiteral("to archiwum ZIP, ale nie skoroszyt XLSX; jeśli wykaz jest w "
                              "środku, rozpakuj archiwum i wczytaj plik XLSX albo CSV z wykazem");
    }

    // The workbook part is named by the package's own relationships; xl/workbook.xml is where
    // every writer puts it, and where we look when the package does not say.
    QString workbookPart(QString &error)
    {
        // The empty part name asks for the relationships of the package itself, not of a part
        // inside it.
        const auto rels = readRelationships(m_zip, QString(), m_budget, m_limits, error);
        if (!rels) return {};
        // Only the end of the type is compared, since the transitional and strict forms of the
        // format use different namespace addresses before the same last word.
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
            // Checked before the sheet is added, so a workbook with exactly the permitted number
            // passes and the next sheet element fails.
            if (qsizetype(sheets.size()) >= m_limits.sheets) {
                r.fail(QStringLiteral("skoroszyt ma więcej niż %1 arkuszy").arg(m_limits.sheets));
                break;
            }
            QString id;
            // r:id, whatever prefix the writer gave the relationships namespace.
            for (const auto &attr : x.attributes())
                if (attr.name() == u"id") id = attr.value().toString();
            // The id is the only link from a sheet's name to its part; an id that is absent or
            // unknown ends the list with an error instead of skipping the sheet.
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
        // Set before the first next(), so that a problem anywhere in the part is reported with the
        // sheet's name.
        r.setSheet(QStringLiteral("arkusz „%1”").arg(shownText(sheet.name)));
        SheetParser parser(r, shared, dateStyles, m_limits, m_rowsLeft, m_cellsLeft);
        bool wanted = true;
        bool inRow = false;
        while (wanted && r.next()) {
            auto &x = r.xml();
            if (x.isStartElement() && x.name() == u"row") {
                inRow = parser.beginRow();
            } else if (x.isStartElement() && x.name() == u"c" && inRow) {
                // The parser shares r and has already consumed the tokens up to the cell's end; on
                // false the check of r.error() below decides the result.
                if (!parser.readCell()) break;
            } else if (x.isEndElement() && x.name() == u"row" && inRow) {
                inRow = false;
                // The row goes out at its end tag, when its cells are complete, and the next
                // beginRow() overwrites it. A false from the sink ends this sheet without an
                // error, and read() goes on to the next one.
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
    // Handed to each SheetParser by reference, so these count rows and stored cells over the
    // workbook, not per sheet.
    qint64 m_rowsLeft = 0;
    qint64 m_cellsLeft = 0;
};

} // namespace

ReadResult readXlsx(QByteArrayView bytes, const ImportLimits &limits, RowSink &sink)
{
    WorkbookReader reader(limits);
    return reader.read(bytes, sink);
}

} // namespace ovrika
