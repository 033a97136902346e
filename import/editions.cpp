// SPDX-License-Identifier: MIT
#include "editions.h"

#include "catalogue/memtable.h"
#include "catalogue/reader.h"
#include "catalogue/record.h"
#include "catalogue/safefile.h"
#include "catalogue/textutil.h"
#include "userstate/fileio.h"
#include "userstate/listfile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLockFile>
#include <QStandardPaths>
#include <QUuid>

#include <optional>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace ovrika {

namespace {

constexpr qint64 kPointerCap = 4096;
constexpr qint64 kManifestCap = 1 << 20;

std::function<bool(const QString &, const QString &)> &stepHook()
{
    static std::function<bool(const QString &, const QString &)> hook;
    return hook;
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

std::optional<QJsonObject> readManifest(const QString &folder)
{
    const FileReadResult file =
        readRegularFile(QDir(folder).filePath(kManifestFileName), kManifestCap);
    if (!file.ok) return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(file.bytes);
    if (!doc.isObject()) return std::nullopt;
    return doc.object();
}

} // namespace

void setEditionStepHookForTesting(std::function<bool(const QString &, const QString &)> hook)
{
    stepHook() = std::move(hook);
}

bool editionStep(const QString &step, const QString &path)
{
    return !stepHook() || stepHook()(step, path);
}

bool syncFolder(const QString &path)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    ::close(fd);
    return ok;
#else
    Q_UNUSED(path);
    return true;
#endif
}

EditionStore::EditionStore(QString root) : m_root(std::move(root)) {}

QString EditionStore::editionsDir() const
{
    return QDir(m_root).filePath(QStringLiteral("editions"));
}

QString EditionStore::pointerPath() const
{
    return QDir(m_root).filePath(QStringLiteral("current"));
}

QString EditionStore::lockPath() const
{
    return QDir(m_root).filePath(QStringLiteral(".ovrika-editions.lock"));
}

bool EditionStore::isEditionName(QStringView name)
{
    if (name.isEmpty() || name.size() > 64 || name.startsWith(u'.')) return false;
    for (const QChar c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-' && c != u'_') return false;
    return true;
}

QString EditionStore::folderOf(const QString &name) const
{
    if (!isEditionName(name) || name == kSampleEdition) return {};
    const QString folder = QDir(editionsDir()).filePath(name);
    // The manifest is the last file written before the folder is renamed into place; only a
    // finished edition has one.
    if (!QFileInfo(QDir(folder).filePath(kManifestFileName)).isFile()) return {};
    return folder;
}

QString EditionStore::currentName() const
{
    const FileReadResult file = readRegularFile(pointerPath(), kPointerCap);
    if (!file.ok) return {};
    const QString name = QString::fromUtf8(file.bytes).trimmed();
    if (name == kSampleEdition) return name;
    return folderOf(name).isEmpty() ? QString() : name;
}

QString EditionStore::currentFolder() const
{
    const QString name = currentName();
    return name.isEmpty() || name == kSampleEdition ? QString() : folderOf(name);
}

std::optional<EditionInfo> EditionStore::info(const QString &name) const
{
    const QString folder = folderOf(name);
    if (folder.isEmpty()) return std::nullopt;
    EditionInfo e;
    e.name = name;
    e.folder = folder;
    if (const auto m = readManifest(folder)) {
        e.manifest = *m;
        e.label = m->value(u"label").toString();
        e.numbering = m->value(u"numbering").toString();
        e.imported = QDateTime::fromString(m->value(u"imported").toString(), Qt::ISODate);
        e.journals = m->value(u"journals").toInteger();
        e.conferences = m->value(u"conferences").toInteger();
        for (const QJsonValue &s : m->value(u"sources").toArray())
            e.sources.append(s.toObject().value(u"name").toString());
    }
    return e;
}

QList<EditionInfo> EditionStore::editions() const
{
    QList<EditionInfo> list;
    QDir dir(editionsDir());
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (const auto e = info(name)) list.append(*e);
    return list;
}

void EditionStore::removeLeftovers() const
{
    QDir dir(editionsDir());
    const QStringList left =
        dir.entryList({QStringLiteral(".staging-*"), QStringLiteral(".removed-*")},
                      QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : left)
        QDir(dir.filePath(name)).removeRecursively();
}

std::unique_ptr<QLockFile> lockStore(const EditionStore &store, QString *error, bool *busy)
{
    if (busy) *busy = false;
    if (!QDir().mkpath(store.root())) {
        if (error) *error = QStringLiteral("cannot create the folder %1").arg(shown(store.root()));
        return nullptr;
    }
    auto lock = std::make_unique<QLockFile>(store.lockPath());
    // A lock whose holder has died is taken over at once; a live holder is never waited for
    // longer than this, so a second import fails with a message instead of hanging.
    lock->setStaleLockTime(0);
    if (lock->tryLock(2000)) return lock;
    if (busy) *busy = lock->error() == QLockFile::LockFailedError;
    if (error) {
        *error =
            lock->error() == QLockFile::LockFailedError
                ? QStringLiteral("another import or switch of editions is running in %1; "
                                 "try again when it has finished")
                      .arg(shown(store.root()))
                : QStringLiteral("cannot create the lock file %1").arg(shown(store.lockPath()));
    }
    return nullptr;
}

QString defaultDataFolder()
{
    // AppLocalDataLocation carries the running program's name ("Ovrika" for the window,
    // "ovrika-cli" for the tool); both must find the same editions.
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty()) base = QDir::homePath();
    return QDir(base).filePath(QStringLiteral("ovrika"));
}

