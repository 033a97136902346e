// SPDX-License-Identifier: MIT
#include "userstate/userfiles.h"

#include "catalogue/textutil.h"
#include "userstate/listfile.h"
#include "userstate/settingsfile.h"
#include "userstate/versionfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QStandardPaths>

namespace ovrika {

QString UserFiles::favouritesPath() const
{
    return QDir(documentsDir).filePath(kFavouritesFile);
}

QString UserFiles::checkedPath() const
{
    return QDir(documentsDir).filePath(kCheckedFile);
}

QString UserFiles::settingsPath() const
{
    return QDir(documentsDir).filePath(kSettingsFile);
}

QString UserFiles::oldFavouritesPath() const
{
    return QDir(documentsDir).filePath(kOldFavouritesFile);
}

QString UserFiles::versionPath() const
{
    return QDir(programDir).filePath(kVersionFile);
}

QString defaultDocumentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

bool hasOldFavouritesFile(const QString &documentsDir)
{
    return QFileInfo(UserFiles{documentsDir, {}}.oldFavouritesPath()).isFile();
}

namespace {

// Our own files in the Documents folder; only these are ever written, kept aside or cleaned.
const QLatin1StringView kOwnFiles[] = {UserFiles::kFavouritesFile, UserFiles::kCheckedFile,
                                       UserFiles::kSettingsFile};

// "Present" for a list file: something other than a folder stands under its name. A folder is
// no list (nobody writes one by accident) and must never be touched, so it reads as missing.
bool presentAsFile(const QString &path)
{
    const QFileInfo info(path);
    return (info.exists() || info.isSymLink()) && !info.isDir();
}

// Reads one list file at start-up; false when the guarded reading has to stop.
bool readListAtStartup(const QString &path, QStringList &into, ListFileState &state, QString &error)
{
    if (!presentAsFile(path)) {
        state = ListFileState::Missing;
        return true;
    }
    ListReadResult list = readListFile(path);
    if (!list.ok) {
        state = ListFileState::Unread;
        error = list.error;
        return false;
    }
    state = ListFileState::Read;
    into = std::move(list.entries);
    return true;
}

// The guarded part of the start-up reading; false at the first failure, with its reason.
bool readGuarded(const UserFiles &files, StartupUserState &state)
{
    const bool favouritesPresent = presentAsFile(files.favouritesPath());
    if (!favouritesPresent && hasOldFavouritesFile(files.documentsDir))
        state.showOldFavouritesNotice = true;
    if (!readListAtStartup(files.favouritesPath(), state.favourites, state.favouritesFile,
                           state.loadError))
        return false;
    if (!readListAtStartup(files.checkedPath(), state.checked, state.checkedFile, state.loadError))
        return false;

    state.appVersion.clear();
    if (QFileInfo::exists(files.versionPath())) {
        TextReadResult version = readVersionFile(files.versionPath());
        if (!version.ok) {
            state.loadError = version.error;
            return false;
        }
        state.appVersion = std::move(version.text);
        state.hasVersion = true;
    }
    return true;
}

// The entries of list whose matches (ignoring case, one for one) are not in other, in order.
QStringList entriesNotIn(const QStringList &list, QStringList other)
{
    QStringList rest;
    for (const QString &entry : list) {
        const qsizetype at = findIgnoringCase(other, entry);
        if (at >= 0)
            other.removeAt(at);
        else
            rest.append(entry);
    }
    return rest;
}

// Our changes from baseline to mine, replayed on theirs. When theirs is the baseline, the
// result is mine exactly.
QStringList merged(const QStringList &baseline, const QStringList &mine, QStringList theirs)
{
    const QStringList removed = entriesNotIn(baseline, mine);
    const QStringList added = entriesNotIn(mine, baseline);
    for (const QString &entry : removed)
        removeEntry(theirs, entry);
    for (const QString &entry : added)
        addEntry(theirs, entry);
    return theirs;
}

} // namespace

StartupUserState readStartupUserState(const QString &documentsDir, const QString &programDir)
{
    const UserFiles files{documentsDir, programDir};
    StartupUserState state;
    if (!readGuarded(files, state)) {
        // The reading stopped: a list file after the failing one that exists was not read.
        if (state.checkedFile == ListFileState::Missing && presentAsFile(files.checkedPath()))
            state.checkedFile = ListFileState::Unread;
    }

    // Outside the guard: a broken list must not also cost the user the AND/OR choice.
    state.settingsFileExists = QFileInfo(files.settingsPath()).isFile();
    if (state.settingsFileExists) state.andor = readAndOrSetting(files.settingsPath());
    return state;
}

QString keepUnreadableAside(const QString &path)
{
    const QString base = path + QStringLiteral(".nieczytelny");
    for (int n = 1; n < 1000; ++n) {
        const QString target = n == 1 ? base : base + u'.' + QString::number(n);
        const QFileInfo info(target);
        if (info.exists() || info.isSymLink()) continue;
        // rename() never replaces an existing file, so a name taken meanwhile is skipped too.
        if (QFile::rename(path, target)) return target;
        if (QFileInfo(target).exists()) continue;
        return {};
    }
    return {};
}

UserStateStore::UserStateStore(QString documentsDir, QString programDir)
    : m_files{std::move(documentsDir), std::move(programDir)}
{
}

StartupUserState UserStateStore::readStartup()
{
    removeStaleTemporaries();
    StartupUserState state = readStartupUserState(m_files.documentsDir, m_files.programDir);
    m_favourites = {state.favouritesFile, state.favourites};
    m_checked = {state.checkedFile, state.checked};
    m_andBaseline = state.settingsFileExists && isAndMode(state.andor);
    return state;
}

void UserStateStore::removeStaleTemporaries() const
{
    // An atomic save writes "<name>.XXXXXX" and renames it over <name>; a save killed between
    // the two leaves the temporary behind. Six letters or digits: that is the only shape
    // our writer makes, so nothing of the user's can match.
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9]{6}$"));
    const QDir dir(m_files.documentsDir);
    for (const QLatin1StringView own : kOwnFiles) {
        const QString prefix = own + u'.';
        const QStringList names =
            dir.entryList({prefix + QStringLiteral("??????")}, QDir::Files | QDir::Hidden);
        for (const QString &name : names) {
            if (shape.match(QStringView(name).sliced(prefix.size())).hasMatch())
                QFile::remove(dir.filePath(name));
        }
    }
}

