// SPDX-License-Identifier: MIT
#include "catalogue/safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ovrika {

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

std::function<bool(const QString &)> &writeHook()
{
    static std::function<bool(const QString &)> hook;
    return hook;
}

std::function<bool(const QString &)> &syncHook()
{
    static std::function<bool(const QString &)> hook;
    return hook;
}

// Opens path for reading when it names a regular file; fills result.error otherwise.
bool openRegular(const QString &path, QFile &file, FileReadResult &result)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        result.missing = !info.isSymLink();
        result.error = QStringLiteral("%1 does not exist").arg(shown(path));
        return false;
    }
    if (!info.isFile()) {
        result.error = QStringLiteral("%1 is not a regular file").arg(shown(path));
        return false;
    }
    // Unbuffered: we read in large chunks of our own and never want Qt's extra copy.
    constexpr QIODevice::OpenMode kMode = QIODevice::ReadOnly | QIODevice::Unbuffered;
#ifdef Q_OS_UNIX
    // The name may come to mean a pipe between the checks above and the open, and opening a
    // pipe waits for a writer. Opened without waiting, the file itself is asked what it is.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        result.error = QStringLiteral("Cannot open %1: %2")
                           .arg(shown(path), QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        result.error = QStringLiteral("%1 is not a regular file").arg(shown(path));
        return false;
    }
    if (!file.open(fd, kMode, QFileDevice::AutoCloseHandle)) {
        result.error = QStringLiteral("Cannot open %1: %2").arg(shown(path), file.errorString());
        return false;
    }
#else
    file.setFileName(path);
    if (!file.open(kMode)) {
        result.error = QStringLiteral("Cannot open %1: %2").arg(shown(path), file.errorString());
        return false;
    }
#endif
    return true;
}

// Reads up to limit + 1 bytes so that a file longer than limit is seen as such.
FileReadResult readUpTo(const QString &path, qint64 limit, bool failWhenLonger)
{
    FileReadResult result;
    QFile file;
    if (!openRegular(path, file, result)) return result;
    const auto tooLarge = [&] {
        result.error = QStringLiteral("%1 is larger than %2 bytes").arg(shown(path)).arg(limit);
        return result;
    };
    const qint64 announced = file.size();
    if (failWhenLonger && announced > limit) return tooLarge();

    QByteArray data;
    try {
        data.reserve(qsizetype(qMin(announced, limit)) + 1);
        constexpr qint64 kChunk = qint64(1) << 20;
        for (;;) {
            // Within the room reserved for the size announced, so that the array never grows
            // by copying what it holds; past it only for a file that grew meanwhile.
            const qint64 room = data.capacity() - data.size();
            const qint64 want =
                qMin(room > 0 ? qMin(kChunk, room) : kChunk, limit + 1 - data.size());
            if (want <= 0) break;
            const qsizetype before = data.size();
            data.resize(before + qsizetype(want));
            const qint64 got = file.read(data.data() + before, want);
            if (got < 0) {
                result.error =
                    QStringLiteral("Cannot read %1: %2").arg(shown(path), file.errorString());
                return result;
            }
            data.resize(before + qsizetype(got));
            if (got == 0) break;
        }
    } catch (const std::bad_alloc &) {
        result.error = QStringLiteral("Not enough memory to read %1").arg(shown(path));
        return result;
    }
    if (data.size() > limit) {
        if (failWhenLonger) return tooLarge();
        data.truncate(qsizetype(limit));
    }
    result.ok = true;
    result.bytes = std::move(data);
    return result;
}

} // namespace

FileReadResult readRegularFile(const QString &path, qint64 maxBytes)
{
    return readUpTo(path, maxBytes, true);
}

FileReadResult readRegularFileHead(const QString &path, qint64 headBytes)
{
    return readUpTo(path, headBytes, false);
}

RegularFileReader::RegularFileReader() = default;
RegularFileReader::~RegularFileReader() = default;

bool RegularFileReader::open(const QString &path, qint64 maxBytes)
{
    m_path = path;
    m_limit = maxBytes;
    m_done = 0;
    m_state = FileReadResult();
    m_file = std::make_unique<QFile>();
    if (!openRegular(path, *m_file, m_state)) return false;
    if (m_file->size() > maxBytes) {
        m_state.error = QStringLiteral("%1 is larger than %2 bytes").arg(shown(path)).arg(maxBytes);
        return false;
    }
    return true;
}

qint64 RegularFileReader::read(QByteArray &buffer, qint64 n)
{
    if (!m_file || !m_file->isOpen() || !m_state.error.isEmpty()) return -1;
    // One byte past the limit is asked for, so that a file grown past it is seen as such.
    const qint64 want = qMin(n, m_limit + 1 - m_done);
    if (want <= 0) return 0;
    const qsizetype before = buffer.size();
    try {
        buffer.resize(before + qsizetype(want));
    } catch (const std::bad_alloc &) {
        m_state.error = QStringLiteral("Not enough memory to read %1").arg(shown(m_path));
        return -1;
    }
    const qint64 got = m_file->read(buffer.data() + before, want);
    buffer.resize(before + qsizetype(qMax<qint64>(got, 0)));
    if (got < 0) {
        m_state.error =
            QStringLiteral("Cannot read %1: %2").arg(shown(m_path), m_file->errorString());
        return -1;
    }
    m_done += got;
    if (m_done > m_limit) {
        m_state.error =
            QStringLiteral("%1 is larger than %2 bytes").arg(shown(m_path)).arg(m_limit);
        return -1;
    }
    return got;
}

bool RegularFileReader::rewind()
{
    if (!m_file || !m_file->isOpen() || !m_file->seek(0)) return false;
    m_done = 0;
    return true;
}

FileWriteResult writeFileAtomically(const QString &path, QByteArrayView bytes)
{
    FileWriteResult result;
    const auto failed = [&](const QString &why) {
        result.error = QStringLiteral("Cannot write %1: %2").arg(shown(path), why);
        return result;
    };
    QSaveFile file(path);
    // Writing straight into the old file would lose it when the write fails half-way.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) return failed(file.errorString());
    if (writeHook() && !writeHook()(path)) {
        file.cancelWriting();
        return failed(QStringLiteral("simulated write failure"));
    }
    if (file.write(bytes.data(), bytes.size()) != bytes.size() || !file.flush()) {
        const QString why = file.errorString();
        file.cancelWriting(); // the destructor then removes the temporary file
        return failed(why);
    }
    if (syncHook() && !syncHook()(path)) {
        file.cancelWriting();
        return failed(QStringLiteral("simulated fsync failure"));
    }
#ifdef Q_OS_UNIX
    // Some file systems report a full disk only when the data reaches it.
    if (::fsync(file.handle()) != 0 && errno != EINVAL && errno != EROFS) {
        const QString why = QString::fromLocal8Bit(strerror(errno));
        file.cancelWriting();
        return failed(why);
    }
#endif
    if (!file.commit()) return failed(file.errorString());
    result.ok = true;
    return result;
}

void setWriteFailureHookForTesting(std::function<bool(const QString &)> hook)
{
    writeHook() = std::move(hook);
}

void setSyncFailureHookForTesting(std::function<bool(const QString &)> hook)
{
    syncHook() = std::move(hook);
}

QString readPointerFile(const QString &path, qint64 maxBytes)
{
    const FileReadResult file = readRegularFile(path, maxBytes);
    return file.ok ? QString::fromUtf8(file.bytes).trimmed() : QString();
}

FileWriteResult writePointerFile(const QString &path, const QString &text)
{
    return writeFileAtomically(path, (text + u'\n').toUtf8());
}

} // namespace ovrika