QString resolveCatalogueDir(const QString &dir)
{
    const QString edition = EditionStore(dir).currentFolder();
    return edition.isEmpty() ? dir : edition;
}

QString catalogueFolder(const QString &dataDir, const QString &programDir)
{
    if (!dataDir.isEmpty()) {
        const QString edition = EditionStore(dataDir).currentFolder();
        if (!edition.isEmpty()) return edition;
    }
    return resolveCatalogueDir(programDir);
}

bool numberedByIdentifier(const QString &folder)
{
    const auto m = readManifest(folder);
    return m && m->value(u"numbering").toString() == kNumberedByIdentifier;
}

// ---- favourites ---------------------------------------------------------------------------

namespace {

// Title as compared across editions: letter case and runs of spacing do not count.
QString titleForm(QStringView title)
{
    return title.toString().simplified().toCaseFolded();
}

QString issnForm(QStringView issn)
{
    QString s = issn.toString().trimmed().toUpper();
    s.remove(u'-');
    return s;
}

bool loadTable(const QString &folder, MemTable &table)
{
    table.setFiltered(false);
    bool failed = false;
    ReaderCallbacks cb;
    cb.failure = [&](const QString &) { failed = true; };
    readCatalogue(folder, table, cb);
    return !failed;
}

struct NewIndex
{
    QHash<QString, qsizetype> byNumber; // "number:column" of journal rows
    QHash<QString, qsizetype> byIssn;   // every ISSN and eISSN of a title column
    QHash<QString, qsizetype> byTitle;  // journal titles
    QHash<QString, qsizetype> byConference;
};

NewIndex indexTable(const MemTable &t)
{
    NewIndex ix;
    for (qsizetype row = 0; row < t.rowCount(); ++row) {
        const bool conference = t.textValue(row, Field::Typ) == u"K";
        const QString title = titleForm(t.textValue(row, Field::Tytul));
        if (conference) {
            ix.byConference.insert(title, row);
            continue;
        }
        ix.byNumber.insert(
            QStringLiteral("%1:%2")
                .arg(t.intValue(row, Field::Lp))
                .arg(t.isNull(row, Field::Kolumna) ? 0 : t.intValue(row, Field::Kolumna)),
            row);
        for (const Field f : {Field::ISSN, Field::eISSN}) {
            const QString issn = issnForm(t.textValue(row, f));
            if (!issn.isEmpty() && !ix.byIssn.contains(issn)) ix.byIssn.insert(issn, row);
        }
        if (!title.isEmpty() && !ix.byTitle.contains(title)) ix.byTitle.insert(title, row);
    }
    return ix;
}

QString keyOf(const MemTable &t, qsizetype row)
{
    return favouriteKey(t.detail(row)).toString();
}

QString keepAside(const QString &path, const QString &suffix)
{
    QString aside = path + u'.' + suffix;
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = QStringLiteral("%1.%2.%3").arg(path, suffix).arg(n);
    const FileReadResult old = readRegularFile(path, kMaxUserFileBytes);
    if (!old.ok) return {};
    if (!writeFileAtomically(aside, old.bytes).ok) return {};
    return aside;
}

} // namespace

