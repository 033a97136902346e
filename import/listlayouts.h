// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringView>

#include <vector>

namespace ovrika {

// What the import knows of the ministry's lists as published: the words that head their
// columns and the layouts of their tables. A new edition is an entry here (a new spelling, or a
// new layout) and a row in the layouts test.

enum class TableKind { None, Journals, Conferences };

// The columns a header row names.
enum class HeaderColumn {
    Other,
    Lp,
    Identifier,
    Title1,
    Title2,
    Issn,
    Eissn,
    Points,
    ConferenceTitle
};
inline constexpr int kHeaderColumns = int(HeaderColumn::ConferenceTitle) + 1;

// What a header cell names, by every spelling the lists have used: compared in lower case with
// runs of spacing as one space and a trailing '.' or ':' left out.
HeaderColumn headerColumnOf(QStringView text);

// Where a table writes the names of its discipline columns, the columns after its points column.
enum DisciplineNamePlace : int {
    NamesInHeader = 1,     // the name heads the column
    NamesAboveNumbers = 2, // the column is headed by a number, and its name stands one row above
    // One column headed by a word for disciplines (headsDisciplineNames()) lists in each cell
    // the names of the entry's disciplines.
    NamesInCells = 4,
};

// Whether a header cell in the disciplines' place heads a column of discipline names rather
// than one discipline: it speaks of disciplines ("Przypisane dyscypliny naukowe",
// "Dyscyplina") where a discipline column would name one. Asked only of a header that names
// no discipline.
bool headsDisciplineNames(QStringView text);

struct ListLayout
{
    QString name; // names the layout in tests
    TableKind kind = TableKind::None;
    HeaderColumn number = HeaderColumn::Lp;    // the column that numbers the entries
    HeaderColumn title = HeaderColumn::Title1; // the (first) title column
    // The header row must name these three (points by any spelling of HeaderColumn::Points);
    // the words as this layout's lists write them, which the hint for a file without a
    // journals table names.
    QString numberWord;
    QString titleWord;
    QString pointsWord;
    int namesStand = NamesInHeader; // DisciplineNamePlace flags
    // The discipline columns are those of the conferences file, which has a column for two
    // disciplines only.
    bool conferenceColumns = false;
};

// The known layouts in the order they are tried; a header row is taken by the first whose three
// columns it names. Journals come before conferences, and a later edition before an earlier
// one: its header keeps the earlier one's columns and adds its own.
const std::vector<ListLayout> &knownLayouts();

// The columns a journals table must have, as the layouts name them, oldest first:
// „Lp.” (albo „Unikatowy Identyfikator Czasopisma”), „Tytuł 1” i „Punkty” (albo „Punktacja”).
QString journalsHeaderWords();

} // namespace ovrika
