// SPDX-License-Identifier: MIT
#pragma once

// Files as the tests read and write them: whole, checked; the fixtures under tests/data; and a
// folder's every file with its bytes for comparing a folder before and after. Every test's
// target defines OVRIKA_TEST_DATA (tests/CMakeLists.txt).

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>
#include <QTest>

namespace ovrika::testing {

// The file's bytes; empty when it cannot be read.
inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the file with bytes; a failed write fails the calling test.
inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A fixture of tests/data: testData("import/layout-a.xlsx").
inline QString testData(const QString &name)
{
    return QStringLiteral(OVRIKA_TEST_DATA "/") + name;
}

// A source list of tests/data/import.
inline QString importFixture(const QString &name)
{
    return testData(QStringLiteral("import/") + name);
}

// The folder's files and their bytes, hidden ones included, so that a leftover staging folder
// shows as a difference too.
inline QMap<QString, QByteArray> snapshot(const QString &dir)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(dir).relativeFilePath(path),
                     QFileInfo(path).isDir() ? QByteArray("<dir>") : readFile(path));
    }
    return files;
}

} // namespace ovrika::testing
