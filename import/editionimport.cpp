// SPDX-License-Identifier: MIT
// The import as a new edition of the user's store: staged in a hidden folder, checked, renamed
// into place and made current.
#include "catalogueimport.h"

#include "comparededition.h"
#include "editiondate.h"
#include "importsteps.h"

#include "catalogue/cachefile.h"
#include "catalogue/memtable.h"
#include "catalogue/reader.h"
#include "catalogue/safefile.h"
#include "catalogue/textutil.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <new>

namespace ovrika {

using namespace importing;

namespace {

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
        return QStringLiteral("nie można ustawić uprawnień pliku %1").arg(path);
    if (!editionStep(QStringLiteral("staged"), path))
        return QStringLiteral("awaria próbna po zapisaniu %1").arg(name);
    const FileReadResult back = readRegularFile(path, qint64(bytes.size()) + 1);
    if (!back.ok || back.bytes != bytes)
        return QStringLiteral("%1 po odczytaniu różni się od zapisanego").arg(name);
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
        return failed(QStringLiteral("nie można utworzyć folderu %1")
                          .arg(QDir::toNativeSeparators(store.editionsDir())));
    QFile::setPermissions(store.root(), kReadableFolder);
    QFile::setPermissions(store.editionsDir(), kReadableFolder);
    QTemporaryDir staging(QDir(store.editionsDir()).filePath(QStringLiteral(".staging-XXXXXX")));
    if (!staging.isValid())
        return failed(
            QStringLiteral("nie można zapisywać w folderze %1: %2")
                .arg(QDir::toNativeSeparators(store.editionsDir()), staging.errorString()));
    QFile::setPermissions(staging.path(), kReadableFolder);
    for (const OutputFile &f : std::as_const(p.files))
        if (const QString error = stageFile(staging.path(), f.name, f.bytes); !error.isEmpty())
            return failed(error);
    if (progress.cancelled && progress.cancelled()) {
        out.cancelled = true;
        out.error = QStringLiteral("przerwano");
        out.errorPl = QStringLiteral("Wczytywanie przerwano; nic nie zmieniono.");
        return out;
    }

    // The edition starts from its cache, as the sample does; the cache is built from the rows
    // the check read of the staged files and loaded back before it counts.
    MemTable table;
    const CatalogueCheck check = checkCatalogue(staging.path(), &table);
    if (!check.problems.isEmpty()) {
        const CatalogueProblem &pr = check.problems.first();
        return failed(QStringLiteral("nowe pliki nie dają się poprawnie odczytać (%1:%2: %3)")
                          .arg(pr.file)
                          .arg(pr.line)
                          .arg(pr.reason));
    }
    const QString cachePath = staging.filePath(QString::fromLatin1(kCacheFileName));
    const CacheResult saved = saveCache(table, cachePath);
    if (!saved.ok) return failed(saved.error);
    QFile::setPermissions(cachePath, kReadableFile);
    if (!editionStep(QStringLiteral("staged"), cachePath))
        return failed(QStringLiteral("awaria próbna po zapisaniu pamięci podręcznej"));
    {
        MemTable back;
        back.setFiltered(false);
        const CacheResult loaded = loadCache(cachePath, back);
        if (!loaded.ok || back.rowCount() != table.rowCount())
            return failed(QStringLiteral("nowej pamięci podręcznej nie da się odczytać: %1")
                              .arg(loaded.error));
    }

    // The day the list applies from: as the user gave it, else as its title rows or its file's
    // name say; unknown otherwise, and then set later in the editions dialog or the terminal.
    QString dateFrom = QStringLiteral("podana");
    QDate validFrom = o.validFrom;
    if (!validFrom.isValid() && p.titleDate.isValid()) {
        validFrom = p.titleDate;
        dateFrom = QStringLiteral("z wiersza tytułowego wykazu");
    }
    if (!validFrom.isValid() && !o.sources.isEmpty()) {
        validFrom = dateInFileName(QFileInfo(o.sources.first()).fileName()).value_or(QDate());
        dateFrom = QStringLiteral("z nazwy pliku");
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
    QJsonObject manifest{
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
    if (validFrom.isValid())
        manifest.insert(QStringLiteral("validFrom"), validFrom.toString(Qt::ISODate));
    // Last: a folder with a manifest is a finished edition.
    if (const QString error =
            stageFile(staging.path(), QString(kManifestFileName), QJsonDocument(manifest).toJson());
        !error.isEmpty())
        return failed(error);
    if (!syncFolder(staging.path()))
        return failed(QStringLiteral("nie można utrwalić na dysku folderu %1").arg(staging.path()));

    const QString name = uniqueEditionName(store, now);
    const QString folder = QDir(store.editionsDir()).filePath(name);
    if (!editionStep(QStringLiteral("publish"), folder))
        return failed(QStringLiteral("awaria próbna przy zmianie nazwy wydania"));
    if (!QDir().rename(staging.path(), folder))
        return failed(
            QStringLiteral("nie można zmienić nazwy %1 na %2").arg(staging.path(), folder));
    staging.setAutoRemove(false);
    syncFolder(store.editionsDir());

    QString previous = store.currentName();
    out.switched = useEditionLocked(store, name, favourites);
    if (!out.switched.ok) {
        // The finished edition stays in the list; the previous one is still current.
        out.error = out.switched.errorPl;
        out.errorPl = out.switched.errorPl;
        return out;
    }
    out.edition = name;
    out.folder = folder;
    // The new edition's changes are those since the edition it replaces, whichever program made
    // the import; the sample is never compared with an official list.
    if (previous == kSampleEdition || previous == name) previous.clear();
    const FileWriteResult compared = setComparedEdition(store, previous);
    out.comparedWith = compared.ok ? previous : QString();
    if (!compared.ok) out.comparedError = compared.error;
    appendSummary(p, out);
    out.summary.append(QStringLiteral("wydanie: %1 (%2), teraz bieżące")
                           .arg(name, QDir::toNativeSeparators(folder)));
    out.validFrom = validFrom;
    out.summary.append(
        validFrom.isValid()
            ? QStringLiteral("obowiązuje od: %1 (%2)")
                  .arg(validFrom.toString(Qt::ISODate), dateFrom)
            : QStringLiteral("obowiązuje od: nie wiadomo (wykaz ani nazwa pliku nie podają daty; "
                             "ustaw ją: ovrika-cli editions date %1 RRRR-MM-DD)")
                  .arg(name));
    if (!compared.ok)
        out.summary.append(QStringLiteral("porównanie: nie udało się zapisać wyboru wydania do "
                                          "porównania (%1)")
                               .arg(compared.error));
    else if (previous.isEmpty())
        out.summary.append(QStringLiteral("porównanie: brak (wcześniej był pokazywany katalog "
                                          "przykładowy)"));
    else
        out.summary.append(QStringLiteral("porównanie: z poprzednim wydaniem %1; zmiany pokazuje "
                                          "ovrika-cli diff %1 %2 i okno programu")
                               .arg(previous, name));
    out.summary += favouritesSummaryLines(out.switched);
    if (!out.switched.errorPl.isEmpty()) out.summary.append(out.switched.errorPl);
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
