// SPDX-License-Identifier: MIT
#include "favouriteset.h"

#include "catalogue/record.h"
#include "catalogue/textutil.h"
#include "userstate/listfile.h"
#include "userstate/userfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>

#include <optional>

namespace ovrika {

namespace {

// Thousands of favourites take a few hundred kilobytes.
constexpr qint64 kMaxSetBytes = 16 * 1024 * 1024;

QString folded(const QString &key)
{
    return lowerOneForOne(key);
}

// The row whose favourite key is key (letter case aside), or -1.
qsizetype rowOfKey(const MemTable &t, const QString &key)
{
    const QString lower = folded(key);
    std::vector<quint32> rows;
    t.rowsWithKeyHash(hashUnits(lower), rows);
    for (const quint32 row : rows) {
        if (t.lowerFavouriteKey(row) == lower) return row;
    }
    return -1;
}

FavouriteIdentity identityOfRow(const MemTable &t, qsizetype row, bool byIdentifier)
{
    const JournalKey k = journalKeyOf(t, row, byIdentifier);
    FavouriteIdentity f;
    f.type = k.type;
    f.column = k.column;
    f.identifier = k.identifier;
    f.issn = k.issn.toString();
    f.eissn = k.eissn.toString();
    f.title = k.title.toString();
    return f;
}

// Whether a key the favourite had in an edition still names it there: a row of the same kind
// and title, or no row at all for a favourite that never had one. Editions never change, but
// the sample may between versions of the program.
bool stillNames(const FavouriteIdentity &f, const MemTable &t, qsizetype row)
{
    if (row < 0) return f.title.isEmpty();
    if (f.title.isEmpty()) return false;
    const JournalKey k = journalKeyOf(t, row, false);
    return k.type == f.type && k.column == f.column && sameTitle(k.title, f.title);
}

// The key the favourite has in the edition when it is known and still good there; empty else.
QString knownKey(const FavouriteIdentity &f, const EditionView &e, qsizetype *rowOut = nullptr)
{
    const auto it = f.keys.constFind(e.name);
    if (it == f.keys.cend()) return {};
    const qsizetype row = rowOfKey(*e.table, *it);
    if (!stillNames(f, *e.table, row)) return {};
    if (rowOut) *rowOut = row;
    return *it;
}

bool sameKey(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

JournalKey FavouriteIdentity::journalKey() const
{
    JournalKey k;
    k.type = type;
    k.column = column;
    k.identifier = identifier;
    k.issn = issn;
    k.eissn = eissn;
    k.title = title;
    return k;
}

QString FavouriteIdentity::name(const QString &edition) const
{
    QString key = keys.value(edition);
    if (key.isEmpty() && !keys.isEmpty()) key = keys.last();
    if (title.isEmpty()) return key;
    return key.isEmpty() ? title : QStringLiteral("%1 [%2]").arg(title, key);
}

QString favouriteSetPath(const QString &dataDir)
{
    return QDir(dataDir).filePath(kFavouriteSetFileName);
}

FavouriteSetRead readFavouriteSet(const QString &path)
{
    FavouriteSetRead out;
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        out.ok = true;
        return out;
    }
    out.exists = true;
    const BytesReadResult file = readWholeFile(path, kMaxSetBytes);
    if (!file.ok) {
        out.error = file.error;
        return out;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.bytes, &parseError);
    if (!doc.isObject() || doc.object().value(u"format").toInt() != 1) {
        out.error = QStringLiteral("%1 is not a favourites file of this program")
                        .arg(QDir::toNativeSeparators(path));
        return out;
    }
    for (const QJsonValue &v : doc.object().value(u"favourites").toArray()) {
        const QJsonObject o = v.toObject();
        FavouriteIdentity f;
        const QString type = o.value(u"type").toString();
        if (type != u"C" && type != u"K") continue;
        f.type = type.front().unicode();
        f.column = f.type == u'K' ? 0 : (o.value(u"column").toInt() == 2 ? 2 : 1);
        f.identifier = qint32(o.value(u"identifier").toInteger());
        f.issn = o.value(u"issn").toString();
        f.eissn = o.value(u"eissn").toString();
        f.title = o.value(u"title").toString();
        const QJsonObject keys = o.value(u"keys").toObject();
        for (auto it = keys.begin(); it != keys.end(); ++it) {
            if (it.value().isString() && !it.value().toString().isEmpty())
                f.keys.insert(it.key(), it.value().toString());
        }
        if (f.title.isEmpty() && f.keys.isEmpty()) continue;
        out.set.items.append(f);
    }
    out.ok = true;
    return out;
}

QByteArray encodeFavouriteSet(const FavouriteSet &set)
{
    QJsonArray items;
    for (const FavouriteIdentity &f : set.items) {
        QJsonObject keys;
        for (auto it = f.keys.cbegin(); it != f.keys.cend(); ++it)
            keys.insert(it.key(), it.value());
        QJsonObject o{{QStringLiteral("type"), QString(QChar(f.type))},
                      {QStringLiteral("title"), f.title},
                      {QStringLiteral("keys"), keys}};
        if (f.type == u'C') {
            o.insert(QStringLiteral("column"), f.column);
            o.insert(QStringLiteral("issn"), f.issn);
            o.insert(QStringLiteral("eissn"), f.eissn);
            if (f.identifier != 0) o.insert(QStringLiteral("identifier"), f.identifier);
        }
        items.append(o);
    }
    return QJsonDocument(
               QJsonObject{{QStringLiteral("format"), 1}, {QStringLiteral("favourites"), items}})
        .toJson(QJsonDocument::Indented);
}

FileWriteResult writeFavouriteSet(const QString &path, const FavouriteSet &set)
{
    return writeUserFile(path, encodeFavouriteSet(set));
}

bool takeFileIntoSet(FavouriteSet &set, const QStringList &fileKeys, const EditionView &e)
{
    QStringList inFile;
    for (const QString &key : fileKeys)
        addEntry(inFile, key);
    // Which key of the file each favourite of the set stands for here.
    std::vector<bool> claimed(size_t(inFile.size()), false);
    bool changed = false;
    QList<FavouriteIdentity> kept;
    kept.reserve(set.items.size());
    for (FavouriteIdentity &f : set.items) {
        const QString key = knownKey(f, e);
        if (key.isEmpty()) {
            // Not found in this edition, or its key there went stale: nothing the file says
            // bears on it.
            if (f.keys.remove(e.name)) changed = true;
            kept.append(f);
            continue;
        }
        const qsizetype at = findIgnoringCase(inFile, key);
        if (at < 0) {
            changed = true; // removed from the list while this edition was shown
            continue;
        }
        claimed[size_t(at)] = true;
        kept.append(f);
    }
    for (qsizetype i = 0; i < inFile.size(); ++i) {
        if (claimed[size_t(i)]) continue;
        const QString &key = inFile.at(i);
        const qsizetype row = rowOfKey(*e.table, key);
        FavouriteIdentity f;
        if (row >= 0) {
            f = identityOfRow(*e.table, row, e.byIdentifier);
        } else {
            // A key that names nothing here stays a favourite of this edition alone.
            f.type = key.startsWith(u"Konf.", Qt::CaseInsensitive) ? u'K' : u'C';
            f.column = f.type == u'K' ? 0 : 1;
        }
        f.keys.insert(e.name, key);
        kept.append(f);
        changed = true;
    }
    set.items = kept;
    return changed;
}

Projection projectSet(FavouriteSet &set, const QString &from, const EditionView &to)
{
    Projection out;
    // Built only when a favourite has no known key in the edition: coming back to an edition
    // seen before needs no index of its rows.
    std::optional<JournalIndex> index;
    for (FavouriteIdentity &f : set.items) {
        const QString before = f.keys.value(from);
        const QString name = f.name(from);
        QString key = knownKey(f, to);
        if (key.isEmpty() && !f.title.isEmpty()) {
            if (!index) index.emplace(*to.table, to.byIdentifier);
            const MatchResult m = index->find(f.journalKey());
            if (m.kind == MatchResult::Ambiguous) {
                f.keys.remove(to.name);
                out.ambiguous.append(name);
                continue;
            }
            if (m.kind == MatchResult::Found)
                key = favouriteKey(to.table->detail(m.row)).toString();
        }
        if (key.isEmpty()) {
            f.keys.remove(to.name);
            out.notFound.append(name);
            continue;
        }
        f.keys.insert(to.name, key);
        addEntry(out.keys, key);
        if (!before.isEmpty() && sameKey(before, key))
            ++out.kept;
        else
            ++out.moved;
    }
    return out;
}

QStringList keysIn(const FavouriteSet &set, const QString &edition)
{
    QStringList keys;
    for (const FavouriteIdentity &f : set.items) {
        if (const auto it = f.keys.constFind(edition); it != f.keys.cend()) addEntry(keys, *it);
    }
    return keys;
}

SetUpdate updateFavouriteSet(const QString &dataDir,
                             const std::function<bool(FavouriteSet &)> &change)
{
    SetUpdate out;
    if (!QDir().mkpath(dataDir)) {
        out.error = writeFailureText(dataDir);
        return out;
    }
    const QString path = favouriteSetPath(dataDir);
    // Two running copies, or a copy and the command-line tool, take turns; each holds the lock
    // for a read and a write of a small file only.
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(5000)) {
        out.error = QStringLiteral("cannot lock %1").arg(QDir::toNativeSeparators(path));
        return out;
    }
    FavouriteSetRead read = readFavouriteSet(path);
    if (!read.ok) {
        // Never written over: kept aside, and the set starts again from the favourites file,
        // which holds every favourite of the edition shown.
        if (keepUnreadableAside(path).isEmpty()) {
            out.error = read.error;
            return out;
        }
        read.set = {};
    }
    out.set = read.set;
    if (!change(out.set)) {
        out.ok = true;
        return out;
    }
    const FileWriteResult written = writeFavouriteSet(path, out.set);
    out.ok = written.ok;
    out.error = written.error;
    out.changed = written.ok;
    return out;
}

void forgetEditions(FavouriteSet &set, const std::function<bool(const QString &)> &exists)
{
    for (FavouriteIdentity &f : set.items) {
        for (auto it = f.keys.begin(); it != f.keys.end();) {
            if (exists(it.key()))
                ++it;
            else
                it = f.keys.erase(it);
        }
    }
    set.items.removeIf(
        [](const FavouriteIdentity &f) { return f.title.isEmpty() && f.keys.isEmpty(); });
}

} // namespace ovrika
