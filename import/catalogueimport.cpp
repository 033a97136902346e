// SPDX-License-Identifier: MIT
#include "catalogueimport.h"

#include "catalogtable.h"
#include "catalogwriter.h"
#include "csvreader.h"
#include "disciplinemap.h"
#include "xlsxreader.h"

#include "catalogue/cachefile.h"
#include "catalogue/memtable.h"
#include "catalogue/reader.h"
#include "catalogue/safefile.h"
#include "catalogue/textfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <filesystem>
#include <new>
#include <system_error>

namespace ovrika {

namespace {

namespace fs = std::filesystem;

// A disciplines file has a few dozen short lines.
constexpr qint64 kDisciplinesFileCap = 1 << 20;

fs::path nativePath(const QString &path)
{
#ifdef Q_OS_WIN
    return fs::path(path.toStdWString());
#else
    return fs::path(QFile::encodeName(path).toStdString());
#endif
}

struct OutputFile
{
    QString name;
    QByteArray bytes;
};

struct DisciplineSource
{
    QList<Discipline> lines;
    QByteArray bytes;     // the file as it will stand in the folder
    bool written = false; // the import writes it
    QString error;
};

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

// Why a source could not be read, in words that say what to do.
QString sourceReadError(const QString &path, const QString &name, const FileReadResult &file,
                        qint64 cap)
{
    const QFileInfo info(path);
    if (file.missing || !info.exists()) return QStringLiteral("%1: plik nie istnieje").arg(name);
    if (!info.isFile())
        return QStringLiteral("%1: to nie jest zwykły plik (folder, potok albo urządzenie)")
            .arg(name);
    if (info.size() > cap)
        return QStringLiteral("%1: plik ma %2, a wykaz może mieć najwyżej %3")
            .arg(name, mibText(info.size()), mibText(cap));
    if (!info.isReadable()) return QStringLiteral("%1: brak uprawnień do odczytu pliku").arg(name);
    return QStringLiteral("%1: nie można odczytać pliku (%2)").arg(name, file.error);
}

// Passes every row on to the collector, watching on the way for what the collector does not
// report: a title row above the table, whether the entries are numbered by the journal's
// identifier, the progress, and a cancel.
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
                if (text.compare(u"Unikatowy Identyfikator Czasopisma", Qt::CaseInsensitive) == 0)
                    numberedById = true;
                if (titleRow.isEmpty() && text.size() < 400 &&
                    text.startsWith(u"wykaz", Qt::CaseInsensitive))
                    titleRow = text;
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

