// SPDX-License-Identifier: MIT
#include "editions.h"

#include "catalogue/safefile.h"
#include "catalogue/textutil.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLockFile>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>
#include <optional>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace ovrika {

namespace {

// Size limits handed to the file readers: 4096 for the pointer and the favourites marker, 1 << 20
// (1,048,576) for a manifest.
constexpr qint64 kPointerCap = 4096;
constexpr qint64 kManifestCap = 1 << 20;

// The one hook shared by the program, held in a function-local static so that it is built on first
// use. It is returned by reference so that the setter can replace it in place.
std::function<bool(const QString &, const QString &)> &stepHook()
{
    static std::function<bool(const QString &, const QString &)> hook;
    return hook;
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Gives nullopt alike for a manifest that cannot be read, is not valid JSON, or holds something
// other than an object at the top level, such as an array. Callers cannot tell these cases apart.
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

// With no hook set, each step is allowed. With one set, its answer decides, and false makes the
// caller behave as if the step itself had failed.
bool editionStep(const QString &step, const QString &path)
{
    return !stepHook() || stepHook()(step, path);
}

bool syncFolder(const QString &path)
{
    if (!editionStep(QStringLiteral("sync"), path)) return false;
#ifdef Q_OS_UNIX
    // O_DIRECTORY makes the open fail when path is not a folder, and O_CLOEXEC keeps the
    // descriptor out of programs started meanwhile.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // EINVAL and EROFS count as success: a file system that cannot sync a folder, or is read-only,
    // must not turn a finished step into a failure. errno is looked at here because close() may
    // overwrite it.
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

// Accepts 1 to 64 characters, each an ASCII letter, digit, '-' or '_'. With no dot or separator
// allowed, a name joined to editionsDir() can only mean a direct child of it, and the hidden
// .staging-* and .removed-* folders never pass as editions. So "2024-01_a" is accepted, while
// "../x" and "ż1" are refused.
bool EditionStore::isEditionName(QStringView name)
{
    if (name.isEmpty() || name.size() > 64 || name.startsWith(u'.')) return false;
    for (const QChar c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-' && c != u'_') return false;
    return true;
}

QString EditionStore::folderOf(const QString &name) const
{
    // The sample's name is refused as well, so a folder that happened to be called "sample" under
    // editions could not be reached, and callers must treat the sample themselves.
    if (!isEditionName(name) || name == kSampleEdition) return {};
    const QString folder = QDir(editionsDir()).filePath(name);
    // The manifest is the last file written before the folder is renamed into place; only a
    // finished edition has one.
    if (!QFileInfo(QDir(folder).filePath(kManifestFileName)).isFile()) return {};
    return folder;
}

// The text in the pointer file is checked against the store before it is believed: a name whose
// folder is gone or has no manifest gives an empty string, just as a missing pointer does.
QString EditionStore::currentName() const
{
    const QString name = readPointerFile(pointerPath(), kPointerCap);
    if (name == kSampleEdition) return name;
    return folderOf(name).isEmpty() ? QString() : name;
}

QString EditionStore::currentFolder() const
{
    const QString name = currentName();
    // The sample is current but has no folder in the store, so it gives an empty string here.
    // catalogueFolder() relies on this to fall through to the program's folder.
    return name.isEmpty() || name == kSampleEdition ? QString() : folderOf(name);
}

std::optional<EditionInfo> EditionStore::info(const QString &name) const
{
    const QString folder = folderOf(name);
    if (folder.isEmpty()) return std::nullopt;
    EditionInfo e;
    e.name = name;
    e.folder = folder;
    // folderOf() has only checked that the manifest exists. When it cannot be parsed, the edition
    // is still returned with its name and folder, and the other fields keep their defaults. A
    // missing key likewise gives an empty string, 0 or an invalid date.
    if (const auto m = readManifest(folder)) {
        e.manifest = *m;
        e.label = m->value(u"label").toString();
        e.numbering = m->value(u"numbering").toString();
        e.imported = QDateTime::fromString(m->value(u"imported").toString(), Qt::ISODate);
        e.journals = m->value(u"journals").toInteger();
        e.conferences = m->value(u"conferences").toInteger();
        e.validFrom = QDate::fromString(m->value(u"validFrom").toString(), Qt::ISODate);
        // The three source lists grow together, so index i means the same source in each. A source
        // without a path or hash adds an empty entry rather than shifting the later ones.
        for (const QJsonValue &s : m->value(u"sources").toArray()) {
            e.sources.append(s.toObject().value(u"name").toString());
            e.sourceSha256.append(s.toObject().value(u"sha256").toString().toLatin1());
            e.sourcePaths.append(s.toObject().value(u"path").toString());
        }
    }
    return e;
}

QList<EditionInfo> EditionStore::editions() const
{
    QList<EditionInfo> list;
    QDir dir(editionsDir());
    // The order is that of the folder names. Callers that take it for age depend on names that
    // sort by time. Folders that info() refuses, such as those without a manifest, are left out.
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (const auto e = info(name)) list.append(*e);
    return list;
}

void EditionStore::removeLeftovers() const
{
    QDir dir(editionsDir());
    // QDir::Hidden is needed because names that start with a dot are hidden on Unix and would
    // otherwise not be listed.
    const QStringList left =
        dir.entryList({QStringLiteral(".staging-*"), QStringLiteral(".removed-*")},
                      QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : left)
        QDir(dir.filePath(name)).removeRecursively();
}

// The lock lasts as long as the returned object, since QLockFile unlocks when destroyed. A caller
// must keep the pointer until its last change to the store is done.
std::unique_ptr<QLockFile> lockStore(const EditionStore &store, QString *error, bool *busy)
{
    // Cleared first, so that a failure to create the folder is not reported as another operation
    // in progress.
    if (busy) *busy = false;
    // The lock file lies inside the root, so the folder has to exist before locking. mkpath() also
    // succeeds when it is already there.
    if (!QDir().mkpath(store.root())) {
        if (error)
            *error = QStringLiteral("nie można utworzyć folderu %1").arg(shown(store.root()));
        return nullptr;
    }
    auto lock = std::make_unique<QLockFile>(store.lockPath());
    // A lock whose holder has died is taken over at once; a live holder is never waited for
    // longer than this, so a second import fails with a message instead of hanging.
    lock->setStaleLockTime(0);
    // Waits at most 2000 ms for another holder to finish.
    if (lock->tryLock(2000)) return lock;
    // LockFailedError means that somebody else holds the lock. Other errors, such as missing write
    // permission, leave busy false, and the message then speaks of the lock file instead.
    if (busy) *busy = lock->error() == QLockFile::LockFailedError;
    if (error) {
        *error = lock->error() == QLockFile::LockFailedError
                     ? QStringLiteral("w folderze %1 trwa już inne wczytywanie lub przełączanie "
                                      "wydań; spróbuj ponownie, gdy się zakończy")
                           .arg(shown(store.root()))
                     : QStringLiteral("nie można utworzyć pliku blokady %1")
                           .arg(shown(store.lockPath()));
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

// When the pointer is missing, names the sample or names an unfinished edition, the folder comes
// back unchanged.
QString resolveCatalogueDir(const QString &dir)
{
    const QString edition = EditionStore(dir).currentFolder();
    return edition.isEmpty() ? dir : edition;
}

// Tries the current edition of dataDir, then the current edition of programDir, then programDir
// itself. A dataDir whose pointer names the sample therefore ends up in programDir too.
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

// ---- switching and removing ---------------------------------------------------------------

namespace {

// Which edition's keys the favourites file holds: written once they have been carried over, so
// that a switch cut short between the pointer and the favourites is finished by the next one.
QString favouritesMarkerPath(const EditionStore &store)
{
    return QDir(store.root()).filePath(QStringLiteral("favourites-edition"));
}

} // namespace

QString favouritesEdition(const EditionStore &store)
{
    const QString name = readPointerFile(favouritesMarkerPath(store), kPointerCap);
    // A recorded edition that has since been removed counts as none recorded, because its keys can
    // no longer be looked up.
    return name == kSampleEdition || !store.folderOf(name).isEmpty() ? name : QString();
}

namespace {

// Carries the favourites first and writes the marker last. The marker thus names toName only after
// the carrying has succeeded or there was nothing to carry.
void carryInto(const EditionStore &store, const QString &fromName, const QString &toName,
               const FavouritesPlace &favourites, SwitchOutcome &out)
{
    // The sample's entries lie in the program's folder, not in the store, so its name needs a
    // folder of its own here.
    auto folderOf = [&](const QString &name) {
        return name == kSampleEdition ? favourites.programDir : store.folderOf(name);
    };
    const QString from = folderOf(fromName);
    const QString to = folderOf(toName);
    if (fromName != toName && !to.isEmpty()) {
        const QString path =
            QDir(favourites.documentsDir).filePath(QStringLiteral("ovrika_fav20.dat"));
        const CarryOutcome c = followFavourites(store, fromName, from, toName, to, path);
        out.favouritesFile = c.hadFile;
        out.favouritesKept = c.kept;
        out.favouritesMoved = c.moved;
        out.favouritesNotFound = c.notFound;
        out.favouritesAmbiguous = c.ambiguous;
        out.favouritesAside = c.aside;
        // Returns before the marker is written. The marker still names the old edition while the
        // pointer names the new one, and that difference is what makes settleFavourites() try
        // again.
        if (!c.ok) {
            out.error = QStringLiteral("the edition was switched, but the favourites were left as "
                                       "they were: %1")
                            .arg(c.error);
            out.errorPl =
                QStringLiteral("Wydanie przełączono, ale ulubionych nie przeniesiono: plik %1 "
                               "został bez zmian. Przeniosą się przy następnym uruchomieniu.")
                    .arg(shown(path));
            return;
        }
    }
    // Should this fail, the next carrying finds the file already written for toName (the set
    // records it) and only puts the marker right.
    if (!writePointerFile(favouritesMarkerPath(store), toName).ok) {
        out.error = QStringLiteral("cannot record which edition the favourites follow in %1")
                        .arg(shown(store.root()));
        out.errorPl = QStringLiteral("Nie udało się zapisać w folderze %1, do którego wydania "
                                     "należą ulubione; zostanie to poprawione przy następnym "
                                     "uruchomieniu. Sprawdź, czy na dysku jest miejsce.")
                          .arg(shown(store.root()));
    }
}

} // namespace

SwitchOutcome useEditionLocked(const EditionStore &store, const QString &name,
                               const FavouritesPlace &favourites)
{
    SwitchOutcome out;
    // The target is resolved before anything is written, so an unknown name leaves the pointer and
    // the favourites as they were.
    const QString target = name == kSampleEdition ? favourites.programDir : store.folderOf(name);
    if (target.isEmpty()) {
        out.error = QStringLiteral("no such edition: %1").arg(name);
        out.errorPl = QStringLiteral("Nie ma wydania %1.").arg(name);
        return out;
    }
    // Read before the pointer is replaced, as afterwards it would give the new edition. With no
    // usable pointer the program reads the sample's folder, hence the fallback.
    QString previousName = store.currentName();
    if (previousName.isEmpty()) previousName = kSampleEdition;
    // The favourites follow from the edition whose keys they hold; that is the previous one
    // unless an earlier switch was cut short before it carried them over.
    QString favouritesFrom = favouritesEdition(store);
    // For example, a switch from A to B was cut short after the pointer moved, and the user now
    // picks C. The marker still says A, so the keys are carried from A to C. Starting from B would
    // look up A's keys in the wrong list.
    if (favouritesFrom.isEmpty()) favouritesFrom = previousName;

    // Before the pointer moves, the favourites' edition is on record: a switch cut short
    // after it is then finished from the right keys.
    if (!favourites.documentsDir.isEmpty() && favouritesEdition(store).isEmpty() &&
        !writePointerFile(favouritesMarkerPath(store), favouritesFrom).ok) {
        out.error = QStringLiteral("cannot write into %1").arg(shown(store.root()));
        out.errorPl = QStringLiteral("Nie udało się zapisać w folderze wydań %1. Sprawdź, czy na "
                                     "dysku jest miejsce i czy folder można zapisywać.")
                          .arg(shown(store.root()));
        return out;
    }

    // A failure here or in the write below returns with ok false and the favourites not yet
    // carried.
    if (!editionStep(QStringLiteral("pointer"), store.pointerPath())) {
        out.error = QStringLiteral("simulated failure of the pointer's replacement");
        out.errorPl = QStringLiteral("Nie udało się przełączyć wydania (awaria próbna).");
        return out;
    }
    const FileWriteResult w = writePointerFile(store.pointerPath(), name);
    if (!w.ok) {
        out.error = w.error;
        out.errorPl = QStringLiteral("Nie udało się zapisać wskazania wydania w %1. Sprawdź, czy "
                                     "na dysku jest miejsce i czy folder można zapisywać.")
                          .arg(shown(store.root()));
        return out;
    }
    // The owner may read and write; group and others may only read.
    QFile::setPermissions(store.pointerPath(), QFile::ReadOwner | QFile::WriteOwner |
                                                   QFile::ReadGroup | QFile::ReadOther);
    syncFolder(store.root());
    // The pointer is in place, so the switch counts as done. If the favourites then cannot be
    // carried, carryInto() fills error and errorPl while ok stays true; callers have to look at
    // both.
    out.ok = true;
    if (!favourites.documentsDir.isEmpty()) carryInto(store, favouritesFrom, name, favourites, out);
    return out;
}

QStringList favouritesSummaryLines(const SwitchOutcome &s)
{
    QStringList lines;
    if (s.favouritesFile) {
        // With 10 kept, 2 moved, one title not found and none ambiguous, this line shows 10, 2, 1
        // and 0, and one indented line with the missing title follows.
        lines.append(QStringLiteral("ulubione: bez zmian %1, przeniesione %2, nieodnalezione %3, "
                                    "niejednoznaczne %4")
                         .arg(s.favouritesKept)
                         .arg(s.favouritesMoved)
                         .arg(s.favouritesNotFound.size())
                         .arg(s.favouritesAmbiguous.size()));
        // Titles come from the list: no control character reaches a terminal.
        for (const QString &f : s.favouritesNotFound)
            lines.append(QStringLiteral("  nieodnalezione (zostają wśród ulubionych i wrócą z "
                                        "wydaniem, które je ma): %1")
                             .arg(escapeControls(f)));
        for (const QString &f : s.favouritesAmbiguous)
            lines.append(QStringLiteral("  niejednoznaczne (pasują do kilku pozycji; zostają "
                                        "wśród ulubionych bez znaku): %1")
                             .arg(escapeControls(f)));
        if (!s.favouritesAside.isEmpty())
            lines.append(
                QStringLiteral("ulubione sprzed zmiany: %1").arg(shown(s.favouritesAside)));
    }
    return lines;
}

// Returns ok true when there is nothing to do or the lock is taken. Trouble during the carrying
// shows only in error and errorPl.
SwitchOutcome settleFavourites(const EditionStore &store, const FavouritesPlace &favourites)
{
    SwitchOutcome out;
    out.ok = true;
    const QString marked = favouritesEdition(store);
    const QString current = store.currentName();
    // Work is left only when both names are known and differ, such as marker A with pointer B. An
    // empty marker means that the file already holds the current edition's keys. This test needs
    // no lock, so the usual case costs only a few small reads.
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
    // Held in a local variable until the function returns, so clearing leftovers and switching
    // happen under one lock. Calling useEdition() with the lock already held would fail as busy;
    // such callers use useEditionLocked().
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

// An empty string means success.
QString removeEdition(const EditionStore &store, const QString &name)
{
    QString error;
    const auto lock = lockStore(store, &error);
    if (!lock) return error;
    store.removeLeftovers();
    // folderOf() refuses the sample, so the sample can never be removed this way.
    const QString folder = store.folderOf(name);
    if (folder.isEmpty()) return QStringLiteral("nie ma wydania %1").arg(name);
    // Checked under the lock, so no switch that takes the lock can make this edition current
    // between the check and the rename.
    if (store.currentName() == name)
        return QStringLiteral("%1 to bieżące wydanie; najpierw ustaw jako bieżące inne").arg(name);
    // One rename takes it out of the list; the files go afterwards, and a removal cut short
    // leaves only a hidden folder that the next import clears.
    const QString removed =
        QDir(store.editionsDir())
            .filePath(
                QStringLiteral(".removed-%1").arg(QUuid::createUuid().toString(QUuid::Id128)));
    if (!QDir().rename(folder, removed))
        return QStringLiteral("nie można usunąć folderu %1").arg(shown(folder));
    // The edition is already out of the list, so the result is not checked; removeLeftovers()
    // tries again on what remains.
    QDir(removed).removeRecursively();
    return {};
}

QByteArray fileSha256(const QString &path)
{
    if (!QFileInfo(path).isFile()) return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // A buffer of our own: the pieces and the error of each read are then ours to see.
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(buffer.data(), buffer.size());
        // A read error gives an empty result rather than the hash of the part read so far. An
        // empty file is different: it reaches the end at once and gives the ordinary 64-digit hash
        // of no bytes.
        if (n < 0) return {};
        if (n == 0) break;
        // Only n bytes are passed on, since the last piece is usually shorter: a file of 70,000
        // bytes gives 65,536 and then 4,464.
        hash.addData(QByteArrayView(buffer.constData(), n));
    }
    return hash.result().toHex();
}

std::optional<EditionInfo> editionImportedFrom(const EditionStore &store,
                                               const QByteArrayList &sha256)
{
    // A set of files: the same file named twice is one source, and the order does not matter.
    const auto sorted = [](QByteArrayList list) {
        // std::unique removes only neighbouring duplicates, so the sort must come first: {b, a, a}
        // becomes {a, a, b} and then {a, b}.
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
        return list;
    };
    const QByteArrayList wanted = sorted(sha256);
    // An empty hash stands for a file that could not be read, and info() also stores one for a
    // source whose manifest entry has none. Letting it through could match two unrelated sources.
    if (wanted.isEmpty() || wanted.contains(QByteArray())) return std::nullopt;
    const QString current = store.currentName();
    std::optional<EditionInfo> found;
    for (const EditionInfo &e : store.editions()) { // oldest first
        if (sorted(e.sourceSha256) != wanted) continue;
        found = e;
        // Later matches replace earlier ones, and the current edition ends the search. If A, B and
        // C all match, the result is B when B is current, and C when none of them is.
        if (e.name == current) break;
    }
    return found;
}

} // namespace ovrika
