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
        d.error = QStringLiteral("cannot read %1: %2")
                      .arg(QString::fromLatin1(kDisciplinesFileName), file.error);
        return d;
    }
    int badLine = 0;
    const auto text = decodeUtf8Strict(file.bytes, &badLine);
    if (!text) {
        d.error = QStringLiteral("%1 is not valid UTF-8 (line %2)")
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

bool isWorkbook(const QString &path, const QByteArray &bytes)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return bytes.startsWith("PK\x03\x04") || suffix == u"xlsx" || suffix == u"xlsm";
}

QString readSource(const QString &path, const ImportOptions &o, CatalogueCollector &collector,
                   QStringList &summary)
{
    const FileReadResult file = readRegularFile(path, o.limits.sourceBytes);
    if (!file.ok) return file.error;
    const QString name = QFileInfo(path).fileName();
    collector.setSource(name);
    ReadResult read;
    if (isWorkbook(path, file.bytes)) {
        read = readXlsx(file.bytes, o.limits, collector);
    } else {
        QString encoding;
        const auto text = decodeSpreadsheetText(file.bytes, &encoding);
        if (!text)
            return QStringLiteral("%1: neither a workbook nor text in UTF-8 or Windows-1250")
                .arg(name);
        const QChar delimiter = detectCsvDelimiter(*text);
        summary.append(QStringLiteral("%1: text in %2, fields split at %3")
                           .arg(name, encoding,
                                delimiter == u'\t' ? QStringLiteral("tabs")
                                                   : QStringLiteral("\"%1\"").arg(delimiter)));
        read = readCsv(*text, delimiter, QString(), o.limits, collector);
    }
    if (!collector.fatal().isEmpty()) return collector.fatal();
    if (!read.ok) return QStringLiteral("%1: %2").arg(name, read.error);
    return {};
}

QString describe(const SheetSummary &s)
{
    if (s.kind == TableKind::None) return QStringLiteral("%1: no catalogue table").arg(s.where);
    return QStringLiteral("%1: %2, header in row %3%4, %5 entries")
        .arg(s.where, s.kind == TableKind::Journals ? QStringLiteral("journals")
                                                    : QStringLiteral("conferences"))
        .arg(s.headerRow)
        .arg(s.namesAbove ? QStringLiteral(" with discipline names above it") : QString())
        .arg(s.rows);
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

ImportOutcome importCatalogue(const ImportOptions &o)
{
    ImportOutcome out;
    auto failed = [&](const QString &why) {
        out.error = why;
        return out;
    };
    if (!QFileInfo(o.dir).isDir())
        return failed(QStringLiteral("no such folder: %1").arg(QDir::toNativeSeparators(o.dir)));
    const DisciplineSource disciplines = loadDisciplines(o);
    if (!disciplines.error.isEmpty()) return failed(disciplines.error);

    CatalogueCollector collector(disciplines.lines, o.dropUnknown);
    for (const QString &source : o.sources)
        if (const QString error = readSource(source, o, collector, out.summary); !error.isEmpty())
            return failed(error);
    for (const SheetSummary &s : collector.sheets())
        out.summary.append(describe(s));
    out.problems = collector.problems();
    out.problemCount = collector.problemCount();
    if (collector.journals().empty())
        return failed(
            QStringLiteral("no journals found: no sheet has a header row with \"Lp.\" (or "
                           "the journal's identifier), \"Tytuł 1\" and \"Punkty\" (or "
                           "\"Punktacja\") among its first %1 rows")
                .arg(CatalogueCollector::kHeaderSearchRows));

    QList<OutputFile> files;
    if (disciplines.written)
        files.append({QString::fromLatin1(kDisciplinesFileName), disciplines.bytes});
    files.append({QString::fromLatin1(kJournalsFileName),
                  journalsFileBytes(collector.journals(), int(disciplines.lines.size()))});
    files.append(
        {QString::fromLatin1(kConferencesFileName), conferencesFileBytes(collector.conferences())});
    const QString version = importVersionText(o.label, o.today);
    files.append({QString::fromLatin1(kVersionFileName), version.toUtf8()});

    const QFileInfo cache(QDir(o.dir).filePath(QString::fromLatin1(kCacheFileName)));
    const bool rebuildCache = cache.exists() || cache.isSymLink();
    if (const QString error = stageAndInstall(o, disciplines, files, rebuildCache);
        !error.isEmpty())
        return failed(error);

    out.summary.append(QStringLiteral("disciplines: %1 of the %2 lines of %3 mapped%4")
                           .arg(collector.mappedDisciplines().size())
                           .arg(disciplines.lines.size())
                           .arg(QString::fromLatin1(kDisciplinesFileName))
                           .arg(disciplines.written
                                    ? QStringLiteral(" (written from the built-in table)")
                                    : QString()));
    for (const QString &f : collector.forgiven())
        out.summary.append(QStringLiteral("forgiven: %1").arg(f));
    for (const QString &d : collector.dropped())
        out.summary.append(QStringLiteral("dropped: %1").arg(d));
    if (collector.conferences().empty())
        out.summary.append(QStringLiteral("no conferences table: konferencje.dat written empty"));
    out.summary.append(QStringLiteral("rows left out: %1").arg(out.problemCount));
    out.summary.append(QStringLiteral("written: %1 (%2 lines), %3 (%4 lines), %5 (\"%6\")")
                           .arg(QString::fromLatin1(kJournalsFileName))
                           .arg(collector.journals().size())
                           .arg(QString::fromLatin1(kConferencesFileName))
                           .arg(collector.conferences().size())
                           .arg(QString::fromLatin1(kVersionFileName), version));
    out.summary.append(rebuildCache ? QStringLiteral("baza.adb: rebuilt from the new files")
                                    : QStringLiteral("baza.adb: none in the folder, none written"));
    out.ok = true;
    return out;
}

} // namespace ovrika
