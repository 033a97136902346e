#include "userstate/fileio.h"

#include "catalogue/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace ovrika {

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

BytesReadResult readWholeFile(const QString &path, qint64 maxBytes)
{
    BytesReadResult result;
    const QFileInfo info(path);
    if (!info.exists()) {
        result.error = QStringLiteral("%1 does not exist").arg(shown(path));
        return result;
    }
    // Only regular files: a pipe would block the start-up and a folder has no bytes to give.
    if (!info.isFile()) {
        result.error = QStringLiteral("%1 is not a regular file").arg(shown(path));
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("Cannot open %1: %2").arg(shown(path), file.errorString());
        return result;
    }
    const auto tooLarge = [&] {
        result.error = QStringLiteral("%1 is larger than %2 bytes").arg(shown(path)).arg(maxBytes);
        return result;
    };
    const qint64 announced = file.size();
    if (announced > maxBytes) return tooLarge();

    // The announced size is only a hint (the file may change under us), so read in chunks and
    // keep counting instead of trusting it for the allocation.
    QByteArray data;
    data.reserve(qsizetype(announced));
    constexpr qint64 kChunk = 64 * 1024;
    for (;;) {
        const qsizetype before = data.size();
        data.resize(before + qsizetype(kChunk));
        const qint64 got = file.read(data.data() + before, kChunk);
        if (got < 0) {
            result.error =
                QStringLiteral("Cannot read %1: %2").arg(shown(path), file.errorString());
            return result;
        }
        data.resize(before + qsizetype(got));
        if (data.size() > maxBytes) return tooLarge();
        if (got == 0) break;
    }
    result.ok = true;
    result.bytes = std::move(data);
    return result;
}

TextReadResult decodeUtf8Text(QByteArrayView bytes)
{
    // One decoder for every file we read, so catalogue and user files agree on what is UTF-8.
    std::optional<QString> text = decodeUtf8Strict(bytes);
    if (!text)
        return {false, {}, QStringLiteral("The text is not valid UTF-8")};
    return {true, std::move(*text), {}};
}

TextReadResult readUtf8File(const QString &path, qint64 maxBytes)
{
    BytesReadResult raw = readWholeFile(path, maxBytes);
    if (!raw.ok) return {false, {}, raw.error};
    TextReadResult text = decodeUtf8Text(raw.bytes);
    if (!text.ok) text.error = QStringLiteral("%1: %2").arg(shown(path), text.error);
    return text;
}

WriteResult writeFileAtomically(const QString &path, QByteArrayView bytes)
{
    WriteResult result;
    QSaveFile file(path);
    // Left at its default (off) on purpose: writing straight into the old file would lose it
    // when the write fails half-way.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        result.error = QStringLiteral("Cannot write %1: %2").arg(shown(path), file.errorString());
        return result;
    }
    if (file.write(bytes.data(), bytes.size()) != bytes.size()) {
        result.error = QStringLiteral("Cannot write %1: %2").arg(shown(path), file.errorString());
        file.cancelWriting();
        return result;
    }
    if (!file.commit()) {
        result.error = QStringLiteral("Cannot write %1: %2").arg(shown(path), file.errorString());
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace ovrika
