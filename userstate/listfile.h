// SPDX-License-Identifier: MIT
#pragma once

#include "userstate/fileio.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace ovrika {

// The user's string lists (favourite keys, checked discipline codes) on disk: a UTF-8 BOM,
// then every entry followed by CR LF, the last one too.

struct ListReadResult
{
    bool ok = false;
    QStringList entries; // only filled when ok, so a failed read never hands out half a list
    QString error;
};

// Parses the bytes of a list file. The BOM is optional; the text must be strict UTF-8.
// Entries end at CR LF, a lone LF or a lone CR; a line end at the very end adds no entry,
// an empty line inside gives an empty entry, and nothing is trimmed.
ListReadResult parseListFile(QByteArrayView bytes);

// The exact bytes writeListFile() stores. Entries are keys and codes, never holding a line
// break; one that did would come back as two entries.
QByteArray encodeListFile(const QStringList &entries);

ListReadResult readListFile(const QString &path);

// Atomic: a failed or interrupted write leaves the previous file as it was.
FileWriteResult writeListFile(const QString &path, const QStringList &entries);

// Editing with the lists' find rule (findIgnoringCase): an entry differing only in letter
// case counts as already present.
// Appends entry unless it is present; true when the list changed.
bool addEntry(QStringList &list, const QString &entry);
// Removes the first entry matching entry; true when the list changed.
bool removeEntry(QStringList &list, QStringView entry);
// Removes the first entry matching entry when there is one, appends entry otherwise; true when
// it appended.
bool toggleEntry(QStringList &list, const QString &entry);

} // namespace ovrika
