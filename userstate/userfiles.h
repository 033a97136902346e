#pragma once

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
    static constexpr QLatin1StringView kVersionFile{"ovrika_app_ver.dat"};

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

struct StartupUserState
{
    QStringList favourites;
    QStringList checked;
    QString appVersion;
    bool hasVersion = false;
    bool showOldFavouritesNotice = false;
    QString andor; // raw General/andor value, empty when missing
    bool settingsFileExists = false;
    QString loadError; // why the guarded reading stopped; empty when it did not
};

// Reads the user's files in the order the window needs them. Favourites, checked disciplines
// and the version are read under one guard: the first failure (unreadable file, invalid UTF-8,
// a folder in a file's place) stops the rest of them, and the list being read stays empty.
// The settings are read after that in any case.
StartupUserState readStartupUserState(const QString &documentsDir, const QString &programDir);

struct SaveResult
{
    bool favouritesSaved = false;
    QString favouritesError;
    bool checkedSaved = false;
    QString checkedError;
    bool settingsSaved = false;
    QString settingsError; // "Unable to write to <path>" when the settings write failed

    bool ok() const { return favouritesSaved && checkedSaved && settingsSaved; }
};

// Writes favourites, then checked disciplines, then General/andor ("AND" when andMode, else
// "OR"). A failed list write does not stop the ones after it. Every write is atomic, so a
// failure never deletes or truncates a file the user already has.
SaveResult saveUserState(const QString &documentsDir, const QStringList &favourites,
                         const QStringList &checked, bool andMode);

} // namespace ovrika
