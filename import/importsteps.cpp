// SPDX-License-Identifier: MIT
#include "importsteps.h"

#include "cataloguewriter.h"
#include "csvreader.h"
#include "editiondate.h"
#include "listlayouts.h"
#include "sourcekind.h"
#include "xlsxreader.h"

#include "catalogue/catalogueformat.h"
#include "catalogue/safefile.h"
#include "catalogue/textfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>

#include <algorithm>

namespace ovrika {

using namespace importing;

namespace {

// A disciplines file has a few dozen short lines.
constexpr qint64 kDisciplinesFileCap = 1 << 20;

DisciplineSource loadDisciplines(const ImportOptions &o)
{
    DisciplineSource d;
    const QString path = QDir(o.dir).filePath(QString::fromLatin1(kDisciplinesFileName));
    FileReadResult file;
    if (!o.builtinDisciplines) file = readRegularFile(path, kDisciplinesFileCap);
    if (o.builtinDisciplines || (!file.ok && file.missing)) {
        d.lines = builtinDisciplines();
        d.bytes = disciplinesFileBytes(d.lines);
        d.written = true;
        return d;
    }
    if (!file.ok) {
        // Never import against a disciplines file we could not read: the marker columns
        // would be written for the wrong lines.
        d.error = QStringLiteral("nie można odczytać %1: %2")
                      .arg(QString::fromLatin1(kDisciplinesFileName), file.error);
        return d;
    }
    int badLine = 0;
    const auto text = decodeUtf8Strict(file.bytes, &badLine);
    if (!text) {
        d.error = QStringLiteral("%1 nie jest zapisany w UTF-8 (wiersz %2)")
                      .arg(QString::fromLatin1(kDisciplinesFileName))
                      .arg(badLine);
        return d;
    }
    LineFields fields;
    // The reading's own rule: a line of exactly two fields is a discipline line.
    forEachLine(*text, [&](QStringView line) {
        fields.split(line);
        if (fields.size() == 2) d.lines.append({fields[0].toString(), fields[1].toString()});
        return true;
    });
    d.bytes = file.bytes;
    return d;
}

// A zip archive, an OLE2 file (an old XLS workbook or a password-protected one) or a name that
// says workbook goes to the workbook reader, which says what it is when it is not an XLSX one.
bool isWorkbook(const QString &path, const QByteArray &bytes)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return bytes.startsWith("PK\x03\x04") || bytes.startsWith("\xD0\xCF\x11\xE0") ||
           suffix == u"xlsx" || suffix == u"xlsm" || suffix == u"xls" || suffix == u"ods";
}

// Why a source could not be read: the tool's line, which starts with the file's name, and the
// reason alone for the window's sentence, which names the file itself.
struct SourceFailure
{
    QString text;
    QString reason;
    // The file is of another kind than a list, and the reason says what to do instead.
    bool otherKind = false;
};

SourceFailure failure(const QString &name, const QString &reason, bool otherKind = false)
{
    return {QStringLiteral("%1: %2").arg(name, reason), reason, otherKind};
}

// Why a source could not be read, in words that say what to do.
QString sourceReadError(const QString &path, const FileReadResult &file, qint64 cap)
{
    const QFileInfo info(path);
    if (file.missing || !info.exists()) return QStringLiteral("plik nie istnieje");
    if (!info.isFile())
        return QStringLiteral("to nie jest zwykły plik (folder, potok albo urządzenie)");
    if (info.size() > cap)
        return QStringLiteral("plik ma %1, a wykaz może mieć najwyżej %2")
            .arg(mibText(info.size()), mibText(cap));
    if (!info.isReadable()) return QStringLiteral("brak uprawnień do odczytu pliku");
    return QStringLiteral("nie można odczytać pliku (%1)").arg(file.error);
}

// Passes every row on to the collector, watching on the way for what the collector does not
// report: a title row above the table, the progress, and a cancel.
class ObservingSink : public RowSink
{
public:
    ObservingSink(CatalogueCollector &collector, const ImportProgress &progress)
        : m_collector(collector), m_progress(progress)
    {
    }
    bool beginSheet(const QString &name) override
    {
        if (stopped()) return false;
        m_rowsInSheet = 0;
        return m_collector.beginSheet(name);
    }
    bool row(const SheetRow &row) override
    {
        if (++m_rows % 1024 == 0) {
            if (m_progress.rows) m_progress.rows(m_rows);
            if (stopped()) return false;
        }
        if (++m_rowsInSheet <= CatalogueCollector::kHeaderSearchRows) {
            for (const SheetCell &cell : row.cells) {
                const QString text = cell.text.simplified();
                if (titleRow.isEmpty() && text.size() < 400 &&
                    text.startsWith(u"wykaz", Qt::CaseInsensitive))
                    titleRow = text;
                // The announcement's day, in a title row ("Komunikat … z dnia 5 stycznia
                // 2024 r.", "Wykaz … z dnia …"): only text that says so, never a data cell.
                if (!titleDate.isValid() && text.size() < 1000 &&
                    (text.contains(u"dnia", Qt::CaseInsensitive) ||
                     text.startsWith(u"komunikat", Qt::CaseInsensitive) ||
                     text.startsWith(u"wykaz", Qt::CaseInsensitive)))
                    titleDate = dateInTitle(text).value_or(QDate());
            }
        }
        return m_collector.row(row);
    }
    void endSheet() override { m_collector.endSheet(); }
    bool stopped()
    {
        if (!m_cancelled && m_progress.cancelled && m_progress.cancelled()) m_cancelled = true;
        return m_cancelled;
    }

