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

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

QString readSource(const QString &path, const ImportOptions &o, CatalogueCollector &collector,
                   QStringList &summary)
{
    const QString name = shownText(QFileInfo(path).fileName(), 120);
    FileReadResult file = readRegularFile(path, o.limits.sourceBytes);
    if (!file.ok) return sourceReadError(path, name, file, o.limits.sourceBytes);
    collector.setSource(name);
    ReadResult read;
    if (isWorkbook(path, file.bytes)) {
        read = readXlsx(file.bytes, o.limits, collector);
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
        read = readCsv(*text, delimiter, QString(), o.limits, collector);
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
    return QStringLiteral("Wersja %1 · %2").arg(QStringLiteral(OVRIKA_VERSION), name);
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
    const DisciplineSource disciplines = loadDisciplines(o);
    if (!disciplines.error.isEmpty()) return failed(disciplines.error);

    CatalogueCollector collector(disciplines.lines, o.dropUnknown);
    for (const QString &source : o.sources) {
        // Memory runs out in a reader as a std::bad_alloc from any allocation; it ends this
        // import, with nothing written, and never the program.
        QString error;
        try {
            error = readSource(source, o, collector, out.summary);
        } catch (const std::bad_alloc &) {
            error = QStringLiteral("%1: zabrakło pamięci na odczytanie pliku")
                        .arg(shownText(QFileInfo(source).fileName(), 120));
        }
        if (!error.isEmpty()) return failed(error);
    }
    for (const SheetSummary &s : collector.sheets())
        out.summary.append(describe(s));
    out.problems = collector.problems();
    out.problemCount = collector.problemCount();
    if (collector.journals().empty()) return failed(noJournalsError(collector));

    QList<OutputFile> files;
    if (disciplines.written)
        files.append({QString::fromLatin1(kDisciplinesFileName), disciplines.bytes});
    files.append({QString::fromLatin1(kJournalsFileName),
                  journalsFileBytes(collector.journals(), int(disciplines.lines.size()))});
    files.append(
        {QString::fromLatin1(kConferencesFileName), conferencesFileBytes(collector.conferences())});
    const QString version = importVersionText(o.label, o.today);
    files.append({QString::fromLatin1(kVersionFileName), version.toUtf8()});
    // The entries are in the files' bytes now; what follows (the staging, the check, the cache)
    // needs the room more than the entries.
    const size_t journalCount = collector.journals().size();
    const size_t conferenceCount = collector.conferences().size();
    collector.releaseEntries();

    const QFileInfo cache(QDir(o.dir).filePath(QString::fromLatin1(kCacheFileName)));
    const bool rebuildCache = cache.exists() || cache.isSymLink();
    if (const QString error = stageAndInstall(o, disciplines, files, rebuildCache);
        !error.isEmpty())
        return failed(error);

    out.summary.append(QStringLiteral("dyscypliny: przypisano %1 z %2 wierszy pliku %3%4")
                           .arg(collector.mappedDisciplines().size())
                           .arg(disciplines.lines.size())
                           .arg(QString::fromLatin1(kDisciplinesFileName))
                           .arg(disciplines.written
                                    ? QStringLiteral(" (zapisanego z wbudowanej tabeli)")
                                    : QString()));
    for (const QString &f : collector.forgiven())
        out.summary.append(QStringLiteral("wybaczono: %1").arg(f));
    for (const QString &d : collector.dropped())
        out.summary.append(QStringLiteral("pominięto kolumnę: %1").arg(d));
    if (conferenceCount == 0)
        out.summary.append(
            QStringLiteral("brak tabeli konferencji: konferencje.dat zapisano bez pozycji"));
    out.summary.append(QStringLiteral("pominięte wiersze: %1").arg(out.problemCount));
    out.summary.append(QStringLiteral("zapisano: %1 (wierszy: %2), %3 (wierszy: %4), %5 („%6”)")
                           .arg(QString::fromLatin1(kJournalsFileName))
                           .arg(journalCount)
                           .arg(QString::fromLatin1(kConferencesFileName))
                           .arg(conferenceCount)
                           .arg(QString::fromLatin1(kVersionFileName), version));
    out.summary.append(rebuildCache
                           ? QStringLiteral("baza.adb: zbudowana od nowa z nowych plików")
                           : QStringLiteral("baza.adb: nie było jej w folderze, nie zapisano"));
    out.ok = true;
    return out;
}

} // namespace

ImportOutcome importCatalogue(const ImportOptions &o)
{
    // Whatever runs out of memory after the sources are read (the files in memory, the check,
    // the cache) ends the import as a failure too; the staging folder goes with the unwinding.
    try {
        return importUnguarded(o);
    } catch (const std::bad_alloc &) {
        ImportOutcome out;
        out.error = QStringLiteral("zabrakło pamięci na zapisanie wykazu");
        return out;
    }
}

} // namespace ovrika