CarryOutcome carryFavourites(const QString &favouritesPath, const QString &fromFolder,
                             bool fromById, const QString &toFolder, bool toById,
                             const QString &asideSuffix)
{
    CarryOutcome out;
    const QFileInfo file(favouritesPath);
    if (!file.exists() && !file.isSymLink()) return out;
    out.hadFile = true;
    const ListReadResult list = readListFile(favouritesPath);
    if (!list.ok) {
        // An unreadable file is never written over; the switch goes on and the file stays.
        out.ok = false;
        out.error = list.error;
        return out;
    }
    MemTable from;
    MemTable to;
    loadTable(fromFolder, from);
    loadTable(toFolder, to);
    QHash<QString, qsizetype> oldRows;
    for (qsizetype row = 0; row < from.rowCount(); ++row)
        oldRows.insert(keyOf(from, row).toCaseFolded(), row);
    const NewIndex ix = indexTable(to);
    const bool byId = fromById && toById;

    QStringList result;
    for (const QString &key : list.entries) {
        const auto old = oldRows.constFind(key.toCaseFolded());
        std::optional<qsizetype> found;
        if (old != oldRows.cend()) {
            const qsizetype r = *old;
            if (from.textValue(r, Field::Typ) == u"K") {
                if (const auto it =
                        ix.byConference.constFind(titleForm(from.textValue(r, Field::Tytul)));
                    it != ix.byConference.cend())
                    found = *it;
            } else {
                if (byId) {
                    const auto it =
                        ix.byNumber.constFind(QStringLiteral("%1:%2")
                                                  .arg(from.intValue(r, Field::Lp))
                                                  .arg(from.isNull(r, Field::Kolumna)
                                                           ? 0
                                                           : from.intValue(r, Field::Kolumna)));
                    if (it != ix.byNumber.cend()) found = *it;
                }
                for (const Field f : {Field::ISSN, Field::eISSN}) {
                    if (found) break;
                    const QString issn = issnForm(from.textValue(r, f));
                    if (issn.isEmpty()) continue;
                    if (const auto it = ix.byIssn.constFind(issn); it != ix.byIssn.cend())
                        found = *it;
                }
                if (!found) {
                    const QString title = titleForm(from.textValue(r, Field::Tytul));
                    if (const auto it = ix.byTitle.constFind(title);
                        !title.isEmpty() && it != ix.byTitle.cend())
                        found = *it;
                }
            }
        }
        if (!found) {
            out.notFound.append(key);
            addEntry(result, key);
            continue;
        }
        const QString newKey = keyOf(to, *found);
        if (newKey.compare(key, Qt::CaseInsensitive) == 0)
            ++out.kept;
        else
            ++out.moved;
        addEntry(result, newKey);
    }
    out.aside = keepAside(favouritesPath, asideSuffix);
    if (out.aside.isEmpty()) {
        out.ok = false;
        out.error = QStringLiteral("cannot keep a copy of %1").arg(shown(favouritesPath));
        return out;
    }
    if (result == list.entries) return out;
    if (!editionStep(QStringLiteral("favourites"), favouritesPath)) {
        out.ok = false;
        out.error = QStringLiteral("simulated failure");
        return out;
    }
    const WriteResult written = writeListFile(favouritesPath, result);
    if (!written.ok) {
        out.ok = false;
        out.error = written.error;
    }
    return out;
}

// ---- switching and removing ---------------------------------------------------------------

namespace {

// Which edition's keys the favourites file holds: written once they have been carried over, so
// that a switch cut short between the pointer and the favourites is finished by the next one.
QString favouritesMarkerPath(const EditionStore &store)
{
    return QDir(store.root()).filePath(QStringLiteral("favourites-edition"));
}

QString favouritesEdition(const EditionStore &store)
{
    const FileReadResult file = readRegularFile(favouritesMarkerPath(store), kPointerCap);
    if (!file.ok) return {};
    const QString name = QString::fromUtf8(file.bytes).trimmed();
    return name == kSampleEdition || !store.folderOf(name).isEmpty() ? name : QString();
}

void carryInto(const EditionStore &store, const QString &fromName, const QString &toName,
               const FavouritesPlace &favourites, SwitchOutcome &out)
{
    auto folderOf = [&](const QString &name) {
        return name == kSampleEdition ? favourites.programDir : store.folderOf(name);
    };
    const QString from = folderOf(fromName);
    const QString to = folderOf(toName);
    if (fromName != toName && !from.isEmpty() && !to.isEmpty()) {
        const CarryOutcome c = carryFavourites(
            QDir(favourites.documentsDir).filePath(QStringLiteral("ovrika_fav20.dat")), from,
            numberedByIdentifier(from), to, numberedByIdentifier(to), fromName);
        out.favouritesFile = c.hadFile;
        out.favouritesKept = c.kept;
        out.favouritesMoved = c.moved;
        out.favouritesNotFound = c.notFound;
        out.favouritesAside = c.aside;
        if (!c.ok) {
            out.error = QStringLiteral("the edition was switched, but the favourites were left as "
                                       "they were: %1")
                            .arg(c.error);
            out.errorPl = QStringLiteral("Wydanie przełączono, ale ulubionych nie przeniesiono: "
                                         "plik %1 został bez zmian.")
                              .arg(shown(QDir(favourites.documentsDir)
                                             .filePath(QStringLiteral("ovrika_fav20.dat"))));
            return;
        }
    }
    writeFileAtomically(favouritesMarkerPath(store), (toName + u'\n').toUtf8());
}

} // namespace