    QString titleRow;
    QDate titleDate;

private:
    CatalogueCollector &m_collector;
    const ImportProgress &m_progress;
    qint64 m_rows = 0;
    int m_rowsInSheet = 0;
    bool m_cancelled = false;
};

// readAsText: the source was read as a CSV text.
SourceFailure readSource(const QString &path, const ImportOptions &o, CatalogueCollector &collector,
                         RowSink &sink, QStringList &summary, QByteArray *sha256, bool &readAsText)
{
    const QString name = shownText(QFileInfo(path).fileName(), 120);
    FileReadResult file = readRegularFile(path, o.limits.sourceBytes);
    if (!file.ok) return failure(name, sourceReadError(path, file, o.limits.sourceBytes));
    if (sha256) *sha256 = QCryptographicHash::hash(file.bytes, QCryptographicHash::Sha256).toHex();
    // The bytes decide, whatever the name says: a PDF renamed to .xlsx is still a PDF.
    if (const QString other = otherKindOfSource(file.bytes); !other.isEmpty())
        return failure(name, other, true);
    collector.setSource(name);
    ReadResult read;
    if (isWorkbook(path, file.bytes)) {
        read = readXlsx(file.bytes, o.limits, sink);
    } else {
        QString encoding;
        const auto text = decodeSpreadsheetText(file.bytes, &encoding);
        file.bytes = QByteArray(); // the text is all that is read from here on
        if (!text)
            return failure(name, QStringLiteral("to nie jest skoroszyt XLSX ani plik CSV (tekst "
                                                "nie jest ani w UTF-8, ani w Windows-1250)"));
        readAsText = true;
        const QChar delimiter = detectCsvDelimiter(*text);
        summary.append(QStringLiteral("%1: tekst w %2, pola rozdzielone %3")
                           .arg(name, encoding,
                                delimiter == u'\t'
                                    ? QStringLiteral("tabulatorami")
                                    : QStringLiteral("znakiem „%1”").arg(delimiter)));
        read = readCsv(*text, delimiter, QString(), o.limits, sink);
    }
    if (const QString &fatal = collector.fatal(); !fatal.isEmpty()) {
        // The collector names the place, the file's name first.
        QString reason = fatal.startsWith(name) ? fatal.mid(name.size()) : fatal;
        if (reason.startsWith(u", ") || reason.startsWith(u": ")) reason = reason.mid(2);
        return {fatal, reason};
    }
    if (!read.ok) return failure(name, read.error, read.otherKind);
    return {};
}

QString describe(const SheetSummary &s)
{
    if (s.kind == TableKind::None) return QStringLiteral("%1: brak tabeli wykazu").arg(s.where);
    QString names = s.namesAbove ? QStringLiteral(" (nazwy dyscyplin wiersz wyżej)") : QString();
    if (!s.namesInCells.isEmpty())
        names += QStringLiteral(" (nazwy dyscyplin w komórkach %1 %2)")
                     .arg(s.namesInCells.contains(u',') ? QStringLiteral("kolumn")
                                                        : QStringLiteral("kolumny"),
                          s.namesInCells);
    return QStringLiteral("%1: %2, nagłówek w wierszu %3%4, pozycji: %5")
        .arg(s.where, s.kind == TableKind::Journals ? QStringLiteral("czasopisma")
                                                    : QStringLiteral("konferencje"))
        .arg(s.headerRow)
        .arg(names)
        .arg(s.rows);
}

} // namespace

