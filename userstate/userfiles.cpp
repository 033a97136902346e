#include "userstate/userfiles.h"

#include "userstate/listfile.h"
#include "userstate/settingsfile.h"
#include "userstate/versionfile.h"

#include <QDir>
#include <QFileInfo>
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

// The guarded part of the start-up reading; false at the first failure, with its reason.
bool readGuarded(const UserFiles &files, StartupUserState &state)
{
    // "Exists" on purpose rather than "is a file": a folder under a list's name is a broken
    // list and must stop the reading like any other unreadable one.
    if (QFileInfo::exists(files.favouritesPath())) {
        ListReadResult list = readListFile(files.favouritesPath());
        if (!list.ok) {
            state.loadError = list.error;
            return false;
        }
        state.favourites = std::move(list.entries);
    } else if (hasOldFavouritesFile(files.documentsDir)) {
        state.showOldFavouritesNotice = true;
    }

    if (QFileInfo::exists(files.checkedPath())) {
        ListReadResult list = readListFile(files.checkedPath());
        if (!list.ok) {
            state.loadError = list.error;
            return false;
        }
        state.checked = std::move(list.entries);
    }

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

} // namespace

StartupUserState readStartupUserState(const QString &documentsDir, const QString &programDir)
{
    const UserFiles files{documentsDir, programDir};
    StartupUserState state;
    readGuarded(files, state);

    // Outside the guard: a broken list must not also cost the user the AND/OR choice.
    state.settingsFileExists = QFileInfo(files.settingsPath()).isFile();
    if (state.settingsFileExists) state.andor = readAndOrSetting(files.settingsPath());
    return state;
}

SaveResult saveUserState(const QString &documentsDir, const QStringList &favourites,
                         const QStringList &checked, bool andMode)
{
    const UserFiles files{documentsDir, {}};
    SaveResult result;

    const WriteResult fav = writeListFile(files.favouritesPath(), favourites);
    result.favouritesSaved = fav.ok;
    result.favouritesError = fav.error;

    const WriteResult chk = writeListFile(files.checkedPath(), checked);
    result.checkedSaved = chk.ok;
    result.checkedError = chk.error;

    const WriteResult settings = writeAndOrSetting(files.settingsPath(), andMode);
    result.settingsSaved = settings.ok;
    result.settingsError = settings.error;
    return result;
}

} // namespace ovrika
