// SPDX-License-Identifier: MIT
#pragma once

// The user's files: the list files, the settings, the version file, and the start-up and saving
// that tie them together. The test class and the helpers its files share; the tests themselves
// are in tst_userstate*.cpp by theme.

#include "userstate/listfile.h"
#include "userstate/settingsfile.h"
#include "userstate/userfiles.h"
#include "userstate/versionfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace ovrika::testing::userstate {

inline const QByteArray kBom("\xEF\xBB\xBF");
// In a fixture table: put a folder where the file would be.
inline const QByteArray kFolder("<folder>");

// Creates what a fixture asks for at path: nothing for a null array, a folder for kFolder,
// a file with those bytes otherwise.
inline void place(const QString &path, const QByteArray &content)
{
    if (content.isNull()) return;
    if (content == kFolder) {
        QVERIFY(QDir().mkpath(path));
        QVERIFY(QFile(path + QStringLiteral("/inside.txt")).open(QIODevice::WriteOnly));
        return;
    }
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(content), content.size());
}

inline QByteArray contentOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray();
    return file.readAll();
}

inline QByteArray utf16le(const QString &text)
{
    QByteArray out("\xFF\xFE");
    for (const QChar c : text) {
        out += char(c.unicode() & 0xFF);
        out += char(c.unicode() >> 8);
    }
    return out;
}

// Permissions do not stop root, so a read-only folder only makes a write fail for other users.
inline bool readOnlyFolderBites(const QString &dir)
{
    QFile probe(dir + QStringLiteral("/probe"));
    if (probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        return false;
    }
    return true;
}

inline const QFileDevice::Permissions kReadOnlyDir = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
inline const QFileDevice::Permissions kWritableDir =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

} // namespace ovrika::testing::userstate

class TstUserState : public QObject
{
    Q_OBJECT

private slots:
    void listRoundTrip_data();
    void listRoundTrip();
    void listRead_data();
    void listRead();
    void listReadRefusesNonFiles_data();
    void listReadRefusesNonFiles();
    void failedListWriteKeepsOldFile_data();
    void failedListWriteKeepsOldFile();
    void entryEditing_data();
    void entryEditing();
    void entryToggling_data();
    void entryToggling();

    void andOrRead_data();
    void andOrRead();
    void andOrWrite_data();
    void andOrWrite();
    void andOrWriteFailure_data();
    void andOrWriteFailure();

    void versionRead_data();
    void versionRead();

    void startup_data();
    void startup();
    void save_data();
    void save();
    void unreadListFilesAreNeverWrittenOver_data();
    void unreadListFilesAreNeverWrittenOver();
    void savesMergeWithAnotherCopy();
    void staleTemporariesAreRemovedAtStartup();
};
