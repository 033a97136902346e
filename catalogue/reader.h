// SPDX-License-Identifier: MIT
#pragma once

#include "catalogueformat.h"
#include "memtable.h"

#include <QList>
#include <QString>

#include <functional>

namespace ovrika {

// Limits of the three text files, far above any real catalogue: today's journals file is about
// 5 MB with lines under 600 characters, and one a hundred times larger still fits. A file or
// line beyond them fails as a broken file does, so that no input can take memory without end.
inline constexpr qint64 kMaxTextFileBytes = qint64(640) << 20;
inline constexpr qsizetype kMaxLineUnits = qsizetype(2) << 20; // UTF-16 units

// The messages a user sees when a catalogue file cannot be read.
QString disciplinesFailureMessage(); // "Brak pliku z dyscyplinami!"
QString journalsFailureMessage();    // "Brak pliku z czasopismami!"
QString conferencesFailureMessage(); // "Brak pliku z konferencjami!"
QString cacheFailureMessage();       // "Nie można odczytać pliku baza.adb!"

struct Discipline
{
    QString name;
    QString code;
    bool operator==(const Discipline &) const = default;
};

// How the reading reaches its caller. The window routes each call to its UI thread and waits
// for it; tests and the command-line tool simply record. Any callback may be empty.
struct ReaderCallbacks
{
    // The items of the disciplines list, in file order, handed over once when the disciplines
    // file has been read or has failed.
    std::function<void(const QList<Discipline> &)> disciplines;
    // A progress report: the progress value rises by 2 for every 2000 journal rows.
    std::function<void(int progressValue)> progress;
    // A file could not be read (or not to its end); the reading goes on afterwards.
    std::function<void(const QString &message)> failure;
    // Asked between lines; true ends the reading at once, with no further callback.
    std::function<bool()> cancelled;
};

// Reads the catalogue of folder dir into source: the disciplines file, then the binary cache
// when one exists, else the journals file and then the conferences file. A cache that cannot
// be loaded is reported with cacheFailureMessage() and the text files are read instead.
// useCache false ignores a cache, for rebuilding one from the text files. Last, unless
// cancelled, it makes the table's lookups, so that the window's first favourites view or ISSN
// search does not wait for them.
void readCatalogue(const QString &dir, MemTable &source, const ReaderCallbacks &callbacks,
                   bool useCache = true);

// A problem found by checkCatalogue(), with a 1-based line number (0: the file as a whole).
struct CatalogueProblem
{
    QString file;
    int line = 0;
    QString reason;
};

struct CatalogueCheck
{
    QList<CatalogueProblem> problems;
    int disciplines = 0;
    int journalRows = 0;
    int conferenceRows = 0;
};

// Reads the three text files as readCatalogue() does but goes on past every problem, so that a
// maintainer can fix a file in one pass. Also reports disciplines lines that the reading skips.
// With rows, the rows read stay there (an empty table, unfiltered): when no problem was found,
// they are the rows readCatalogue(dir, ..., false) reads, without the lookups, and an import
// that checked its new files takes them rather than reading the files once more.
CatalogueCheck checkCatalogue(const QString &dir, MemTable *rows = nullptr);

} // namespace ovrika
