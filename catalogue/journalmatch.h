// SPDX-License-Identifier: MIT
#pragma once

#include "memtable.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace ovrika {

// How one title column of a journal (or one conference) of an edition is found in another
// edition. Every comparison of editions goes through here: the changes between two editions,
// the marks of the list, and the favourites that follow their journals from one edition to the
// next.
//
// Per title column:
//  1. when both editions number their journals by the journal's identifier, the identifier and
//     the column, and nothing else (an identifier the other edition lacks is a journal it lacks);
//  2. else a valid ISSN or eISSN of the same column (check digit right, not a placeholder such
//     as 0000-0000), print and electronic alike, since lists swap them; when several entries
//     have it, the one whose title is the same ignoring letter case and spacing;
//  3. else, when the column has no such ISSN or no entry has it, the title ignoring letter case
//     and spacing;
//  conferences by title alone. The published lists print some ISSNs for several journals, so a
//  lookup that is left with more than one candidate never chooses: it says so.

// An ISSN as a number that identifies a journal: its seven digits and its check character
// (10 for X). Nothing for text that is no ISSN, fails the check digit or is the placeholder
// 0000-0000.
std::optional<quint32> matchableIssn(QStringView text);

// Whether two titles are the same title: letter case folded, white space left out.
bool sameTitle(QStringView a, QStringView b);

// What identifies one row of an edition: a journal's title column or a conference. Views into
// the table (or strings) it was taken from.
struct JournalKey
{
    char16_t type = u'C';  // 'C' journal, 'K' conference
    int column = 1;        // a journal's title column, 1 or 2; 0 for a conference
    qint32 identifier = 0; // the journal's identifier when its edition is numbered by it, else 0
    QStringView issn;
    QStringView eissn;
    QStringView title;
};

// The key of a table's row. byIdentifier: the table's edition numbers journals by identifier.
JournalKey journalKeyOf(const MemTable &table, qsizetype row, bool byIdentifier);

struct MatchResult
{
    enum Kind { NotFound, Found, Ambiguous };
    Kind kind = NotFound;
    qsizetype row = -1;                // Found
    std::vector<qsizetype> candidates; // Ambiguous: the rows it could be, in table order
};

// One edition's rows, ready to be looked up by the rule above. The table must outlive the
// index and stay unchanged.
class JournalIndex
{
public:
    JournalIndex(const MemTable &table, bool byIdentifier);

    MatchResult find(const JournalKey &key) const;
    const MemTable &table() const { return m_table; }
    bool byIdentifier() const { return m_byIdentifier; }

private:
    struct Keyed
    {
        quint64 key;
        quint32 row;
        bool operator<(const Keyed &o) const
        {
            return key < o.key || (key == o.key && row < o.row);
        }
    };
    static void rowsWith(const std::vector<Keyed> &index, quint64 key, std::vector<qsizetype> &out);

    const MemTable &m_table;
    bool m_byIdentifier;
    std::vector<Keyed> m_byNumber; // identifier and column
    std::vector<Keyed> m_byIssn;   // ISSN number and column, once per row and number
    std::vector<Keyed> m_byTitle;  // title hash, type and column
};

} // namespace ovrika
