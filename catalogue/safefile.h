// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

namespace ovrika {

// Every file the program reads or writes goes through here, so that the rules below hold for
// catalogue files, the cache, style files and the user's own files alike.

struct FileReadResult
{
    bool ok = false;
    bool missing = false; // nothing at all under the name (a dangling link counts as missing)
    QByteArray bytes;
    QString error; // empty when ok
};

// Reads a whole file of at most maxBytes. Only a regular file (after following links) is
// opened: a pipe would block the reader forever and a device such as /dev/zero never ends.
// The size the file system reports is only a hint; the byte count read is what is checked, so
// a file that grows while it is read cannot push the reader past maxBytes.
FileReadResult readRegularFile(const QString &path, qint64 maxBytes);

// Like readRegularFile(), but reads at most the first headBytes bytes (fewer when the file is
// shorter). Lets a reader check a header before it commits to reading the rest.
FileReadResult readRegularFileHead(const QString &path, qint64 headBytes);

struct FileWriteResult
{
    bool ok = false;
    QString error; // empty when ok
};

// Replaces the file with bytes, or leaves the previous file exactly as it was and fails. The
// new content goes to a temporary file beside the target, which is flushed and synced before
// it is renamed over the target; a failed flush counts (Qt 6.4's QSaveFile::commit() would
// otherwise rename a short file into place after a full disk). No temporary file stays behind
// after a failure.
FileWriteResult writeFileAtomically(const QString &path, QByteArrayView bytes);

// Tests replace the low-level write to simulate a failing disk; nullptr restores the real one.
// The hook gets the target's path and returns false to fail that write.
void setWriteFailureHookForTesting(std::function<bool(const QString &path)> hook);

} // namespace ovrika