SwitchOutcome useEditionLocked(const EditionStore &store, const QString &name,
                               const FavouritesPlace &favourites)
{
    SwitchOutcome out;
    const QString target = name == kSampleEdition ? favourites.programDir : store.folderOf(name);
    if (target.isEmpty()) {
        out.error = QStringLiteral("no such edition: %1").arg(name);
        out.errorPl = QStringLiteral("Nie ma wydania %1.").arg(name);
        return out;
    }
    QString previousName = store.currentName();
    if (previousName.isEmpty()) previousName = kSampleEdition;
    // The favourites follow from the edition whose keys they hold; that is the previous one
    // unless an earlier switch was cut short before it carried them over.
    QString favouritesFrom = favouritesEdition(store);
    if (favouritesFrom.isEmpty()) favouritesFrom = previousName;

    // Before the pointer moves, the favourites' edition is on record: a switch cut short
    // after it is then finished from the right keys.
    if (!favourites.documentsDir.isEmpty() && favouritesEdition(store).isEmpty())
        writeFileAtomically(favouritesMarkerPath(store), (favouritesFrom + u'\n').toUtf8());

    if (!editionStep(QStringLiteral("pointer"), store.pointerPath())) {
        out.error = QStringLiteral("simulated failure of the pointer's replacement");
        out.errorPl = QStringLiteral("Nie udało się przełączyć wydania (awaria próbna).");
        return out;
    }
    const FileWriteResult w = writeFileAtomically(store.pointerPath(), (name + u'\n').toUtf8());
    if (!w.ok) {
        out.error = w.error;
        out.errorPl = QStringLiteral("Nie udało się zapisać wskazania wydania w %1. Sprawdź, czy "
                                     "na dysku jest miejsce i czy folder można zapisywać.")
                          .arg(shown(store.root()));
        return out;
    }
    QFile::setPermissions(store.pointerPath(), QFile::ReadOwner | QFile::WriteOwner |
                                                   QFile::ReadGroup | QFile::ReadOther);
    syncFolder(store.root());
    out.ok = true;
    if (!favourites.documentsDir.isEmpty()) carryInto(store, favouritesFrom, name, favourites, out);
    return out;
}

SwitchOutcome settleFavourites(const EditionStore &store, const FavouritesPlace &favourites)
{
    SwitchOutcome out;
    out.ok = true;
    const QString marked = favouritesEdition(store);
    const QString current = store.currentName();
    if (favourites.documentsDir.isEmpty() || marked.isEmpty() || current.isEmpty() ||
        marked == current)
        return out;
    QLockFile lock(store.lockPath());
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) return out; // a running switch settles them itself
    carryInto(store, marked, store.currentName(), favourites, out);
    return out;
}

SwitchOutcome useEdition(const EditionStore &store, const QString &name,
                         const FavouritesPlace &favourites)
{
    QString error;
    bool busy = false;
    const auto lock = lockStore(store, &error, &busy);
    if (!lock) {
        SwitchOutcome out;
        out.error = error;
        out.errorPl = busy ? QStringLiteral("Trwa już wczytywanie lub przełączanie wydań. "
                                            "Spróbuj ponownie, gdy się zakończy.")
                           : QStringLiteral("Nie można zapisywać w folderze wydań %1. Sprawdź "
                                            "jego uprawnienia.")
                                 .arg(shown(store.root()));
        return out;
    }
    store.removeLeftovers();
    return useEditionLocked(store, name, favourites);
}

QString removeEdition(const EditionStore &store, const QString &name)
{
    QString error;
    const auto lock = lockStore(store, &error);
    if (!lock) return error;
    store.removeLeftovers();
    const QString folder = store.folderOf(name);
    if (folder.isEmpty()) return QStringLiteral("no such edition: %1").arg(name);
    if (store.currentName() == name)
        return QStringLiteral("%1 is the current edition; make another one current first")
            .arg(name);
    // One rename takes it out of the list; the files go afterwards, and a removal cut short
    // leaves only a hidden folder that the next import clears.
    const QString removed =
        QDir(store.editionsDir())
            .filePath(
                QStringLiteral(".removed-%1").arg(QUuid::createUuid().toString(QUuid::Id128)));
    if (!QDir().rename(folder, removed))
        return QStringLiteral("cannot remove %1").arg(shown(folder));
    QDir(removed).removeRecursively();
    return {};
}

} // namespace ovrika
