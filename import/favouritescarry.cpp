// SPDX-License-Identifier: MIT
// The favourites carried from one edition's entries to another's.
#include "editions.h"

#include "catalogue/memtable.h"
#include "catalogue/reader.h"
#include "catalogue/record.h"
#include "catalogue/safefile.h"
#include "userstate/fileio.h"
#include "userstate/listfile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <optional>

namespace ovrika {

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
    QSet<QString> newKeys;
    for (qsizetype row = 0; row < to.rowCount(); ++row)
        newKeys.insert(keyOf(to, row).toCaseFolded());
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
        if (!found && old != oldRows.cend() && newKeys.contains(key.toCaseFolded())) {
            // Numbered by "Lp.", the later edition gives the gone entry's number to another.
            out.takenOff.append(key);
            continue;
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
        out.error = QStringLiteral("cannot keep a copy of %1")
                        .arg(QDir::toNativeSeparators(favouritesPath));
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

} // namespace ovrika