QString importVersionText(const QString &label, QDate today)
{
    const QString name =
        label.isEmpty() ? QStringLiteral("wykaz zaimportowany %1").arg(today.toString(Qt::ISODate))
                        : label;
    const auto text = [](std::string_view s) {
        return QString::fromUtf8(s.data(), qsizetype(s.size()));
    };
    return text(kVersionWord) + u' ' + QStringLiteral(OVRIKA_VERSION) +
           text(kVersionLabelSeparator) + name;
}

QString defaultImportLabel(const QString &titleRow, const QString &sourceName, QDate today)
{
    QString what = titleRow.isEmpty() ? sourceName : titleRow.left(150);
    return QStringLiteral("%1, wczytany %2").arg(what, today.toString(Qt::ISODate));
}

namespace importing {

bool prepare(const ImportOptions &o, const QString &label, const ImportProgress &progress,
             ImportOutcome &out, Prepared &p)
{
    p.disciplines = loadDisciplines(o);
    if (!p.disciplines.error.isEmpty()) {
        out.error = p.disciplines.error;
        out.errorPl = QStringLiteral("Nie można odczytać pliku dyscyplin %1 (%2).")
                          .arg(QString::fromLatin1(kDisciplinesFileName), p.disciplines.error);
        return false;
    }
    p.collector = std::make_unique<CatalogueCollector>(p.disciplines.lines, o.dropUnknown);
    CatalogueCollector &collector = *p.collector;
    ObservingSink sink(collector, progress);
    bool oneText = false; // the one source, read as text
    for (const QString &source : o.sources) {
        const QString name = shownText(QFileInfo(source).fileName(), 120);
        QByteArray sha;
        bool text = false;
        // Memory runs out in a reader as a std::bad_alloc from any allocation; it ends this
        // import, with nothing written, and never the program.
        SourceFailure failed;
        try {
            failed = readSource(source, o, collector, sink, out.summary, &sha, text);
        } catch (const std::bad_alloc &) {
            failed = failure(name, QStringLiteral("zabrakło pamięci na odczytanie pliku"));
        }
        if (!failed.text.isEmpty()) {
            out.error = failed.text;
            // A file of another kind is told what it is and what to do; any other failure is
            // the reader's, and the likeliest cause is a file that is not the ministry's list.
            out.errorPl =
                (failed.otherKind ? QStringLiteral("Nie udało się wczytać pliku %1: %2.")
                                  : QStringLiteral("Nie udało się wczytać pliku %1: %2. Sprawdź, "
                                                   "czy to wykaz ministerstwa zapisany jako XLSX "
                                                   "lub CSV."))
                    .arg(name, failed.reason);
            return false;
        }
        oneText = text && o.sources.size() == 1;
        if (sink.stopped()) {
            out.cancelled = true;
            out.error = QStringLiteral("przerwano");
            out.errorPl = QStringLiteral("Wczytywanie przerwano; nic nie zmieniono.");
            return false;
        }
        // The path as the user chose the file, for the editions dialog's tooltip.
        p.sources.append(QJsonObject{{QStringLiteral("name"), QFileInfo(source).fileName()},
                                     {QStringLiteral("path"), QFileInfo(source).absoluteFilePath()},
                                     {QStringLiteral("sha256"), QString::fromLatin1(sha)}});
    }
    p.numberedById = collector.numberedByIdentifier();
    p.titleRow = sink.titleRow;
    p.titleDate = sink.titleDate;
    for (const SheetSummary &s : collector.sheets())
        out.summary.append(describe(s));
    out.problems = collector.problems();
    out.problemCount = collector.problemCount();
    if (collector.journals().empty()) {
        const bool anyTable =
            std::any_of(collector.sheets().cbegin(), collector.sheets().cend(),
                        [](const SheetSummary &s) { return s.kind != TableKind::None; });
        if (oneText && !anyTable) {
            // A text that is no list: a note, an export of something else, a CSV of another
            // table. The file's name belongs in both messages, as with any other wrong file.
            const QString name = shownText(QFileInfo(o.sources.first()).fileName(), 120);
            const QString reason =
                QStringLiteral("to tekst, ale nie wykaz zapisany jako CSV: w pierwszych %1 "
                               "wierszach nie ma nagłówka z kolumnami %2; pobierz ze strony "
                               "ministerstwa wykaz w pliku XLSX i wczytaj ten plik")
                    .arg(CatalogueCollector::kHeaderSearchRows)
                    .arg(journalsHeaderWords());
            out.error = QStringLiteral("%1: %2").arg(name, reason);
            out.errorPl = QStringLiteral("Nie udało się wczytać pliku %1: %2.").arg(name, reason);
            return false;
        }
        out.error = collector.noJournalsReason();
        const QString file =
            o.sources.size() == 1
                ? QStringLiteral(" %1").arg(shownText(QFileInfo(o.sources.first()).fileName(), 120))
                : QString();
        out.errorPl = QStringLiteral("W pliku%1 nie ma wykazu czasopism: żaden arkusz nie ma w "
                                     "pierwszych %2 wierszach nagłówka z kolumnami „Lp.” (lub "
                                     "identyfikatorem czasopisma), „Tytuł 1” i „Punkty”. Wybierz "
                                     "plik wykazu opublikowany przez ministerstwo.")
                          .arg(file, QString::number(CatalogueCollector::kHeaderSearchRows));
        return false;
    }
    if (p.disciplines.written)
        p.files.append({QString::fromLatin1(kDisciplinesFileName), p.disciplines.bytes});
    p.files.append({QString::fromLatin1(kJournalsFileName),
                    journalsFileBytes(collector.journals(), int(p.disciplines.lines.size()))});
    p.files.append(
        {QString::fromLatin1(kConferencesFileName), conferencesFileBytes(collector.conferences())});
    p.version = importVersionText(label, o.today);
    p.files.append({QString::fromLatin1(kVersionFileName), p.version.toUtf8()});

    out.versionText = p.version;
    out.journals = qsizetype(collector.journals().size());
    out.conferences = qsizetype(collector.conferences().size());
    // The entries are in the files' bytes now; what follows (the staging, the check, the cache)
    // needs the room more than the entries.
    collector.releaseEntries();
    out.mappedDisciplines = int(collector.mappedDisciplines().size());
    out.disciplineLines = int(p.disciplines.lines.size());
    out.sheets = collector.sheets();
    out.forgiven = collector.forgiven();
    out.dropped = collector.dropped();
    out.droppedNames = collector.droppedNames();
    return true;
}

void appendSummary(const Prepared &p, ImportOutcome &out)
{
    const CatalogueCollector &collector = *p.collector;
    out.summary.append(QStringLiteral("dyscypliny: przypisano %1 z %2 wierszy pliku %3%4")
                           .arg(collector.mappedDisciplines().size())
                           .arg(p.disciplines.lines.size())
                           .arg(QString::fromLatin1(kDisciplinesFileName))
                           .arg(p.disciplines.written
                                    ? QStringLiteral(" (zapisanego z wbudowanej tabeli)")
                                    : QString()));
    for (const QString &f : collector.forgiven())
        out.summary.append(QStringLiteral("wybaczono: %1").arg(f));
    for (const QString &d : collector.dropped())
        out.summary.append(QStringLiteral("pominięto kolumnę: %1").arg(d));
    for (const QString &d : collector.droppedNames())
        out.summary.append(QStringLiteral("pominięto dyscyplinę: %1").arg(d));
    if (out.conferences == 0)
        out.summary.append(
            QStringLiteral("brak tabeli konferencji: konferencje.dat zapisano bez pozycji"));
    out.summary.append(QStringLiteral("pominięte wiersze: %1").arg(out.problemCount));
    out.summary.append(QStringLiteral("zapisano: %1 (wierszy: %2), %3 (wierszy: %4), %5 („%6”)")
                           .arg(QString::fromLatin1(kJournalsFileName))
                           .arg(out.journals)
                           .arg(QString::fromLatin1(kConferencesFileName))
                           .arg(out.conferences)
                           .arg(QString::fromLatin1(kVersionFileName), p.version));
}

} // namespace importing

} // namespace ovrika
