// SPDX-License-Identifier: MIT
#pragma once

#include "catalogueformat.h"
#include "memtable.h"

#include <QString>

namespace ovrika {

struct CacheResult
{
    bool ok = false;
    QString error; // for logs and the command-line tool; the window shows its own message
};

// Writes every row of the table (visible or not) in load order, atomically: a failed or
// interrupted write leaves an existing file as it was.
CacheResult saveCache(const MemTable &table, const QString &path);

// The whole cache file around the payload of rowCount rows: header, payload and checksum.
// saveCache() writes this; tests and the fuzz target use it to reach the rows past the checksum.
QByteArray sealCachePayload(quint64 rowCount, QByteArrayView payload);

// Reads a cache into table, replacing its rows only when the whole file is sound; on any
// failure the table keeps exactly what it held.
CacheResult loadCache(const QString &path, MemTable &table);
CacheResult loadCacheBytes(QByteArrayView bytes, MemTable &table);

// The hidden command's default target: e:\baza.adb on Windows (where the catalogue's
// maintainers build it), baza.adb in the Documents folder elsewhere. A non-empty build
// setting overrides both.
QString defaultCacheTarget(const QString &documentsDir);

} // namespace ovrika
