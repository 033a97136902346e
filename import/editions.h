// SPDX-License-Identifier: MIT
#pragma once

#include "userstate/favouriteset.h"

#include <QByteArrayList>
#include <QDateTime>
#include <QJsonObject>
#include <QLatin1StringView>
#include <QLockFile>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace ovrika {

// Imported lists are kept as editions: each one a complete folder that is never changed once
// finished, under <root>/editions/<name>. One small pointer file, <root>/current, names the
// edition the program reads; it is replaced by a single rename, so a reader sees either the
// old edition or the new one, never a mix. The pointer may also name the sample, the
// catalogue in the program's own folder.
inline constexpr QLatin1StringView kSampleEdition{"sample"};
inline constexpr QLatin1StringView kManifestFileName{"manifest.json"};

// How the entries of an edition are numbered: by the journal's identifier (stable across
// editions) or by "Lp." (the row's place in its list).
inline constexpr QLatin1StringView kNumberedByIdentifier{"identifier"};
inline constexpr QLatin1StringView kNumberedByLp{"Lp."};

struct EditionInfo
{
    QString name;
    QString folder;
    QString label;
    QString numbering;
    QDateTime imported;
    qint64 journals = 0;
    qint64 conferences = 0;
    QStringList sources;         // the files' names
    QStringList sourcePaths;     // where each was read from; empty for editions imported before
    QByteArrayList sourceSha256; // of each source, lower-case hex, as the manifest records them
    QDate validFrom;             // the day the list applies from; invalid when not known
    QJsonObject manifest;
};

class EditionStore
{
public:
    explicit EditionStore(QString root);

    const QString &root() const { return m_root; }
    QString editionsDir() const;
    QString pointerPath() const;
    QString lockPath() const;

    // What the pointer names when it names a finished edition or the sample; empty when there
    // is no pointer or it names nothing that can be read.
    QString currentName() const;
    // The folder of the current edition; empty when the sample (or nothing) is current.
    QString currentFolder() const;
    // A finished edition's folder; empty when there is none of that name.
    QString folderOf(const QString &name) const;
    std::optional<EditionInfo> info(const QString &name) const;
    // The finished editions, oldest first.
    QList<EditionInfo> editions() const;

    // Temporary folders that an interrupted import or removal left behind. Call with the lock
    // held, so that a running import's folder is never taken for one.
    void removeLeftovers() const;

    static bool isEditionName(QStringView name);

private:
    QString m_root;
};

// The lock that one import, switch or removal holds on a store; a second one fails at once
// with a message (in Polish). Null with error set when the lock is taken (busy set) or cannot be
// made.
std::unique_ptr<QLockFile> lockStore(const EditionStore &store, QString *error,
                                     bool *busy = nullptr);

// The user's editions: AppLocalDataLocation's folder named "ovrika", the same for the window
// and the command-line tool whatever the running program calls itself.
QString defaultDataFolder();

// The folder whose catalogue files the program reads: the current edition of dataDir when
// there is one, else programDir (which may itself hold editions, written by an import
// --into it).
QString catalogueFolder(const QString &dataDir, const QString &programDir);
// A folder given by the user: its current edition when it holds editions, else the folder.
QString resolveCatalogueDir(const QString &dir);

// Where the favourites live and where the sample lies, for carrying favourites over on a
// switch. Null documentsDir: the store is a folder of the user's own and favourites are left.
struct FavouritesPlace
{
    QString documentsDir;
    QString programDir;
};

struct SwitchOutcome
{
    bool ok = false;
    QString error;                  // the reason in English
    QString errorPl;                // the same in Polish, for the window and ovrika-cli
    bool favouritesFile = false;    // there was a favourites file to carry over
    int favouritesKept = 0;         // entries whose keys stayed (found under the same key)
    int favouritesMoved = 0;        // entries rewritten to the new edition's keys
    QStringList favouritesNotFound; // see CarryOutcome
    QStringList favouritesAmbiguous;
    QString favouritesAside; // where the previous favourites file was kept
};

