// SPDX-License-Identifier: MIT
#pragma once

#include "memtable.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace ovrika {

// What changed between two editions of the official list. An entry is one journal line (both
// of its title columns together) or one conference; each title column is looked up in the
// other edition by the one rule of journalmatch.h. A pairing that is not one to one (columns
// that find different entries, a column that finds several, two entries that find the same)
// is reported, never guessed.

struct DiffEntry
{
    char16_t type = u'C'; // 'C' journal, 'K' conference
    qint32 number = 0;    // Lp: the identifier or the list's own number
    qint32 points = 0;
    std::array<qint32, 2> rows = {-1, -1}; // the table's row of each title column, or -1
};

// An edition's entries, in load order, with the table they were read from, which must outlive
// them and stay unchanged: a journal's rows with one number become one entry.
struct DiffEdition
{
    const MemTable *table = nullptr;
    std::vector<DiffEntry> entries;

    // A title column's title, and a journal's ISSN (k 0), eISSN (1), second column's ISSN (2)
    // and eISSN (3); empty where the entry has no such column.
    QStringView title(const DiffEntry &e, int column) const;
    QStringView issn(const DiffEntry &e, int k) const;
    QStringView disciplines(const DiffEntry &e) const;
    // The first title the entry has.
    QStringView firstTitle(const DiffEntry &e) const;
};

DiffEdition diffEdition(const MemTable &table);

enum class ChangeKind { Added, Removed, Points, Disciplines, Title, Ambiguous };

struct EntryChange
{
    ChangeKind kind = ChangeKind::Added;
    int before = -1;           // index into the earlier edition's entries, or -1
    int after = -1;            // index into the later edition's entries, or -1
    std::vector<int> possible; // Ambiguous: every entry of the later edition it could be
    QStringList codesAdded;    // Disciplines
    QStringList codesRemoved;
};

// One line per kind of change of each entry: first what became of the earlier edition's entries,
// in their order, then the later edition's new entries in theirs. byIdentifier: both editions
// number their journals by the journal identifier, so equal numbers are the same journal.
std::vector<EntryChange> compareEditions(const DiffEdition &before, const DiffEdition &after,
                                         bool byIdentifier);

// The codes of a disciplines text, each once, sorted.
QStringList disciplineCodes(QStringView disciplines);

} // namespace ovrika
