// SPDX-License-Identifier: MIT
#include "userstate/listfile.h"

#include "catalogue/textfile.h"
#include "catalogue/textutil.h"

#include <QDir>

namespace ovrika {

// Turns string lists into file bytes and back, and edits them in memory. Reading decodes the whole
// file before splitting it into lines; writing encodes the full list anew. The edit functions
// touch only the list passed in, so the caller has to write it afterwards to keep a change.
ListReadResult parseListFile(QByteArrayView bytes)
{
    ListReadResult result;
    TextReadResult decoded = decodeUtf8Text(bytes);
    if (!decoded.ok) {
        result.error = decoded.error;
        return result;
    }
    // A line end at the very end adds no entry, an empty line inside gives an empty one.
    forEachLine(decoded.text, [&](QStringView line) {
        result.entries.append(line.toString());
        return true;
    });
    result.ok = true;
    return result;
}

QByteArray encodeListFile(const QStringList &entries)
{
    // An empty list still gives these three bytes, so its file is not empty.
    QByteArray out("\xEF\xBB\xBF");
    for (const QString &entry : entries) {
        out += entry.toUtf8();
        out += "\r\n";
    }
    return out;
}

ListReadResult readListFile(const QString &path)
{
    BytesReadResult raw = readWholeFile(path);
    if (!raw.ok) return {false, {}, raw.error};
    ListReadResult result = parseListFile(raw.bytes);
    if (!result.ok)
        result.error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), result.error);
    return result;
}

FileWriteResult writeListFile(const QString &path, const QStringList &entries)
{
    return writeUserFile(path, encodeListFile(entries));
}

bool addEntry(QStringList &list, const QString &entry)
{
    if (findIgnoringCase(list, entry) >= 0) return false;
    list.append(entry);
    return true;
}

bool removeEntry(QStringList &list, QStringView entry)
{
    const qsizetype at = findIgnoringCase(list, entry);
    if (at < 0) return false;
    list.removeAt(at);
    return true;
}

bool toggleEntry(QStringList &list, const QString &entry)
{
    // A successful removal ends the && early, so the entry is not added back. With "A" in the
    // list, toggling "a" removes "A" and returns false; toggling again appends "a" and returns
    // true.
    return !removeEntry(list, entry) && addEntry(list, entry);
}

} // namespace ovrika
