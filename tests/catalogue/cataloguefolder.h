// SPDX-License-Identifier: MIT
#pragma once

// A catalogue folder of given files and a recorder of what reading it reported, for the tests of
// the reader and of the cache that stands in for the text files.

#include "../common/testfiles.h"
#include "catalogue/memtable.h"
#include "catalogue/reader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace ovrika::testing {

// What a reading reported, in order.
struct Recorder
{
    QList<Discipline> disciplines;
    QList<int> progress;
    QStringList failures;
    int disciplineCalls = 0;
    ReaderCallbacks callbacks()
    {
        return {[this](const QList<Discipline> &d) {
                    disciplines = d;
                    ++disciplineCalls;
                },
                [this](int p) { progress.append(p); },
                [this](const QString &m) { failures.append(m); },
                {}};
    }
};

// A catalogue folder made of the given file contents; a null array leaves that file out.
class Folder
{
public:
    Folder(const QByteArray &disciplines, const QByteArray &journals, const QByteArray &conferences)
    {
        put(kDisciplinesFileName, disciplines);
        put(kJournalsFileName, journals);
        put(kConferencesFileName, conferences);
    }
    void put(const char *name, const QByteArray &bytes)
    {
        if (!bytes.isNull()) testing::writeFile(path(name), bytes);
    }
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QString dir() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

inline QStringList rowsOf(const MemTable &t)
{
    QStringList out;
    for (qsizetype i = 0; i < t.visibleCount(); ++i) {
        const qsizetype r = t.visibleRow(i);
        out << QStringLiteral("%1|%2|%3|%4|%5")
                   .arg(t.textValue(r, Field::Tytul))
                   .arg(t.intValue(r, Field::Ovrika))
                   .arg(t.textValue(r, Field::Dyscypliny))
                   .arg(t.isNull(r, Field::Kolumna)
                            ? QStringLiteral("null")
                            : QString::number(t.intValue(r, Field::Kolumna)))
                   .arg(t.detail(r));
    }
    return out;
}

inline const QByteArray kDisc = "Matematyka;101\r\nFizyka;102\r\n";

} // namespace ovrika::testing
