// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue/safefile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace ovrika {

// Ceiling for every user file we read. The real files hold a few kilobytes; the guard is only
// there so that a wrong file lying under one of our names cannot exhaust memory.
inline constexpr qint64 kMaxUserFileBytes = 64 * 1024 * 1024;

struct BytesReadResult
{
    bool ok = false;
    QByteArray bytes;
    QString error; // empty when ok
};

struct TextReadResult
{
    bool ok = false;
    QString text;
    QString error; // empty when ok
};

// Reads a whole regular file of at most maxBytes. A folder, a device or a pipe in the file's
// place is a failure, and so is a file that grows past the limit while it is being read.
BytesReadResult readWholeFile(const QString &path, qint64 maxBytes = kMaxUserFileBytes);

// Decodes strict UTF-8 after skipping one leading byte order mark. Any invalid or truncated
// sequence is a failure: half-decoded text with replacement characters is never handed out.
TextReadResult decodeUtf8Text(QByteArrayView bytes);

// readWholeFile() followed by decodeUtf8Text().
TextReadResult readUtf8File(const QString &path, qint64 maxBytes = kMaxUserFileBytes);

// What a user is told when a file could not be written: "Unable to write to " and the file's
// path, then ": " and the reason when there is one to give. One wording for every file.
QString writeFailureText(const QString &path);
QString writeFailureText(const QString &path, const QString &reason);

// Replaces the file atomically: on any failure the previous file stays whole (writeFileAtomically).
FileWriteResult writeUserFile(const QString &path, QByteArrayView bytes);

} // namespace ovrika
