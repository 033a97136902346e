// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue/reader.h"

#include <QList>
#include <QString>

namespace ovrika {

// The disciplines of the official list with the codes the program uses. The codes are our own
// (the first digit is the field of science), shared with the sample catalogue, so that a
// checked discipline keeps its meaning when the sample gives way to the real list; the
// conferences file refers to 203 and 703 by code.
QList<Discipline> builtinDisciplines();

// Names a discipline had before the list renamed it, for files of older editions. Empty when
// code is not ours or the name never changed.
QStringList formerDisciplineNames(QStringView code);

// Lower case, every run of white space (no-break space included) as one space, no space at
// either end: the spellings a spreadsheet varies without meaning anything.
QString normalisedName(QStringView name);

// Levenshtein distance in UTF-16 units, or cap + 1 when it is larger than cap.
int editDistance(QStringView a, QStringView b, int cap);

// Maps the discipline names of a source to the discipline lines of a disciplines file.
class DisciplineMatcher
{
public:
    enum class Kind { Exact, Forgiven, Unknown, Ambiguous };
    struct Match
    {
        Kind kind = Kind::Unknown;
        int index = -1; // position among the discipline lines
        QString how;    // for a forgiven or ambiguous match: what was forgiven, or the rivals
    };

    explicit DisciplineMatcher(const QList<Discipline> &disciplines);
    Match match(const QString &name) const;

    // How many typing errors a name of that normalised length may carry and still match: a
    // short name has too many neighbours to forgive any.
    static int allowedEdits(qsizetype normalisedLength);

    // The most commas that one discipline's name (or former name) has: a cell that lists names
    // separated by commas is read with this in mind.
    int mostCommas() const { return m_mostCommas; }

private:
    struct Candidate
    {
        QString normalised;
        int index;
        bool former; // a former name of the line's discipline
    };
    QList<Discipline> m_disciplines;
    std::vector<Candidate> m_candidates;
    std::vector<int> m_byLength; // positions in m_candidates by the length of their names
    int m_mostCommas = 0;
};

} // namespace ovrika
