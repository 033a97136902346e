// SPDX-License-Identifier: MIT
// The import into a folder of the user's own: the new files replace the folder's, all of them or
// none.
#include "catalogueimport.h"

#include "importsteps.h"

#include "catalogue/cachefile.h"
#include "catalogue/memtable.h"
#include "catalogue/reader.h"
#include "catalogue/safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <filesystem>
#include <new>
#include <system_error>

namespace ovrika {

using namespace importing;

namespace {

namespace fs = std::filesystem;

fs::path nativePath(const QString &path)
{
#ifdef Q_OS_WIN
    return fs::path(path.toStdWString());
#else
    return fs::path(QFile::encodeName(path).toStdString());
#endif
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
    MemTable table;
    const CatalogueCheck check = checkCatalogue(staging.path(), rebuildCache ? &table : nullptr);
    if (!check.problems.isEmpty()) {
        const CatalogueProblem &p = check.problems.first();
        return QStringLiteral("the new files do not read back cleanly (%1:%2: %3); nothing written")
            .arg(p.file)
            .arg(p.line)
            .arg(p.reason);
    }
    if (rebuildCache) {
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

} // namespace ovrika
