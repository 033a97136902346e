// SPDX-License-Identifier: MIT
#pragma once

#include "disciplinematcher.h"
#include "sheetrows.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace ovrika {

// One name of a cell that lists an entry's disciplines, and the discipline it maps to.
struct CellDiscipline
{
    QString name; // as the cell writes it, without blanks at either end
    DisciplineMatcher::Match match;
};

// The names of a cell that lists an entry's disciplines, in the cell's order. Names are
// separated by ';' or line breaks, or by ',' where the comma is not part of a discipline's own
// name ("inżynieria lądowa, geodezja i transport"): of the texts between commas, the longest run
// that names a discipline is one name. A separator at the end, or two in a row, name nothing.
std::vector<CellDiscipline> disciplinesInCell(QStringView cell, const DisciplineMatcher &matcher);

// Why a name maps to no discipline, as messages say it after the name.
QString unmatchedReason(const DisciplineMatcher::Match &m);

// The disciplines named in the cells of a sheet's name columns (a column headed by a word such
// as „Przypisane dyscypliny naukowe”), mapped by the same rules as a discipline column's header:
// each name the same way wherever it stands, a forgiven or left-out name reported with the
// rows that carry it, an unknown one ending the import unless unknown names are to be left out.
class DisciplineCells
{
public:
    DisciplineCells(const QList<Discipline> &disciplines, const DisciplineMatcher &matcher,
                    bool dropUnknown);

    // A new sheet: no columns yet. Conferences map to the conferences file's two slots.
    void beginSheet(bool conferences);
    // where names the column in messages ("source, kolumna D").
    void addColumn(int column, const QString &where);
    bool isEmpty() const { return m_columns.empty(); }

    // The row's disciplines: lines of the disciplines file, or for conferences the slots of
    // kConferenceCodes, in no particular order and possibly repeated. False, with fatal set, when
    // a name ends the import.
    bool take(const SheetRow &row, std::vector<int> &targets, QSet<int> &mapped, QString &fatal);
    // The forgiven and left-out names of the sheet, one line each, with the rows that have them.
    void endSheet(QStringList &forgiven, QStringList &dropped);

    // Distinct cell texts remembered per column, and distinct names reported per sheet; a list
    // of the ministry's has a few dozen of each.
    static constexpr qsizetype kCachedCells = 4096;
    static constexpr qsizetype kKeptNotes = 1000;

private:
    struct Target
    {
        int target; // line or slot; -1 for none
        int note;   // the report it adds a row to; -1 for none
    };
    using Targets = std::vector<Target>;
    struct Column
    {
        int column;
        QString where;
        QHash<QString, Targets> cache; // by the cell's text
    };
    struct Note
    {
        QString text;
        bool dropped;
        qsizetype rows = 0;
    };

    // The cell's names mapped; false, with fatal set, when one ends the import.
    bool mapCell(const Column &c, qint64 row, const QString &cell, Targets &out, QSet<int> &mapped,
                 QString &fatal);
    int note(const QString &text, bool dropped);

    QList<Discipline> m_disciplines;
    const DisciplineMatcher &m_matcher;
    bool m_dropUnknown;
    bool m_conferences = false;
    std::vector<Column> m_columns;
    std::vector<Note> m_notes;
    QHash<QString, int> m_noteIndex;
    bool m_notesLeftOut[2] = {false, false}; // forgiven, dropped
};

} // namespace ovrika