// Makes name (an edition or kSampleEdition) current, carrying the favourites over. Takes the
// store's lock.
SwitchOutcome useEdition(const EditionStore &store, const QString &name,
                         const FavouritesPlace &favourites);
// The same with the lock already held by the caller.
SwitchOutcome useEditionLocked(const EditionStore &store, const QString &name,
                               const FavouritesPlace &favourites);

// What a switch did with the favourites, in Polish, one line each, for a summary: the counts,
// each favourite not found or not told apart, and where the previous file was kept. Empty when
// there were no favourites.
QStringList favouritesSummaryLines(const SwitchOutcome &s);

// Finishes a switch that was cut short after the pointer's replacement: the favourites still
// hold the keys of an earlier edition and are carried over to the current one now. Does
// nothing while another switch holds the lock.
SwitchOutcome settleFavourites(const EditionStore &store, const FavouritesPlace &favourites);

// Removes a finished edition that is not current. Returns the reason (in Polish) when it could
// not.
QString removeEdition(const EditionStore &store, const QString &name);

struct CarryOutcome
{
    bool ok = true;
    QString error;
    bool hadFile = false; // there were favourites to carry over
    int kept = 0;
    int moved = 0;
    QStringList notFound;  // names ("title [key]") of favourites the new edition lacks
    QStringList ambiguous; // names of favourites the matching rule cannot tell apart there
    QString aside;         // where the favourites file was kept as it stood before
};

// Carries the favourites from one edition's entries to another's. The favourites file holds the
// keys of the edition left: it is taken into the user's set of favourite journals (in the
// store's folder), and written anew from that set for the edition entered, each favourite found
// there by the matching rule of catalogue/journalmatch.h. A favourite not found, or not told
// apart, stays in the set and marks nothing; it comes back with an edition that has it. The
// previous file is first copied to "<file>.przed-<fromName>".
CarryOutcome followFavourites(const EditionStore &store, const QString &fromName,
                              const QString &fromFolder, const QString &toName,
                              const QString &toFolder, const QString &favouritesPath);

// The edition whose keys the favourites file holds, as the last switch recorded it; empty when
// none is recorded (the file then holds the current edition's).
QString favouritesEdition(const EditionStore &store);

// Takes what the favourites file holds (fileKeys, the keys of edition `name`, read into table)
// into the user's set of favourite journals, as every change of the file must be. Does nothing
// when the file holds another edition's keys (a switch is under way, or was cut short).
SetUpdate takeFavouritesIntoSet(const EditionStore &store, const QString &name,
                                const MemTable &table, bool byIdentifier,
                                const QStringList &fileKeys);

// The SHA-256 of the bytes of the file at path, in lower-case hex as an edition's manifest
// records it. Read a piece at a time, so memory stays small whatever the file's size. Empty
// when path is not a regular file (a pipe would be used up) or cannot be read whole.
QByteArray fileSha256(const QString &path);

// The finished edition of store that was imported from exactly these source files, given by
// their SHA-256 as fileSha256() makes them, in any order (one file: {fileSha256(path)}); so
// importing them again would only make a copy of it. The current edition when it is one of
// several such, else the newest. nullopt when none was, or sha256 is empty or holds an empty
// hash. Only reads the store, without its lock.
std::optional<EditionInfo> editionImportedFrom(const EditionStore &store,
                                               const QByteArrayList &sha256);

// Whether the catalogue in folder is numbered by the journal's identifier (its manifest says
// so); false for the sample and every folder without a manifest.
bool numberedByIdentifier(const QString &folder);

// Tests make a step of an import or switch fail (return false) or interrupt it there. Steps:
// "staged" (path: a staged file once written), "publish" (the rename of the finished edition
// into place), "pointer" (the pointer's replacement), "favourites", "sync" (path: a folder
// about to be synced). nullptr restores.
void setEditionStepHookForTesting(std::function<bool(const QString &step, const QString &path)>);
bool editionStep(const QString &step, const QString &path = {});

// fsync of a folder, so that a rename in it outlives a power cut. True where unsupported.
bool syncFolder(const QString &path);

} // namespace ovrika