    bool numberedById = false;
    QString titleRow;

private:
    CatalogueCollector &m_collector;
    const ImportProgress &m_progress;
    qint64 m_rows = 0;
    int m_rowsInSheet = 0;
    bool m_cancelled = false;
};

QString readSource(const QString &path, const ImportOptions &o, CatalogueCollector &collector,
                   RowSink &sink, QStringList &summary, QByteArray *sha256)
{
    const QString name = shownText(QFileInfo(path).fileName(), 120);
    FileReadResult file = readRegularFile(path, o.limits.sourceBytes);
    if (!file.ok) return sourceReadError(path, name, file, o.limits.sourceBytes);
    if (sha256) *sha256 = QCryptographicHash::hash(file.bytes, QCryptographicHash::Sha256).toHex();
    collector.setSource(name);
    ReadResult read;
    if (isWorkbook(path, file.bytes)) {
        read = readXlsx(file.bytes, o.limits, sink);
    } else {
        QString encoding;
        const auto text = decodeSpreadsheetText(file.bytes, &encoding);
        file.bytes = QByteArray(); // the text is all that is read from here on
        if (!text)
            return QStringLiteral("%1: to nie jest skoroszyt XLSX ani plik CSV (tekst nie jest "
                                  "ani w UTF-8, ani w Windows-1250)")
                .arg(name);
        const QChar delimiter = detectCsvDelimiter(*text);
        summary.append(QStringLiteral("%1: tekst w %2, pola rozdzielone %3")
                           .arg(name, encoding,
                                delimiter == u'\t'
                                    ? QStringLiteral("tabulatorami")
                                    : QStringLiteral("znakiem „%1”").arg(delimiter)));
        read = readCsv(*text, delimiter, QString(), o.limits, sink);
    }
    if (!collector.fatal().isEmpty()) return collector.fatal();
    if (!read.ok) return QStringLiteral("%1: %2").arg(name, read.error);
    return {};
}

QString describe(const SheetSummary &s)
{
    if (s.kind == TableKind::None) return QStringLiteral("%1: brak tabeli wykazu").arg(s.where);
    return QStringLiteral("%1: %2, nagłówek w wierszu %3%4, pozycji: %5")
        .arg(s.where, s.kind == TableKind::Journals ? QStringLiteral("czasopisma")
                                                    : QStringLiteral("konferencje"))
        .arg(s.headerRow)
        .arg(s.namesAbove ? QStringLiteral(" (nazwy dyscyplin wiersz wyżej)") : QString())
        .arg(s.rows);
}

// Why no journal was taken: no table at all, or a table whose every row was left out.
QString noJournalsError(const CatalogueCollector &collector)
{
    for (const SheetSummary &s : collector.sheets()) {
        if (s.kind != TableKind::Journals) continue;
        return QStringLiteral("%1: tabela czasopism ma nagłówek w wierszu %2, ale wszystkie jej "
                              "wiersze pominięto (pominiętych wierszy: %3%4)")
            .arg(s.where)
            .arg(s.headerRow)
            .arg(collector.problemCount())
            .arg(collector.problems().isEmpty()
                     ? QString()
                     : QStringLiteral("; pierwszy: %1").arg(collector.problems().first()));
    }
    return QStringLiteral("nie znaleziono czasopism: żaden arkusz nie ma wśród pierwszych %1 "
                          "wierszy nagłówka z kolumnami „Lp.” (albo „Unikatowy Identyfikator "
                          "Czasopisma”), „Tytuł 1” i „Punkty” (albo „Punktacja”)")
        .arg(CatalogueCollector::kHeaderSearchRows);
}

// Moves the staged files over the folder's, keeping a link to each old file so that a failure
// part-way puts every file back.
QString install(const QString &dir, const QString &staging, const QList<OutputFile> &files)
{
    struct Done
    {
        fs::path target;
        fs::path backup;
        bool hadOld;
    };
    std::vector<Done> done;
    auto rollBack = [&] {
        std::error_code ec;
        for (auto it = done.rbegin(); it != done.rend(); ++it) {
            if (it->hadOld)
                fs::rename(it->backup, it->target, ec);
            else
                fs::remove(it->target, ec);
        }
    };
    for (const OutputFile &f : files) {
        const fs::path target = nativePath(QDir(dir).filePath(f.name));
        const fs::path staged = nativePath(QDir(staging).filePath(f.name));
        const fs::path backup = nativePath(QDir(staging).filePath(f.name + QStringLiteral(".old")));
        std::error_code ec;
        const bool hadOld = fs::exists(fs::symlink_status(target, ec));
        ec.clear(); // a missing target is no error
        if (hadOld) {
            fs::create_hard_link(target, backup, ec);
            if (ec) {
                ec.clear();
                fs::copy_file(target, backup, ec);
            }
        }
        if (!ec) fs::rename(staged, target, ec);
        if (ec) {
            rollBack();
            return QStringLiteral("cannot replace %1: %2")
                .arg(QDir::toNativeSeparators(QDir(dir).filePath(f.name)),
                     QString::fromLocal8Bit(ec.message().c_str()));
        }
        done.push_back({target, backup, hadOld});
    }
    return {};
}

// Writes the files into a folder of their own inside dir, reads them back as the program will,
// builds the cache there when one is needed, and only then moves them into place.
QString stageAndInstall(const ImportOptions &o, const DisciplineSource &disciplines,
                        QList<OutputFile> files, bool rebuildCache)
{
    QTemporaryDir staging(QDir(o.dir).filePath(QStringLiteral(".ovrika-import-XXXXXX")));
    if (!staging.isValid())
        return QStringLiteral("cannot write into %1: %2")
            .arg(QDir::toNativeSeparators(o.dir), staging.errorString());
    const QString discName = QString::fromLatin1(kDisciplinesFileName);
    for (const OutputFile &f : files) {
        const FileWriteResult w = writeFileAtomically(staging.filePath(f.name), f.bytes);
        if (!w.ok) return w.error;
    }
    if (!disciplines.written) {
        const FileWriteResult w =
            writeFileAtomically(staging.filePath(discName), disciplines.bytes);
        if (!w.ok) return w.error;
    }
    const CatalogueCheck check = checkCatalogue(staging.path());
    if (!check.problems.isEmpty()) {
        const CatalogueProblem &p = check.problems.first();
        return QStringLiteral("the new files do not read back cleanly (%1:%2: %3); nothing written")
            .arg(p.file)
            .arg(p.line)
            .arg(p.reason);
    }
    if (rebuildCache) {
        MemTable table;
        table.setFiltered(false);
        readCatalogue(staging.path(), table, {}, /*useCache=*/false);
        const QString cacheName = QString::fromLatin1(kCacheFileName);
        const CacheResult saved = saveCache(table, staging.filePath(cacheName));
        if (!saved.ok) return saved.error;
        files.append({cacheName, {}});
    }
    for (const OutputFile &f : files) {
        const QFileInfo target(QDir(o.dir).filePath(f.name));
        if ((target.exists() || target.isSymLink()) && !target.isFile())
            return QStringLiteral("%1 is not a regular file")
                .arg(QDir::toNativeSeparators(target.filePath()));
    }
    return install(o.dir, staging.path(), files);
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

namespace {

// What every import reads and makes before anything is written.
struct Prepared
{
    DisciplineSource disciplines;
    std::unique_ptr<CatalogueCollector> collector;
    QList<OutputFile> files; // the disciplines file (when written), journals, conferences, version
    QString version;
    bool numberedById = false;
    QString titleRow;
    QJsonArray sources;
};

// Reads the sources into the catalogue files' bytes; false with out.error set when it fails.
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
    for (const QString &source : o.sources) {
        QByteArray sha;
        // Memory runs out in a reader as a std::bad_alloc from any allocation; it ends this
        // import, with nothing written, and never the program.
        QString error;
        try {
            error = readSource(source, o, collector, sink, out.summary, &sha);
        } catch (const std::bad_alloc &) {
            error = QStringLiteral("%1: zabrakło pamięci na odczytanie pliku")
                        .arg(shownText(QFileInfo(source).fileName(), 120));
        }
        if (!error.isEmpty()) {
            out.error = error;
            out.errorPl = QStringLiteral("Nie udało się wczytać pliku %1: %2. Sprawdź, czy to "
                                         "wykaz ministerstwa zapisany jako XLSX lub CSV.")
                              .arg(shownText(QFileInfo(source).fileName(), 120), error);
            return false;
        }
        if (sink.stopped()) {
            out.cancelled = true;
            out.error = QStringLiteral("cancelled");
            out.errorPl = QStringLiteral("Wczytywanie przerwano; nic nie zmieniono.");
            return false;
        }
        p.sources.append(QJsonObject{{QStringLiteral("name"), QFileInfo(source).fileName()},
                                     {QStringLiteral("sha256"), QString::fromLatin1(sha)}});
    }
    p.numberedById = sink.numberedById;
    p.titleRow = sink.titleRow;
    for (const SheetSummary &s : collector.sheets())
        out.summary.append(describe(s));
    out.problems = collector.problems();
    out.problemCount = collector.problemCount();
    if (collector.journals().empty()) {
        out.error = noJournalsError(collector);
        out.errorPl = QStringLiteral("W pliku nie ma wykazu czasopism: żaden arkusz nie ma w "
                                     "pierwszych %1 wierszach nagłówka z kolumnami „Lp.” (lub "
                                     "identyfikatorem czasopisma), „Tytuł 1” i „Punkty”. Wybierz "
                                     "plik wykazu opublikowany przez ministerstwo.")
                          .arg(CatalogueCollector::kHeaderSearchRows);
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

constexpr QFile::Permissions kReadableFile =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
constexpr QFile::Permissions kReadableFolder =
    kReadableFile | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;

// Writes one file of a staged edition and reads it back: the bytes on disk must be the bytes
// meant, whatever a disk or a filter in between did to them.
QString stageFile(const QString &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = QDir(folder).filePath(name);
    const FileWriteResult w = writeFileAtomically(path, bytes);
    if (!w.ok) return w.error;
    // Whatever the umask (077 for root's sessions), the user's program must read the edition.
    if (!QFile::setPermissions(path, kReadableFile))
        return QStringLiteral("cannot set the permissions of %1").arg(path);
    if (!editionStep(QStringLiteral("staged"), path))
        return QStringLiteral("simulated failure after writing %1").arg(name);
    const FileReadResult back = readRegularFile(path, qint64(bytes.size()) + 1);
    if (!back.ok || back.bytes != bytes)
        return QStringLiteral("%1 does not read back as written").arg(name);
    return {};
}

QString uniqueEditionName(const EditionStore &store, const QDateTime &now)
{
    const QString base = now.toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = base;
    for (int n = 2; QFileInfo::exists(QDir(store.editionsDir()).filePath(name)); ++n)
        name = QStringLiteral("%1-%2").arg(base).arg(n);
    return name;
}

QString importFailurePl(const QString &root)
{
    return QStringLiteral("Nie udało się zapisać nowego wydania w %1. Sprawdź, czy na dysku jest "
                          "miejsce i czy folder można zapisywać; poprzedni wykaz pozostał bez "
                          "zmian.")
        .arg(QDir::toNativeSeparators(root));
}

} // namespace

QString defaultImportLabel(const QString &titleRow, const QString &sourceName, QDate today)
{
    QString what = titleRow.isEmpty() ? sourceName : titleRow.left(150);
    return QStringLiteral("%1, wczytany %2").arg(what, today.toString(Qt::ISODate));
}

namespace {

ImportOutcome importUnguarded(const ImportOptions &o)
{
    ImportOutcome out;
    auto failed = [&](const QString &why) {
        out.error = why;
        return out;
    };
    if (const QFileInfo dir(o.dir); !dir.isDir())
        return failed((dir.exists() ? QStringLiteral("%1 to plik, a nie folder")
                                    : QStringLiteral("nie ma folderu %1"))
                          .arg(shownText(QDir::toNativeSeparators(o.dir), 200)));
    Prepared p;
    if (!prepare(o, o.label, {}, out, p)) return out;

    const QFileInfo cache(QDir(o.dir).filePath(QString::fromLatin1(kCacheFileName)));
    const bool rebuildCache = cache.exists() || cache.isSymLink();
    if (const QString error = stageAndInstall(o, p.disciplines, p.files, rebuildCache);
        !error.isEmpty())
        return failed(error);
    appendSummary(p, out);
    out.summary.append(rebuildCache
                           ? QStringLiteral("baza.adb: zbudowana od nowa z nowych plików")
                           : QStringLiteral("baza.adb: nie było jej w folderze, nie zapisano"));
    out.ok = true;
    return out;
}

} // namespace

// Whatever runs out of memory after the sources are read (the files in memory, the check, the
// cache) ends the import as a failure too; the staging folder goes with the unwinding.
ImportOutcome importCatalogue(const ImportOptions &o)
{
    try {
        return importUnguarded(o);
    } catch (const std::bad_alloc &) {
        ImportOutcome out;
        out.error = QStringLiteral("zabrakło pamięci na zapisanie wykazu");
        out.errorPl = out.error;
        return out;
    }
}

namespace {

ImportOutcome importEditionUnguarded(const ImportOptions &o, const EditionStore &store,
                                     const FavouritesPlace &favourites,
                                     const ImportProgress &progress)
{
    ImportOutcome out;
    QString lockError;
    bool busy = false;
    const auto lock = lockStore(store, &lockError, &busy);
    if (!lock) {
        out.error = lockError;
        out.errorPl = busy ? QStringLiteral("Trwa już inne wczytywanie wykazu lub przełączanie "
                                            "wydań. Spróbuj ponownie, gdy się zakończy.")
                           : importFailurePl(store.root());
        return out;
    }
    store.removeLeftovers();

    Prepared p;
    // The label is settled once the sources are read: the title row comes from them.
    if (!prepare(o, o.label.isEmpty() ? QStringLiteral("-") : o.label, progress, out, p))
        return out;
    const QString label =
        o.label.isEmpty()
            ? defaultImportLabel(p.titleRow,
                                 o.sources.isEmpty() ? QString()
                                                     : QFileInfo(o.sources.first()).fileName(),
                                 o.today)
            : o.label;
    p.version = importVersionText(label, o.today);
    p.files.last().bytes = p.version.toUtf8();
    out.versionText = p.version;
    if (!p.disciplines.written)
        p.files.prepend({QString::fromLatin1(kDisciplinesFileName), p.disciplines.bytes});

    auto failed = [&](const QString &why) {
        out.error = why;
        out.errorPl = importFailurePl(store.root());
        return out;
    };
    if (!QDir().mkpath(store.editionsDir()))
        return failed(
            QStringLiteral("cannot create %1").arg(QDir::toNativeSeparators(store.editionsDir())));
    QFile::setPermissions(store.root(), kReadableFolder);
    QFile::setPermissions(store.editionsDir(), kReadableFolder);
    QTemporaryDir staging(QDir(store.editionsDir()).filePath(QStringLiteral(".staging-XXXXXX")));
    if (!staging.isValid())
        return failed(
            QStringLiteral("cannot write into %1: %2")
                .arg(QDir::toNativeSeparators(store.editionsDir()), staging.errorString()));
    QFile::setPermissions(staging.path(), kReadableFolder);
    for (const OutputFile &f : std::as_const(p.files))
        if (const QString error = stageFile(staging.path(), f.name, f.bytes); !error.isEmpty())
            return failed(error);
    if (progress.cancelled && progress.cancelled()) {
        out.cancelled = true;
        out.error = QStringLiteral("cancelled");
        out.errorPl = QStringLiteral("Wczytywanie przerwano; nic nie zmieniono.");
        return out;
    }

    const CatalogueCheck check = checkCatalogue(staging.path());
    if (!check.problems.isEmpty()) {
        const CatalogueProblem &pr = check.problems.first();
        return failed(
            QStringLiteral("the new files do not read back cleanly (%1:%2: %3); nothing written")
                .arg(pr.file)
                .arg(pr.line)
                .arg(pr.reason));
    }
    // The edition starts from its cache, as the sample does; the cache is built from the staged
    // files and loaded back before it counts.
    MemTable table;
    table.setFiltered(false);
    readCatalogue(staging.path(), table, {}, /*useCache=*/false);
    const QString cachePath = staging.filePath(QString::fromLatin1(kCacheFileName));
    const CacheResult saved = saveCache(table, cachePath);
    if (!saved.ok) return failed(saved.error);
    QFile::setPermissions(cachePath, kReadableFile);
    if (!editionStep(QStringLiteral("staged"), cachePath))
        return failed(QStringLiteral("simulated failure after writing the cache"));
    {
        MemTable back;
        back.setFiltered(false);
        const CacheResult loaded = loadCache(cachePath, back);
        if (!loaded.ok || back.rowCount() != table.rowCount())
            return failed(QStringLiteral("the new cache does not read back: %1").arg(loaded.error));
    }

    const QDateTime now = QDateTime::currentDateTimeUtc();
    QJsonArray sheets;
    for (const SheetSummary &s : out.sheets)
        sheets.append(QJsonObject{{QStringLiteral("where"), s.where},
                                  {QStringLiteral("kind"), s.kind == TableKind::Journals
                                                               ? QStringLiteral("journals")
                                                           : s.kind == TableKind::Conferences
                                                               ? QStringLiteral("conferences")
                                                               : QStringLiteral("none")},
                                  {QStringLiteral("rows"), s.rows}});
    const QJsonObject manifest{
        {QStringLiteral("format"), 1},
        {QStringLiteral("label"), label},
        {QStringLiteral("version"), p.version},
        {QStringLiteral("imported"), now.toString(Qt::ISODate)},
        {QStringLiteral("numbering"),
         p.numberedById ? QString(kNumberedByIdentifier) : QString(kNumberedByLp)},
        {QStringLiteral("sources"), p.sources},
        {QStringLiteral("sheets"), sheets},
        {QStringLiteral("journals"), qint64(out.journals)},
        {QStringLiteral("conferences"), qint64(out.conferences)},
        {QStringLiteral("rowsLeftOut"), qint64(out.problemCount)},
        {QStringLiteral("forgiven"), QJsonArray::fromStringList(out.forgiven)},
    };
    // Last: a folder with a manifest is a finished edition.
    if (const QString error =
            stageFile(staging.path(), QString(kManifestFileName), QJsonDocument(manifest).toJson());
        !error.isEmpty())
        return failed(error);
    if (!syncFolder(staging.path()))
        return failed(QStringLiteral("cannot sync %1").arg(staging.path()));

    const QString name = uniqueEditionName(store, now);
    const QString folder = QDir(store.editionsDir()).filePath(name);
    if (!editionStep(QStringLiteral("publish"), folder))
        return failed(QStringLiteral("simulated failure of the edition's rename"));
    if (!QDir().rename(staging.path(), folder))
        return failed(QStringLiteral("cannot rename %1 to %2").arg(staging.path(), folder));
    staging.setAutoRemove(false);
    syncFolder(store.editionsDir());

    out.switched = useEditionLocked(store, name, favourites);
    if (!out.switched.ok) {
        // The finished edition stays in the list; the previous one is still current.
        out.error = out.switched.error;
        out.errorPl = out.switched.errorPl;
        return out;
    }
    out.edition = name;
    out.folder = folder;
    appendSummary(p, out);
    out.summary.append(QStringLiteral("wydanie: %1 (%2), teraz bieżące")
                           .arg(name, QDir::toNativeSeparators(folder)));
    if (out.switched.favouritesFile) {
        out.summary.append(QStringLiteral("ulubione: bez zmian %1, przeniesione %2, "
                                          "nieodnalezione %3%4")
                               .arg(out.switched.favouritesKept)
                               .arg(out.switched.favouritesMoved)
                               .arg(out.switched.favouritesNotFound.size())
                               .arg(out.switched.favouritesNotFound.isEmpty()
                                        ? QString()
                                        : QStringLiteral(" (%1)").arg(
                                              out.switched.favouritesNotFound.join(u", "))));
        if (!out.switched.favouritesAside.isEmpty())
            out.summary.append(QStringLiteral("ulubione sprzed zmiany: %1")
                                   .arg(QDir::toNativeSeparators(out.switched.favouritesAside)));
    }
    if (!out.switched.error.isEmpty()) out.summary.append(out.switched.error);
    out.ok = true;
    return out;
}

} // namespace

// Memory that runs out after the sources are read (the files, the check, the cache) ends the
// import as a failure too, with the staging folder removed as the stack unwinds.
ImportOutcome importEdition(const ImportOptions &o, const EditionStore &store,
                            const FavouritesPlace &favourites, const ImportProgress &progress)
{
    try {
        return importEditionUnguarded(o, store, favourites, progress);
    } catch (const std::bad_alloc &) {
        ImportOutcome out;
        out.error = QStringLiteral("zabrakło pamięci na zapisanie wykazu");
        out.errorPl = QStringLiteral("Zabrakło pamięci na zapisanie wykazu; poprzedni wykaz "
                                     "pozostał bez zmian.");
        return out;
    }
}

} // namespace ovrika
