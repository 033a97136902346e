// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue/journalmatch.h"
#include "catalogue/memtable.h"
#include "userstate/fileio.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

namespace ovrika {

// The favourites file holds keys ("Czas.(Id.27452, Kol.1)"), which name an entry of one edition
// only: "Lp." numbers go to other journals in the next list, and the sample numbers its own.
// So beside it the user's data folder keeps the favourites as journals: what identifies each
// one across editions, and the key it has in each edition where it was found. A switch of
// editions writes the favourites file from this set; the file stays the truth for the edition
// it was written for, and what another running copy (or an older version) put into it is taken
// into the set whenever the set is brought up to date with it.

inline constexpr QLatin1StringView kFavouriteSetFileName{"favourites.json"};

struct FavouriteIdentity
{
    char16_t type = u'C';  // 'C' journal, 'K' conference
    int column = 1;        // a journal's title column; 0 for a conference
    qint32 identifier = 0; // the journal's identifier when its edition numbered by it, else 0
    QString issn;
    QString eissn;
    QString title; // empty for a key that named no entry when it was taken in
    // Edition name -> the favourite's key there, for every edition it was found in.
    QMap<QString, QString> keys;

    JournalKey journalKey() const;
    // "Title [key]", or the key alone for an entry without a title.
    QString name(const QString &edition) const;
};

struct FavouriteSet
{
    QList<FavouriteIdentity> items;
};

struct FavouriteSetRead
{
    bool ok = false;     // read whole (a missing file reads as an empty set)
    bool exists = false; // something lies under the name
    FavouriteSet set;
    QString error;
};

QString favouriteSetPath(const QString &dataDir);
FavouriteSetRead readFavouriteSet(const QString &path);
QByteArray encodeFavouriteSet(const FavouriteSet &set);
// Atomic and checked: a failed write leaves the previous file whole.
FileWriteResult writeFavouriteSet(const QString &path, const FavouriteSet &set);

// One edition's table as the set sees it: its rows by key, and by the matching rule.
struct EditionView
{
    QString name; // the edition's name, or "sample"
    const MemTable *table = nullptr;
    bool byIdentifier = false;
};

// Takes the favourites file of `edition` into the set: a favourite of the set whose key in that
// edition the file no longer holds was removed and leaves the set; a key the set has not got
// becomes a new favourite; favourites never found in that edition stay. Returns whether the
// set changed.
bool takeFileIntoSet(FavouriteSet &set, const QStringList &fileKeys, const EditionView &edition);

struct Projection
{
    QStringList keys;      // the favourites file for the edition, in the set's order
    int kept = 0;          // found under the key they had in the edition left
    int moved = 0;         // found under another key
    QStringList notFound;  // names of favourites the edition lacks (they stay in the set)
    QStringList ambiguous; // names of favourites the rule cannot tell apart there
};

// The favourites file for `to`, and what became of each favourite coming from edition `from`.
// Records each favourite's key in `to`.
Projection projectSet(FavouriteSet &set, const QString &from, const EditionView &to);

// The keys the set's favourites have in an edition, in the set's order, each once.
QStringList keysIn(const FavouriteSet &set, const QString &edition);

struct SetUpdate
{
    bool ok = false;
    bool changed = false; // written anew
    QString error;
    FavouriteSet set; // as it stands afterwards
};

// Reads the set of dataDir, lets change() alter it (returning whether it did) and writes it back,
// holding a lock beside it so that running copies take turns. An unreadable set is kept aside
// and starts anew.
SetUpdate updateFavouriteSet(const QString &dataDir,
                             const std::function<bool(FavouriteSet &)> &change);

// Drops the keys of editions that no longer exist.
void forgetEditions(FavouriteSet &set, const std::function<bool(const QString &)> &exists);

} // namespace ovrika
