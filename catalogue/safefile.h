// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <memory>

class QFile;

namespace ovrika {

// Every file the program reads or writes goes through here, so that the rules below hold for
// catalogue files, the cache, style files and the user's own files alike. The one exception is
// the export (export/resultexport.cpp), which streams a file of any size rather than hand over
// its whole bytes; its comment says how it keeps the same all-or-nothing rule.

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

// A regular file read in pieces under readRegularFile()'s rules: only a regular file is opened,
// and reading fails as soon as more than maxBytes have been read since the start. For a file
// that is only ever needed a piece at a time.
class RegularFileReader
{
public:
    RegularFileReader();
    ~RegularFileReader();
    RegularFileReader(const RegularFileReader &) = delete;
    RegularFileReader &operator=(const RegularFileReader &) = delete;

    bool open(const QString &path, qint64 maxBytes);
    // Appends at most n bytes to buffer and returns their count: 0 at the end of the file, -1 on
    // an error (a failed read, or the file grown past maxBytes).
    qint64 read(QByteArray &buffer, qint64 n);
    // Back to the start, for a second pass.
    bool rewind();
    const FileReadResult &state() const { return m_state; } // missing and error; no bytes

private:
    QString m_path;
    std::unique_ptr<QFile> m_file;
    qint64 m_limit = 0;
    qint64 m_done = 0;
    FileReadResult m_state;
};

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

// A pointer file: one short line that names something (an edition, a folder), written whole or
// not at all. Reads the line without its line end; empty when there is no such file or it holds
// more than maxBytes, which no pointer of ours does.
QString readPointerFile(const QString &path, qint64 maxBytes = 16 * 1024);
FileWriteResult writePointerFile(const QString &path, const QString &text);

// Tests replace the low-level write to simulate a failing disk; nullptr restores the real one.
// The hook gets the target's path and returns false to fail that write.
void setWriteFailureHookForTesting(std::function<bool(const QString &path)> hook);
// The same for the fsync that follows the write: false makes it fail as a disk would.
void setSyncFailureHookForTesting(std::function<bool(const QString &path)> hook);

} // namespace ovrika