bool UserStateStore::ensureFolder(SaveResult &result)
{
    if (QFileInfo(m_files.documentsDir).isDir()) return true;
    if (QDir().mkpath(m_files.documentsDir)) return true;
    if (!m_folderReported) {
        m_folderReported = true;
        result.settingsError = settingsWriteErrorText(m_files.settingsPath());
    }
    result.favouritesError = result.checkedError =
        QStringLiteral("Cannot create %1").arg(QDir::toNativeSeparators(m_files.documentsDir));
    return false;
}

bool UserStateStore::saveList(const QString &path, ListTrack &track, QStringList &list,
                              bool &mergedOthers, QString &error)
{
    QStringList toWrite = list;
    if (presentAsFile(path)) {
        // A file not read at start-up stays unread: the start-up reading decided what the
        // window knows of it, and only the user's own change may replace it.
        ListReadResult now;
        if (track.state != ListFileState::Unread) now = readListFile(path);
        if (now.ok) {
            toWrite = merged(track.baseline, list, now.entries);
        } else if (list == track.baseline) {
            // Unchanged by the user: what the file holds, however broken, stays where it is.
            error = now.error.isEmpty() ? QStringLiteral("%1 was not read").arg(path) : now.error;
            return false;
        } else if (keepUnreadableAside(path).isEmpty()) {
            error = QStringLiteral("%1 cannot be read nor kept aside").arg(path);
            return false;
        }
    }
    const FileWriteResult written = writeListFile(path, toWrite);
    if (!written.ok) {
        error = written.error;
        return false;
    }
    mergedOthers = toWrite != list;
    list = toWrite;
    track = {ListFileState::Read, toWrite};
    return true;
}

SaveResult UserStateStore::save(QStringList &favourites, QStringList &checked, bool &andMode)
{
    SaveResult result;
    if (!ensureFolder(result)) return result;
    // The folder is there (again): should it go missing later, that deserves a report of its own.
    m_folderReported = false;
    // Two copies saving at the same moment would each merge into a file the other is about to
    // replace; the lock makes their read-merge-write steps take turns. Without it (a folder
    // that takes no lock file) we still write, as a single copy always could.
    QLockFile lock(QDir(m_files.documentsDir).filePath(QStringLiteral(".ovrika.lock")));
    lock.setStaleLockTime(10000);
    lock.tryLock(2000);

    result.favouritesSaved = saveList(m_files.favouritesPath(), m_favourites, favourites,
                                      result.favouritesMerged, result.favouritesError);
    result.checkedSaved = saveList(m_files.checkedPath(), m_checked, checked, result.checkedMerged,
                                   result.checkedError);

    // The AND/OR choice: ours when we changed it since the last save, else whatever the file
    // says now (another copy may have changed it).
    bool toWrite = andMode;
    if (andMode == m_andBaseline && QFileInfo(m_files.settingsPath()).isFile()) {
        const QString now = readAndOrSetting(m_files.settingsPath());
        if (!now.isEmpty()) toWrite = isAndMode(now);
    }
    const FileWriteResult settings = writeAndOrSetting(m_files.settingsPath(), toWrite);
    result.settingsSaved = settings.ok;
    result.settingsError = settings.error;
    if (settings.ok) {
        result.andModeMerged = toWrite != andMode;
        andMode = toWrite;
        m_andBaseline = toWrite;
    }
    return result;
}

} // namespace ovrika
