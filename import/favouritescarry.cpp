// SPDX-License-Identifier: MIT
// The favourites following their journals from one edition to another.
#include "editions.h"

#include "catalogue/memtable.h"
#include "catalogue/reader.h"
#include "catalogue/safefile.h"
#include "userstate/favouriteset.h"
#include "userstate/fileio.h"
#include "userstate/listfile.h"

#include <QDir>
#include <QFileInfo>

namespace ovrika {

namespace {

void loadTable(const QString &folder, MemTable &table)
{
    table.setFiltered(false);
    if (!folder.isEmpty()) readCatalogue(folder, table, {});
}

// The favourites file as it stood on the edition left. The name carries that edition and never
// has the shape of a temporary file, which the start-up clears away.
QString keepAside(const QString &path, const QString &fromName)
{
    const QString aside = QStringLiteral("%1.przed-%2").arg(path, fromName);
    const FileReadResult old = readRegularFile(path, kMaxUserFileBytes);
    if (!old.ok) return {};
    if (!writeFileAtomically(aside, old.bytes).ok) return {};
    return aside;
}

} // namespace

CarryOutcome followFavourites(const EditionStore &store, const QString &fromName,
                              const QString &fromFolder, const QString &toName,
                              const QString &toFolder, const QString &favouritesPath)
{
    CarryOutcome out;
    const QFileInfo file(favouritesPath);
    const bool hadFile = file.exists() || file.isSymLink();
    QStringList keys;
    if (hadFile) {
        const ListReadResult list = readListFile(favouritesPath);
        if (!list.ok) {
            // An unreadable file is never written over; the switch goes on and the file stays.
            out.ok = false;
            out.error = list.error;
            return out;
        }
        keys = list.entries;
    }
    const QString setPath = favouriteSetPath(store.root());
    if (keys.isEmpty() && !QFileInfo::exists(setPath)) return out;

    MemTable from;
    MemTable to;
    loadTable(fromFolder, from);
    loadTable(toFolder, to);
    const EditionView fromView{fromName, &from, numberedByIdentifier(fromFolder)};
    const EditionView toView{toName, &to, numberedByIdentifier(toFolder)};
    Projection projection;
    bool carriedAlready = false;
    const SetUpdate update = updateFavouriteSet(store.root(), [&](FavouriteSet &set) {
        // A carrying cut short after the file was written, before the marker of its edition:
        // the file holds the new edition's keys already, and must not be read as the old one's.
        const QStringList there = keysIn(set, toName);
        if (!keys.isEmpty() && there == keys && keysIn(set, fromName) != keys) {
            carriedAlready = true;
            projection.keys = keys;
            projection.kept = int(keys.size());
            return false;
        }
        takeFileIntoSet(set, keys, fromView);
        projection = projectSet(set, fromName, toView);
        forgetEditions(set, [&](const QString &name) {
            return name == kSampleEdition || !store.folderOf(name).isEmpty();
        });
        return true;
    });
    if (!update.ok) {
        out.ok = false;
        out.error = update.error;
        return out;
    }
    out.hadFile = hadFile || !update.set.items.isEmpty();
    out.kept = projection.kept;
    out.moved = projection.moved;
    out.notFound = projection.notFound;
    out.ambiguous = projection.ambiguous;
    if (carriedAlready || (!hadFile && projection.keys.isEmpty())) return out;
    if (hadFile) {
        out.aside = keepAside(favouritesPath, fromName);
        if (out.aside.isEmpty()) {
            out.ok = false;
            out.error = QStringLiteral("cannot keep a copy of %1")
                            .arg(QDir::toNativeSeparators(favouritesPath));
            return out;
        }
    }
    if (projection.keys == keys) return out;
    if (!editionStep(QStringLiteral("favourites"), favouritesPath)) {
        out.ok = false;
        out.error = QStringLiteral("simulated failure");
        return out;
    }
    const FileWriteResult written = writeListFile(favouritesPath, projection.keys);
    if (!written.ok) {
        out.ok = false;
        out.error = written.error;
    }
    return out;
}

SetUpdate takeFavouritesIntoSet(const EditionStore &store, const QString &name,
                                const MemTable &table, bool byIdentifier,
                                const QStringList &fileKeys)
{
    SetUpdate none;
    none.ok = true;
    const QString follows = favouritesEdition(store);
    if (name.isEmpty() || (!follows.isEmpty() && follows != name)) return none;
    if (fileKeys.isEmpty() && !QFileInfo::exists(favouriteSetPath(store.root()))) return none;
    const EditionView view{name, &table, byIdentifier};
    return updateFavouriteSet(
        store.root(), [&](FavouriteSet &set) { return takeFileIntoSet(set, fileKeys, view); });
}

} // namespace ovrika
