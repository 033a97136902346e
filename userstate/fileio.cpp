// SPDX-License-Identifier: MIT
#include "userstate/fileio.h"

#include "catalogue/safefile.h"
#include "catalogue/textfile.h"

#include <QDir>

namespace ovrika {

// Reads user files as raw bytes or as text, words the write errors, and passes writes on to the
// atomic writer. Text takes two steps, a bounded read and then a strict decode, and a failure of
// either comes back as ok = false with a message.
BytesReadResult readWholeFile(const QString &path, qint64 maxBytes)
{
    FileReadResult raw = readRegularFile(path, maxBytes);
    return {raw.ok, std::move(raw.bytes), std::move(raw.error)};
}

TextReadResult decodeUtf8Text(QByteArrayView bytes)
{
    // One decoder for every file we read, so catalogue and user files agree on what is UTF-8.
    std::optional<QString> text = decodeUtf8Strict(bytes);
    if (!text) return {false, {}, QStringLiteral("The text is not valid UTF-8")};
    return {true, std::move(*text), {}};
}

TextReadResult readUtf8File(const QString &path, qint64 maxBytes)
{
    BytesReadResult raw = readWholeFile(path, maxBytes);
    if (!raw.ok) return {false, {}, raw.error};
    TextReadResult text = decodeUtf8Text(raw.bytes);
    // The decoder sees only bytes, so its message gets the path here; a read error has already
    // gone out above as it came.
    if (!text.ok)
        text.error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), text.error);
    return text;
}

QString writeFailureText(const QString &path)
{
    return QStringLiteral("Unable to write to ") + QDir::toNativeSeparators(path);
}

QString writeFailureText(const QString &path, const QString &reason)
{
    return writeFailureText(path) + QStringLiteral(": ") + reason;
}

FileWriteResult writeUserFile(const QString &path, QByteArrayView bytes)
{
    return writeFileAtomically(path, bytes);
}

} // namespace ovrika
