// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue/catalogueformat.h"

#include <QLatin1StringView>
#include <QString>
#include <QStringList>

namespace ovrika {

// Where the user's files live. The folders come from the caller (the Documents folder and the
// program's folder), so nothing here depends on the machine it runs on.
struct UserFiles
{
    static constexpr QLatin1StringView kFavouritesFile{"ovrika_fav20.dat"};
    static constexpr QLatin1StringView kCheckedFile{"ovrika_checked20.dat"};
    static constexpr QLatin1StringView kSettingsFile{"ovrika.ini"};
    // Favourites of the older program; never read, only noticed so the user can be told.
    static constexpr QLatin1StringView kOldFavouritesFile{"ovrika_fav.dat"};
    // Lives in the program's folder, not in Documents.
    static constexpr QLatin1StringView kVersionFile{kVersionFileName,
                                                    qsizetype(sizeof kVersionFileName - 1)};

    QString documentsDir;
    QString programDir;

    QString favouritesPath() const;
    QString checkedPath() const;
    QString settingsPath() const;
    QString oldFavouritesPath() const;
    QString versionPath() const;
};

// The Documents folder of the user, or the home folder where the platform reports none.
QString defaultDocumentsFolder();

// True when the older program's favourites file is present as a file in documentsDir.
bool hasOldFavouritesFile(const QString &documentsDir);

// How a list file stood when it was last looked at.
enum class ListFileState {
    Missing, // nothing (or a folder) under the name: the list starts empty
    Read,    // read whole; what it held is the list's baseline
    Unread,  // present but not read (unreadable, not UTF-8, too large, or skipped after an
             // earlier failure): it holds something we do not know and must not lose
};

struct StartupUserState
{
    QStringList favourites;
    QStringList checked;
    ListFileState favouritesFile = ListFileState::Missing;
    ListFileState checkedFile = ListFileState::Missing;
    QString appVersion;
    bool hasVersion = false;
    bool showOldFavouritesNotice = false;
    QString andor; // raw General/andor value, empty when missing
    bool settingsFileExists = false;
    QString loadError; // why the guarded reading stopped; empty when it did not
};

// Reads the user's files in the order the window needs them. Favourites, checked disciplines
// and the version are read under one guard: the first failure (unreadable file, invalid UTF-8)
// stops the rest of them, and the list being read stays empty. A folder under a list's name is
// no list at all and reads as a missing file. The settings are read after that in any case.
StartupUserState readStartupUserState(const QString &documentsDir, const QString &programDir);

struct SaveResult
{
    bool favouritesSaved = false;
    QString favouritesError;
    bool checkedSaved = false;
    QString checkedError;
    bool settingsSaved = false;
    // "Unable to write to <path>" when the settings write failed, or the Documents folder
    // could not be created (reported once: empty on the saves after that).
    QString settingsError;
    // What another running copy had changed in the files since we last wrote them, and which
    // this save took over into the caller's state.
    bool favouritesMerged = false;
    bool checkedMerged = false;
    bool andModeMerged = false;

    bool ok() const { return favouritesSaved && checkedSaved && settingsSaved; }
};

// The user's three files in one Documents folder, as one running window sees them.
//
// Two rules make it safe to share the folder with a second running copy and with broken files:
//  - A save writes this window's own changes (additions and removals since its last read or
//    write) into the file's current content, so a change made by another copy is never undone;
//    when nobody else wrote in between, the file gets exactly the list in memory.
//  - A list file that exists but could not be read is never written over. While the user has
//    not changed that list it is left alone; once they have, it is first kept aside as
//    "<name>.nieczytelny" (or ".nieczytelny.N", never over an earlier one), then written anew.
class UserStateStore
{
public:
    UserStateStore(QString documentsDir, QString programDir);

    // The start-up reading; also remembers what each file held, as the baseline for merging,
    // and removes temporary files that a killed save left behind.
    StartupUserState readStartup();

    // Writes favourites, then checked disciplines, then General/andor. The lists and andMode
    // are updated to what the files hold afterwards (this window's changes merged into those
    // of another copy). A failed list write does not stop the ones after it.
    SaveResult save(QStringList &favourites, QStringList &checked, bool &andMode);

    const UserFiles &files() const { return m_files; }
    // The folder of the catalogue being shown, whose version text the start-up reads: the
    // program's own, or the current edition of an imported list.
    void setCatalogueDir(const QString &dir) { m_files.programDir = dir; }

private:
    struct ListTrack
    {
        ListFileState state = ListFileState::Missing;
        QStringList baseline; // the list as we last read or wrote it
    };
    bool saveList(const QString &path, ListTrack &track, QStringList &list, bool &merged,
                  QString &error);
    bool ensureFolder(SaveResult &result);
    void removeStaleTemporaries() const;

    UserFiles m_files;
    ListTrack m_favourites;
    ListTrack m_checked;
    bool m_andBaseline = false;
    bool m_folderReported = false;
};

// Keeps an unreadable file aside under "<path>.nieczytelny" (".nieczytelny.2", ... when taken).
// Returns the new name, or an empty string when it could not be moved.
QString keepUnreadableAside(const QString &path);

} // namespace ovrika
